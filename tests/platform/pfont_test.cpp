/*
 * Builds small fonts in memory, writes them to the data root and checks how they load, draw,
 * measure and fail. A glyph's width and colour follow from its position in pfontCharset:
 * TestGlyphs applies that rule to make the font, and WidthOf and ColourOf repeat it to give the
 * expected results. A test loads through Load, compares a picture, a width or a log line, and
 * hands the font back with FreePFont. UsedPoolBlocks shows whether a refused or freed font still
 * holds memory.
 */
#include "mkdata/mkdata.h"
#include "platform/pfont.h"
#include "qmt_canvas.h"
#include "qmt_fixture.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>

namespace {

enum : u16 { MASK = 0xF81F };

// Glyph i is (i % 3) + 1 pixels wide and 2 high, coloured i + 1, with its
// top-right pixel transparent.
std::vector<DemoGlyphType> TestGlyphs(std::size_t count)
{
    std::vector<DemoGlyphType> glyphs;
    for (std::size_t i = 0; i < count; i++) {
        u32 width = i % 3 + 1;
        DemoGlyphType glyph = {width, std::vector<u16>(width * 2, (u16)(i + 1))};
        glyph.pixels[width - 1] = MASK;
        glyphs.push_back(glyph);
    }
    return glyphs;
}

// The character must be in pfontCharset: strchr gives null for one that is not, and the
// subtraction then has no meaning. 'B' stands at index 1, so its width is 1 % 3 + 1 = 2.
i32 WidthOf(char character)
{
    return (i32)(std::strchr(pfontCharset, character) - pfontCharset) % 3 + 1;
}

u16 ColourOf(char character)
{
    return (u16)(std::strchr(pfontCharset, character) - pfontCharset + 1);
}

struct PFontTest : PictureTest {
    // Overwrites the same file on each call; the caller frees the font. Log lines quote the path
    // with its backslash, as passed here.
    PFontType* Load(const std::vector<u8>& file)
    {
        Put("qdata/test.pfo", file);
        return LoadPFont("qdata\\test.pfo");
    }
};

// Glyphs are found by position in this set, so a shifted character would draw its neighbour's
// glyph. The space has none and only moves the pen.
TEST_F(PFontTest, TheCharacterSetHasItsGlyphsInOrder)
{
    EXPECT_EQ(std::strlen(pfontCharset), 114u);
    EXPECT_EQ(std::strchr(pfontCharset, 'a') - pfontCharset, 26);
    EXPECT_EQ(std::strchr(pfontCharset, '0') - pfontCharset, 52);
    EXPECT_EQ(std::strchr(pfontCharset, '!') - pfontCharset, 62);
    EXPECT_EQ(std::strchr(pfontCharset, '?') - pfontCharset, 90);
    EXPECT_EQ(std::strchr(pfontCharset, '\x9C') - pfontCharset, 91);
    EXPECT_EQ(std::strchr(pfontCharset, '\xFC') - pfontCharset, 113);
    EXPECT_EQ(std::strchr(pfontCharset, ' '), nullptr);
    EXPECT_EQ(std::strchr(pfontCharset, '~'), nullptr);
}

TEST_F(PFontTest, LoadingLogsTheFontAndConvertsFor555)
{
    PFontType* font = Load(MakePFont(2, MASK, TestGlyphs(114)));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->count, 114u);
    EXPECT_EQ(font->height, 2u);
    EXPECT_EQ(font->mask, MASK);
    EXPECT_EQ(font->glyphs[1].width, 2u);
    EXPECT_EQ(font->glyphs[1].pixels[1], MASK);
    EXPECT_EQ(font->glyphs[1].pixels[0], 2);
    // 114 glyphs are 38 each of widths 1, 2 and 3, so 228 columns; times 2 rows and 2 bytes a
    // pixel, that makes 912.
    EXPECT_NE(Logged().find("LoadPFont: Loaded 'qdata\\test.pfo', 114 chars, 2 high, mask 0xf81f, datasize 912\n"),
              std::string::npos);
    FreePFont(font);

