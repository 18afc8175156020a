/*
 * Decodes bitmaps and SB pictures a row at a time straight into locked surfaces, without holding
 * the whole picture in memory. One group of loaders creates a surface in the back buffer's format
 * and returns it; the other draws into a surface the caller already has. Both read and check the
 * header before locking, pass rows through PutSurfaceRow for clipping, and unlock on success and
 * failure alike. Surface calls leave their result in the shared vbkResult, which the failure lines
 * then turn into text, so a report has to precede the next call that sets it.
 */
#include "platform/qmt/qmtsurface.h"

#include "host/lz.h"
#include "platform/datafile.h"
#include "platform/mem.h"
#include "platform/vbk/vbkdebug.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbkerror.h"
#include "platform/vbk/vbksurface.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Locks the whole surface and describes its memory in a form the row writers can use. The
// description is filled in only on HDD_OK; after any other result there is nothing to unlock. The
// same code stays in vbkResult for the caller's report.
i32 qmtLockSurface(HostSurfaceType* surface, int wait, LockedSurfaceType* locked)
{
    HostSurfaceDescType desc = {};
    desc.size = SURFACE_DESC_SIZE;
    vbkResult = HostLockSurface(surface, nullptr, &desc, wait ? HDDLOCK_WAIT : 0);
    if (vbkResult != HDD_OK)
        return vbkResult;
    *locked = {surface,         (u8*)desc.surface, desc.pitch,
               (i32)desc.width, (i32)desc.height,  (i32)desc.pixelFormat.rgbBitCount};
    return HDD_OK;
}

void qmtUnlockSurface(LockedSurfaceType* locked)
{
    HostUnlockSurface(locked->surface);
}

// The file name after its last backslash.
static const char* BareName(const char* name)
{
    const char* slash = std::strrchr(name, '\\');
    return slash ? slash + 1 : name;
}

// Copies count pixels of a row to (x, y) of the surface, clipped to it.
static void PutSurfaceRow(const LockedSurfaceType* locked, i32 x, i32 y, const void* row, i32 count)
{
    if (y < 0 || y >= locked->height)
        return;
    // The range of row pixels that land on the surface. For 10 pixels at x = -3, first is 3 and 7
    // pixels are copied to column 0; at x = 636 on a surface 640 wide, last is 4. The sums are
    // 64-bit so that extreme positions cannot overflow.
    i64 first = std::max<i64>(0, -(i64)x), last = std::min<i64>(count, (i64)locked->width - x);
    if (first >= last)
        return;
    // The pixel size follows the surface, not the picture, so the row must already be in the
    // surface's format. Every depth other than 8 is handled as two bytes.
    i32 bytes = locked->bpp == 8 ? 1 : 2;
    // Rows are found by the pitch, which may be larger than the width in bytes.
    std::memcpy(locked->pixels + (std::ptrdiff_t)y * locked->pitch + (x + first) * bytes,
                (const u8*)row + first * bytes, (std::size_t)(last - first) * bytes);
}

// One file row as display pixels: 24-bit colours, or 8-bit indices into
// the palette, cut to 5:6:5.
static void ConvertBmpRow(const BmpHeaderType* header, const u8* fileRow, const u8* palette, u16* line)
{
    // The palette is read only for 8-bit pictures, so a 24-bit caller may pass one that was never
    // filled.
    for (i32 x = 0; x < header->width; x++) {
        const u8* rgb = header->bpp == 8 ? palette + 3 * fileRow[x] : nullptr;
        const u8* bgr = fileRow + 3 * x;
        line[x] = rgb ? CutTo565(rgb[0], rgb[1], rgb[2]) : CutTo565(bgr[2], bgr[1], bgr[0]);
    }
    ConvertForDisplay(line, (u64)header->width);
}

