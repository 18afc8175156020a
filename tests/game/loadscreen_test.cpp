/*
 * Checks the loading screen, the stand-alone loading bar and the centred picture pixel by pixel in
 * the front and back buffers. SetUp makes both buffers and fills them with 0x1111, a colour none
 * of the drawing uses, so an untouched pixel differs from one cleared to black. ExpectOnly then
 * compares a whole surface with one rectangle. Each test runs once per pixel layout, which is why
 * expected colours depend on GetParam.
 */
#include "session/loadscreen.h"

#include "platform/vbk/vbkdisplay.h"
#include "support/testsurface.h"

#include <gtest/gtest.h>

namespace {

// Both display buffers, with rows wider than the screen, in either layout.
struct LoadScreenTest : ::testing::TestWithParam<int> {
    void SetUp() override
    {
        // The host's surfaces and the game's rgb555 flag are set separately and must agree, or the
        // colours would be built for the wrong layout.
        HostSetPixelFormat555(GetParam());
        rgb555 = GetParam();
        display.MakePrimaryPair(120);
        ASSERT_NE(frontBuffer, nullptr);
        ASSERT_NE(backBuffer, nullptr);
        Clear(frontBuffer);
        Clear(backBuffer);
    }
    TestDisplay display;
    static void Clear(HostSurfaceType* surface)
    {
        HostBltFxType fx = {sizeof(fx), 0x1111, {}};
        HostBlt(surface, nullptr, nullptr, nullptr, HDDBLT_COLORFILL, &fx);
    }
    static u16 Pixel(const HostSurfaceType* surface, int x, int y) { return Pixel16(surface, x, y); }
    // Every pixel of the surface: inside the rectangle the colour, outside other.
    static void ExpectOnly(const HostSurfaceType* surface, HostRectType rect, u16 colour, u16 other)
    {
        // Wrong pixels are counted and reported once, instead of up to 307200 failures for one
        // surface.
        int wrong = 0;
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++) {
                // The right and bottom edges are outside, so an empty rectangle such as {0, 0, 0,
                // 0} demands the other colour everywhere.
                bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
                wrong += Pixel(surface, x, y) != (inside ? colour : other);
            }
        EXPECT_EQ(wrong, 0) << rect.left << "," << rect.top << "-" << rect.right << "," << rect.bottom;
    }
};

TEST_P(LoadScreenTest, WithoutItsPictureTheScreenBarIsAGreyFillInBothBuffers)
{
    // Red 12 and blue 12 in both layouts; green is 12 in five bits and 25 in six.
    const u16 grey = GetParam() ? 0x318C : 0x632C;
    struct {
        i32 percent;
        i32 width;
    } cases[] = {{50, 99}, {1, 1}, {100, 198}, {0, 0}};
    // The full bar is 198 pixels wide and the width is rounded down: 1 percent is 1.98, so 1
    // pixel. The buffers are cleared each round because a shorter bar would not cover a longer one
    // before it.
    for (const auto& c : cases) {
        Clear(frontBuffer);
        Clear(backBuffer);
        ShowLoadingScreen(c.percent);
        HostRectType bar = {231, 416, 231 + c.width, 454};
        ExpectOnly(frontBuffer, bar, grey, 0x1111);
        ExpectOnly(backBuffer, bar, grey, 0x1111);
    }
    ShowLoadingScreen(LOADING_RELEASE);
    EXPECT_EQ(loadScreenSurface, nullptr);
    EXPECT_EQ(loadBarSurface, nullptr);
}

TEST_P(LoadScreenTest, TheStandAloneBarDrawsItsBoxIntoTheBackBufferOnly)
{
    const u16 blue = GetParam() ? 0x0194 : 0x0334;
    ShowLoadingBar(0);
    ShowLoadingBar(50);
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) {
            bool inBox = x >= 280 && x < 480 && y >= 220 && y < 260;
            // The bar lies one pixel inside the box: at 100 percent it would end at 281 + 198 =
            // 479, leaving the box's last column black.
            bool inBar = x >= 281 && x < 281 + 99 && y >= 221 && y < 259;
            u16 expected = inBar ? blue : inBox ? 0 : 0x1111;
            ASSERT_EQ(Pixel(backBuffer, x, y), expected) << x << "," << y;
        }
    ExpectOnly(frontBuffer, {0, 0, 0, 0}, 0, 0x1111);
    ShowLoadingBar(LOADING_RELEASE);
}

TEST_P(LoadScreenTest, APercentBeyondTheBarIsHeldToItsEnds)
{
    const u16 grey = GetParam() ? 0x318C : 0x632C;
    // Unlimited, 250 percent would be 495 pixels wide and run past the right edge of the screen,
    // to 726.
    ShowLoadingScreen(250);
    ExpectOnly(backBuffer, {231, 416, 231 + 198, 454}, grey, 0x1111);
    Clear(frontBuffer);
    Clear(backBuffer);
    ShowLoadingScreen(-7);
    ExpectOnly(frontBuffer, {0, 0, 0, 0}, 0, 0x1111);
    ExpectOnly(backBuffer, {0, 0, 0, 0}, 0, 0x1111);
}

TEST_P(LoadScreenTest, ACentredSurfaceOfNoSizeClearsBothBuffers)
{
    ShowCentredSurface(nullptr, 0, 0);
    ExpectOnly(frontBuffer, {0, 0, 640, 480}, 0, 0);
    ExpectOnly(backBuffer, {0, 0, 640, 480}, 0, 0);
}

TEST_P(LoadScreenTest, ACentredSurfaceIsCopiedIntoTheMiddleOfBothBuffers)
{
    HostSurfaceType* picture = display.Make(100, 51, 10);
    HostBltFxType fx = {sizeof(fx), 0x2222, {}};
    HostBlt(picture, nullptr, nullptr, nullptr, HDDBLT_COLORFILL, &fx);
    ShowCentredSurface(picture, 100, 51);
    // The odd height shows the rounding: the top is 240 - 51 / 2 = 215, where (480 - 51) / 2 would
    // give 214.
    ExpectOnly(frontBuffer, {270, 215, 370, 266}, 0x2222, 0);
    ExpectOnly(backBuffer, {270, 215, 370, 266}, 0x2222, 0);
}

TEST_P(LoadScreenTest, TheBarPictureShowsAsFarAsThePercentReaches)
{
    ShowLoadingScreen(0);
    HostSurfaceType* bar = display.Make(198, 38, 10);
    HostBltFxType fx = {sizeof(fx), 0x3333, {}};
    HostBlt(bar, nullptr, nullptr, nullptr, HDDBLT_COLORFILL, &fx);
    // Put in place after the first call, so that the next one draws from this picture; 25 percent
    // of 198 is 49.5, so 49 columns show.
    loadBarSurface = bar;
    Clear(frontBuffer);
    Clear(backBuffer);
    ShowLoadingScreen(25);
    ExpectOnly(frontBuffer, {231, 416, 231 + 49, 454}, 0x3333, 0x1111);
    ExpectOnly(backBuffer, {231, 416, 231 + 49, 454}, 0x3333, 0x1111);
    // The picture was made by the fixture's display, so it is taken out of the global before the
    // release can act on it.
    loadBarSurface = nullptr;
    ShowLoadingScreen(LOADING_RELEASE);
}

INSTANTIATE_TEST_SUITE_P(PixelLayouts, LoadScreenTest, ::testing::Values(0, 1));

} // namespace
