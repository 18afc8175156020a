/*
 * Copies, shades and recolours pixels on surfaces and in memory, and loads bitmaps as surfaces or
 * as 8-bit index buffers. The software paths share one pattern: lock the surface, clip to the size
 * the lock reports, work on the pixels and unlock. BltOrCopy asks the host for the blit first and
 * turns to the software copy only when that fails. The loaders open a file, read it through a byte
 * stream and close it whether or not the reading succeeded. The global rgb555 picks the pixel
 * layout for the magenta key and the half-bright table.
 */
#include "platform/utils_surface.h"

#include "platform/datafile.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/qmt/qmtdraw.h"
#include "platform/qmt/qmtsurface.h"
#include "platform/vbk/vbkerror.h"
#include "render/raster/pelvane.h"
#include "render/raster/pixels.h"

#include <algorithm>
#include <cstring>

// Full red and blue with no green, in each of the two 16-bit layouts.
enum : u16 { MAGENTA_565 = 0xF81F, MAGENTA_555 = 0x7C1F };

namespace {

// A copy of width x height pixels between two locked surfaces.
struct BlitAreaType {
    // Held in 64 bits, so that differences and negations of extreme 32-bit coordinates can't
    // overflow.
    i64 sourceX, sourceY, destX, destY, width, height;
};

} // namespace

// The rectangle cut to both surfaces.
static BlitAreaType ClipBlit(const LockedSurfaceType* source, const LockedSurfaceType* dest, i32 left, i32 top,
                             i32 right, i32 bottom, i32 destLeft, i32 destTop)
{
    // The size comes from the source rectangle alone. The result may have a width or height of
    // zero or less when nothing overlaps, so the caller must test it before copying.
    BlitAreaType area = {left, top, destLeft, destTop, (i64)right - left, (i64)bottom - top};
    // The larger overhang past the left edge of either surface is cut from both, which keeps
    // source and destination pixels paired. With left = -10, right = 50 and destLeft = 5, the
    // width of 60 loses 10: the copy reads from column 0, writes from column 15 and is 50 wide.
    i64 skipX = std::max({(i64)0, -area.sourceX, -area.destX});
    i64 skipY = std::max({(i64)0, -area.sourceY, -area.destY});
    area.sourceX += skipX, area.destX += skipX, area.width -= skipX;
    area.sourceY += skipY, area.destY += skipY, area.height -= skipY;
    area.width = std::min({area.width, (i64)source->width - area.sourceX, (i64)dest->width - area.destX});
    area.height = std::min({area.height, (i64)source->height - area.sourceY, (i64)dest->height - area.destY});
    return area;
}

// Trusts the area to be clipped already and checks no bounds. A null key copies whole rows.
static void BlitRows(const LockedSurfaceType* source, const LockedSurfaceType* dest, const BlitAreaType& area,
                     const u16* key)
{
    for (i64 row = 0; row < area.height; row++) {
        // The pitch is in bytes and sourceX in pixels, so the row is found on the byte pointer
        // before the cast and the column is added after it.
        const u16* from = (const u16*)(source->pixels + (area.sourceY + row) * source->pitch) + area.sourceX;
        u16* to = (u16*)(dest->pixels + (area.destY + row) * dest->pitch) + area.destX;
        if (!key) {
            // memmove, unlike memcpy, allows the two rows to overlap in memory.
            std::memmove(to, from, (std::size_t)area.width * 2);
            continue;
        }
        for (i64 x = 0; x < area.width; x++)
            if (from[x] != *key)
                to[x] = from[x];
    }
}