// Reads every row into the surface at (x, y); rowBuffer holds a file row
// and a converted line. 0 when the stream ends early.
static int DrawBmpRows(ByteStreamType* stream, const BmpHeaderType* header, const u8* palette,
                       const LockedSurfaceType* locked, i32 x, i32 y, u8* rowBuffer)
{
    // An 8-bit surface takes only 8-bit pictures. With a 24-bit one the surface keeps its content,
    // no row is read, and the result still counts as success.
    if (locked->bpp == 8 && header->bpp != 8)
        return 1;
    // The converted line lies behind the file row, at an even offset because it holds u16 pixels.
    // AllocRowBuffer uses the same rounding for the size, so the two have to change together.
    u16* line = (u16*)(rowBuffer + ((header->stride + 1) & ~(u64)1));
    for (i32 row = 0; row < header->height; row++) {
        // Each row is read even if it falls outside the surface, since the stream must move on to
        // the next one.
        if (!ReadBytes(stream, rowBuffer, (u32)header->stride))
            return 0;
        // For an 8-bit surface the indices go in unchanged; other surfaces get the converted line.
        const void* pixels = rowBuffer;
        if (locked->bpp != 8) {
            ConvertBmpRow(header, rowBuffer, palette, line);
            pixels = line;
        }
        PutSurfaceRow(locked, x, (i32)((i64)y + BmpPictureRow(header, row)), pixels, header->width);
    }
    return 1;
}

// A file row and a converted line.
static u8* AllocRowBuffer(const BmpHeaderType* header, const char* tag)
{
    // For a 24-bit row of 5 pixels this is 16 bytes of file row plus 10 of converted pixels, 26 in
    // all. The size is tested in 64 bits before it is cut to u32.
    u64 size = ((header->stride + 1) & ~(u64)1) + (u64)header->width * 2;
    if (size > PICTURE_MAX_BYTES)
        return nullptr;
    return (u8*)(tag ? AllocMem((u32)size, tag, "qmtsurface", __LINE__) : AllocMemUntagged((u32)size));
}

// A new listed surface of the back buffer's format, locked; null after the
// report, with nothing left listed.
static HostSurfaceType* CreateLockedSurface(i32 width, i32 height, i32 videoMemory, u32 caps, const char* listName,
                                            RestoreCallbackType restore, u32 context, const char* caller,
                                            PictureReportType report, int wait, LockedSurfaceType* locked)
{
    HostSurfaceDescType back = {};
    back.size = SURFACE_DESC_SIZE;
    vbkResult = HostGetSurfaceDesc(backBuffer, &back);
    if (vbkResult != HDD_OK) {
        report("%s: GetSurfaceDesc failed '%s'\n", caller, vbkErrorString(vbkResult));
        return nullptr;
    }
    HostSurfaceDescType desc = {};
    desc.size = SURFACE_DESC_SIZE;
    desc.flags = HDDSD_CAPS | HDDSD_HEIGHT | HDDSD_WIDTH | HDDSD_PIXELFORMAT;
    desc.width = (u32)width;
    desc.height = (u32)height;
    // Taking the back buffer's pixel format is what lets the row code write display pixels
    // directly.
    desc.pixelFormat = back.pixelFormat;
    desc.caps = caps | (videoMemory ? HDDSCAPS_VIDEOMEMORY : HDDSCAPS_SYSTEMMEMORY);
    HostSurfaceType* surface = nullptr;
    vbkResult = initSurface(&desc, &surface, listName, restore, context);
    if (vbkResult != HDD_OK) {
        report("LoadSurface: CreateSurface failed '%s'\n", vbkErrorString(vbkResult));
        return nullptr;
    }
    if (qmtLockSurface(surface, wait, locked) != HDD_OK) {
        // Reported before the release, while vbkResult still holds the lock's error.
        report("LoadSurface: Lock failed '%s'\n", vbkErrorString(vbkResult));
        releaseSurface(surface);
        return nullptr;
    }
    return surface;
}

static void ListName(char* out, std::size_t size, const char* format, const char* name)
{
    // The format must take exactly one string. A long file name is cut to the size of the list
    // entry.
    std::snprintf(out, size, format, BareName(name));
}

// The depth a new-surface load takes: 24 bits, or the display's 8 bits when
// the loader has a path for them.
static i32 SurfaceBmpDepth(int palettedOn8Bit)
{
    return palettedOn8Bit && screenBpp == 8 ? 8 : 24;
}

