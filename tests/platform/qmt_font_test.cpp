/*
 * Checks bitmap font loading, glyph numbering and text output on surfaces, on the back buffer and
 * in raw memory, then system font text. SetUp brings up the display, writes a picture with one
 * coloured cell per glyph and loads it as the font. Because a cell's colour follows from its glyph
 * number, ShowsGlyph can tell from a few pixels what was drawn where. The tests run once in each
 * pixel layout, and InLayout converts the expected 5:6:5 colours.
 */
#include "host/systext.h"
#include "mkdata/mkdata.h"
#include "platform/qmt/qmtfont.h"
#include "qmt_canvas.h"
#include "qmt_display.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <array>

namespace {

enum : i32 { CELL_WIDTH = 8, CELL_HEIGHT = 12, CELLS_A_ROW = 16 };

// Glyph n's cell is filled with a colour that names it, but for its
// top-left pixel, which is black.
u16 GlyphColour565(i32 glyph)
{
    return (u16)((glyph % 32) << 11 | (glyph / 32 + 1) << 5);
}

// Cells run left to right, 16 a row, so 8 rows hold glyphs 0 to 127. The factors 8 and 4 undo the
// reduction to 5 and 6 bits, which brings the loaded pixels to GlyphColour565. The black corner of
// a cell serves to test transparency.
std::vector<u8> FontPicture(i32 cellRows)
{
    i32 width = CELLS_A_ROW * CELL_WIDTH, height = cellRows * CELL_HEIGHT;
    std::vector<u8> rgb;
    for (i32 y = 0; y < height; y++) {
        for (i32 x = 0; x < width; x++) {
            i32 glyph = y / CELL_HEIGHT * CELLS_A_ROW + x / CELL_WIDTH;
            bool corner = x % CELL_WIDTH == 0 && y % CELL_HEIGHT == 0;
            rgb.insert(rgb.end(), {(u8)(corner ? 0 : 8 * (glyph % 32)), (u8)(corner ? 0 : 4 * (glyph / 32 + 1)), 0});
        }
    }
    return MakeBmp24(width, height, rgb);
}

struct QmtFontTest : DisplayPictureTest {
    QmtFontType* font = nullptr;
    void SetUp() override
    {
        DisplayPictureTest::SetUp();
        Put("qdata/emlfont.bmp", FontPicture(8));
        font = qmtLoadFont("qdata\\emlfont.bmp", CELL_WIDTH, CELL_HEIGHT);
        ASSERT_NE(font, nullptr);
    }
    void TearDown() override
    {
        // The font goes before the display shuts down, as its picture is one of the listed
        // surfaces. It may be null here if loading failed.
        qmtFreeFont(font);
        DisplayPictureTest::TearDown();
    }
    // Whether the cell at (x, y) of the surface shows the glyph (its corner left as it was).
    static bool ShowsGlyph(const HostSurfaceType* surface, i32 x, i32 y, i32 glyph, u16 background)
    {
        // Three samples are enough: the corner must let the background through, and its neighbour
        // and the cell's last pixel must have the glyph's colour.
        return Pixel16(surface, x, y) == background && Pixel16(surface, x + 1, y) == InLayout(GlyphColour565(glyph)) &&
               Pixel16(surface, x + CELL_WIDTH - 1, y + CELL_HEIGHT - 1) == InLayout(GlyphColour565(glyph));
    }
    static bool Untouched(const HostSurfaceType* surface, u16 background)
    {
        for (u16 pixel : Pixels(surface))
            if (pixel != background)
                return false;
        return true;
    }
};

TEST_P(QmtFontTest, GlyphNumbersCoverPrintableAsciiAndTheFurtherCharacters)
{
    // From space to '~' the number is the character less 32, so 'A' is 65 - 32 = 33. The further
    // characters continue at 95 with 0x9C, and a character without a glyph gives -1.
    struct {
        u8 character;
        i32 glyph;
    } cases[] = {{' ', 0},    {'0', 16},  {'A', 33},  {'~', 94},  {0x9C, 95}, {0xE9, 109},
                 {0xFC, 117}, {'\t', -1}, {'\n', -1}, {0x7F, -1}, {0xFF, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(qmtGlyphOf(c.character), c.glyph) << (int)c.character;
        if (c.glyph >= 0) {
            EXPECT_EQ(qmtCharacterOf(c.glyph), c.character);
        }
    }
    EXPECT_EQ(std::string(font->fileName), "qdata\\emlfont.bmp");
    EXPECT_EQ(Listed().back(), "LoadSurface 'emlfont.bmp'");
}

TEST_P(QmtFontTest, TextGoesCellByCellAndLineFeedsReturnToTheStart)
{
    const u16 background = 0x0C63;
    // A tab or a character without a glyph draws nothing but still takes a cell, so the next one
    // lands at 10 + 2 * 8 = 26. A line feed goes back to x 10 and down 12 rows. The "0" is a
    // literal of its own, or it would be read as part of the hex escape.
    struct {
        const char* text;
        std::vector<std::array<i32, 3>> cells; // x, y, glyph
    } cases[] = {
        {"A\nB", {{10, 20, 33}, {10, 32, 34}}},
        {"A\tB", {{10, 20, 33}, {26, 20, 34}}},
        {"\xE9\xFF"
         "0",
         {{10, 20, 109}, {26, 20, 16}}},
    };
    for (const auto& c : cases) {
        HostSurfaceType* surface = Plain(64, 48, background);
        qmtPrintfSurface(surface, font, 1, 10, 20, "%s", c.text);
        for (const auto& cell : c.cells)
            EXPECT_TRUE(ShowsGlyph(surface, cell[0], cell[1], cell[2], background)) << c.text << " " << cell[2];
        EXPECT_TRUE(SlackIsZero(surface));
        releaseSurface(surface);
    }
}

TEST_P(QmtFontTest, CellsAreClippedToTheSurface)
{
    const u16 background = 0x0C63;
    HostSurfaceType* surface = Plain(12, 10, background);
    // A covers x -4 to 3 and y -6 to 5, and B covers x 4 to 11, so row 6 is the first one left
    // alone.
    qmtPrintfSurface(surface, font, 1, -4, -6, "AB");
    // A's lower right quarter and B's lower half but its last 4 columns.
    EXPECT_EQ(Pixel16(surface, 0, 0), InLayout(GlyphColour565(33)));
    EXPECT_EQ(Pixel16(surface, 3, 5), InLayout(GlyphColour565(33)));
    EXPECT_EQ(Pixel16(surface, 4, 0), InLayout(GlyphColour565(34)));
    EXPECT_EQ(Pixel16(surface, 11, 5), InLayout(GlyphColour565(34)));
    EXPECT_EQ(Pixel16(surface, 0, 6), background);
    EXPECT_TRUE(SlackIsZero(surface));
    qmtPrintfSurface(surface, font, 1, 2000000000, 2000000000, "AAAA\nAAAA");
    // Only the first W touches the surface, and only with its transparent corner at (11, 9). The
    // rest run 16000 pixels to the right and must not spill into the slack or later rows.
    qmtPrintfSurface(surface, font, 1, 11, 9, "%s", std::string(2000, 'W').c_str());
    EXPECT_TRUE(SlackIsZero(surface));
    releaseSurface(surface);
}

TEST_P(QmtFontTest, CellsThePictureDoesNotHoldDrawNothing)
{
    Put("data/short.bmp", FontPicture(2)); // glyphs 0 to 31 only
    QmtFontType* shortFont = qmtLoadFont("data\\short.bmp", CELL_WIDTH, CELL_HEIGHT);
    ASSERT_NE(shortFont, nullptr);
    HostSurfaceType* surface = Plain(40, 12, 0x0C63);
    // 'A' is glyph 33 and 0xE9 is 109, both past the 32 cells of this picture. They still take
    // their room, which puts '0' in the third cell at x 16.
    qmtPrintfSurface(surface, shortFont, 1, 0, 0,
                     "A\xE9"
                     "0");
    EXPECT_TRUE(ShowsGlyph(surface, 16, 0, 16, 0x0C63));
    // Without the digit's cell, nothing was drawn.
    vbkFillSurface(surface, 0x0C63, 16, 0, 24, 12);
    EXPECT_TRUE(Untouched(surface, 0x0C63));
    releaseSurface(surface);
    qmtFreeFont(shortFont);
}

TEST_P(QmtFontTest, PrintfFormatsOnceOnTheBackBuffer)
{
    vbkFillSurface(backBuffer, 0x0C63, -1, 0, 0, 0);
    // The result is "7%". Formatting it a second time would take the bare percent sign for a new
    // conversion.
    qmtPrintf(font, 1, 100, 50, "%d%%", 7);
    EXPECT_TRUE(ShowsGlyph(backBuffer, 100, 50, '7' - 32, 0x0C63));
    EXPECT_TRUE(ShowsGlyph(backBuffer, 108, 50, '%' - 32, 0x0C63));
    // This lies in the cell after the percent sign, beside its corner, so a third character would
    // show here.
    EXPECT_EQ(Pixel16(backBuffer, 117, 51), 0x0C63);
}

TEST_P(QmtFontTest, BufferTextKnowsNoLineFeedsNorFurtherGlyphs)
{
    CanvasType canvas(48, 12, 4, 0x0C63);
    // The buffer version takes the character less 32 as the cell without the further characters'
    // table. A line feed becomes 10 - 32 = -22 and 0xE9 becomes 201, neither of which is in the
    // picture, yet each moves the pen by one cell.
    qmtPrintfBuffer(canvas.Pixels(), canvas.pitch, font, 1, 0, 0, "A\nB\xE9");
    EXPECT_EQ(canvas.At(1, 0), InLayout(GlyphColour565(33)));
    EXPECT_EQ(canvas.At(9, 0), 0x0C63); // the line feed: nothing, one cell on
    EXPECT_EQ(canvas.At(17, 0), InLayout(GlyphColour565(34)));
    EXPECT_EQ(canvas.At(25, 0), 0x0C63); // 0xE9 - 32 lies past the picture
    EXPECT_TRUE(canvas.SlackUntouched());
}

TEST_P(QmtFontTest, FontsThatDoNotLoadAreReported)
{
    std::size_t listed = Listed().size();
    EXPECT_EQ(qmtLoadFont("data\\none.bmp", 8, 8), nullptr);
    // Reported empties the capture, so the text is kept for both searches.
    std::string reported = Reported();
    EXPECT_NE(reported.find("LoadSurface: could not open file 'data\\none.bmp'\n"), std::string::npos);
    EXPECT_NE(reported.find("loadFont(): Unable to load font 'data\\none.bmp'\n"), std::string::npos);
    Put("data/eight.bmp", MakeBmp8(8, 8, std::vector<u8>(64, 1), GreyPalette()));
    EXPECT_EQ(qmtLoadFont("data\\eight.bmp", 8, 8), nullptr);
    EXPECT_NE(Reported().find("LoadSurface: Incompatible BPP on 'data\\eight.bmp'\n"), std::string::npos);
    // A refused font must leave no surface in the list and no block in the pool.
    EXPECT_EQ(Listed().size(), listed);
    EXPECT_EQ(UsedPoolBlocks(), 1); // the test's own font
    qmtFreeFont(nullptr);
}

TEST_P(QmtFontTest, SystemTextGoesThroughTheDrawingContext)
{
    HostFontType* system = HostCreateFont(16, 400, HFONT_VARIABLE_PITCH, "Arial");
    ASSERT_NE(system, nullptr);
    HostSurfaceType* surface = Plain(60, 20, 0x0C63);
    // The background is not 0, so a black pixel can only come from the box behind opaque text. The
    // first call is transparent and leaves none; the second, with 0 for that argument, does.
    GrafTextSurface(surface, HOST_RGB(255, 255, 255), 1, 2, 2, system, "%s", "Hi");
    std::vector<u16> pixels = Pixels(surface);
    EXPECT_NE(std::count(pixels.begin(), pixels.end(), InLayout(0xFFFF)), 0);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), 0); // transparent: no background
    GrafTextSurface(surface, HOST_RGB(255, 255, 255), 0, 30, 2, system, "Hi");
    pixels = Pixels(surface);
    EXPECT_NE(std::count(pixels.begin(), pixels.end(), 0), 0);
    releaseSurface(surface);

    HostSurfaceType* indices = nullptr;
    // An 8-bit surface gives no drawing context, so the call reports the failure and returns.
    ASSERT_TRUE(MakeVanillaSurfaceBPP(8, 8, 8, &indices, "indices", 0, 0, nullptr, 0));
    GrafTextSurface(indices, 0, 1, 0, 0, system, "x");
    EXPECT_NE(Reported().find("GrafTextSurface: GetDC for surface failed '"), std::string::npos);
    releaseSurface(indices);
    HostDeleteFont(system);
}

INSTANTIATE_TEST_SUITE_P(PixelLayouts, QmtFontTest, ::testing::Values(0, 1));

} // namespace