static void SoftBlit(HostSurfaceType* source, HostSurfaceType* dest, i32 left, i32 top, i32 right, i32 bottom,
                     i32 destLeft, i32 destTop, const u16* key)
{
    // An empty or reversed rectangle is turned away before any lock is taken.
    if (right <= left || bottom <= top)
        return;
    LockedSurfaceType from, to;
    if (qmtLockSurface(source, 1, &from) != HDD_OK)
        return;
    if (qmtLockSurface(dest, 1, &to) != HDD_OK) {
        // The source is already locked here, so it must be released before giving up.
        qmtUnlockSurface(&from);
        return;
    }
    BlitAreaType area = ClipBlit(&from, &to, left, top, right, bottom, destLeft, destTop);
    if (area.width > 0 && area.height > 0)
        BlitRows(&from, &to, area, key);
    qmtUnlockSurface(&to);
    qmtUnlockSurface(&from);
}

void SoftBlitRect(HostSurfaceType* source, HostSurfaceType* dest, i32 left, i32 top, i32 right, i32 bottom,
                  i32 destLeft, i32 destTop, i32 destRight, i32 destBottom)
{
    (void)destRight, (void)destBottom;
    SoftBlit(source, dest, left, top, right, bottom, destLeft, destTop, nullptr);
}

void SoftBlitRectKeyed(HostSurfaceType* source, HostSurfaceType* dest, i32 left, i32 top, i32 right, i32 bottom,
                       i32 destLeft, i32 destTop, i32 destRight, i32 destBottom, u16 key)
{
    (void)destRight, (void)destBottom;
    SoftBlit(source, dest, left, top, right, bottom, destLeft, destTop, &key);
}

int RasteriseSurface(HostSurfaceType* surface)
{
    LockedSurfaceType locked;
    if (qmtLockSurface(surface, 1, &locked) != HDD_OK) {
        DebugPrintf("RasteriseSurface: Lock returned '%s'\n", vbkErrorString(vbkResult));
        return 0;
    }
    // The pixel pointer and pitch come from the lock, so the faces must be drawn before the
    // surface is unlocked.
    drawFaceQueue(locked.pixels, locked.pitch);
    qmtUnlockSurface(&locked);
    return 1;
}

void ShadeSurfaceRect(HostSurfaceType* surface, i32 grey, i32 x1, i32 y1, i32 x2, i32 y2)
{
    LockedSurfaceType locked;
    if (qmtLockSurface(surface, 1, &locked) != HDD_OK) {
        DebugPrintf("Half brite lock failed '%s'\n", vbkErrorString(vbkResult));
        return;
    }
    // The corners may come in either order, and the right and bottom edges belong to the
    // rectangle, hence the limit of width - 1. On a surface 640 wide, x1 = 50 and x2 = -5 give
    // columns 0 to 50.
    i32 left = std::max(std::min(x1, x2), 0), right = std::min(std::max(x1, x2), locked.width - 1);
    i32 top = std::max(std::min(y1, y2), 0), bottom = std::min(std::max(y1, y2), locked.height - 1);
    if (left <= right && top <= bottom)
        qmtShadeRect(locked.pixels, locked.pitch, left, top, right, bottom, grey);
    qmtUnlockSurface(&locked);
}

HostSurfaceType* LoadSurface(const char* name, i32 videoMemory, u32 caps, RestoreCallbackType restore, u32 context)
{
    MemFileType* file = FileOpenX(name);
    if (!file) {
        DebugPrintf("LoadSurface: could not open file '%s'\n", name);
        return nullptr;
    }
    ByteStreamType stream = MemFileByteStream(file);
    HostSurfaceType* surface = LoadBmpSurface(&stream, name, videoMemory, caps, restore, context, DebugPrintf,
                                              "LoadSurface pixel buffer", 1);
    // The stream reads from the open file, so the file is closed only after the bitmap has been
    // read. A null surface from a failed load is passed on to the caller.
    FileCloseX(file);
    return surface;
}