// Hands the bitmap's colours to the surface as its palette; the surface
// keeps the palette.
static int AttachBmpPalette(HostSurfaceType* surface, const u8* rgb, PictureReportType report)
{
    HostPaletteEntryType entries[256];
    for (int i = 0; i < 256; i++)
        entries[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 0x80};
    HostPaletteType* palette = nullptr;
    vbkResult = HostCreatePalette(directDraw, HDDPCAPS_8BIT | HDDPCAPS_INITIALIZE, entries, &palette);
    if (vbkResult != HDD_OK) {
        report("LoadTextureSurface: CreatePalette failed '%s'\n", vbkErrorString(vbkResult));
        return 0;
    }
    vbkResult = HostSetPalette(surface, palette);
    // Given up before the result is tested, so the reference from HostCreatePalette is dropped
    // whether or not the surface accepted the palette.
    HostReleasePalette(palette);
    if (vbkResult != HDD_OK) {
        report("LoadTextureSurface: SetPalette failed '%s'\n", vbkErrorString(vbkResult));
        return 0;
    }
    return 1;
}

// Nothing is created until the header, depth, sizes and colour table have passed, so the early
// failures have no surface to clean up. From then on all paths go through the same unlock, and a
// failed one also releases the surface. A null rowTag makes the row buffer an untagged block.
HostSurfaceType* LoadBmpSurface(ByteStreamType* stream, const char* name, i32 videoMemory, u32 caps,
                                RestoreCallbackType restore, u32 context, PictureReportType report, const char* rowTag,
                                int palettedOn8Bit)
{
    BmpHeaderType header;
    if (!ReadBmpHeader(stream, &header)) {
        ReportShortPicture(report, "LoadSurface", name);
        return nullptr;
    }
    if (header.bpp != SurfaceBmpDepth(palettedOn8Bit)) {
        report("LoadSurface: Incompatible BPP on '%s'\n", name);
        return nullptr;
    }
    // Has to come before the colour table is read, because the check counts the table among the
    // bytes still to come.
    if (!CheckBmpFits(&header, stream, "LoadSurface", name, report))
        return nullptr;
    u8 palette[PALETTE_SIZE];
    if (header.bpp == 8 && !ReadBmpColourTable(stream, palette)) {
        ReportShortPicture(report, "LoadSurface", name);
        return nullptr;
    }
    char listName[SURFACE_NAME_SIZE];
    ListName(listName, sizeof(listName), "LoadSurface '%s'", name);
    LockedSurfaceType locked = {};
    HostSurfaceType* surface = CreateLockedSurface(header.width, header.height, videoMemory, caps, listName, restore,
                                                   context, "LoadSurface", report, 0, &locked);
    if (!surface)
        return nullptr;
    u8* rowBuffer = AllocRowBuffer(&header, rowTag);
    // A missing row buffer also leaves drawn at 0, so the two failures differ only in their report
    // and share the cleanup below.
    int drawn = rowBuffer && DrawBmpRows(stream, &header, palette, &locked, 0, 0, rowBuffer);
    if (!rowBuffer)
        report("LoadSurface: pbuf malloc failed\n");
    else if (!drawn)
        ReportShortPicture(report, "LoadSurface", name);
    FreeMem(rowBuffer);
    // The lock ends before the palette is attached and before a failed surface is released.
    qmtUnlockSurface(&locked);
    if (!drawn || (header.bpp == 8 && !AttachBmpPalette(surface, palette, report))) {
        releaseSurface(surface);
        return nullptr;
    }
    return surface;
}

// Passes 0 for palettedOn8Bit, so only 24-bit bitmaps are accepted here, whatever the display's
// depth.
HostSurfaceType* qmtLoadSurface(const char* name, i32 videoMemory, u32 caps, RestoreCallbackType restore, u32 context)
{
    std::FILE* file = qmtOpenPicture(name, "LoadSurface: could not open file '%s'\n");
    if (!file)
        return nullptr;
    ByteStreamType stream = StdioByteStream(file);
    HostSurfaceType* surface = LoadBmpSurface(&stream, name, videoMemory, caps, restore, context, vbkPrintf, nullptr,
                                              0);
    std::fclose(file);
    return surface;
}

