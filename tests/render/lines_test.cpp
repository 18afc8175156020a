/*
 * Tests the line drawing and pixel routines by painting on a small canvas and reading the pixels
 * back. Lines go through drawLine, which clips to the rectangle set by resetFaceQueue, or through
 * drawLineUnclipped, which is given ends inside the canvas. The run helpers draw one slice and
 * return the address where the next begins. The remaining tests cover keyed copying, 565 to 555
 * conversion and the palette search, which need no library setup.
 */
#include "platform/vbk/vbkdisplay.h"
#include "render/raster/pelvane.h"
#include "render/raster/pixels.h"
#include "canvas.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

const i32 WIDTH = 40, HEIGHT = 30;
const u16 INK = 0x0F0F;

// The rectangle covers the whole canvas. Its right and bottom limits are exclusive, so x = 39 and
// y = 29 are the last that can be inked.
struct LineTest : ::testing::Test {
    Canvas canvas{WIDTH, HEIGHT};
    void SetUp() override
    {
        ASSERT_EQ(setupFaceQueue(4, RASTERLIB_16BIT, 0), 1);
        resetFaceQueue(0, 0, WIDTH, HEIGHT);
    }
    void TearDown() override { shutdownRasterLib(); }
    void Line(i32 x0, i32 y0, i32 x1, i32 y1) { drawLine(canvas.Bits(), canvas.pitch, INK, x0, y0, x1, y1); }
    // Inked pixels per row, each row's from left to right.
    std::vector<std::vector<int>> Rows() const
    {
        std::vector<std::vector<int>> rows(HEIGHT);
        for (int y = 0; y < HEIGHT; y++)
            for (int x = 0; x < WIDTH; x++)
                if (canvas.At(x, y) == INK)
                    rows[y].push_back(x);
        return rows;
    }
    // Leaves out empty rows, so the result is the slice lengths of a shallow line from top to
    // bottom.
    std::vector<int> RunLengths() const
    {
        std::vector<int> runs;
        for (const auto& row : Rows())
            if (!row.empty())
                runs.push_back((int)row.size());
        return runs;
    }
};

TEST_F(LineTest, ShallowLinesAreRunsOfWholeSlices)
{
    Line(0, 0, 10, 3);
    // Ten columns over three rows make 3 a row with 1 left over, so the inner slices are 3 and 4
    // while the two ends get about half a slice. Together they hold 11 pixels, the longer side
    // plus one.
    EXPECT_EQ(RunLengths(), (std::vector<int>{2, 3, 4, 2}));
    EXPECT_EQ(canvas.CountChanged(), 11);
    EXPECT_EQ(Rows()[3].back(), 10);
    canvas.Clear(Canvas::BACKGROUND);
    // Given from its lower end, yet the slices still read 2, 4, 3 from the top. With 9 pixels to
    // share, the odd one goes to the lower end.
    Line(8, 2, 0, 0);
    EXPECT_EQ(RunLengths(), (std::vector<int>{2, 4, 3}));
}

TEST_F(LineTest, LinesRunTheSameWhicheverEndComesFirst)
{
    // Leftwards, and steep: mirrored and transposed slices.
    Line(30, 0, 20, 3);
    EXPECT_EQ(RunLengths(), (std::vector<int>{2, 3, 4, 2}));
    EXPECT_EQ(Rows()[0], (std::vector<int>{29, 30}));
    EXPECT_EQ(Rows()[3], (std::vector<int>{20, 21}));
    canvas.Clear(Canvas::BACKGROUND);
    Line(5, 10, 8, 0);
    std::vector<int> columns;
    // In a steep line the slices are vertical, so inked pixels are counted by column instead of by
    // row.
    for (int x = 5; x <= 8; x++) {
        int inked = 0;
        for (int y = 0; y < HEIGHT; y++)
            inked += canvas.At(x, y) == INK;
        columns.push_back(inked);
    }
    // From the upper end (8, 0): slices of 2, 3, 4 and 2.
    EXPECT_EQ(columns, (std::vector<int>{2, 4, 3, 2}));
    EXPECT_EQ(canvas.At(8, 0), INK);
    EXPECT_EQ(canvas.At(5, 10), INK);
}

