/*
 * Tests colour matching against 256-entry palettes, conversion of RGB bytes to 16-bit pixels, the
 * reading of a BMP colour table and the drawing of a palette on the back buffer. The matching
 * tests work on plain arrays and need no display. The conversion test sets the global rgb555
 * itself, while the drawing test has to bring up the library, a 16-bit mode and the primary
 * surfaces, in that order, before it draws.
 */
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbkpalette.h"
#include "platform/vbk/vbksurface.h"
#include "platform/dataroot.h"

#include <gtest/gtest.h>
#include <string>

namespace {

HostPaletteEntryType Entry(u8 r, u8 g, u8 b)
{
    return HostPaletteEntryType{r, g, b, 0};
}

TEST(VbkPalette, DistancesWeighGreenThriceAndRedTwice)
{
    EXPECT_EQ(vbkColourDistance(10, 0, 0, 0, 0, 0), 200);
    EXPECT_EQ(vbkColourDistance(0, 10, 0, 0, 0, 0), 300);
    EXPECT_EQ(vbkColourDistance(0, 0, 0, 0, 0, 10), 100);
    // The distance is 2*dr*dr + 3*dg*dg + db*db, so white to black is (2 + 3 + 1) * 255 * 255.
    EXPECT_EQ(vbkColourDistance(255, 255, 255, 0, 0, 0), 6 * 65025);
}

TEST(VbkPalette, TheNearestEntryWinsAndTiesGoToTheLowestIndex)
{
    HostPaletteEntryType palette[256];
    for (int i = 0; i < 256; i++)
        palette[i] = Entry(0, 0, 0);
    palette[10] = Entry(100, 100, 100);
    palette[20] = Entry(100, 100, 100);
    palette[30] = Entry(100, 104, 100); // green 4 off: 48
    palette[40] = Entry(105, 100, 100); // red 5 off: 50
    EXPECT_EQ(vbkNearestPaletteIndex(palette, 100, 100, 100, 0), 10);
    // The last argument is the first index searched. From 11 the exact match at 10 is skipped and
    // its twin at 20 wins; from 21 no exact match is left, and 48 beats 50.
    EXPECT_EQ(vbkNearestPaletteIndex(palette, 100, 100, 100, 11), 20);
    EXPECT_EQ(vbkNearestPaletteIndex(palette, 100, 100, 100, 21), 30);
    EXPECT_EQ(vbkNearestPaletteIndex(palette, 0, 0, 0, 0), 0) << "equal distances keep the first";
    EXPECT_EQ(vbkNearestPaletteIndex(palette, 100, 100, 100, 255), 255);
    // A start past the table ends up at the last entry, as a start of 255 does.
    EXPECT_EQ(vbkNearestPaletteIndex(palette, 100, 100, 100, 400), 255);
}

TEST(VbkPalette, MatchingWritesFromTheStartOrFromTheFirstSourceEntry)
{
    HostPaletteEntryType target[256];
    for (int i = 0; i < 256; i++)
        target[i] = Entry((u8)i, (u8)i, (u8)i);
    HostPaletteEntryType source[256];
    u8 triples[768];
    for (int i = 0; i < 256; i++) {
        source[i] = Entry((u8)(255 - i), (u8)(255 - i), (u8)(255 - i));
        triples[3 * i] = triples[3 * i + 1] = triples[3 * i + 2] = (u8)(255 - i);
    }
    u8 out[256] = {};
    // Source grey 10 is 245, which sits at target index 245. The result goes to out[0], so the
    // output is packed from the start whatever the first source index is.
    vbkMatchPaletteEntries(out, source, target, 10, 0, 3);
    EXPECT_EQ(out[0], 245);
    EXPECT_EQ(out[2], 243);
    EXPECT_EQ(out[3], 0);
    u8 placed[256] = {};
    // Here results land at the source's own index, 10 to 12. Greys 245 to 243 may only match from
    // index 250 up, so all three take 250.
    vbkMatchRGBTriples(placed, triples, target, 10, 250, 3);
    EXPECT_EQ(placed[0], 0);
    EXPECT_EQ(placed[10], 250) << "nothing below the first target index";
    EXPECT_EQ(placed[12], 250);
}

TEST(VbkPalette, PalettesConvertToTheDisplaysLayout)
{
    u8 rgb[768] = {};
    rgb[0] = rgb[1] = rgb[2] = 255;
    rgb[3] = 0x88, rgb[4] = 0x44, rgb[5] = 0x22;
    u16 out[256];
    rgb555 = 0;
    vbkPaletteTo16Bit(out, rgb);
    EXPECT_EQ(out[0], 0xFFFF);
    // Red 0x88 >> 3 is 0x11, green 0x44 >> 2 is 0x11 and blue 0x22 >> 3 is 4. With rgb555 set,
    // green loses one more bit and becomes 8.
    EXPECT_EQ(out[1], (0x11 << 11) | (0x11 << 5) | 0x04);
    rgb555 = 1;
    vbkPaletteTo16Bit(out, rgb);
    EXPECT_EQ(out[0], 0x7FFF);
    EXPECT_EQ(out[1], (0x11 << 10) | (0x08 << 5) | 0x04);
    EXPECT_EQ(out[2], 0);
}

struct BmpPaletteTest : DataRootTest {};

TEST_F(BmpPaletteTest, TheColourTableIsReadAsRedGreenBlue)
{
    std::string file(54, 'x');
    file[0] = 'B', file[1] = 'M';
    // BMP colours are stored blue, green, red, reserved, right after the 54 header bytes. Entry 7
    // is 7, 3, 248 in the file and must come out as 248, 3, 7.
    for (int i = 0; i < 256; i++)
        file += std::string{(char)i, (char)(i / 2), (char)(255 - i), 'r'};
    root.Write("data/pal.bmp", file);
    u8 rgb[768];
    ASSERT_EQ(loadBMPPalette("data\\pal.bmp", rgb), 0);
    EXPECT_EQ(rgb[3 * 7], 248);
    EXPECT_EQ(rgb[3 * 7 + 1], 3);
    EXPECT_EQ(rgb[3 * 7 + 2], 7);

    root.Write("data/short.bmp", file.substr(0, 54 + 8));
    ASSERT_EQ(loadBMPPalette("data\\short.bmp", rgb), 0);
    EXPECT_EQ(rgb[3 + 2], 1);
    // The buffer still held 253 here from the first load, so a zero shows that the loader clears
    // what it cannot fill.
    EXPECT_EQ(rgb[3 * 2], 0) << "colours the file lacks stay black";

    capture.reports.clear();
    EXPECT_EQ(loadBMPPalette("data\\missing.bmp", rgb), (i32)0x88760313);
    EXPECT_NE(capture.Joined().find("loadBMPPalette file open failed\n"), std::string::npos);
}

TEST(VbkPalette, ShowPaletteDrawsALineEveryTwentyRows)
{
    vbkInit();
    ASSERT_EQ(vbkCreateDDDevice(1), 1);
    ASSERT_EQ(vbkSetDDMode(nullptr, 640, 480, 16), 1);
    ASSERT_EQ(CreatePrimarySurfaces(1, 0, 1, nullptr, 0, 0), 1);
    ShowPalette();
    // Row 40 is drawn with index 40, 0x28, in both bytes of the pixel. Rows that are not multiples
    // of 20, such as 41, stay black.
    EXPECT_EQ(GetPixel(backBuffer, 639, 40), 0x2828u);
    EXPECT_EQ(GetPixel(backBuffer, 0, 260), 0x0404u) << "row 260 holds 260 mod 256";
    EXPECT_EQ(GetPixel(backBuffer, 0, 41), 0u);
    vbkShutdown();
}

} // namespace
