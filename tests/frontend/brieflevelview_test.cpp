/*
 * Checks the parts of the level view one at a time, without a level: the camera's progress along
 * its path, the tinted shade table, the damage laid over a finished frame and the viewfinder. The
 * frame tests share a fixture that gives the page's record a dissolve table under the test's
 * control and starts postProcessIndex at 0, so the bytes that decide the damage are known
 * beforehand. Pixels come from a formula or a fixed fill, so that a moved or overwritten one
 * shows.
 */
#include "briefpage_fixture.h"
#include "frontend/briefhandlers.h"
#include "frontend/briefhandlers_levelview.h"
#include "session/globals.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(LevelViewPath, TheCameraWaitsThroughItsPausesAndAPathOfNoLengthIsAtItsEnd)
{
    // Between the pauses the fraction is (elapsed - startPause) / (duration - startPause -
    // endPause): with 60, 10, 10 at 30 it is 20 / 40. When the pauses take up the whole duration
    // or more, no length is left to divide by; the value is then 0 until the start pause is over
    // and 1 from there on.
    const struct {
        i32 duration, startPause, endPause, elapsed;
        float t;
    } cases[] = {
        {60, 10, 10, 0, 0.0f},  {60, 10, 10, 9, 0.0f},  {60, 10, 10, 10, 0.0f}, {60, 10, 10, 30, 0.5f},
        {60, 10, 10, 50, 1.0f}, {60, 10, 10, 51, 1.0f}, {60, 0, 0, 15, 0.25f},  {60, 30, 30, 29, 0.0f},
        {60, 30, 30, 30, 1.0f}, {60, 30, 30, 31, 1.0f}, {60, 40, 40, 45, 1.0f}, {60, 40, 40, 39, 0.0f},
    };
    for (const auto& c : cases) {
        BriefingEffectType effect{};
        effect.duration = c.duration;
        effect.startPause = c.startPause;
        effect.endPause = c.endPause;
        effect.elapsed = c.elapsed;
        EXPECT_FLOAT_EQ(LevelViewPathFraction(&effect), c.t)
            << c.duration << " " << c.startPause << " " << c.endPause << " " << c.elapsed;
    }
}

TEST(LevelViewTint, EachEntryBecomesItsGreyTimesTheTintCutAtFullBrightness)
{
    ASSERT_EQ(setupFaceQueue(100, RASTERLIB_16BIT, 0), 1);
    // In the first case the grey is (30 + 60 + 90) / 3 = 60, and 60 * 255 / 256 is cut to 59. In
    // the second, 200 * 512 / 256 would be 400 and is held at 255.
    const struct {
        u8 red, green, blue;              // every entry of the palette
        i32 tintRed, tintGreen, tintBlue; // grey (R + G + B) / 3 times these / 256
        u8 tinted[3];
    } cases[] = {
        {30, 60, 90, 255, 128, 0, {59, 30, 0}},
        {200, 200, 200, 512, 0, 256, {255, 0, 200}},
        {0, 0, 0, 255, 255, 255, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        std::vector<u8> palette(768), expected(768);
        for (int i = 0; i < 256; i++) {
            palette[3 * i] = c.red, palette[3 * i + 1] = c.green, palette[3 * i + 2] = c.blue;
            for (int k = 0; k < 3; k++)
                expected[3 * i + k] = c.tinted[k];
        }
        std::vector<u16> table(SHADE_TABLE_ENTRIES), wanted(SHADE_TABLE_ENTRIES);
        // The expected table comes from the ordinary builder on a palette tinted beforehand, with
        // the same last three arguments, so only the tinting can make the two differ.
        BuildTintedShadeTable(palette.data(), c.tintRed, c.tintGreen, c.tintBlue, table.data(), 10, 20, 30);
        buildShadeTable(expected.data(), wanted.data(), 10, 20, 30);
        EXPECT_EQ(table, wanted) << (int)c.red;
    }
    shutdownRasterLib();
}

struct LevelViewFrameTest : BriefPageFixture {
    BriefingEffectType effect{};
    // At 255 a byte lets no damage through; a test lowers just the bytes that are to act.
    std::vector<u8> dissolve = std::vector<u8>(BRIEF_DISSOLVE_SIZE, 255);
    BriefInfo info{};
    void SetUp() override
    {
        BriefPageFixture::SetUp();
        info.dissolveTable = dissolve.data();
        briefInfo = &info;
        MakeNoise();
        // The tests address table bytes by number, which works only if reading starts from a known
        // place.
        postProcessIndex = 0;
    }
    void TearDown() override
    {
        // The frame is a listed surface, so it is released before the base TearDown frees the
        // surface list and shuts the memory pool.
        releaseSurface(effect.surface);
        viewfinderSwitch = 0;
        BriefPageFixture::TearDown();
    }
    // A frame whose pixel at (x, y) is x + 100 y.
    void MakeFrame(i32 width, i32 height)
    {
        effect.width = width;
        effect.height = height;
        effect.surface = Picture(width, height, [](int x, int y) { return (u16)(x + 100 * y); });
    }
};

// The table makes one band of four rows from the middle shift left by 3 and
// one noise line on row 0 from noise pixel 10; nothing else passes.
TEST_F(LevelViewFrameTest, TheDamageShiftsABandAndLaysANoiseLineAsTheTableSays)
{
    MakeFrame(16, 8);
    // Reading starts at byte 1. The 3 in byte 6 is the band's shift and the 10 in byte 14 the
    // noise pixel the line starts from; 128 is half of 256, and the band starts at row 4 of 8.
    const struct {
        int index;
        u8 value;
    } bytes[] = {{1, 0}, {2, 0}, {3, 0}, {4, 128}, {5, 0}, {6, 3}, {12, 0}, {13, 0}, {14, 10}};
    for (const auto& b : bytes)
        dissolve[(std::size_t)b.index] = b.value;
    PostProcessLevelView(&effect);
    for (int x = 0; x < 16; x++) {
        EXPECT_EQ(Pixel16(effect.surface, x, 0), 11 + x) << "noise from pixel 10, numbered from 1";
        EXPECT_EQ(Pixel16(effect.surface, x, 3), x + 300) << "above the band";
        // Columns 0 to 12 take the pixel three to their right. The last three have no such source
        // in a row of 16 and keep their own, so column 12 shows 15 and column 13 shows 13.
        for (int y = 4; y < 8; y++)
            EXPECT_EQ(Pixel16(effect.surface, x, y), (x < 13 ? x + 3 : x) + 100 * y) << x << " " << y;
    }
    // Reading goes on past byte 14, the last one set here, because the bytes that turn further
    // damage down are used up too.
    EXPECT_EQ(postProcessIndex, 20);
}

TEST_F(LevelViewFrameTest, AboutEverySecondFrameIsLeftWhole)
{
    MakeFrame(16, 8);
    // The first byte read decides about the whole frame: 0 let the damage through in the test
    // above, 129 does not, and no further byte is used.
    dissolve[1] = 129;
    PostProcessLevelView(&effect);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 16; x++)
            EXPECT_EQ(Pixel16(effect.surface, x, y), x + 100 * y);
    EXPECT_EQ(postProcessIndex, 1);
}

