/*
 * Clips copies to briefViewport before they reach the back buffer, and builds mosaics directly in
 * pixel memory.
 */
#include "frontend/briefdraw.h"

#include "frontend/briefing.h"
#include "platform/utils_surface.h"
#include "platform/vbk/vbkdisplay.h"

#include <algorithm>

const BriefViewportType BRIEF_VIEWPORT_DEFAULT = {BRIEF_VIEW_LEFT, BRIEF_VIEW_TOP, BRIEF_VIEW_RIGHT, BRIEF_VIEW_BOTTOM};
BriefViewportType briefViewport = BRIEF_VIEWPORT_DEFAULT;

// Cuts a span of length at dest to [low, high), moving the source start
// with it; 0 when nothing is left.
static int ClipSpan(i32* source, i32* length, i32* dest, i32 low, i32 high)
{
    // With low 141, a span of 20 at 136 loses 5: the source start moves on by 5, the length
    // becomes 15 and dest 141.
    if (*dest < low) {
        *source += low - *dest;
        *length -= low - *dest;
        *dest = low;
    }
    if (*length < 1)
        return 0;
    if (*dest + *length > high)
        *length = high - *dest;
    return *length >= 1;
}

void BlitToBriefViewport(HostSurfaceType* source, i32 sourceX, i32 sourceY, i32 width, i32 height, i32 destX, i32 destY,
                         i32 key)
{
    const BriefViewportType& v = briefViewport;
    if (!ClipSpan(&sourceX, &width, &destX, v.left, v.right) || !ClipSpan(&sourceY, &height, &destY, v.top, v.bottom))
        return;
    // Source and destination have the same clipped size, so the picture is cut and not scaled.
    BlitSurfaceRect(source, backBuffer, sourceX, sourceY, sourceX + width, sourceY + height, destX, destY,
                    destX + width, destY + height, key != -1);
}

void BlitSurfaceRect(HostSurfaceType* source, HostSurfaceType* dest, i32 left, i32 top, i32 right, i32 bottom,
                     i32 destLeft, i32 destTop, i32 destRight, i32 destBottom, i32 keyed)
{
    // A missing surface on either side makes this do nothing.
    if (source && dest)
        BltOrCopy(source, dest, left, top, right, bottom, destLeft, destTop, destRight, destBottom, keyed);
}

static void FillBlock(u16* dest, i32 pitch, i32 width, i32 height, u16 colour)
{
    for (i32 row = 0; row < height; row++)
        std::fill(dest + (i64)row * pitch, dest + (i64)row * pitch + width, colour);
}

void MosaicCopy(u16* dest, i32 destPitch, const u16* source, i32 sourcePitch, i32 width, i32 height, i32 blockSize)
{
    // A size of 1 or less is a plain copy row by row, which also keeps a step of 0 out of the
    // loops below.
    if (blockSize <= 1) {
        for (i32 row = 0; row < height; row++)
            std::copy(source + (i64)row * sourcePitch, source + (i64)row * sourcePitch + width,
                      dest + (i64)row * destPitch);
        return;
    }
    i32 half = blockSize / 2;
    for (i32 y = 0; y < height; y += blockSize)
        for (i32 x = 0; x < width; x += blockSize) {
            // For a width of 10 and blocks of 4, the columns start at 0, 4 and 8 and sample 2, 6
            // and 9: the last centre would be 10, outside the picture. That last block is filled
            // only 2 wide.
            i32 sx = std::min(x + half, width - 1), sy = std::min(y + half, height - 1);
            FillBlock(dest + (i64)y * destPitch + x, destPitch, std::min(blockSize, width - x),
                      std::min(blockSize, height - y), source[(i64)sy * sourcePitch + sx]);
        }
}