    // The layout must be set before loading, as the pixels are converted then. The mask is
    // converted with them, 0xF81F to 0x7C1F, or transparent pixels would no longer match it.
    rgb555 = 1;
    std::vector<DemoGlyphType> glyphs = {{1, {0xFFFF, 0x07E0}}};
    font = Load(MakePFont(2, MASK, glyphs));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->mask, 0x7C1F);
    EXPECT_EQ(font->glyphs[0].pixels[0], 0x7FFF);
    EXPECT_EQ(font->glyphs[0].pixels[1], 0x03E0);
    FreePFont(font);
    EXPECT_EQ(UsedPoolBlocks(), 0);
}

TEST_F(PFontTest, TextDrawsGlyphsSpacesAndLineFeeds)
{
    PFontType* font = Load(MakePFont(2, MASK, TestGlyphs(114)));
    ASSERT_NE(font, nullptr);
    // A is 1 wide, B 2 wide, C 3 wide; '~' is not in the set.
    CanvasType canvas(16, 6, 3);
    // The pitch is passed in pixels, hence the halving. After each glyph the pen moves by its
    // width plus 1, and a space adds 5: A at x 1, the space from 3, B at 8, C at 11. '~' moves
    // nothing. A line feed returns to x 1 and goes down by the font height, 2.
    PFontDrawText(font, (u16*)canvas.Pixels(), canvas.pitch / 2, canvas.width, canvas.height, 1, 1, "A B~C\nBA\n");
    // The top-right pixel of each glyph is transparent (all of A's top row).
    std::map<u16, char> letters = {{0, '.'}, {ColourOf('A'), 'A'}, {ColourOf('B'), 'B'}, {ColourOf('C'), 'C'}};
    EXPECT_EQ(canvas.Picture(letters), Rows({"................", "........B..CC...", ".A......BB.CCC..",
                                             ".B..............", ".BB.A...........", "................"}));
    EXPECT_TRUE(canvas.SlackUntouched());
    FreePFont(font);
}

