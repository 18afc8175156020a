/*
 * Draws shaded rectangles, lines, outlines and sprites on 16-bit surfaces. The raw-pixel routines
 * write into memory the caller has already locked, while qmtSwapColourArea and qmtShowPalette
 * lock, change and unlock a surface themselves. GrafSprite writes no pixels itself: it turns its
 * flags into one blit to the back buffer and leaves the outcome in vbkResult. Failures to lock or
 * blit are logged and not returned.
 */
#include "platform/qmt/qmtdraw.h"

#include "platform/qmt/qmtsurface.h"
#include "platform/vbk/vbkdebug.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbkerror.h"
#include "render/raster/pixels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

static u16* PixelAt(void* pixels, i32 pitch, i32 x, i32 y)
{
    // The pitch is in bytes and x in pixels, so the row is added before the cast: with pitch 1280,
    // pixel (3, 2) lies at byte 2566.
    return (u16*)((u8*)pixels + (std::ptrdiff_t)y * pitch) + x;
}

u16 qmtShadeColour(i32 grey)
{
    // Scales levels 0 to 32 onto 0 to 255: level 16 gives 127, level 32 gives 255.
    i32 v = grey * 255 / 32;
    return DisplayPixel(v, v, v);
}

static void HalveRect(void* pixels, i32 pitch, i32 left, i32 top, i32 right, i32 bottom)
{
    // Clears the lowest bit of red and of green, which the shift would otherwise push into the top
    // of the field below. In 5:6:5, white 0xFFFF becomes 0x7BEF.
    u16 mask = rgb555 ? 0x7BDF : 0xF7DF;
    for (i32 y = top; y <= bottom; y++) {
        u16* row = PixelAt(pixels, pitch, 0, y);
        for (i32 x = left; x <= right; x++)
            row[x] = (u16)((row[x] & mask) >> 1);
    }
}

// Rows are counted from the height down to 1; a pixel whose address in
// words has the other parity than its row's count takes the colour.
static void StippleRect(void* pixels, i32 pitch, i32 left, i32 top, i32 right, i32 bottom, u16 colour)
{
    // The bottom row has count 1 and colours the pixels at even word addresses, the row above has
    // count 2 and colours the odd ones. The parity is the address's, not x's, so the checkerboard
    // needs a pitch of an even number of pixels.
    for (i32 y = top, count = bottom - top + 1; y <= bottom; y++, count--) {
        u16* row = PixelAt(pixels, pitch, 0, y);
        for (i32 x = left; x <= right; x++)
            if ((((std::uintptr_t)&row[x] >> 1) & 1) != (std::uintptr_t)(count & 1))
                row[x] = colour;
    }
}

void qmtShadeRect(void* pixels, i32 pitch, i32 x1, i32 y1, i32 x2, i32 y2, i32 grey)
{
    i32 left = std::min(x1, x2), right = std::max(x1, x2);
    i32 top = std::min(y1, y2), bottom = std::max(y1, y2);
    u16 colour = qmtShadeColour(grey);
    if (colour == 0)
        HalveRect(pixels, pitch, left, top, right, bottom);
    else
        StippleRect(pixels, pitch, left, top, right, bottom, colour);
}

// Whether the corners reach into the clip; then clips them to it.
static bool ClipCorners(i32& x1, i32& y1, i32& x2, i32& y2, const QmtClipType* clip)
{
    // Expects x1 <= x2 and y1 <= y2. The comparisons are strict, so a shape that merely touches a
    // border of the clip is refused; the corners are then left as they were.
    if (!(x1 < clip->right && y1 < clip->bottom && clip->left < x2 && clip->top < y2))
        return false;
    x1 = std::max(x1, clip->left);
    y1 = std::max(y1, clip->top);
    x2 = std::min(x2, clip->right);
    y2 = std::min(y2, clip->bottom);
    return true;
}