// Needs a header that has passed CheckBmpFits, since the size is narrowed to 32 bits for the
// allocation. The block returned belongs to the caller.
static u8* Read8bppRows(ByteStreamType* stream, const BmpHeaderType* header, const char* name)
{
    u64 width = (u64)header->width, size = width * (u64)header->height;
    u8* buffer = (u8*)AllocMem((u32)size, "Load8bppBuffer", "utils_surface", __LINE__);
    if (!buffer) {
        DebugPrintf("Load8bppBuffer: Out of memory (%llu bytes)\n", (unsigned long long)size);
        return nullptr;
    }
    for (i32 row = 0; row < header->height; row++) {
        // BmpPictureRow turns the row's place in the file into its place in the picture, so the
        // file is read straight through while lines land where they belong.
        u8* line = buffer + (u64)BmpPictureRow(header, row) * width;
        // The buffer has no padding between rows, so the rest of the stride is skipped: a width of
        // 5 in a stride of 8 reads 5 bytes and passes over 3.
        if (!ReadBytes(stream, line, (u32)width) || !SkipBytes(stream, (u32)(header->stride - width))) {
            ReportShortPicture(DebugPrintf, "Load8bppBuffer", name);
            FreeMem(buffer);
            return nullptr;
        }
    }
    return buffer;
}

// Takes header, colour table and pixels in the order the stream yields them, so the steps can't be
// swapped. Sizes and palettes are stored along the way, so they may have changed even when the
// result is null; callers must go by the returned pointer.
static u8* Read8bppBuffer(ByteStreamType* stream, const char* name, u16* palette16, u8* rgbPalette, i32* width,
                          i32* height)
{
    BmpHeaderType header;
    if (!ReadBmpHeader(stream, &header)) {
        ReportShortPicture(DebugPrintf, "Load8bppBuffer", name);
        return nullptr;
    }
    *width = header.width;
    *height = header.height;
    if (header.bpp != 8) {
        DebugPrintf("Load8bppBuffer: incompatible bpp in file '%s'\n", name);
        return nullptr;
    }
    u8 palette[PALETTE_SIZE];
    if (!CheckBmpFits(&header, stream, "Load8bppBuffer", name, DebugPrintf) || !ReadBmpColourTable(stream, palette))
        return nullptr;
    // The null test sits in the loop condition, so without palette16 the loop doesn't run at all.
    for (int i = 0; palette16 && i < 256; i++)
        palette16[i] = DisplayPixel(palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]);
    if (rgbPalette)
        std::memcpy(rgbPalette, palette, PALETTE_SIZE);
    return Read8bppRows(stream, &header, name);
}

u8* Load8bppBuffer(const char* name, u16* palette16, u8* rgbPalette, i32* width, i32* height)
{
    MemFileType* file = FileOpenX(name);
    if (!file) {
        DebugPrintf("Load8bppBuffer: could not open file '%s'\n", name);
        return nullptr;
    }
    ByteStreamType stream = MemFileByteStream(file);
    u8* buffer = Read8bppBuffer(&stream, name, palette16, rgbPalette, width, height);
    FileCloseX(file);
    return buffer;
}

void ShowBMP(HostSurfaceType* surface, i32 x, i32 y, const void* pixels, i32 width, i32 height)
{
    LockedSurfaceType locked;
    if (qmtLockSurface(surface, 1, &locked) != HDD_OK) {
        DebugPrintf("ShowBMP: Lock returned '%s'\n", vbkErrorString(vbkResult));
        return;
    }
    i64 bytes = locked.bpp == 8 ? 1 : 2;
    // The range counts columns of the picture, not of the surface. With x = -10 and a picture 100
    // wide on a 640-wide surface it runs from 10 up to 100, so 90 pixels land at column 0.
    i64 firstX = std::max<i64>(0, -(i64)x), lastX = std::min<i64>(width, (i64)locked.width - x);
    i64 firstY = std::max<i64>(0, -(i64)y), lastY = std::min<i64>(height, (i64)locked.height - y);
    // The column test is needed here because a negative width would turn into a huge byte count in
    // the memcpy.
    for (i64 row = firstY; firstX < lastX && row < lastY; row++)
        std::memcpy(locked.pixels + (y + row) * locked.pitch + (x + firstX) * bytes,
                    (const u8*)pixels + (row * width + firstX) * bytes, (std::size_t)((lastX - firstX) * bytes));
    qmtUnlockSurface(&locked);
}