TEST_F(PFontTest, StringWidthsFollowThePen)
{
    PFontType* font = Load(MakePFont(2, MASK, TestGlyphs(114)));
    ASSERT_NE(font, nullptr);
    // The widest line counts, with the gap after its last glyph included: "A B" is 1 + 1 + 5 + 2 +
    // 1 = 10, and "A\nABC" takes the 9 of its second line.
    struct {
        const char* text;
        i32 width;
    } cases[] = {
        {"", 0},
        {"A", WidthOf('A') + 1},
        {"A B", WidthOf('A') + 1 + 5 + WidthOf('B') + 1},
        {"AB\nA", WidthOf('A') + WidthOf('B') + 2},
        {"A\nABC", WidthOf('A') + WidthOf('B') + WidthOf('C') + 3},
        {"~", 0},
        {"A~", WidthOf('A') + 1},
        {"CC\n", 2 * WidthOf('C') + 2},
        {"\xE9", WidthOf('\xE9') + 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PFontStringWidth(font, c.text), c.width) << c.text;
    EXPECT_EQ(PFontStringWidth(font, nullptr), 1);
    CanvasType canvas(4, 4);
    PFontDrawText(font, (u16*)canvas.Pixels(), canvas.pitch / 2, 4, 4, 0, 0, nullptr);
    EXPECT_EQ(canvas.Picture({{0, '.'}}), Rows({"....", "....", "....", "...."}));
    FreePFont(font);
}

TEST_F(PFontTest, GlyphsBeyondTheFontAreSkipped)
{
    PFontType* font = Load(MakePFont(2, MASK, TestGlyphs(3))); // A, B and C only
    ASSERT_NE(font, nullptr);
    // D is in the set but has no glyph in this font, so it takes no room, not even the 1 pixel
    // gap.
    EXPECT_EQ(PFontStringWidth(font, "ADB"), WidthOf('A') + WidthOf('B') + 2);
    CanvasType canvas(8, 2);
    PFontDrawText(font, (u16*)canvas.Pixels(), canvas.pitch / 2, 8, 2, 0, 0, "ADzB");
    EXPECT_EQ(canvas.Picture({{0, '.'}, {1, 'A'}, {2, 'B'}}), Rows({"..B.....", "A.BB...."}));
    FreePFont(font);
}

TEST_F(PFontTest, DrawingIsClippedToTheSurface)
{
    PFontType* font = Load(MakePFont(2, MASK, TestGlyphs(114)));
    ASSERT_NE(font, nullptr);
    std::map<u16, char> letters = {{0, '.'}, {ColourOf('C'), 'C'}};
    // The second C lies 6 rows below the first, outside the canvas in each case. At x -2 the top
    // row shows nothing, because the one column left on the canvas is the transparent corner. The
    // last y is 15 below the largest i32, and the line feeds still keep it in range.
    struct {
        i32 x, y;
        std::string picture;
    } cases[] = {
        {-2, 0, Rows({"....", "C...", "...."})},
        {2, -1, Rows({"..CC", "....", "...."})},
        {2, 2, Rows({"....", "....", "..CC"})},
        {-100000, 0x7FFFFFF0, Rows({"....", "....", "...."})},
    };
    for (const auto& c : cases) {
        CanvasType canvas(4, 3, 2);
        PFontDrawText(font, (u16*)canvas.Pixels(), canvas.pitch / 2, 4, 3, c.x, c.y, "C\n\n\nC");
        EXPECT_EQ(canvas.Picture(letters), c.picture) << c.x << " " << c.y;
        EXPECT_TRUE(canvas.SlackUntouched());
    }
    FreePFont(font);
}

TEST_F(PFontTest, DamagedFontsAreRefusedWithTheirLine)
{
    std::vector<u8> good = MakePFont(2, MASK, TestGlyphs(4));
    std::vector<u8> odd = Patched32(good, 16 + 8, 3); // glyph 1 at offset 3, read from 2
    // The patches show the layout: glyph count at byte 0, height at 4, data size at 12, then from
    // 16 an 8-byte entry per glyph, offset first and width second. Three values would slip through
    // 32-bit sums: data size 0xFFFFFFF0 plus the 48 bytes before the data wraps to 32, width
    // 0x40000000 times 2 rows and 2 bytes wraps to 0, and so does height 0x80000000 times 2 bytes.
    struct {
        const char* what;
        std::vector<u8> file;
        std::string line;
    } cases[] = {
        {"header cut short", Cut(good, good.size() - 10), "LoadPFont: 'qdata\\test.pfo' ends before its header says\n"},
        {"129 glyphs", Patched32(good, 0, 129), "LoadPFont: 'qdata\\test.pfo' has 129 glyphs, more than 128\n"},
        {"glyph table past the end", Patched32(good, 0, 100),
         "LoadPFont: 'qdata\\test.pfo' ends before its header says\n"},
        {"data size past the end", Patched32(good, 12, 0xFFFFFFF0u),
         "LoadPFont: 'qdata\\test.pfo' ends before its header says\n"},
        {"pixel data cut", Cut(good, 1), "LoadPFont: 'qdata\\test.pfo' ends before its header says\n"},
        {"glyph offset past the data", Patched32(good, 16 + 8 * 3, 1000),
         "LoadPFont: Glyph 3 of 'qdata\\test.pfo' lies past its data\n"},
        {"glyph too wide", Patched32(good, 16 + 8 * 2 + 4, 0x40000000),
         "LoadPFont: Glyph 2 of 'qdata\\test.pfo' lies past its data\n"},
        {"glyph too high", Patched32(good, 4, 0x80000000u),
         "LoadPFont: Glyph 0 of 'qdata\\test.pfo' lies past its data\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Load(c.file), nullptr) << c.what;
        EXPECT_NE(Logged().find(c.line), std::string::npos) << c.what << "\n" << Logged();
        EXPECT_EQ(UsedPoolBlocks(), 0) << c.what;
        // Several cases expect the same line, so an earlier report must not satisfy a later case.
        capture.reports.clear();
    }
    EXPECT_EQ(LoadPFont("qdata\\none.pfo"), nullptr);
    EXPECT_NE(Logged().find("LoadPFont: Could not open file 'qdata\\none.pfo'\n"), std::string::npos);

    PFontType* font = Load(odd);
    ASSERT_NE(font, nullptr);
    // The byte offset 3 is rounded down to a whole pixel, 3 / 2 = 1, and the font still loads.
    EXPECT_EQ(font->glyphs[1].pixels, font->Data() + 1);
    FreePFont(font);
}

} // namespace