TEST_F(LineTest, DiagonalsPointsAndAxisLines)
{
    Line(0, 0, 3, 3);
    for (int i = 0; i <= 3; i++)
        EXPECT_EQ(canvas.At(i, i), INK) << i;
    EXPECT_EQ(canvas.CountChanged(), 4);
    // The last number is what remains after clipping. The line from (10, -5) to (10, 5) keeps y =
    // 0 to 5, so 6 pixels, and the one from (-10, 10) to (10, -10) meets the canvas only at (0,
    // 0).
    struct {
        i32 x0, y0, x1, y1;
        int pixels;
    } cases[] = {
        {5, 5, 5, 5, 1},     {-1, 5, -1, 5, 0},      {WIDTH, 3, WIDTH, 3, 0}, {10, -5, 10, 5, 6},
        {10, 25, 10, 40, 5}, {-5, 7, 3, 7, 4},       {35, 7, 60, 7, 5},       {12, -3, 12, -1, 0},
        {-9, -9, -1, -1, 0}, {-10, -10, 10, 10, 11}, {-10, 10, 10, -10, 1},   {0, 29, 39, 29, 40},
    };
    for (const auto& c : cases) {
        canvas.Clear(Canvas::BACKGROUND);
        Line(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(canvas.CountChanged(), c.pixels) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
        EXPECT_TRUE(canvas.MarginsUntouched());
    }
}

TEST_F(LineTest, AnEmptyRectangleDrawsNothing)
{
    // The rectangle starts at (10, 10), so these pairs make it zero high, zero wide, or inverted
    // in x. The three lines below pass through (10, 10), the corner that a careless limit test
    // would ink.
    for (auto [right, bottom] : {std::pair{WIDTH, 10}, {10, HEIGHT}, {5, 10}}) {
        resetFaceQueue(10, 10, (u16)right, (u16)bottom);
        Line(10, 0, 10, 20);
        Line(0, 10, 20, 10);
        Line(0, 0, 20, 20);
        EXPECT_EQ(canvas.CountChanged(), 0) << right << "," << bottom;
    }
}

TEST_F(LineTest, ClippedLinesStayInsideTheRectangleAndKeepTheirInsideEnds)
{
    resetFaceQueue(5, 4, 30, 25);
    // The fixed seed repeats the same trials on every run with a given standard library. The range
    // reaches well past the canvas, so ends fall inside the rectangle as well as beyond its sides.
    std::mt19937 random(163);
    std::uniform_int_distribution<int> coordinate(-30, 70);
    for (int trial = 0; trial < 200; trial++) {
        canvas.Clear(Canvas::BACKGROUND);
        i32 x0 = coordinate(random), y0 = coordinate(random), x1 = coordinate(random), y1 = coordinate(random);
        Line(x0, y0, x1, y1);
        for (int y = 0; y < HEIGHT; y++)
            for (int x = 0; x < WIDTH; x++) {
                if (canvas.At(x, y) == INK) {
                    ASSERT_TRUE(x >= 5 && x < 30 && y >= 4 && y < 25) << trial << " at " << x << "," << y;
                }
            }
        for (auto [x, y] : {std::pair{x0, y0}, {x1, y1}}) {
            // An outcode of 0 means that the end lies within the rectangle, so clipping the other
            // end must not move this one off its pixel.
            if (lineOutcode(x, y) == 0) {
                ASSERT_EQ(canvas.At(x, y), INK) << trial;
            }
        }
    }
}

TEST_F(LineTest, UnclippedLinesCoverTheLongerSidePlusOneAndStayConnected)
{
    std::mt19937 random(5163);
    std::uniform_int_distribution<int> xs(0, WIDTH - 1), ys(0, HEIGHT - 1);
    for (int trial = 0; trial < 200; trial++) {
        canvas.Clear(Canvas::BACKGROUND);
        i32 x0 = xs(random), y0 = ys(random), x1 = xs(random), y1 = ys(random);
        drawLineUnclipped(canvas.Bits(), canvas.pitch, INK, x0, y0, x1, y1);
        ASSERT_TRUE(canvas.MarginsUntouched());
        // A line takes one pixel for every step along its longer side, plus the starting one;
        // equal ends give 1.
        ASSERT_EQ(canvas.CountChanged(), std::max(std::abs(x1 - x0), std::abs(y1 - y0)) + 1) << trial;
        ASSERT_EQ(canvas.At(x0, y0), INK);
        ASSERT_EQ(canvas.At(x1, y1), INK);
        // Every inked pixel between the ends has inked neighbours on both sides.
        for (int y = 0; y < HEIGHT; y++)
            for (int x = 0; x < WIDTH; x++) {
                // The two ends are skipped because they may have a single neighbour. The eight
                // surrounding pixels count, as a diagonal step is still connected.
                if (canvas.At(x, y) != INK || (x == x0 && y == y0) || (x == x1 && y == y1))
                    continue;
                int neighbours = 0;
                for (int dy = -1; dy <= 1; dy++)
                    for (int dx = -1; dx <= 1; dx++)
                        if ((dx || dy) && x + dx >= 0 && x + dx < WIDTH && y + dy >= 0 && y + dy < HEIGHT)
                            neighbours += canvas.At(x + dx, y + dy) == INK;
                ASSERT_GE(neighbours, 2) << trial << " at " << x << "," << y;
            }
    }
}

TEST_F(LineTest, RunsReturnWhereTheNextRunStarts)
{
    u8* at = canvas.Bits() + canvas.pitch * 2 + 2 * 10;
    // Three pixels are inked in this row, and the returned address is one row down and three
    // pixels on; pixels take two bytes.
    EXPECT_EQ(drawHRun(at, canvas.pitch, INK, 3, 1), at + canvas.pitch + 2 * 3);
    EXPECT_EQ(drawHRun(at, canvas.pitch, INK, 0, 0), at + canvas.pitch) << "direction 0 runs rightwards";
    u8* left = canvas.Bits() + canvas.pitch * 4 + 2 * 10;
    // Leftwards the run inks its starting pixel and the ones before it, x = 10 down to 7, and the
    // next run starts at x = 6 one row down.
    EXPECT_EQ(drawHRun(left, canvas.pitch, INK, 4, -1), left + canvas.pitch - 2 * 4);
    EXPECT_EQ(canvas.At(7, 4), INK);
    EXPECT_EQ(canvas.At(10, 4), INK);
    EXPECT_EQ(canvas.At(6, 4), Canvas::BACKGROUND);
    EXPECT_EQ(canvas.At(11, 4), Canvas::BACKGROUND);
    // Three and four pixels. The run of length 0 added none, whereas the vertical and diagonal
    // runs below ink one pixel even for a length of 0.
    EXPECT_EQ(canvas.CountChanged(), 7);
    u8* down = canvas.Bits() + canvas.pitch * 10 + 2 * 20;
    // A vertical run ends three rows down and steps one pixel sideways, here to the left.
    EXPECT_EQ(drawVRun(down, canvas.pitch, INK, 3, -1), down + 3 * canvas.pitch - 2);
    EXPECT_EQ(drawVRun(down + 2 * 5, canvas.pitch, INK, 0, 1), down + 2 * 5 + canvas.pitch + 2) << "at least one";
    drawDiagRun(canvas.Bits() + canvas.pitch * 20, canvas.pitch, INK, 0, 1);
    drawDiagRun(canvas.Bits() + canvas.pitch * 20 + 2 * 30, canvas.pitch, INK, 3, -1);
    EXPECT_EQ(canvas.At(0, 20), INK);
    EXPECT_EQ(canvas.At(28, 22), INK);
    EXPECT_EQ(canvas.CountChanged(), 7 + 4 + 1 + 3);
}

TEST(EightBitLineTest, EightBitLinesWriteTheLowByte)
{
    ASSERT_EQ(setupFaceQueue(4, 0, 0), 1);
    screenBpp = 8;
    resetFaceQueue(0, 0, WIDTH, HEIGHT);
    Canvas canvas(WIDTH, HEIGHT, 1);
    drawLine(canvas.Bits(), canvas.pitch, 0x1277, 2, 3, 12, 9);
    EXPECT_TRUE(canvas.MarginsUntouched());
    // From (2, 3) to (12, 9) the longer side is 10, hence 11 pixels.
    EXPECT_EQ(canvas.CountChanged(), 11);
    EXPECT_EQ(canvas.At(12, 9), 0x77);
    // The depth is a global that the line fixture does not set, so it is put back for whatever
    // runs next.
    screenBpp = 16;
    shutdownRasterLib();
}

TEST(PixelRoutineTest, KeyedCopiesSkipZeroSourcePixels)
{
    Canvas source(6, 4), dest(8, 6);
    source.Clear(0);
    source.Set(0, 0, 0x1111);
    source.Set(5, 3, 0x2222);
    source.Set(2, 1, 0x3333);
    // The destination starts one row down and one pixel in, so source (5, 3) lands at (6, 4). The
    // other 21 source pixels are zero and leave the background showing.
    transparentBlit16(source.Bits(), source.pitch, dest.Bits() + dest.pitch + 2, dest.pitch, 6, 4);
    EXPECT_EQ(dest.At(1, 1), 0x1111);
    EXPECT_EQ(dest.At(6, 4), 0x2222);
    EXPECT_EQ(dest.At(3, 2), 0x3333);
    EXPECT_EQ(dest.CountChanged(), 3);
    EXPECT_TRUE(dest.MarginsUntouched());
    transparentBlit16(source.Bits(), source.pitch, dest.Bits(), dest.pitch, 0, 4);
    EXPECT_EQ(dest.CountChanged(), 3) << "an empty block copies nothing";
}

TEST(PixelRoutineTest, FiveSixFiveBecomesFiveFiveFive)
{
    u16 pixels[] = {0xFFFF, 0xF800, 0x07E0, 0x001F, 0x0020, 0x1234};
    // Red and green move down one bit and blue stays, so 0xF800 becomes 0x7C00. The count of 5
    // leaves the sixth pixel alone.
    convert565To555(pixels, 5);
    EXPECT_EQ(pixels[0], 0x7FFF);
    EXPECT_EQ(pixels[1], 0x7C00);
    EXPECT_EQ(pixels[2], 0x03E0);
    EXPECT_EQ(pixels[3], 0x001F);
    EXPECT_EQ(pixels[4], 0x0000) << "green's low bit is dropped";
    EXPECT_EQ(pixels[5], 0x1234) << "past the count";
}

TEST(PixelRoutineTest, NearestColoursWeighGreenMost)
{
    // Red differs by 2 and green by 3: 2 * 4 + 3 * 9 = 35.
    EXPECT_EQ(colourDistance(10, 20, 30, 12, 17, 30), 35);
    std::vector<u8> palette(768, 255);
    palette[3 * 5 + 0] = 10, palette[3 * 5 + 1] = 20, palette[3 * 5 + 2] = 30;
    palette[3 * 40 + 0] = 12, palette[3 * 40 + 1] = 20, palette[3 * 40 + 2] = 30;
    palette[3 * 41 + 0] = 12, palette[3 * 41 + 1] = 20, palette[3 * 41 + 2] = 30;
    palette[3 * 90 + 0] = 10, palette[3 * 90 + 1] = 21, palette[3 * 90 + 2] = 30;
    EXPECT_EQ(findNearestColour(palette.data(), 10, 20, 30, 0), 5);
    // The last argument is the first index searched, so starting at 16 passes over the exact match
    // at 5. Entry 90 is one off in green and scores 3, while 40 and 41 are two off in red and
    // score 8.
    EXPECT_EQ(findNearestColour(palette.data(), 10, 20, 30, 16), 90) << "green weighs 3, red 2";
    EXPECT_EQ(findNearestColour(palette.data(), 12, 20, 30, 16), 40) << "the lowest index wins ties";
    EXPECT_EQ(findNearestColour(palette.data(), 255, 255, 255, 255), 255);
}

} // namespace