void qmtDrawClippedLine(void* pixels, i32 pitch, i32 x1, i32 y1, i32 x2, i32 y2, u32 colour, const QmtClipType* clip)
{
    if (!ClipCorners(x1, y1, x2, y2, clip))
        return;
    // Lengths come from the clipped corners: (5, 10) to (5, 20) gives a run of 10, (10, 5) to (20,
    // 5) one of 11. A single point or a slanted line matches neither case and draws nothing.
    if (x1 == x2 && y1 != y2)
        drawVRun(PixelAt(pixels, pitch, x1, y1), pitch, colour & 0xFFFF, y2 - y1, 0);
    else if (y1 == y2 && x1 != x2)
        drawHRun(PixelAt(pixels, pitch, x1, y1), pitch, colour & 0xFFFF, x2 - x1 + 1, 0);
}

static bool Within(i32 value, i32 low, i32 high)
{
    return low <= value && value <= high;
}

void qmtDrawClippedRect(void* pixels, i32 pitch, i32 left, i32 top, i32 right, i32 bottom, u32 colour,
                        const QmtClipType* clip)
{
    // The clipped copies place the runs, while the original edges decide below whether a side is
    // drawn. Testing the copies instead would draw a false side along the clip border wherever the
    // rectangle is cut off.
    i32 cl = left, ct = top, cr = right, cb = bottom;
    if (!ClipCorners(cl, ct, cr, cb, clip))
        return;
    colour &= 0xFFFF;
    if (Within(left, clip->left, clip->right))
        drawVRun(PixelAt(pixels, pitch, cl, ct), pitch, colour, cb - ct, 0);
    if (Within(top, clip->top, clip->bottom))
        drawHRun(PixelAt(pixels, pitch, cl, ct), pitch, colour, cr - cl, 0);
    if (Within(right, clip->left, clip->right))
        drawVRun(PixelAt(pixels, pitch, cr, ct), pitch, colour, cb - ct, 0);
    // One pixel longer than the top run, because both vertical runs stop short of the bottom row
    // and the corner (cr, cb) would stay open.
    if (Within(bottom, clip->top, clip->bottom))
        drawHRun(PixelAt(pixels, pitch, cl, cb), pitch, colour, cr - cl + 1, 0);
}

void qmtSwapColourArea(HostSurfaceType* surface, i32 x, i32 y, i32 width, i32 height, u32 oldColour, u32 newColour)
{
    LockedSurfaceType locked;
    if (qmtLockSurface(surface, 1, &locked) != HDD_OK) {
        vbkPrintf("qmtSwapColourArea: Lock returned '%s'\n", vbkErrorString(vbkResult));
        return;
    }
    // The far edges are added in 64 bits so that a large x and width cannot overflow. With x -5
    // and width 20, columns 0 to 14 are searched; a negative size gives an empty loop.
    i64 left = std::max<i64>(x, 0), right = std::min<i64>((i64)x + width, locked.width);
    i64 top = std::max<i64>(y, 0), bottom = std::min<i64>((i64)y + height, locked.height);
    for (i64 row = top; row < bottom; row++) {
        u16* line = PixelAt(locked.pixels, locked.pitch, 0, (i32)row);
        for (i64 column = left; column < right; column++)
            if (line[column] == (u16)oldColour)
                line[column] = (u16)newColour;
    }
    qmtUnlockSurface(&locked);
}

// The sprite's size on the screen, or 0 when it is no size a blit can take.
static int ScaledSize(i32 size, double scale, i32 at, i32* scaled)
{
    double pixels = std::trunc(size * scale);
    // Written as a negation so that a NaN scale is refused too, since comparisons with NaN are
    // false. The upper bound covers position plus size, the sum GrafSprite forms for the far edge.
    if (!(pixels >= 0 && pixels + at <= INT32_MAX))
        return 0;
    *scaled = (i32)pixels;
    return 1;
}

