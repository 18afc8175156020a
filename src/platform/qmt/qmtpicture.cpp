/*
 * Turns picture streams into pixel buffers in memory, and supplies the header, size, row-order and
 * colour helpers that such decoding needs. Each loader opens a file, wraps it as a byte stream and
 * passes it to a reader. The reader parses the header, checks the depth and then the sizes, and
 * only after that touches pixel data. The order matters, because the size arithmetic relies on a
 * known depth and the narrowing casts in the pixel readers rely on checked sizes. Pixels of 16
 * bits are built as 5:6:5 and converted for the display in one last pass.
 */
#include "platform/qmt/qmtpicture.h"

#include "platform/datafile.h"
#include "platform/mem.h"
#include "platform/pixel16.h"
#include "platform/vbk/vbkdebug.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/raster/pixels.h"

#include <algorithm>

static const u8 magenta[3] = {255, 0, 255};

int qmtInit()
{
    vbkPrintf("QMT.lib [version %s]\n", QMT_VERSION);
    return 1;
}

std::FILE* qmtOpenPicture(const char* name, const char* failure)
{
    std::FILE* file = FileFOpen(name, "rb");
    if (!file && failure)
        vbkPrintf(failure, name);
    return file;
}

// The fields are picked out of the raw bytes by offset, so neither struct packing nor the
// alignment of the stream matters. Nothing is judged here: a zero width or an odd depth still
// gives 1, and the callers have to reject it.
int ReadBmpHeader(ByteStreamType* stream, BmpHeaderType* header)
{
    u8 bytes[BMP_HEADER_SIZE];
    if (!ReadBytes(stream, bytes, BMP_HEADER_SIZE))
        return 0;
    i32 height = (i32)ReadLittle32(bytes + 22);
    header->width = (i32)ReadLittle32(bytes + 18);
    header->topDown = height < 0;
    // INT32_MIN has no positive counterpart in 32 bits, so it becomes 0, which CheckPictureFits
    // refuses as a bad size.
    header->height = height == INT32_MIN ? 0 : std::abs(height);
    header->bpp = (i16)ReadLittle16(bytes + 28);
    // Negative widths and depths count as 0 here, so the unsigned product cannot blow up before
    // the checks run.
    u64 rowBits = (u64)std::max(header->width, 0) * (u64)std::max(header->bpp, 0);
    // Whole bytes of pixels, rounded up to a multiple of 4. A 24-bit row of 5 pixels has 120 bits,
    // or 15 bytes, and takes 16; an 8-bit row of 8 pixels stays at 8.
    header->stride = (rowBits / 8 + 3) & ~(u64)3;
    return 1;
}

static void ReportBadSize(PictureReportType report, const char* caller, const char* name, i64 width, i64 height)
{
    report("%s: Bad picture size %lld x %lld in '%s'\n", caller, (long long)width, (long long)height, name);
}

void ReportShortPicture(PictureReportType report, const char* caller, const char* name)
{
    report("%s: '%s' ends before its header says\n", caller, name);
}

// Whether a picture of these sizes, whose largest buffer takes bufferBytes,
// can be read from the bytes left; reports why not.
static int CheckPictureFits(i64 width, i64 height, u64 fileBytes, u64 bufferBytes, const ByteStreamType* stream,
                            const char* caller, const char* name, PictureReportType report)
{
    // The limit also bounds the later casts. Both callers pass two bytes per pixel as the buffer
    // size, so a passing picture has at most 0x3FFFFFFF pixels, which fits the u32 byte counts and
    // the i32 pixel count used further on.
    if (width <= 0 || height <= 0 || bufferBytes > PICTURE_MAX_BYTES) {
        ReportBadSize(report, caller, name, width, height);
        return 0;
    }
    if (fileBytes > BytesLeft(stream)) {
        ReportShortPicture(report, caller, name);
        return 0;
    }
    return 1;
}

// Expects a depth of 8 or 24, which the callers test first; the products then stay within 64 bits.
// It must run straight after the header is read, since the colour table is part of the bytes it
// compares with what is left. The buffer is reckoned at two bytes per pixel even for 8-bit
// pictures, which need only one.
int CheckBmpFits(const BmpHeaderType* header, const ByteStreamType* stream, const char* caller, const char* name,
                 PictureReportType report)
{
    u64 table = header->bpp == 8 ? (u64)BMP_COLOUR_TABLE_SIZE : 0;
    u64 rows = header->stride * (u64)header->height;
    u64 buffer = (u64)std::max(header->width, 0) * (u64)header->height * 2;
    return CheckPictureFits(header->width, header->height, table + rows, buffer, stream, caller, name, report);
}

