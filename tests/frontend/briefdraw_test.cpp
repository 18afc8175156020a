/*
 * Checks the pixel copies of the briefing page one pixel at a time. The blit tests run once for
 * each of two pixel layouts, fill the back buffer with a marker colour, copy a small picture whose
 * pixels encode their own position, and compare the result with a computed expectation. They cover
 * clipping at the viewport, transparency, and a copy whose source rectangle is too large. The
 * mosaic test needs no display and works on plain arrays.
 */
#include "briefpage_fixture.h"
#include "frontend/briefdraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

struct BriefBlitTest : BriefPageFixture, ::testing::WithParamInterface<bool> {
    void SetUp() override { SetUpLayout(GetParam()); }
};

// Each source pixel names its own place, so a copy shows where it came from.
u16 SourceId(int x, int y)
{
    // Rows are 0x80 apart, so ids stay distinct while x is below 128: (3, 2) gives 0x203. The
    // smallest id is 0x100, so none can be mistaken for the marker 0x0042.
    return (u16)(0x100 + x + y * 0x80);
}

TEST_P(BriefBlitTest, TheViewportCutsAPictureAtEachEdge)
{
    HostSurfaceType* picture = Picture(100, 40, SourceId);
    ASSERT_NE(picture, nullptr);
    // The expected rectangles describe a viewport from column 6 to 619 and row 8 to 438, ends
    // excluded. All zeros means that nothing is drawn, as no pixel can then lie inside.
    const struct {
        i32 x, y, width, height;
        i32 left, top, right, bottom; // what is drawn on the screen, right and bottom excluded
    } cases[] = {
        {0, 100, 20, 10, 6, 100, 20, 110},       // the first 6 columns are lost
        {-30, 100, 20, 10, 0, 0, 0, 0},          // wholly left of the viewport
        {600, 100, 100, 10, 600, 100, 619, 110}, // cut to 19 columns
        {100, 0, 10, 20, 100, 8, 110, 20},       // the top rows are lost
        {100, 430, 10, 20, 100, 430, 110, 438},  // cut to 8 rows
        {100, 438, 10, 5, 0, 0, 0, 0},           // wholly below
        {619, 100, 10, 5, 0, 0, 0, 0},           // wholly right
    };
    for (const auto& c : cases) {
        FillPixels(backBuffer, 0x0042);
        BlitToBriefViewport(picture, 0, 0, c.width, c.height, c.x, c.y, -1);
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++) {
                bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                // Cutting at the left or top must also skip source pixels: with the picture at x
                // 0, screen column 6 shows source column 6, not column 0.
                u16 expected = inside ? SourceId(x - c.x, y - c.y) : (u16)0x0042;
                ASSERT_EQ(Back(x, y), expected) << c.x << "," << c.y << " at " << x << "," << y;
            }
    }
}

TEST_P(BriefBlitTest, AnyKeyButMinusOneMakesMagentaTransparentAndNothingElse)
{
    u16 magenta = Magenta();
    HostSurfaceType* picture = Picture(3, 1, [&](int x, int) { return x == 0 ? magenta : x == 1 ? (u16)0 : (u16)7; });
    ASSERT_NE(picture, nullptr);
    // The key's value must not matter beyond being -1 or not: black and 7 are still drawn when the
    // key is 0 or 7.
    for (i32 key : {-1, 0, 7, (i32)magenta}) {
        FillPixels(backBuffer, 0x0042);
        BlitToBriefViewport(picture, 0, 0, 3, 1, 50, 60, key);
        EXPECT_EQ(Back(50, 60), key == -1 ? magenta : (u16)0x0042) << key;
        EXPECT_EQ(Back(51, 60), 0) << key;
        EXPECT_EQ(Back(52, 60), 7) << key;
    }
}

TEST_P(BriefBlitTest, ACopyThatTheDisplayRefusesIsMadeInSoftwareOfWhatLiesInTheSource)
{
    HostSurfaceType* picture = Picture(4, 4, SourceId);
    ASSERT_NE(picture, nullptr);
    FillPixels(backBuffer, 0x0042);
    // The source rectangle reaches past the picture, so the blitter refuses it.
    BlitSurfaceRect(picture, backBuffer, 2, 2, 8, 8, 100, 100, 106, 106, 0);
    for (int y = 98; y < 108; y++)
        for (int x = 98; x < 108; x++) {
            // Of the 6 by 6 pixels asked for, the 4 by 4 picture has only 2 by 2 from (2, 2) on.
            // They land at 100 and 101, so screen column 100 shows source column 2, and the marker
            // must survive around them.
            bool inside = x >= 100 && x < 102 && y >= 100 && y < 102;
            EXPECT_EQ(Back(x, y), inside ? SourceId(x - 98, y - 98) : (u16)0x0042) << x << "," << y;
        }
    // A missing source has no picture to compare; the call only has to return.
    BlitSurfaceRect(nullptr, backBuffer, 0, 0, 4, 4, 0, 0, 4, 4, 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, BriefBlitTest, ::testing::Values(false, true));

TEST(MosaicCopyTest, BlocksTakeTheirCentrePixelAndTheLastOnesAreCut)
{
    // The width is that of the viewport, 619 - 6. The pitch is 7 pixels larger, so columns 613 to
    // 619 must keep 0xBEEF and show any write past the row's end.
    const i32 width = 613, height = 20, pitch = 620;
    std::vector<u16> source((std::size_t)width * height), dest((std::size_t)pitch * height, 0xBEEF);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            source[(std::size_t)y * width + x] = SourceId(x % 100, y);
    MosaicCopy(dest.data(), pitch, source.data(), width, width, height, 16);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < pitch; x++) {
            u16 expected = 0xBEEF;
            if (x < width) {
                // Column 20 lies in the block from 16 to 31 and takes column 24. The last row
                // block starts at 16 with its centre at 24, beyond the picture, so it takes row
                // 19.
                int sx = std::min(x / 16 * 16 + 8, width - 1), sy = std::min(y / 16 * 16 + 8, height - 1);
                expected = source[(std::size_t)sy * width + sx];
            }
            ASSERT_EQ(dest[(std::size_t)y * pitch + x], expected) << x << "," << y;
        }
    // The last block column, 608 to 612, is sampled from the picture's last column.
    EXPECT_EQ(dest[610], source[(std::size_t)8 * width + 612]);
    // Blocks of one pixel must give a plain copy.
    MosaicCopy(dest.data(), pitch, source.data(), width, width, height, 1);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            ASSERT_EQ(dest[(std::size_t)y * pitch + x], source[(std::size_t)y * width + x]);
}

} // namespace
