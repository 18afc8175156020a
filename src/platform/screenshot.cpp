// Screenshots: a 16-bit surface written as a 24-bit Windows bitmap.
#include "platform/dx_draw.h"

#include "host/files.h"
#include "platform/byteorder.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbkerror.h"

#include <cstdio>
#include <cstring>

// The 54 header bytes are a 14-byte file header and the 40-byte info block; a colour table has one
// entry for each 16-bit value.
enum : u32 { BMP_HEADER_SIZE = 54, BMP_INFO_SIZE = 40, COLOUR_TABLE_SIZE = 65536 };
enum : int { LAYOUT_NONE = -1 };

// Red, green and blue bytes of every 16-bit value, for the layout they
// were built for.
static u8* redTable;
static u8* greenTable;
static u8* blueTable;
// Holds 0 for 5:6:5, 1 for 5:5:5, or LAYOUT_NONE while no complete set of tables exists.
static int tableLayout = LAYOUT_NONE;

// The layout is reset with the pointers; otherwise BuildTables would report success for tables
// that are gone.
void FreeScreenshotTables()
{
    FreeMem(redTable);
    FreeMem(greenTable);
    FreeMem(blueTable);
    redTable = greenTable = blueTable = nullptr;
    tableLayout = LAYOUT_NONE;
}

// The tables outlive the call and are rebuilt only when the layout changes. The layout is recorded
// last, so a failed allocation leaves LAYOUT_NONE and the next call tries again.
static int BuildTables(int is555)
{
    if (tableLayout == is555)
        return 1;
    FreeScreenshotTables();
    redTable = (u8*)AllocMem(COLOUR_TABLE_SIZE, "RedTab", "dx_draw", __LINE__);
    greenTable = (u8*)AllocMem(COLOUR_TABLE_SIZE, "RedTab", "dx_draw", __LINE__);
    blueTable = (u8*)AllocMem(COLOUR_TABLE_SIZE, "RedTab", "dx_draw", __LINE__);
    if (!redTable || !greenTable || !blueTable) {
        DebugPrintf("vbkSaveSurfaceAsBMP: Out of memory (%d bytes)\n", (int)COLOUR_TABLE_SIZE);
        FreeScreenshotTables();
        return 0;
    }
    for (u32 v = 0; v < COLOUR_TABLE_SIZE; v++) {
        // Each channel is shifted up to the top of its byte with the low bits left zero: 0xFFFF in
        // 5:6:5 gives red 248, green 252 and blue 248, not 255.
        redTable[v] = (u8)((is555 ? (v >> 10) & 31 : (v >> 11) & 31) << 3);
        greenTable[v] = (u8)(is555 ? ((v >> 5) & 31) << 3 : ((v >> 5) & 63) << 2);
        blueTable[v] = (u8)((v & 31) << 3);
    }
    tableLayout = is555;
    return 1;
}

// Fields not set here stay zero from the clearing, which for the compression field means plain
// pixels. The positive height tells readers that rows run bottom-up, as ConvertRows writes them.
static void FillHeader(u8* header, u32 width, u32 height, u32 rowSize)
{
    std::memset(header, 0, BMP_HEADER_SIZE);
    header[0] = 'B';
    header[1] = 'M';
    PutU32(header + 2, BMP_HEADER_SIZE + rowSize * height);
    PutU32(header + 10, BMP_HEADER_SIZE);
    PutU32(header + 14, BMP_INFO_SIZE);
    PutU32(header + 18, width);
    PutU32(header + 22, height);
    PutU16(header + 26, 1);
    PutU16(header + 28, 24);
}

// Rows bottom-up, each pixel as blue, green, red, each row padded with zeros.
static void ConvertRows(u8* out, const HostSurfaceDescType& desc, u32 rowSize)
{
    std::memset(out, 0, (std::size_t)rowSize * desc.height);
    const u8* pixels = (const u8*)desc.surface;
    for (u32 y = 0; y < desc.height; y++) {
        // The pitch is in bytes and may exceed twice the width, so rows are found through it. With
        // a height of 480, output row 0 comes from surface row 479.
        const u8* row = pixels + (std::size_t)(desc.height - 1 - y) * (std::size_t)desc.pitch;
        u8* target = out + (std::size_t)y * rowSize;
        for (u32 x = 0; x < desc.width; x++) {
            u32 value = (u32)row[2 * x] | ((u32)row[2 * x + 1] << 8);
            target[3 * x] = blueTable[value];
            target[3 * x + 1] = greenTable[value];
            target[3 * x + 2] = redTable[value];
        }
    }
}