// With 10 rows stored bottom first, file row 0 is picture row 9 and file row 9 is picture row 0.
// The readers go through the file in order and use this to find where each row belongs, so the
// stream never has to seek.
i32 BmpPictureRow(const BmpHeaderType* header, i32 fileRow)
{
    return header->topDown ? fileRow : header->height - 1 - fileRow;
}

int ReadBmpColourTable(ByteStreamType* stream, u8* palette)
{
    u8 table[BMP_COLOUR_TABLE_SIZE];
    if (!ReadBytes(stream, table, sizeof(table)))
        return 0;
    // The table's entries are four bytes with blue first; the palette's are three with red first.
    // The fourth byte is dropped.
    for (int i = 0; i < 256; i++) {
        palette[3 * i] = table[4 * i + 2];
        palette[3 * i + 1] = table[4 * i + 1];
        palette[3 * i + 2] = table[4 * i];
    }
    return 1;
}

int ReadSbHeader(ByteStreamType* stream, SbHeaderType* header)
{
    u8 bytes[SB_HEADER_SIZE];
    if (!ReadBytes(stream, bytes, SB_HEADER_SIZE))
        return 0;
    header->width = ReadLittle32(bytes);
    header->height = ReadLittle32(bytes + 4);
    header->bpp = ReadLittle32(bytes + 8);
    return 1;
}

// The sizes are unsigned in the file but go to the check as signed values, so a width of
// 0x80000000 or more turns negative and is refused.
int CheckSbFits(const SbHeaderType* header, const ByteStreamType* stream, const char* caller, const char* name,
                PictureReportType report)
{
    u64 pixels = (u64)header->width * header->height;
    u64 fileBytes = (header->bpp == 8 ? (u64)PALETTE_SIZE : 0) + pixels * (header->bpp / 8);
    i64 width = (i32)header->width, height = (i32)header->height;
    return CheckPictureFits(width, height, fileBytes, pixels * 2, stream, caller, name, report);
}

// Adding half a step before the shift rounds to the nearest level: red 100 gives 104 >> 3 = 13.
// Near the top this would run past the field, as 255 gives 259 >> 3 = 32, so the result is capped
// at 31, or 63 for green. Without the cap the carry would spill into the neighbouring colour.
u16 RoundTo565(u8 red, u8 green, u8 blue)
{
    u32 blue5 = std::min((blue + 4) >> 3, 31);
    u32 green6 = std::min((green + 2) >> 2, 63);
    u32 red5 = std::min((red + 4) >> 3, 31);
    return (u16)(blue5 | green6 << 5 | red5 << 11);
}

u16 CutTo565(u8 red, u8 green, u8 blue)
{
    return PackPixel16(red, green, blue, 0);
}

void ConvertForDisplay(u16* pixels, u64 count)
{
    if (rgb555 && count > 0)
        convert565To555(pixels, (i32)count);
}

// Compares colours, not indices, so several palette entries that are magenta all end up as index
// 0. The palette itself is left as it is.
void ClearMagentaPixels(u8* pixels, u64 count, const u8* palette)
{
    for (u64 i = 0; i < count; i++)
        if (std::memcmp(palette + 3 * pixels[i], magenta, 3) == 0)
            pixels[i] = 0;
}

// A size beyond what the pool can address is refused, never cut.
static void* AllocPictureBuffer(u64 size)
{
    void* block = size <= PICTURE_MAX_BYTES ? AllocMemUntagged((u32)size) : nullptr;
    if (!block)
        vbkPrintf("LoadBMPBuffer: Out of memory (%llu bytes)\n", (unsigned long long)size);
    return block;
}

