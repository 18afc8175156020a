/*
 * Checks the shading, line and rectangle routines by drawing on a small CanvasType and comparing
 * single pixels or the whole picture as text. The routines get a pixel pointer and a pitch but no
 * canvas size, so the untouched slack at the row ends shows that nothing ran past a row. Shading
 * depends on the global rgb555, which the shading tests set before they call it. The line and
 * rectangle tests pin which end pixels and clip edges are drawn.
 */
#include "platform/qmt/qmtdraw.h"
#include "platform/vbk/vbkdisplay.h"
#include "qmt_canvas.h"

#include <gtest/gtest.h>

namespace {

const QmtClipType wholeScreen = {0, 0, 639, 479};

TEST(qmtShadeRect, GreyLevelsGiveTheirColourInEachLayout)
{
    // Grey runs from 0 to 32 and is scaled to each channel's own range, rounded down. Level 16
    // gives 15, 31, 15 in 5:6:5, which is 0x7BEF, and 15 in each channel in 5:5:5, 0x3DEF. Level 1
    // reaches only the 6-bit green, so it is black in 5:5:5.
    struct {
        int layout555;
        i32 grey;
        u16 colour;
    } cases[] = {
        {0, 0, 0},       {1, 0, 0},       {0, 1, 0x0020},  {1, 1, 0},
        {0, 32, 0xFFFF}, {1, 32, 0x7FFF}, {0, 16, 0x7BEF}, {1, 16, 0x3DEF},
    };
    for (const auto& c : cases) {
        rgb555 = (u8)c.layout555;
        EXPECT_EQ(qmtShadeColour(c.grey), c.colour) << c.layout555 << " " << c.grey;
    }
}

TEST(qmtShadeRect, ColourZeroHalvesEveryChannelWithoutBorrowing)
{
    for (int layout555 : {0, 1}) {
        rgb555 = (u8)layout555;
        CanvasType canvas(12, 12, 4, 0xFFFF);
        canvas.At(7, 7) = 0x0821; // lowest bit of every 5:6:5 channel
        // The corners are given in reverse order and both belong to the rectangle.
        qmtShadeRect(canvas.Pixels(), canvas.pitch, 10, 10, 5, 5, 0);
        u16 half = layout555 ? 0x3DEF : 0x7BEF;
        int halved = 0;
        for (i32 y = 0; y < 12; y++)
            for (i32 x = 0; x < 12; x++)
                halved += canvas.At(x, y) == half;
        EXPECT_EQ(halved, 35); // the 36 pixels from (5, 5) to (10, 10), less the odd one
        // Shifted right by one, 0x0821 is 0x0410. In 5:6:5 both bits have dropped into the channel
        // below and must be masked away, leaving 0. In 5:5:5 the upper one is red going from 2 to
        // 1, so 0x0400 stays.
        EXPECT_EQ(canvas.At(7, 7), layout555 ? 0x0400 : 0x0000);
        EXPECT_EQ(canvas.At(4, 5), 0xFFFF);
        EXPECT_EQ(canvas.At(11, 10), 0xFFFF);
        EXPECT_TRUE(canvas.SlackUntouched());
    }
}

TEST(qmtShadeRect, OtherColoursStippleAChequerboard)
{
    rgb555 = 0;
    CanvasType canvas(8, 5, 4); // pitch 24 bytes, an even pitch in pixels
    // With 12 words a row, a word is even just where x is even. The row counts 3, 2, 1 therefore
    // give x 2 and 4, then 1, 3 and 5, then 2 and 4 again.
    qmtShadeRect(canvas.Pixels(), canvas.pitch, 1, 1, 5, 3, 32);
    // Three rows: the top one counts 3 (odd), so it takes the even words
    // (row 1 starts at word 12), the next one the odd words.
    EXPECT_EQ(canvas.Picture({{0, '.'}, {0xFFFF, '#'}}),
              Rows({"........", "..#.#...", ".#.#.#..", "..#.#...", "........"}));
    CanvasType swapped(8, 5, 4);
    qmtShadeRect(swapped.Pixels(), swapped.pitch, 5, 3, 1, 1, 32);
    // Comparing the words covers the slack too, and shows that swapped corners keep the same phase
    // of the pattern.
    EXPECT_EQ(swapped.words, canvas.words);
}

TEST(qmtDrawClippedLine, DrawsOnlyStraightLinesInsideTheClip)
{
    const QmtClipType clip = {2, 1, 8, 6};
    // Vertical lines leave out their end row, also when the clip moved it: rows 3 to 9 are cut to
    // 6, and 3 to 5 are drawn. Horizontal lines include both ends, so 0 to 9 becomes columns 2 to
    // 8. A horizontal line on the clip's top row draws nothing, nor does one that starts in its
    // right column, though a line crossing the clip reaches that column.
    struct {
        const char* what;
        i32 x1, y1, x2, y2;
        std::string picture;
    } cases[] = {
        {"vertical, end left out", 5, 2, 5, 5,
         Rows({"..........", "..........", ".....#....", ".....#....", ".....#....", "..........", "..........",
               ".........."})},
        {"horizontal, both ends", 3, 4, 6, 4,
         Rows({"..........", "..........", "..........", "..........", "...####...", "..........", "..........",
               ".........."})},
        {"clipped at both sides", 0, 3, 9, 3,
         Rows({"..........", "..........", "..........", "..#######.", "..........", "..........", "..........",
               ".........."})},
        {"clipped at the bottom", 4, 3, 4, 9,
         Rows({"..........", "..........", "..........", "....#.....", "....#.....", "....#.....", "..........",
               ".........."})},
        {"on the clip's top row", 3, 1, 6, 1,
         Rows({"..........", "..........", "..........", "..........", "..........", "..........", "..........",
               ".........."})},
        {"diagonal", 3, 2, 6, 5,
         Rows({"..........", "..........", "..........", "..........", "..........", "..........", "..........",
               ".........."})},
        {"a point", 4, 4, 4, 4,
         Rows({"..........", "..........", "..........", "..........", "..........", "..........", "..........",
               ".........."})},
        {"right of the clip", 8, 2, 9, 2,
         Rows({"..........", "..........", "..........", "..........", "..........", "..........", "..........",
               ".........."})},
    };
    for (const auto& c : cases) {
        CanvasType canvas(10, 8);
        // Only the low 16 bits of the colour are stored, so 0x12345 appears as 0x2345.
        qmtDrawClippedLine(canvas.Pixels(), canvas.pitch, c.x1, c.y1, c.x2, c.y2, 0x12345, &clip);
        EXPECT_EQ(canvas.Picture({{0, '.'}, {0x2345, '#'}}), c.picture) << c.what;
        EXPECT_TRUE(canvas.SlackUntouched()) << c.what;
    }
    CanvasType canvas(10, 10);
    // This clip is far larger than the canvas and holds nothing back, so the coordinates
    // themselves must stay within 10 by 10.
    qmtDrawClippedLine(canvas.Pixels(), canvas.pitch, 5, 5, 5, 9, 1, &wholeScreen);
    qmtDrawClippedLine(canvas.Pixels(), canvas.pitch, 5, 5, 9, 5, 1, &wholeScreen);
    EXPECT_EQ(canvas.At(5, 8), 1);
    EXPECT_EQ(canvas.At(5, 9), 0);
    EXPECT_EQ(canvas.At(9, 5), 1);
}

TEST(qmtDrawClippedRect, EdgesOutsideTheClipAreLeftOut)
{
    // An edge outside the clip is dropped, not moved to the border: from x -3 with the clip at 1,
    // the top and bottom start at column 1 and no left side appears. With the bottom at 9 and the
    // clip ending at row 5, the sides stop after row 4. Unlike a single line, the top edge is
    // drawn on the clip's first row.
    struct {
        const char* what;
        i32 left, top, right, bottom;
        QmtClipType clip;
        std::string picture;
    } cases[] = {
        {"inside: closed", 0, 0, 4, 4, wholeScreen,
         Rows({"#####...", "#...#...", "#...#...", "#...#...", "#####...", "........"})},
        {"left edge outside",
         -3,
         1,
         4,
         4,
         {1, 0, 7, 5},
         Rows({"........", ".####...", "....#...", "....#...", ".####...", "........"})},
        {"bottom outside: the sides stop short of the clip's last row",
         2,
         1,
         6,
         9,
         {0, 0, 7, 5},
         Rows({"........", "..#####.", "..#...#.", "..#...#.", "..#...#.", "........"})},
        {"wholly left of the clip",
         0,
         0,
         2,
         3,
         {3, 0, 7, 5},
         Rows({"........", "........", "........", "........", "........", "........"})},
    };
    for (const auto& c : cases) {
        CanvasType canvas(8, 6);
        qmtDrawClippedRect(canvas.Pixels(), canvas.pitch, c.left, c.top, c.right, c.bottom, 0xF81F, &c.clip);
        EXPECT_EQ(canvas.Picture({{0, '.'}, {0xF81F, '#'}}), c.picture) << c.what;
        EXPECT_TRUE(canvas.SlackUntouched()) << c.what;
    }
}

} // namespace