// The viewfinder draws only inside its window, however small, and only
// while its switch is on.
TEST_F(LevelViewFrameTest, TheViewfinderStaysInsideItsWindow)
{
    const struct {
        i32 width, height;
        int switched;
    } cases[] = {{320, 240, 1}, {40, 20, 1}, {20, 10, 1}, {4, 3, 1}, {320, 240, 0}};
    for (const auto& c : cases) {
        // The buffer is larger than the largest window, so a pixel drawn past the right or bottom
        // edge still lands in it and is counted as outside.
        const i32 pitch = 400, rows = 300;
        std::vector<u16> pixels((std::size_t)pitch * rows, 0x1234);
        resetFaceQueue(0, 0, (u16)c.width, (u16)c.height);
        viewfinderSwitch = (u8)c.switched;
        effect.width = c.width;
        effect.height = c.height;
        effect.elapsed = 15;
        DrawViewfinder(pixels.data(), pitch * 2, &effect);
        int inside = 0, outside = 0;
        for (i32 y = 0; y < rows; y++)
            for (i32 x = 0; x < pitch; x++) {
                bool changed = pixels[(std::size_t)(y * pitch + x)] != 0x1234;
                (x < c.width && y < c.height ? inside : outside) += changed;
            }
        EXPECT_EQ(outside, 0) << c.width << "x" << c.height;
        EXPECT_EQ(inside > 0, c.switched == 1) << c.width << "x" << c.height;
    }
}

// A counter box of 30 x 8 black pixels at the top right of the frame.
TEST_F(LevelViewFrameTest, TheCounterBoxIsBlackAtTheTopRight)
{
    const i32 pitch = 320;
    std::vector<u16> pixels((std::size_t)pitch * 240, 0x1234);
    resetFaceQueue(0, 0, 320, 240);
    viewfinderSwitch = 1;
    effect.width = 320;
    effect.height = 240;
    DrawViewfinder(pixels.data(), pitch * 2, &effect);
    // On a frame 320 wide the box covers columns 290 to 319 and rows 0 to 7; column 289 and row 9
    // are looked at for anything drawn beyond it.
    for (i32 y = 0; y < 8; y++) {
        EXPECT_EQ(pixels[(std::size_t)(y * pitch + 290)], 0);
        EXPECT_EQ(pixels[(std::size_t)(y * pitch + 319)], 0);
        EXPECT_EQ(pixels[(std::size_t)(y * pitch + 289)], 0x1234) << y;
    }
    EXPECT_EQ(pixels[(std::size_t)(9 * pitch + 300)], 0x1234);
}

} // namespace