u16* InitHalfBrightLookup()
{
    u16* table = (u16*)AllocMem(65536 * sizeof(u16), "halfBrightLookup", "utils_surface", __LINE__);
    if (!table) {
        DebugPrintf("InitHalfBrightLookup: Out of memory (%d bytes)\n", (int)(65536 * sizeof(u16)));
        return nullptr;
    }
    // Each channel is shifted down to bit 0 before halving, so no bit spills into its neighbour:
    // white, 0xFFFF, becomes 15, 31, 15, which is 0x7BEF.
    for (u32 c = 0; c < 65536; c++)
        table[c] = (u16)(((c & 31) >> 1) | ((c >> 5 & 63) >> 1) << 5 | ((c >> 11) >> 1) << 11);
    if (rgb555)
        convert565To555(table, 65536);
    return table;
}

// Does no clipping, so the caller must keep the rectangle inside the memory. The table needs 65536
// entries, as any pixel value may index it.
void ApplyColourLookupRect(u16* pixels, i32 pitch, const u16* table, i32 x1, i32 y1, i32 x2, i32 y2)
{
    for (i32 y = y1; y < y2; y++) {
        u16* row = (u16*)((u8*)pixels + (std::ptrdiff_t)y * pitch);
        for (i32 x = x1; x < x2; x++)
            row[x] = table[row[x]];
    }
}

u16 MagentaKey()
{
    return rgb555 ? (u16)MAGENTA_555 : (u16)MAGENTA_565;
}

void BltOrCopy(HostSurfaceType* source, HostSurfaceType* dest, i32 left, i32 top, i32 right, i32 bottom, i32 destLeft,
               i32 destTop, i32 destRight, i32 destBottom, i32 keyed)
{
    HostRectType from = {left, top, right, bottom};
    HostRectType to = {destLeft, destTop, destRight, destBottom};
    HostBltFxType fx = {};
    fx.size = sizeof(fx);
    // Equal low and high ends make the key a single colour. The structure is passed to the host
    // only for a keyed blit.
    fx.srcKeyOverride.low = fx.srcKeyOverride.high = MagentaKey();
    u32 flags = HDDBLT_WAIT | (keyed ? (u32)HDDBLT_KEYSRCOVERRIDE : 0u);
    if (HostBlt(dest, &to, source, &from, flags, keyed ? &fx : nullptr) == HDD_OK)
        return;
    // The software copy ignores destRight and destBottom, so it draws at the source's size even
    // when the two rectangles differ.
    if (keyed)
        SoftBlitRectKeyed(source, dest, left, top, right, bottom, destLeft, destTop, destRight, destBottom,
                          MagentaKey());
    else
        SoftBlitRect(source, dest, left, top, right, bottom, destLeft, destTop, destRight, destBottom);
}

// Sets the key on the source surface itself, where BltOrCopy sends it along with the blit. The
// host's result isn't checked, and no software copy follows a failure.
void CopySurfaceRect(HostSurfaceType* source, HostSurfaceType* dest, const HostRectType* sourceRect,
                     const HostRectType* destRect, int keyed)
{
    if (!source || !dest)
        return;
    u32 flags = HDDBLT_WAIT;
    if (keyed) {
        HostColourKeyType key = {rgb555 ? 0x7C1Fu : 0xF81Fu, 0};
        HostSetColourKey(source, HDDCKEY_SRCBLT, &key);
        flags |= HDDBLT_KEYSRC;
    }
    HostBlt(dest, destRect, source, sourceRect, flags, nullptr);
}