// The buffer belongs to this function until the last row is in. A short stream frees it and leaves
// the caller's pointer as it was, so the caller frees only after a result of 8.
static int Read8BitBmp(ByteStreamType* stream, const BmpHeaderType* header, const char* name, u8* palette,
                       int clearMagenta, void** pixels)
{
    u64 width = (u64)header->width, count = width * (u64)header->height;
    u8* buffer = (u8*)AllocPictureBuffer(count);
    if (!buffer)
        return 0;
    int whole = ReadBmpColourTable(stream, palette);
    for (i32 row = 0; whole && row < header->height; row++) {
        u8* line = buffer + (u64)BmpPictureRow(header, row) * width;
        // The padding is skipped instead of read, which keeps the buffer's rows unpadded; reading
        // a whole stride would run into the next row.
        whole = ReadBytes(stream, line, (u32)width) && SkipBytes(stream, (u32)(header->stride - width));
    }
    if (!whole) {
        ReportShortPicture(vbkPrintf, "LoadBMPBuffer", name);
        FreeMem(buffer);
        return 0;
    }
    if (clearMagenta)
        ClearMagentaPixels(buffer, count, palette);
    *pixels = buffer;
    return 8;
}

namespace {

// Error diffusion over two rows of channel errors (blue, green, red),
// swapped after every picture row.
struct DitherRowsType {
    // Errors still to be added to the picture row in hand, one entry for each pixel.
    i32* current[3];
    // Errors collected for the row after it. These have to be all zero when a row starts.
    i32* next[3];
    i32 width;
};

} // namespace

// Shares an error out in sixteenths: 7 to the right, 3, 5 and 1 to the left, middle and right of
// the next row. Shares that would leave the picture are dropped. The shifts round down, so little
// is lost or added: an error of 4 gives 1 to the right, 1 to the middle and 0 to the other two.
static void SpreadError(DitherRowsType& rows, int channel, i32 x, i32 error)
{
    rows.next[channel][x] += (5 * error) >> 4;
    if (x > 0)
        rows.next[channel][x - 1] += (3 * error) >> 4;
    if (x < rows.width - 1) {
        rows.current[channel][x + 1] += (7 * error) >> 4;
        rows.next[channel][x + 1] += error >> 4;
    }
}

static u16 DitherPixel(DitherRowsType& rows, i32 x, const u8* bgr)
{
    i32 sums[3];
    // The clamp keeps the sum within a byte for the casts below, and stops a build-up of errors in
    // very dark or very bright areas.
    for (int c = 0; c < 3; c++)
        sums[c] = std::clamp(bgr[c] + rows.current[c][x], 0, 255);
    u16 pixel = RoundTo565((u8)sums[2], (u8)sums[1], (u8)sums[0]);
    // The colour the 5:6:5 pixel stands for, in steps of 8 or 4. A sum of 100 in red becomes level
    // 13, which is 104, so an error of -4 is passed on.
    const i32 quantised[3] = {8 * (pixel & 31), 4 * (pixel >> 5 & 63), 8 * (pixel >> 11)};
    for (int c = 0; c < 3; c++) {
        // Clearing each entry as it is used leaves the whole row zero at its end, so after the
        // swap it can collect new errors without another memset.
        rows.current[c][x] = 0;
        SpreadError(rows, c, x, sums[c] - quantised[c]);
    }
    return pixel;
}

static void SwapDitherRows(DitherRowsType& rows)
{
    for (int c = 0; c < 3; c++)
        std::swap(rows.current[c], rows.next[c]);
}

static int Read24BitBmp(ByteStreamType* stream, const BmpHeaderType* header, const char* name, int dither,
                        void** pixels)
{
    u64 width = (u64)header->width;
    u16* buffer = (u16*)AllocPictureBuffer(width * (u64)header->height * 2);
    if (!buffer)
        return 0;
    // Six error rows, then one file row.
    u64 errorBytes = width * 6 * sizeof(i32);
    // One block holds both the errors and the file row, so there is a single scratch pointer to
    // free. The errors come first because they need i32 alignment, while the file row is plain
    // bytes.
    u8* scratch = (u8*)AllocPictureBuffer(errorBytes + header->stride);
    if (!scratch) {
        FreeMem(buffer);
        return 0;
    }
    std::memset(scratch, 0, errorBytes);
    i32* errors = (i32*)scratch;
    DitherRowsType rows = {{errors, errors + width, errors + 2 * width},
                           {errors + 3 * width, errors + 4 * width, errors + 5 * width},
                           header->width};
    u8* fileRow = scratch + errorBytes;
    int whole = 1;
    // Dithering follows the file's order of rows. In a picture stored bottom row first the errors
    // therefore travel upwards.
    for (i32 row = 0; whole && row < header->height; row++) {
        whole = ReadBytes(stream, fileRow, (u32)header->stride);
        u16* line = buffer + (u64)BmpPictureRow(header, row) * width;
        for (i32 x = 0; whole && x < header->width; x++) {
            const u8* bgr = fileRow + 3 * x;
            line[x] = dither ? DitherPixel(rows, x, bgr) : RoundTo565(bgr[2], bgr[1], bgr[0]);
        }
        SwapDitherRows(rows);
    }
    FreeMem(scratch);
    if (!whole) {
        ReportShortPicture(vbkPrintf, "LoadBMPBuffer", name);
        FreeMem(buffer);
        return 0;
    }
    // Must come after the loop: DitherPixel takes its pixels apart as 5:6:5 to find the error, so
    // converting earlier would give it wrong levels.
    ConvertForDisplay(buffer, width * (u64)header->height);
    *pixels = buffer;
    return 16;
}

