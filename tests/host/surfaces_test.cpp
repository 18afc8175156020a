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
        HostBltFxType fx = {sizeof(fx), 0x0101, {}};
        HostBlt(surface, nullptr, nullptr, nullptr, HDDBLT_COLORFILL, &fx);
    }
    u16 Pixel(int x, int y) const { return Pixel16(surface, x, y); }
    int Count(u16 colour, int left, int top, int right, int bottom) const
    {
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
    EXPECT_EQ((HostGetTicks()) % (1000 / 60), 0u);
}

} // namespace
