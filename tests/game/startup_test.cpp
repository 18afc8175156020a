/*
 * Drives the game's start-up through its table of steps, setupSteps, and checks what is undone
 * when a step fails and how the message loop ends. UnwindTest swaps the function pointers in the
 * table for recorders, so SetupGame obeys stepResults and leaves a trace in calls. StartupTest
 * runs the real steps on demo data in a scratch root and reads the log afterwards; several of its
 * tests put a replacement into the table before calling WinMain. The last tests call PumpMessage
 * and GetBuildString directly.
 */
#include "frontend/menu.h"
#include "session/dx_play.h"
#include "session/globals.h"
#include "session/mode.h"
#include "game/startup.h"
#include "game/window.h"
#include "host/clock.h"
#include "host/messages.h"
#include "logged_root.h"
#include "mkdata/demomodels.h"
#include "mkdata/mkdata.h"
#include "platform/debug.h"
#include "platform/dx_draw.h"
#include "platform/dx_sound.h"
#include "platform/mem.h"
#include "render/renddevs.h"
#include "support/scratch.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::string> calls;
// Entry i is what step i + 1 returns: the tests count steps from 1, the array from 0.
int stepResults[SETUP_STEP_COUNT];

// The position in this table links a shutdown to its recorder: ReplaceShutdowns finds a pointer
// here by address and puts RecordShutdown of the same index in its place. A shutdown not listed
// here would stay real.
const std::pair<void (*)(), const char*> shutdownNames[] = {
    {ShutdownGlobals, "Globals"}, {ShutdownWindows, "Windows"},   {ShutdownDDraw, "DDraw"},
    {ShutdownMem, "Mem"},         {ShutdownRendDevs, "RendDevs"}, {ShutdownDSound, "DSound"},
    {ShutdownDPlay, "DPlay"},     {ShutdownDInput, "DInput"},     {ShutdownMainGame, "MainGame"},
};

template <int N>
void RecordShutdown()
{
    calls.push_back(shutdownNames[N].second);
}

// The steps are plain function pointers without arguments, so the index has to be a template
// parameter. The result is read at call time, which lets a test change stepResults after the steps
// are in place.
template <int N>
int RunStep()
{
    return stepResults[N];
}

void RecordBox()
{
    calls.push_back("box");
}

template <std::size_t... N>
void ReplaceSteps(std::index_sequence<N...>)
{
    int (*runs[])() = {RunStep<N>...};
    for (int i = 0; i < SETUP_STEP_COUNT; i++)
        setupSteps[i].run = runs[i];
}

template <std::size_t... N>
void ReplaceShutdowns(std::index_sequence<N...>)
{
    void (*recorders[])() = {RecordShutdown<N>...};
    // Null entries match nothing and stay null. On a second SetUp the recorders match nothing
    // either, so replacing twice gives the same table.
    for (SetupStepType& step : setupSteps) {
        for (auto& shutdown : step.shutdowns) {
            for (std::size_t k = 0; k < ARRAY_COUNT(shutdownNames); k++)
                if (shutdown == shutdownNames[k].first) {
                    shutdown = recorders[k];
                    break;
                }
        }
        if (step.afterUnwind)
            step.afterUnwind = RecordBox;
    }
}

// Every step is replaced by one that returns its entry of stepResults, and
// every shutdown by one that records its name.
struct UnwindTest : ::testing::Test {
    void SetUp() override
    {
        calls.clear();
        for (int& result : stepResults)
            result = 1;
        ReplaceSteps(std::make_index_sequence<SETUP_STEP_COUNT>());
        ReplaceShutdowns(std::make_index_sequence<ARRAY_COUNT(shutdownNames)>());
    }
};

