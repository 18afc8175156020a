/*
 * Reads bitmap palettes, converts them to 16-bit display pixels and matches colours to the closest
 * entry of another palette. The two match functions go through vbkNearestPaletteIndex, which ranks
 * entries by the weighted distance of vbkColourDistance. ShowPalette is separate: it draws bands
 * straight into the back buffer.
 */
#include "platform/vbk/vbkpalette.h"

#include "platform/datafile.h"
#include "platform/vbk/vbkdebug.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbkerror.h"

#include <cstring>

// With the two tag bytes this makes 54, the 14-byte file header plus a 40-byte info header, so the
// colour table is read from offset 54.
enum : int { BMP_HEADERS_AFTER_TAG = 52, PALETTE_COLOURS = 256 };

// A file that ends early keeps zeros for the colours it lacks.
i32 loadBMPPalette(const char* fileName, u8* rgb)
{
    std::FILE* file = FileFOpen(fileName, "rb");
    if (!file) {
        vbkPrintf("loadBMPPalette file open failed\n");
        return VBK_FILE_OPEN_FAILED;
    }
    u8 headers[2 + BMP_HEADERS_AFTER_TAG];
    u8 table[PALETTE_COLOURS * 4] = {};
    if (std::fread(headers, 1, sizeof(headers), file) == sizeof(headers))
        std::fread(table, 4, PALETTE_COLOURS, file);
    std::fclose(file);
    for (int i = 0; i < PALETTE_COLOURS; i++) {
        // Bitmap entries are stored blue, green, red and a spare byte, so the order is reversed
        // and the fourth byte dropped.
        rgb[3 * i] = table[4 * i + 2];
        rgb[3 * i + 1] = table[4 * i + 1];
        rgb[3 * i + 2] = table[4 * i];
    }
    return 0;
}

void vbkPaletteTo16Bit(u16* out, const u8* rgb)
{
    for (int i = 0; i < PALETTE_COLOURS; i++)
        out[i] = DisplayPixel(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
}

i32 vbkColourDistance(i32 r1, i32 g1, i32 b1, i32 r2, i32 g2, i32 b2)
{
    // Squared and weighted, with no root since only the order matters. A difference of 10 gives
    // 200 in red, 300 in green and 100 in blue; for byte channels the largest sum is 390150.
    return 2 * (r1 - r2) * (r1 - r2) + 3 * (g1 - g2) * (g1 - g2) + (b1 - b2) * (b1 - b2);
}

static i32 DistanceTo(const HostPaletteEntryType& entry, i32 red, i32 green, i32 blue)
{
    return vbkColourDistance(entry.red, entry.green, entry.blue, red, green, blue);
}

int vbkNearestPaletteIndex(const HostPaletteEntryType* palette, i32 red, i32 green, i32 blue, int first)
{
    // Clamps the start into the palette: -5 becomes 0 and 300 becomes 255, where only the last
    // entry is considered.
    if (first < 0 || first >= PALETTE_COLOURS)
        first = first < 0 ? 0 : PALETTE_COLOURS - 1;
    int best = first;
    i32 bestDistance = DistanceTo(palette[first], red, green, blue);
    for (int i = first + 1; i < PALETTE_COLOURS; i++) {
        i32 distance = DistanceTo(palette[i], red, green, blue);
        // Strictly less, so an equal later entry does not replace the earlier one.
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void vbkMatchPaletteEntries(u8* out, const HostPaletteEntryType* source, const HostPaletteEntryType* target,
                            int firstSource, int firstTarget, int count)
{
    for (int i = 0; i < count; i++) {
        const HostPaletteEntryType& colour = source[firstSource + i];
        // The source offset is not applied to out, which is filled from index 0.
        out[i] = (u8)vbkNearestPaletteIndex(target, colour.red, colour.green, colour.blue, firstTarget);
    }
}

void vbkMatchRGBTriples(u8* out, const u8* source, const HostPaletteEntryType* target, int firstSource, int firstTarget,
                        int count)
{
    for (int i = firstSource; i < firstSource + count; i++)
        out[i] = (u8)vbkNearestPaletteIndex(target, source[3 * i], source[3 * i + 1], source[3 * i + 2], firstTarget);
}

void ShowPalette()
{
    HostSurfaceDescType desc = {};
    desc.size = SURFACE_DESC_SIZE;
    vbkResult = HostLockSurface(backBuffer, nullptr, &desc, HDDLOCK_WAIT);
    if (vbkResult != HDD_OK) {
        vbkPrintf("ShowPalette: Lock returned '%s'\n", vbkErrorString(vbkResult));
        return;
    }
    u8* pixels = (u8*)desc.surface;
    std::size_t rowBytes = (std::size_t)screenWidth * (screenBpp == 8 ? 1 : 2);
    // Keeps each fill inside its row when the pitch is smaller than the screen width needs.
    if (rowBytes > (std::size_t)desc.pitch)
        rowBytes = (std::size_t)desc.pitch;
    // Fills every 20th row with its own row number as the byte value, wrapping at 256: row 260
    // gets 4.
    for (i32 y = 0; y < screenHeight && y < (i32)desc.height; y += 20)
        std::memset(pixels + (std::size_t)y * (std::size_t)desc.pitch, y % 256, rowBytes);
    HostUnlockSurface(backBuffer);
}