// The caller's pointer is null unless the result is 8 or 16. The sizes are handed out before the
// depth is checked, so they can be set even when the result is 0. The magenta switch matters only
// to 8-bit pictures, and dither only to 24-bit ones.
int qmtReadBMPBuffer(ByteStreamType* stream, const char* name, void** pixels, i32* width, i32* height, u8* palette,
                     int magenta, int dither)
{
    *pixels = nullptr;
    u8 localPalette[PALETTE_SIZE];
    // The 8-bit path always needs somewhere to put the colours, for reading past them and for the
    // magenta test, even if the caller does not want them.
    if (!palette)
        palette = localPalette;
    BmpHeaderType header;
    if (!ReadBmpHeader(stream, &header)) {
        ReportShortPicture(vbkPrintf, "LoadBMPBuffer", name);
        return 0;
    }
    *width = header.width;
    *height = header.height;
    if (header.bpp != 8 && header.bpp != 24) {
        vbkPrintf("LoadBMPBuffer: Unsupported bpp (%d)\n", header.bpp);
        return 0;
    }
    if (!CheckBmpFits(&header, stream, "LoadBMPBuffer", name, vbkPrintf))
        return 0;
    if (header.bpp == 8)
        return Read8BitBmp(stream, &header, name, palette, magenta, pixels);
    return Read24BitBmp(stream, &header, name, dither, pixels);
}

// Turning verbose off silences only the failure to open the file. A bad header, depth or size is
// still logged by the reader.
int qmtLoadBMPBuffer(const char* name, void** pixels, i32* width, i32* height, u8* palette, int magenta, int dither,
                     int verbose)
{
    *pixels = nullptr;
    std::FILE* file = qmtOpenPicture(name, verbose ? "LoadBMPBuffer: Could not open file '%s'\n" : nullptr);
    if (!file)
        return 0;
    ByteStreamType stream = StdioByteStream(file);
    int depth = qmtReadBMPBuffer(&stream, name, pixels, width, height, palette, magenta, dither);
    std::fclose(file);
    return depth;
}

// Gives 1 for success, 0 for a short stream and -1 when memory ran out. The last is kept apart
// because AllocPictureBuffer has already logged it, and qmtReadSBBuffer adds the short-picture
// line only for 0.
static int ReadSbPixels(ByteStreamType* stream, const SbHeaderType* header, u8* palette, int magenta, void** pixels)
{
    u64 count = (u64)header->width * header->height;
    u64 bytes = count * (header->bpp / 8);
    void* buffer = AllocPictureBuffer(bytes);
    if (!buffer)
        return -1;
    int whole = header->bpp == 8 ? ReadBytes(stream, palette, PALETTE_SIZE) && ReadBytes(stream, buffer, (u32)bytes)
                                 : ReadLittle16s(stream, (u16*)buffer, (u32)count);
    if (!whole) {
        FreeMem(buffer);
        return 0;
    }
    if (header->bpp == 8 && magenta)
        ClearMagentaPixels((u8*)buffer, count, palette);
    if (header->bpp == 16)
        ConvertForDisplay((u16*)buffer, count);
    *pixels = buffer;
    return 1;
}