TEST_F(UnwindTest, AFailingStepUnwindsExactlyTheStepsBeforeIt)
{
    using Calls = std::vector<std::string>;
    // The unwinding order when sound is the last thing to undo. Step 11 is InitDSound, as a later
    // test shows, and its own shutdown is the first one expected when it fails.
    const Calls fromSound = {"DSound", "RendDevs", "DDraw", "Mem", "Windows", "Globals"};
    auto then = [](Calls first, const Calls& rest) {
        first.insert(first.end(), rest.begin(), rest.end());
        return first;
    };
    struct {
        int step;
        int result;
        int returned;
        Calls expected;
    } cases[] = {
        {1, 0, 0, {"Globals"}},
        {3, 0, 0, {"Globals"}},
        {6, 0, 0, {"Windows", "Globals"}},
        {7, 0, 0, {"Windows", "Globals", "box"}},
        {8, 0, 0, {"DDraw", "Mem", "Windows", "Globals"}},
        {8, -1, -1, {"DDraw", "Mem", "Windows", "Globals"}},
        {10, 0, 0, {"DDraw", "Mem", "Windows", "Globals"}},
        {11, 0, 0, fromSound},
        {12, 0, 0, then({"DPlay"}, fromSound)},
        {13, 0, 0, then({"DInput", "DPlay"}, fromSound)},
        {14, 0, 0, then({"MainGame", "DInput", "DPlay"}, fromSound)},
    };
    for (const auto& c : cases) {
        calls.clear();
        for (int& result : stepResults)
            result = 1;
        // Step 8 with -1 writes stepResults[7]; the same unwinding as for 0 is expected, but
        // SetupGame has to hand back the -1.
        stepResults[c.step - 1] = c.result;
        EXPECT_EQ(SetupGame(nullptr, 1, ""), c.returned) << "step " << c.step;
        EXPECT_EQ(calls, c.expected) << "step " << c.step;
    }
}

TEST_F(UnwindTest, StepsThatAreNotTestedCannotFailAndAllUpGivesOne)
{
    // These four return 0 here, yet no shutdown may run and the result is still 1, so SetupGame
    // must ignore what they return.
    for (int step : {2, 4, 5, 9})
        stepResults[step - 1] = 0;
    EXPECT_EQ(SetupGame(nullptr, 1, ""), 1);
    EXPECT_TRUE(calls.empty());
}

// The real start-up on a scratch root, headless.
struct StartupTest : LoggedRootTest {
    std::string commandLine;
    void SetUp() override
    {
        framecount = 0; // as in a fresh process
        ASSERT_EQ(WriteDemoGameText(root.path), 1);
        ASSERT_EQ(WriteDemoSound(root.path), 1);
        ASSERT_EQ(WriteDemoObjectTextures(root.path), 1);
        ASSERT_EQ(WriteDemoObjectLibrary(root.path), 1);
        ASSERT_EQ(WriteDemoCursors(root.path), 1);
        commandLine = "whereami " + root.path + " debug";
    }
};

const std::vector<std::string> shutdownLines = {
    "ShutdownMainGame...\n", "ShutdownDInput...\n", "ShutdownDPlay...\n",   "ShutdownDSound...\n",
    "ShutdownDDraw...\n",    "ShutdownMem...\n",    "ShutdownWindows...\n", "ShutdownGlobals...\n",
};

TEST_F(StartupTest, SetUpThenShutDownEndsWithOneQuitMessage)
{
    ASSERT_EQ(SetupGame(nullptr, 1, commandLine.c_str()), 1);
    EXPECT_NE(mainWindow, nullptr);
    EXPECT_EQ(appActive, 1);
    ShutdownGame();
    EXPECT_EQ(gameMode, GAMEMODE_DEAD);
    int quits = 0;
    // PumpMessage gives 1 for a quit message and 0 otherwise, so the sum counts them.
    for (int i = 0; i < 10; i++)
        quits += PumpMessage();
    EXPECT_EQ(quits, 1);
    ExpectInOrder({"Kestrune (Build Jul 15 1998)\n", "CPU performance undetermined\n", "Reading game text\n"});
    ExpectInOrder(shutdownLines);
    EXPECT_EQ(Log().find("Memory leak"), std::string::npos);
    // WinMain is not used here, so the test closes the debug log itself.
    ShutdownDebug();
}

// Runs the real InitMainGame, then does what the test asks of the window.
void (*afterMainGame)();
// Runs as step 14, so a message posted by afterMainGame waits in the queue until WinMain reaches
// its loop. The pointer must be set before the step runs.
int InitMainGameThen()
{
    int result = InitMainGame();
    afterMainGame();
    return result;
}