// Reads unpadded rows, top row first, and places them at the surface's top-left corner. The pixel
// size must agree with the surface's, because PutSurfaceRow works out its own from the surface. A
// return of 0 means the stream ended early; the rows before that point are already on the surface.
int ReadRawRows(ByteStreamType* stream, const LockedSurfaceType* locked, u32 width, u32 height, int bytesPerPixel)
{
    // Only the part of a row that fits is buffered. With a picture 700 wide on a surface 640 wide
    // and two bytes per pixel, kept is 640 and skipped is 60 * 2 = 120 bytes. Rows below the
    // bottom edge are still read, then dropped by PutSurfaceRow.
    u32 kept = std::min(width, (u32)std::max(locked->width, 0));
    u32 skipped = (width - kept) * (u32)bytesPerPixel;
    std::vector<u8> row((std::size_t)kept * bytesPerPixel);
    for (u32 y = 0; y < height; y++) {
        if (bytesPerPixel == 2) {
            if (!ReadLittle16s(stream, (u16*)row.data(), kept))
                return 0;
            ConvertForDisplay((u16*)row.data(), kept);
        } else if (!ReadBytes(stream, row.data(), kept)) {
            return 0;
        }
        // Without this skip the next row would start in the cut-off end of this one.
        if (!SkipBytes(stream, skipped))
            return 0;
        PutSurfaceRow(locked, 0, (i32)y, row.data(), (i32)kept);
    }
    return 1;
}

// Takes only 16-bit pictures. All failures after the file is open run on to the single fclose at
// the end, with surface left or set back to null.
HostSurfaceType* vbkLoadSurfaceSB(const char* name, i32 videoMemory, u32 caps, RestoreCallbackType restore, u32 context)
{
    std::FILE* file = qmtOpenPicture(name, "LoadSurface: could not open file '%s'\n");
    if (!file)
        return nullptr;
    ByteStreamType stream = StdioByteStream(file);
    SbHeaderType header;
    HostSurfaceType* surface = nullptr;
    if (!ReadSbHeader(&stream, &header))
        ReportShortPicture(vbkPrintf, "vbkLoadSurfaceSB", name);
    else if (header.bpp != 16)
        vbkPrintf("vbkLoadSurfaceSB: Incompatible BPP on '%s'\n", name);
    else if (CheckSbFits(&header, &stream, "vbkLoadSurfaceSB", name, vbkPrintf)) {
        char listName[SURFACE_NAME_SIZE];
        ListName(listName, sizeof(listName), "vbkLoadSurfaceSB '%s'", name);
        LockedSurfaceType locked = {};
        surface = CreateLockedSurface((i32)header.width, (i32)header.height, videoMemory, caps, listName, restore,
                                      context, "vbkLoadSurfaceSB", vbkPrintf, 1, &locked);
        // The sizes were checked as positive signed values, so the surface is as large as the
        // picture and no row is cut.
        int drawn = surface && ReadRawRows(&stream, &locked, header.width, header.height, 2);
        if (surface)
            qmtUnlockSurface(&locked);
        // The surface exists but is incomplete, so it is released and the caller gets null instead
        // of a partly drawn picture.
        if (surface && !drawn) {
            ReportShortPicture(vbkPrintf, "vbkLoadSurfaceSB", name);
            releaseSurface(surface);
            surface = nullptr;
        }
    }
    std::fclose(file);
    return surface;
}

// Draws a bitmap from the stream into the surface; the into-surface
// loaders differ only in how the file is opened, the lock wait and the
// text of a missing row buffer.
static int DrawBmpIntoSurface(ByteStreamType* stream, const char* name, HostSurfaceType* surface, i32 x, i32 y,
                              int wait, const char* caller)
{
    BmpHeaderType header;
    if (!ReadBmpHeader(stream, &header)) {
        ReportShortPicture(vbkPrintf, caller, name);
        return 0;
    }
    if (header.bpp != 8 && header.bpp != 24) {
        vbkPrintf("%s: Unsupported bpp (%d)\n", caller, header.bpp);
        return 0;
    }
    u8 palette[PALETTE_SIZE];
    // The order of the two tests matters: the size check must see the stream before the colour
    // table is taken from it. The colours serve to convert rows for a 16-bit surface; an 8-bit
    // surface receives bare indices and its own palette is not changed.
    if (!CheckBmpFits(&header, stream, caller, name, vbkPrintf) ||
        (header.bpp == 8 && !ReadBmpColourTable(stream, palette)))
        return 0;
    LockedSurfaceType locked = {};
    if (qmtLockSurface(surface, wait, &locked) != HDD_OK) {
        vbkPrintf("LoadBMPIntoSurface: Lock failed '%s'\n", vbkErrorString(vbkResult));
        return 0;
    }
    // Allocated after the lock, so a failure here must still pass through the unlock below instead
    // of returning at once.
    u8* rowBuffer = AllocRowBuffer(&header, nullptr);
    int drawn = rowBuffer && DrawBmpRows(stream, &header, palette, &locked, x, y, rowBuffer);
    if (!rowBuffer)
        vbkPrintf("%s: Out of memory for scanline buffer\n", caller);
    else if (!drawn)
        ReportShortPicture(vbkPrintf, caller, name);
    FreeMem(rowBuffer);
    qmtUnlockSurface(&locked);
    // The surface is the caller's and is not released on failure. If the stream ended early, the
    // rows drawn so far stay on it.
    return drawn;
}

