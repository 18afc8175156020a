/*
 * Checks what DrawDebugInfo formats and draws: first through statusVariables, whose callbacks
 * record their lines in formatted, then as pixels on a real back buffer. ResourceLinesTest builds
 * the settings, font, black buffer and players in SetUp, and its test looks for ink in bands of
 * rows. The variable table and its count are globals, so the tests set them before drawing.
 */
#include "game/startup.h"
#include "session/globals.h"
#include "session/players.h"
#include "session/mode.h"
#include "game/statusoverlay.h"
#include "mkdata/mkdata.h"
#include "platform/qmt/qmtfont.h"
#include "platform/qmt_canvas.h"
#include "platform/qmt_display.h"
#include "render/engine.h"
#include "ui/console.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> formatted;

template <int N>
void FormatLine(char* line)
{
    std::snprintf(line, STATUS_LINE_SIZE, "line %d: 100%% %%s %%n", N);
    formatted.push_back(line);
}

TEST(StatusOverlayTest, OnlyEnabledLinesAreFormattedInTableOrderAndPercentSignsAreHarmless)
{
    formatted.clear();
    statusVariables[0] = {FormatLine<0>, 1};
    statusVariables[1] = {FormatLine<1>, 0};
    statusVariables[2] = {FormatLine<2>, 1};
    // Enabled but without a function, so it has to be passed over.
    statusVariables[3] = {nullptr, 1};
    statusVariableCount = 4;
    // 50 frames in the 1000 ms since lastMeterTime give a rate of 50.
    framecount = 50;
    frameStartTime = 1000;
    lastMeterTime = 0;
    DrawDebugInfo();
    EXPECT_EQ(formatted, (std::vector<std::string>{"line 0: 100% %s %n", "line 2: 100% %s %n"}));
    EXPECT_FLOAT_EQ(frameRate, 50.0f);
}

TEST(StatusOverlayTest, ACountBeyondTheTableIsHeldToIt)
{
    formatted.clear();
    for (StatusVariableType& entry : statusVariables)
        entry = {FormatLine<7>, 1};
    statusVariableCount = 1000;
    DrawDebugInfo();
    EXPECT_EQ(formatted.size(), (std::size_t)STATUS_VARIABLE_COUNT);
}

// The overlay drawn with the demo's 8 x 8 font on the real back buffer.
struct ResourceLinesTest : DisplayPictureTest {
    // The settings start at their defaults, the resource lines hidden.
    void SetUp() override
    {
        InitGlobals();
        DisplayPictureTest::SetUp();
        ASSERT_EQ(WriteDemoFonts(root.path), 1);
        defaultFont = qmtLoadFont("data\\deffont.bmp", 8, 8);
        ASSERT_NE(defaultFont, nullptr);
        // Black is 0, so InkBetween may take a non-zero pixel for text.
        vbkFillSurface(backBuffer, 0, -1, 0, 0, 0);
        // No status lines, so ink can come from the resource lines alone.
        statusVariableCount = 0;
        ResetPlayers();
        AddPlayer("Neutral", "Neutral", 0, 2, 0, 0, 0);
        AddPlayer("Ann", "Ann Example", 0, 0, 1234, 0, 0);
    }
    void TearDown() override
    {
        qmtFreeFont(defaultFont);
        defaultFont = nullptr;
        DisplayPictureTest::TearDown();
    }
    static bool InkBetween(i32 top, i32 bottom)
    {
        for (i32 y = top; y < bottom; y++)
            for (i32 x = 0; x < 200; x++)
                if (Pixel16(backBuffer, x, y) != 0)
                    return true;
        return false;
    }
};

TEST_P(ResourceLinesTest, EachPlayerInUseGetsALineBelowTheHeading)
{
    DrawDebugInfo();
    EXPECT_FALSE(InkBetween(0, 100));
    showResources = 1;
    DrawDebugInfo();
    ASSERT_EQ(playerCount, 2);
    // Two players give four rows of 8 pixels, from y 4 up to 36.
    for (i32 top : {4, 12, 20, 28})
        EXPECT_TRUE(InkBetween(top, top + 8)) << top;
    EXPECT_FALSE(InkBetween(0, 4));
    EXPECT_FALSE(InkBetween(36, 100));
}

INSTANTIATE_TEST_SUITE_P(PixelLayouts, ResourceLinesTest, ::testing::Values(0, 1));

} // namespace