TEST_F(StartupTest, ClosingTheWindowShutsTheGameDownAndEndsWinMain)
{
    afterMainGame = [] { HostPostMessage(mainWindow, HMSG_CLOSE, 0, 0); };
    setupSteps[13].run = InitMainGameThen;
    HostSetManualClock(1);
    EXPECT_EQ(WinMain(nullptr, nullptr, commandLine.c_str(), 1), 0);
    std::vector<std::string> lines = {"Startup complete\n", "received WM_CLOSE\n", "received WM_DESTROY\n"};
    lines.insert(lines.end(), shutdownLines.begin(), shutdownLines.end());
    lines.push_back("Debug output/heap closing...\n");
    ExpectInOrder(lines);
    EXPECT_EQ(Log().find("Memory leak"), std::string::npos);
}

TEST_F(StartupTest, TheShutdownsQuitMessageEndsWinMainAndNothingIsLeftQueued)
{
    HostMessageType message;
    while (HostPeekMessage(&message)) {
    }
    afterMainGame = [] { HostPostMessage(mainWindow, HMSG_CLOSE, 0, 0); };
    setupSteps[13].run = InitMainGameThen;
    HostSetManualClock(1);
    ASSERT_EQ(WinMain(nullptr, nullptr, commandLine.c_str(), 1), 0);
    EXPECT_EQ(HostPeekMessage(&message), 0) << message.message;
}

TEST_F(StartupTest, AnInactiveApplicationRunsNoModeHandler)
{
    afterMainGame = [] {
        // Sent, not posted: the window handles it at once, before the loop begins, while the close
        // waits its turn.
        HostSendMessage(mainWindow, HMSG_ACTIVATEAPP, 0, 0);
        HostPostMessage(mainWindow, HMSG_CLOSE, 0, 0);
    };
    setupSteps[13].run = InitMainGameThen;
    EXPECT_EQ(WinMain(nullptr, nullptr, commandLine.c_str(), 1), 0);
    EXPECT_EQ(framecount, 0);
}

int FailStep()
{
    return 0;
}

int CancelStep()
{
    return -1;
}

TEST_F(StartupTest, AFailedStartShowsTheGenericBoxAndACancelledOneNone)
{
    setupSteps[10].run = FailStep;
    EXPECT_EQ(WinMain(nullptr, nullptr, commandLine.c_str(), 1), 1);
    std::string log = Log();
    EXPECT_NE(
        log.find("[Kestrune] An error occurred while starting the game.  Please check your installation and setup."),
        std::string::npos)
        << log;
    EXPECT_EQ(log.find("Memory leak"), std::string::npos);

    // Puts the real sound step back so the second start stops at step 8. The check after it relies
    // on that start beginning a new log.
    setupSteps[10].run = InitDSound;
    setupSteps[7].run = CancelStep;
    EXPECT_EQ(WinMain(nullptr, nullptr, commandLine.c_str(), 1), 0);
    EXPECT_EQ(Log().find("An error occurred"), std::string::npos);
}

TEST_F(StartupTest, AFailedGameTextShowsItsOwnBoxBeforeTheGenericOne)
{
    // Step 7 is the one whose afterUnwind shows a box of its own; WinMain adds the generic one
    // after it.
    setupSteps[6].run = FailStep;
    EXPECT_EQ(WinMain(nullptr, nullptr, commandLine.c_str(), 1), 1);
    ExpectInOrder({"[Kestrune/SetupGame()] The game text could not be read.", "[Kestrune] An error occurred"});
}

TEST(PumpMessage, ReturnsOneForTheQuitMessageOnce)
{
    // A shutdown run by an earlier case posted its quit for a main loop
    // that never came.
    HostMessageType stale;
    while (HostPeekMessage(&stale)) {
    }
    appActive = 1;
    HostPostMessage(nullptr, HMSG_PAINT, 0, 0);
    HostPostQuitMessage(0);
    EXPECT_EQ(PumpMessage(), 0);
    EXPECT_EQ(PumpMessage(), 1);
    EXPECT_EQ(PumpMessage(), 0);
}

TEST(GetBuildString, FillsTheBanner)
{
    char buffer[64];
    GetBuildString(buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "Kestrune (Build Jul 15 1998)");
    // Nine bytes hold the eight letters of the name and the terminator, so the rest is cut off.
    char small[9];
    GetBuildString(small, sizeof(small));
    EXPECT_STREQ(small, "Kestrune");
}

} // namespace
