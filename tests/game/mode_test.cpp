/*
 * Tests the mode loop and the frame rate meter, both of which work on global state. For the loop,
 * handlers that log their calls are placed in gameModeHandlers, IdleLoop is run, and the log shows
 * which handlers ran, in what order and whether each was told it had just been entered. For the
 * meter, frame numbers and times are set by hand before UpdateFrameRate, so the rates can be
 * worked out exactly.
 */
#include "game/modeloop.h"

#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <vector>

namespace {

std::vector<std::string> calls;

// Handlers that record their call and do what the case asks.
template <int MODE>
u32 Record(u32 entered)
{
    // The "+" suffix marks a call whose entered argument is nonzero.
    calls.push_back(std::to_string(MODE) + (entered ? "+" : ""));
    return 0;
}

u32 StartupToShutdownAtOnce(u32 entered)
{
    calls.push_back(std::string("startup") + (entered ? "+" : ""));
    gameMode = GAMEMODE_SHUTDOWN;
    return 1;
}

u32 StartupToMenuNextPass(u32 entered)
{
    calls.push_back(std::string("startup") + (entered ? "+" : ""));
    gameMode = GAMEMODE_MAINMENU;
    return 0;
}

int repeats;
u32 RepeatTwice(u32 entered)
{
    calls.push_back(std::string("menu") + (entered ? "+" : ""));
    // Gives 1, 1 and then 0, so the handler runs three times in a pass and the loop ends.
    return ++repeats < 3;
}

struct ModeTest : ::testing::Test {
    void SetUp() override
    {
        calls.clear();
        repeats = 0;
        gameMode = GAMEMODE_STARTUP;
        // No mode has the value -1, so the first pass counts as entering whatever mode is set.
        lastGameMode = -1;
        framecount = 0;
        oddFrame = 0;
        // Modes without a handler of their own log "-1", so a wrong dispatch shows up in the
        // trace.
        for (GameModeHandlerType& handler : gameModeHandlers)
            handler = Record<-1>;
        gameModeHandlers[GAMEMODE_SHUTDOWN] = Record<GAMEMODE_SHUTDOWN>;
        gameModeHandlers[GAMEMODE_MAINMENU] = Record<GAMEMODE_MAINMENU>;
        gameModeHandlers[GAMEMODE_UNUSED] = Record<GAMEMODE_UNUSED>;
    }
};

TEST_F(ModeTest, TheFirstPassEntersTheStartupMode)
{
    gameModeHandlers[GAMEMODE_STARTUP] = Record<GAMEMODE_STARTUP>;
    EXPECT_EQ(lastGameMode, -1);
    IdleLoop();
    IdleLoop();
    EXPECT_EQ(calls, (std::vector<std::string>{"0+", "0"}));
    EXPECT_EQ(framecount, 2);
    EXPECT_EQ(oddFrame, 0);
}

TEST_F(ModeTest, ChainedHandlersRunInOnePassAndEachEntryIsSeenOnce)
{
    struct {
        GameModeHandlerType startup;
        std::vector<std::string> firstPass, secondPass;
    } cases[] = {
        // Changed and 1: the new handler runs at once, entered.
        {StartupToShutdownAtOnce, {"startup+", "1+"}, {"1"}},
        // Changed and 0: the new handler runs in the next pass, still entered.
        {StartupToMenuNextPass, {"startup+"}, {"6+"}},
    };
    for (const auto& c : cases) {
        // SetUp runs once per test, not once per case, so the mode state is put back here.
        gameMode = GAMEMODE_STARTUP;
        lastGameMode = -1;
        gameModeHandlers[GAMEMODE_STARTUP] = c.startup;
        calls.clear();
        IdleLoop();
        EXPECT_EQ(calls, c.firstPass);
        calls.clear();
        IdleLoop();
        EXPECT_EQ(calls, c.secondPass);
    }
}

TEST_F(ModeTest, AHandlerReturningOneWithoutAChangeRunsAgainAtOnce)
{
    gameMode = GAMEMODE_MAINMENU;
    gameModeHandlers[GAMEMODE_MAINMENU] = RepeatTwice;
    IdleLoop();
    EXPECT_EQ(calls, (std::vector<std::string>{"menu+", "menu", "menu"}));
}

TEST_F(ModeTest, TheUnusedModeStopsTheFrameCounters)
{
    gameMode = GAMEMODE_UNUSED;
    // Starting from nonzero values shows both a reset and an advance.
    framecount = 7;
    oddFrame = 1;
    IdleLoop();
    IdleLoop();
    EXPECT_EQ(framecount, 7);
    EXPECT_EQ(oddFrame, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"5+", "5"}));
}

TEST_F(ModeTest, TheDeadModeDoesNothing)
{
    gameModeHandlers[GAMEMODE_DEAD] = Idle_Dead;
    gameMode = GAMEMODE_DEAD;
    IdleLoop();
    EXPECT_TRUE(calls.empty());
    // The pass is still counted although the handler does nothing.
    EXPECT_EQ(framecount, 1);
}

// The meter measures every 50th frame and averages from frame 100 on.
TEST(FrameRateTest, TheMeterMeasuresEveryFiftyFramesAndAveragesLater)
{
    ResetFrameRateMeter();
    struct {
        i32 frame;
        u32 time;
        float rate;
        i32 samples;
    } steps[] = {
        {49, 900, 0.0f, 0},    // not a measuring frame
        {50, 1000, 50.0f, 0},  // 50 frames in 1000 ms; too early to average
        {100, 2000, 50.0f, 1}, // counted from now on
        {150, 2500, 100.0f, 2},
    };
    for (const auto& s : steps) {
        framecount = s.frame;
        frameStartTime = s.time;
        UpdateFrameRate();
        EXPECT_FLOAT_EQ(frameRate, s.rate) << s.frame;
        EXPECT_EQ(frameRateSamples, s.samples) << s.frame;
    }
    // Only the rates from frames 100 and 150 are summed: (50 + 100) / 2 = 75.
    EXPECT_FLOAT_EQ(frameRateSum / frameRateSamples, 75.0f);
}

TEST(FrameRateTest, NoTimeElapsedGivesAnInfiniteRate)
{
    ResetFrameRateMeter();
    framecount = 50;
    // No time is set after the reset, so 50 frames are divided by zero elapsed milliseconds, which
    // in floating point gives infinity.
    UpdateFrameRate();
    EXPECT_TRUE(std::isinf(frameRate));
}

TEST(FrameRateTest, TheAverageRestartsAfterAHundredThousandSamples)
{
    ResetFrameRateMeter();
    frameRateSum = 123.0f;
    // One below the limit, so this measurement triggers the restart. The old sum of 123 is dropped
    // and the new rate, 50 frames in 2000 - 1000 ms, becomes the first sample.
    frameRateSamples = 99999;
    framecount = 200;
    lastMeterTime = 1000;
    frameStartTime = 2000;
    UpdateFrameRate();
    EXPECT_EQ(frameRateSamples, 1);
    EXPECT_FLOAT_EQ(frameRateSum, 50.0f);
}

} // namespace