// Locks without waiting, so a surface that is busy makes the call fail with a log line. The
// picture may lie partly or wholly outside the surface, as each row is clipped.
int LoadBMPIntoSurface(const char* name, HostSurfaceType* surface, i32 x, i32 y)
{
    std::FILE* file = qmtOpenPicture(name, "LoadBMPIntoSurface: Could not open file '%s'\n");
    if (!file)
        return 0;
    ByteStreamType stream = StdioByteStream(file);
    int result = DrawBmpIntoSurface(&stream, name, surface, x, y, 0, "LoadBMPIntoSurface");
    std::fclose(file);
    return result;
}

// The LZ handle of the name, prepared for reading, or -1 after the report.
static i32 OpenLzFile(const char* name)
{
    HostOpenFileType info = {sizeof(HostOpenFileType), 0, {}};
    i32 handle = HostLZOpenFile(name, &info, LZ_OF_READ);
    if (handle == LZERROR_BADINHANDLE) {
        vbkPrintf("vbkLoadBMPIntoSurfaceLZW: lzwfp returned %d on '%s'\n", handle, name);
        return -1;
    }
    HostLZInit(handle);
    return handle;
}

// Differs from LoadBMPIntoSurface in reading through an LZ handle and in waiting for the lock. The
// handle is closed on every path once OpenLzFile has succeeded.
int vbkLoadBMPIntoSurfaceLZW(const char* name, HostSurfaceType* surface, i32 x, i32 y)
{
    i32 handle = OpenLzFile(name);
    if (handle < 0)
        return 0;
    ByteStreamType stream = LzByteStream(handle);
    int result = DrawBmpIntoSurface(&stream, name, surface, x, y, 1, "vbkLoadBMPIntoSurfaceLZW");
    HostLZClose(handle);
    return result;
}

static int DrawSbIntoSurface(ByteStreamType* stream, const char* name, HostSurfaceType* surface)
{
    const char* caller = "vbkLoadSBIntoSurfaceLZW";
    SbHeaderType header;
    if (!ReadSbHeader(stream, &header)) {
        ReportShortPicture(vbkPrintf, caller, name);
        return 0;
    }
    // The palette is stepped over, not applied, so the indices show in whatever colours the
    // surface already has. The size check comes first because it counts the palette among the
    // bytes left.
    if (!CheckSbFits(&header, stream, caller, name, vbkPrintf) || (header.bpp == 8 && !SkipBytes(stream, PALETTE_SIZE)))
        return 0;
    LockedSurfaceType locked = {};
    if (qmtLockSurface(surface, 1, &locked) != HDD_OK) {
        vbkPrintf("LoadBMPIntoSurface: Lock failed '%s'\n", vbkErrorString(vbkResult));
        return 0;
    }
    int drawn = ReadRawRows(stream, &locked, header.width, header.height, locked.bpp == 8 ? 1 : 2);
    qmtUnlockSurface(&locked);
    if (!drawn)
        ReportShortPicture(vbkPrintf, caller, name);
    return drawn;
}

// Draws at the top-left corner, with no position to choose, and clips to the surface on the right
// and at the bottom. It waits for the lock, as the bitmap loader for LZ files does.
int vbkLoadSBIntoSurfaceLZW(const char* name, HostSurfaceType* surface)
{
    i32 handle = OpenLzFile(name);
    if (handle < 0)
        return 0;
    ByteStreamType stream = LzByteStream(handle);
    int result = DrawSbIntoSurface(&stream, name, surface);
    HostLZClose(handle);
    return result;
}