static u32 SpriteBlitFlags(i32 flags, i32 angle, i32 alpha, HostBltFxType* fx)
{
    // Angle and alpha reach fx only with their flags; otherwise those fields keep the zeros
    // GrafSprite set.
    u32 bltFlags = HDDBLT_WAIT;
    if (flags & SPRITE_KEYED)
        bltFlags |= HDDBLT_KEYSRCOVERRIDE;
    if (flags & SPRITE_ROTATED) {
        bltFlags |= HDDBLT_ROTATIONANGLE;
        fx->rotationAngle = angle;
    }
    if (flags & SPRITE_BLENDED) {
        bltFlags |= HDDBLT_ALPHASRC | HDDBLT_ALPHASRCCONSTOVERRIDE | HDDBLT_ALPHADEST | HDDBLT_ALPHADESTCONSTOVERRIDE;
        fx->alphaSrcConst = alpha;
        fx->alphaDestConst = 0;
    }
    return bltFlags;
}

void GrafSprite(const QmtSpriteType* sprite, i32 x, i32 y, double scaleX, double scaleY, i32 angle, i32 alpha,
                i32 flags)
{
    HostRectType source = {sprite->left, sprite->top, sprite->left + sprite->width, sprite->top + sprite->height};
    bool scaled = flags & SPRITE_SCALED;
    i32 width = 0, height = 0;
    // Without SPRITE_SCALED both factors are replaced by 1.0, whatever the caller passed.
    bool sized = ScaledSize(sprite->width, scaled ? scaleX : 1.0, x, &width) &&
                 ScaledSize(sprite->height, scaled ? scaleY : 1.0, y, &height);
    HostBltFxType fx = {sizeof(HostBltFxType), 0, {0, 0}};
    u32 bltFlags = SpriteBlitFlags(flags, angle, alpha, &fx);
    if (sized) {
        HostRectType dest = {x, y, x + width, y + height};
        vbkResult = HostBlt(backBuffer, &dest, sprite->surface, &source, bltFlags, &fx);
    } else {
        // No blit is made, but the result is set so that the checks below log this case and no
        // older result remains.
        vbkResult = HDDERR_INVALIDRECT;
    }
    if (vbkResult == (i32)VBKERR_NOROTATIONHW)
        vbkPrintf("GrafSprite(): Rotation emulation unsupported\n");
    else if (vbkResult == (i32)VBKERR_NOSTRETCHHW)
        vbkPrintf("GrafSprite(): Scaling emulation unsupported\n");
    else if (vbkResult != HDD_OK)
        vbkPrintf("GrafSprite(): Blit failed '%s'\n", vbkErrorString(vbkResult));
}

// Values k of the 32 steps, each 3 pixels wide, on four rows two apart.
static void DrawRamp(const LockedSurfaceType* locked, i32 firstRow, int shift)
{
    // In 5:6:5, shift 0 ramps blue, 6 the upper five bits of green, and 11 red. The ramp covers
    // columns 500 to 595.
    for (i32 row = firstRow; row < firstRow + 8; row += 2)
        for (i32 k = 0; k < 32; k++)
            for (i32 i = 0; i < 3; i++)
                PixelAt(locked->pixels, locked->pitch, 500 + 3 * k + i, row)[0] = (u16)(k << shift);
}

void qmtShowPalette()
{
    LockedSurfaceType locked;
    if (qmtLockSurface(backBuffer, 1, &locked) != HDD_OK) {
        vbkPrintf("ShowPalette: Lock returned '%s'\n", vbkErrorString(vbkResult));
        return;
    }
    // The furthest pixel written is column 500 + 93 + 2 = 595 on row 124 + 6 = 130; a smaller
    // surface gets nothing.
    if (locked.width >= 596 && locked.height >= 131) {
        // 64 rows of 512 pixels show each value from 0x8000 to 0xFFFF once.
        for (i32 row = 0; row < 64; row++)
            for (i32 x = 0; x < 512; x++)
                PixelAt(locked.pixels, locked.pitch, x, row)[0] = (u16)(0x8000 + row * 512 + x);
        DrawRamp(&locked, 100, 0);
        DrawRamp(&locked, 112, 6);
        DrawRamp(&locked, 124, 11);
    }
    qmtUnlockSurface(&locked);
}