int qmtReadSBBuffer(ByteStreamType* stream, const char* name, void** pixels, i32* width, i32* height, u8* palette,
                    int magenta)
{
    *pixels = nullptr;
    u8 localPalette[PALETTE_SIZE];
    if (!palette)
        palette = localPalette;
    SbHeaderType header;
    if (!ReadSbHeader(stream, &header)) {
        ReportShortPicture(vbkPrintf, "LoadSBBuffer", name);
        return 0;
    }
    *width = (i32)header.width;
    *height = (i32)header.height;
    if (header.bpp != 8 && header.bpp != 16) {
        vbkPrintf("LoadSBBuffer: Unsupported bpp (%d)\n", (int)header.bpp);
        return 0;
    }
    if (!CheckSbFits(&header, stream, "LoadSBBuffer", name, vbkPrintf))
        return 0;
    int result = ReadSbPixels(stream, &header, palette, magenta, pixels);
    if (result == 0)
        ReportShortPicture(vbkPrintf, "LoadSBBuffer", name);
    return result == 1;
}

int qmtLoadSBBuffer(const char* name, void** pixels, i32* width, i32* height, u8* palette, int magenta)
{
    *pixels = nullptr;
    std::FILE* file = qmtOpenPicture(name, "LoadSBBuffer: Could not open file '%s'\n");
    if (!file)
        return 0;
    ByteStreamType stream = StdioByteStream(file);
    int result = qmtReadSBBuffer(&stream, name, pixels, width, height, palette, magenta);
    std::fclose(file);
    return result;
}

static const char COMPRESSED_SB[] = "qmtLoadCompressedSBBuffer";

// Fills memory the caller owns, so there is nothing to free on failure, but part of the picture
// may already have been written. Takes every depth other than 16 as 8; qmtReadCompressedSBBuffer
// rules out others first.
static int ReadSbInto(ByteStreamType* stream, const SbHeaderType* header, void* pixels, u8* palette, int zeroMagenta)
{
    u64 count = (u64)header->width * header->height;
    if (header->bpp == 16) {
        if (!ReadLittle16s(stream, (u16*)pixels, (u32)count))
            return 0;
        ConvertForDisplay((u16*)pixels, count);
        return 1;
    }
    if (!ReadBytes(stream, palette, PALETTE_SIZE) || !ReadBytes(stream, pixels, (u32)count))
        return 0;
    if (zeroMagenta)
        ClearMagentaPixels((u8*)pixels, count, palette);
    return 1;
}

int qmtReadCompressedSBBuffer(ByteStreamType* stream, const char* name, void* pixels, u64 capacity, i32* width,
                              i32* height, u8* palette, int zeroMagenta)
{
    u8 localPalette[PALETTE_SIZE];
    if (!palette)
        palette = localPalette;
    SbHeaderType header;
    if (!ReadSbHeader(stream, &header)) {
        ReportShortPicture(vbkPrintf, COMPRESSED_SB, name);
        return 0;
    }
    *width = (i32)header.width;
    *height = (i32)header.height;
    if (header.bpp != 8 && header.bpp != 16) {
        vbkPrintf("%s: Unsupported bpp (%d)\n", COMPRESSED_SB, (int)header.bpp);
        return 0;
    }
    // The bound here is the caller's capacity instead of PICTURE_MAX_BYTES. A 320 by 200 picture
    // needs 64000 bytes with 8 bits and 128000 with 16.
    u64 bytes = (u64)header.width * header.height * (header.bpp / 8);
    if (header.width == 0 || header.height == 0 || bytes > capacity) {
        vbkPrintf("%s: '%s' (%ux%u) does not fit a buffer of %llu bytes\n", COMPRESSED_SB, name, header.width,
                  header.height, (unsigned long long)capacity);
        return 0;
    }
    if (!ReadSbInto(stream, &header, pixels, palette, zeroMagenta)) {
        ReportShortPicture(vbkPrintf, COMPRESSED_SB, name);
        return 0;
    }
    return (int)header.bpp;
}

// Opens through FileOpenX and a memory-file stream, where the other loaders use stdio. When the
// file is not found, the sizes and the buffer are left untouched.
int qmtLoadCompressedSBBuffer(const char* name, void* pixels, u64 capacity, i32* width, i32* height, u8* palette,
                              int zeroMagenta)
{
    MemFileType* file = FileOpenX(name);
    if (!file) {
        vbkPrintf("%s: File not found\n", COMPRESSED_SB);
        return 0;
    }
    ByteStreamType stream = MemFileByteStream(file);
    int result = qmtReadCompressedSBBuffer(&stream, name, pixels, capacity, width, height, palette, zeroMagenta);
    FileCloseX(file);
    return result;
}