// Needs the description filled by a successful lock, since ConvertRows reads through its surface
// pointer. Returns 1 only when header and pixels were both written in full.
static int WriteLockedSurface(std::FILE* file, const HostSurfaceDescType& desc)
{
    if (desc.pixelFormat.rgbBitCount != 16) {
        DebugPrintf("vbkSaveSurfaceAsBMP: Unsupported pixel format (%d bpp)\n", (int)desc.pixelFormat.rgbBitCount);
        return 0;
    }
    // Shifting the green mask down to its lowest set bit shows its width: 0x03E0 becomes 0x1F, so
    // 5:5:5, while 0x07E0 becomes 0x3F, so 5:6:5. The test for zero ends the loop on an empty
    // mask.
    u32 green = desc.pixelFormat.gBitMask;
    while (green && !(green & 1))
        green >>= 1;
    if (!BuildTables(green == 0x1F))
        return 0;
    // Bitmap rows are rounded up to a multiple of four bytes: a width of 5 needs 15 bytes and gets
    // 16, a width of 4 stays at 12.
    u32 rowSize = (desc.width * 3 + 3) / 4 * 4;
    u8 header[BMP_HEADER_SIZE];
    FillHeader(header, desc.width, desc.height, rowSize);
    u8* buffer = (u8*)AllocMem(rowSize * desc.height, "pbuf", "dx_draw", __LINE__);
    if (!buffer) {
        DebugPrintf("vbkSaveSurfaceAsBMP: Out of memory (%d bytes)\n", (int)(rowSize * desc.height));
        return 0;
    }
    ConvertRows(buffer, desc, rowSize);
    bool written = std::fwrite(header, 1, sizeof(header), file) == sizeof(header) &&
                   std::fwrite(buffer, 1, (std::size_t)rowSize * desc.height, file) ==
                       (std::size_t)rowSize * desc.height;
    FreeMem(buffer);
    if (!written)
        DebugPrintf("vbkSaveSurfaceAsBMP: Could not write the whole file\n");
    return written;
}

// The file, or the same file part in the temporary folder; the name used is
// left in usedName.
static std::FILE* OpenTarget(const char* fileName, char* usedName, std::size_t size)
{
    CopyString(usedName, fileName, size);
    std::FILE* file = HostFileOpen(fileName, "wb");
    if (file)
        return file;
    // Only a backslash separates folders here: 'shots\a.bmp' falls back to 'c:\tmp\a.bmp', and a
    // name without one is appended whole.
    const char* slash = std::strrchr(fileName, '\\');
    std::snprintf(usedName, size, "c:\\tmp\\%s", slash ? slash + 1 : fileName);
    file = HostFileOpen(usedName, "wb");
    if (!file) {
        DebugPrintf("vbkSaveSurfaceAsBMP: Could not write file '%s' or '%s'\n", fileName, usedName);
        return nullptr;
    }
    DebugPrintf("vbkSaveSurfaceAsBMP: Could not write file '%s', saving surface as '%s' instead\n", fileName, usedName);
    return file;
}

static int WriteSurface(std::FILE* file, HostSurfaceType* surface)
{
    HostSurfaceDescType desc = {};
    desc.size = SURFACE_DESC_SIZE;
    vbkResult = HostGetSurfaceDesc(surface, &desc);
    if (vbkResult != HDD_OK) {
        DebugPrintf("vbkSaveSurfaceAsBMP: GetSurfaceDesc failure '%s'\n", vbkErrorString(vbkResult));
        return 0;
    }
    // The lock fills the description again, this time with the address of the pixels. From here on
    // each path must reach the unlock, so the result is kept until after it.
    vbkResult = HostLockSurface(surface, nullptr, &desc, HDDLOCK_WAIT);
    if (vbkResult != HDD_OK) {
        DebugPrintf("vbkSaveSurfaceAsBMP: Lock failure '%s'\n", vbkErrorString(vbkResult));
        return 0;
    }
    int written = WriteLockedSurface(file, desc);
    HostUnlockSurface(surface);
    return written;
}

// A file that could not be written whole is removed, not left empty or cut short.
int vbkSaveSurfaceAsBMP(HostSurfaceType* surface, const char* fileName)
{
    char usedName[512];
    std::FILE* file = OpenTarget(fileName, usedName, sizeof(usedName));
    if (!file)
        return 0;
    int written = WriteSurface(file, surface);
    // Closing flushes buffered data, so a failure here can mean a short file even after successful
    // writes. It also comes before the removal, since Windows may refuse to delete an open file.
    if (std::fclose(file) != 0)
        written = 0;
    if (!written)
        HostFileRemove(usedName);
    return written;
}
