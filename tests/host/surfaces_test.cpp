/*
 * Draws text on a 16-bit surface and runs waits and flips against the host clock, comparing exact
 * pixel values and exact milliseconds. The text tests run once per pixel layout on a fresh surface
 * flooded with one known colour, so untouched pixels can be told from drawn ones. The clock tests
 * switch to a manual clock, under which sleeps and waiting flips move time by amounts that need no
 * tolerance.
 */
#include "host/clock.h"
#include "host/display.h"
#include "host/systext.h"

#include "support/testsurface.h"

#include <gtest/gtest.h>

namespace {

struct TextTest : ::testing::TestWithParam<int> {
    TestDisplay display;
    HostSurfaceType* surface = nullptr;
    void SetUp() override
    {
        HostSetPixelFormat555(GetParam());
        surface = display.Make(120, 40, 60);
        ASSERT_NE(surface, nullptr);
        // 0x0101 matches neither the pure red nor the pure blue the tests look for, in either
        // layout, so a pixel still holding it was not painted over.
        HostBltFxType fx = {sizeof(fx), 0x0101, {}};
        HostBlt(surface, nullptr, nullptr, nullptr, HDDBLT_COLORFILL, &fx);
    }
    u16 Pixel(int x, int y) const { return Pixel16(surface, x, y); }
    int Count(u16 colour, int left, int top, int right, int bottom) const
    {
        // The right and bottom edges are exclusive, so an origin plus a text extent can be passed
        // as it is.
        int count = 0;
        for (int y = top; y < bottom; y++)
            for (int x = left; x < right; x++)
                count += Pixel(x, y) == colour;
        return count;
    }
};

TEST_P(TextTest, TextIsDrawnInTheTextColourInsideItsExtent)
{
    HostFontType* font = HostCreateFont(16, 400, HFONT_VARIABLE_PITCH, "Arial");
    ASSERT_NE(font, nullptr);
    HostDCType* dc = HostGetDC(surface);
    HostSelectFont(dc, font);
    HostSetBkMode(dc, HBK_TRANSPARENT);
    HostSetTextColour(dc, HOST_RGB(255, 0, 0));
    i32 width = 0, height = 0;
    ASSERT_TRUE(HostGetTextExtent(dc, "Kestrune", &width, &height));
    EXPECT_EQ(height, 16);
    EXPECT_GT(width, 30);
    ASSERT_TRUE(HostTextOut(dc, 5, 3, "Kestrune"));
    u16 red = HostColourOf(surface, 255, 0, 0);
    EXPECT_EQ(red, GetParam() ? 0x7C00 : 0xF800);
    EXPECT_GT(Count(red, 5, 3, 5 + width, 3 + height), 20);
    // Equal counts for the whole surface and for the extent mean that no red pixel fell outside
    // the extent.
    EXPECT_EQ(Count(red, 0, 0, 120, 40), Count(red, 5, 3, 5 + width, 3 + height));
    // Transparent: the background between the strokes is untouched.
    EXPECT_EQ(Pixel(0, 0), 0x0101);
    EXPECT_GT(Count(0x0101, 5, 3, 5 + width, 3 + height), 20);
    HostReleaseDC(dc);
    HostDeleteFont(font);
}

TEST_P(TextTest, OpaqueTextFillsItsCellAndClipsAtTheEdges)
{
    HostDCType* dc = HostGetDC(surface);
    HostSetBkMode(dc, HBK_OPAQUE);
    HostSetBkColour(dc, HOST_RGB(0, 0, 255));
    HostSetTextColour(dc, HOST_RGB(255, 255, 255));
    // Starting 7 pixels left of the surface, the cell must still fill column 0 down to row 39, the
    // last one.
    ASSERT_TRUE(HostTextOut(dc, -7, 30, "Clipped text"));
    ASSERT_TRUE(HostTextOut(dc, 100, -5, "Right"));
    u16 blue = HostColourOf(surface, 0, 0, 255);
    EXPECT_EQ(Pixel(0, 39), blue);
    EXPECT_EQ(Pixel(119, 0), blue);
    EXPECT_EQ(Pixel(50, 15), 0x0101);
    HostReleaseDC(dc);
}

INSTANTIATE_TEST_SUITE_P(PixelLayouts, TextTest, ::testing::Values(0, 1));

TEST(Clock, TheManualClockMovesOnlyWhenTold)
{
    HostSetManualClock(1);
    u32 start = HostGetTicks();
    HostSleep(250);
    EXPECT_EQ(HostGetTicks() - start, 250u);
    HostAdvanceClock(50);
    EXPECT_EQ(HostGetTicks() - start, 300u);
    HostWaitForVerticalBlank();
    // A tick t opens a refresh when t * 60 mod 1000 is below 60: 17 gives 20, but 16 gives 960 and
    // 18 gives 80. The 64-bit product cannot wrap.
    EXPECT_LT((u64)HostGetTicks() * 60 % 1000, 60u) << "the first millisecond of a 60 Hz refresh";
}

// Headless, a waiting flip sleeps to the next 60 Hz refresh on the host
// clock; one that does not wait, and a refused one, take no time.
TEST(Clock, FlipsThatWaitEndAtTheNextRefresh)
{
    TestDisplay display;
    HostSurfaceType* front = nullptr;
    HostSurfaceDescType desc = {};
    desc.flags = HDDSD_CAPS | HDDSD_BACKBUFFERCOUNT;
    desc.caps = HDDSCAPS_PRIMARYSURFACE | HDDSCAPS_FLIP | HDDSCAPS_COMPLEX;
    desc.backBufferCount = 1;
    ASSERT_EQ(HostCreateSurface(display.object, &desc, &front), HDD_OK);
    // Times are milliseconds within a second. Refresh n comes at n * 1000 / 60 rounded up, so 17,
    // 34, 50, 67; a flip exactly on a refresh waits for the following one.
    struct Case {
        u32 offset, flags, ends;
    } cases[] = {
        {0, HDDFLIP_WAIT, 17},
        {1, HDDFLIP_WAIT, 17},
        {16, HDDFLIP_WAIT, 17},
        {17, HDDFLIP_WAIT, 34},
        {33, HDDFLIP_WAIT, 34},
        {34, HDDFLIP_WAIT, 50},
        {50, HDDFLIP_WAIT, 67},
        {983, HDDFLIP_WAIT, 984},
        {984, HDDFLIP_WAIT, 1000},
        {999, HDDFLIP_WAIT, 1000},
        {5, 0, 5},
    };
    HostSetManualClock(1);
    for (const Case& c : cases) {
        // Moves to the offset past the next whole second: from tick 300 with offset 17 it advances
        // 717, to 1017, and second becomes 1000.
        HostAdvanceClock(1000 - HostGetTicks() % 1000 + c.offset);
        u32 second = HostGetTicks() - c.offset;
        u32 shown = HostShownFrameCount();
        ASSERT_EQ(HostFlip(front, c.flags), HDD_OK);
        EXPECT_EQ(HostGetTicks() - second, c.ends) << "flip at " << c.offset;
        EXPECT_EQ(HostShownFrameCount(), shown + 1);
    }
    front->locked = 1;
    u32 before = HostGetTicks();
    EXPECT_EQ(HostFlip(front, HDDFLIP_WAIT), HDDERR_SURFACEBUSY);
    EXPECT_EQ(HostGetTicks(), before);
    front->locked = 0;
    HostSetManualClock(0);
    HostReleaseSurface(front);
}

} // namespace
