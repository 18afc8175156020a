/*
 * Runs the program headless, from start-up to the end of the shutdown mode, and judges it by the
 * order of lines in the debug log and by the globals left behind. The first tests go through
 * WinMain with the main menu's handler replaced, so that the menu leads straight to shutdown. The
 * later ones call SetupGame and InitGame themselves, put a plain thread in the game thread's
 * place, and check that the memory pool and event queue outlast it.
 */
#include "session/event.h"
#include "game/gamestart.h"
#include "game/gamethread.h"
#include "session/maplist.h"
#include "game/modeloop.h"
#include "game/startup.h"
#include "game/window.h"
#include "host/clock.h"
#include "demo_root.h"
#include "mkdata/mkdata.h"
#include "platform/mem.h"
#include "ui/cursor.h"

#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Both are readings of HostGetTicks, so their unsigned difference is the time from just before
// WinMain to the menu's handler.
u32 startTicks, menuTicks;
int menuPasses;

// The front end is not built: the main menu chooses to quit at once.
u32 QuitFromTheMainMenu(u32 entered)
{
    menuTicks = HostGetTicks();
    menuPasses += entered;
    // Changing the mode is what ends the run: the mode loop goes on to the shutdown handler
    // instead of coming back to the menu.
    gameMode = GAMEMODE_SHUTDOWN;
    return 1;
}

using GameStartTest = DemoRootTest;

// The LoadSurface failures belong to the expected run: start-up has to carry on to its last line
// without those pictures. The first entry ends at the opening quote, which leaves the path after
// it out of the comparison.
const std::vector<std::string> startupLines = {
    "Found maps @ '",
    "Gamemode startup...\n",
    "Primary initialisation complete\n",
    "Starting event queue\n",
    "LoadSurface: could not open file 'data\\ubScreen.bmp'\n",
    "Initialising CD audio\n",
    "Initialising FSInfo\n",
    "Initialising FSMap\n",
    "Initialising RouteTest\n",
    "LoadSurface: could not open file 'data\\krScreen.bmp'\n",
    "Engine initialising\n",
    "Initialising weapon systems\n",
    "Initialising hacker sub-system\n",
    "Initialising unit capabilities\n",
    "Loading cursors\n",
    "Initialising ambient sound...\n",
    "Startup complete\n",
};

const std::vector<std::string> shutdownLines = {
    "Killing game thread...\n",
    "Closing down game...\n",
    "LoadSurface: could not open file 'data\\english\\DemoScreen1.bmp'\n",
    "LoadSurface: could not open file 'data\\english\\DemoScreen3.bmp'\n",
    "ShutdownMainGame...\n",
    "ShutdownMem...\n",
    "ShutdownGlobals...\n",
    "Debug output/heap closing...\n",
};

TEST_F(GameStartTest, AHeadlessRunGoesThroughStartUpToTheMenuAndOutThroughTheShutdownMode)
{
    gameModeHandlers[GAMEMODE_MAINMENU] = QuitFromTheMainMenu;
    startTicks = HostGetTicks();
    EXPECT_EQ(WinMain(nullptr, nullptr, commandLine.c_str(), 1), 0);
    EXPECT_EQ(menuPasses, 1);
    // The first picture stays up at least three seconds.
    EXPECT_GE(menuTicks - startTicks, 3000u);
    EXPECT_EQ(mouse.cursorType, 0);
    std::vector<std::string> lines = startupLines;
    lines.insert(lines.end(), shutdownLines.begin(), shutdownLines.end());
    ExpectInOrder(lines);
    EXPECT_EQ(Log().find("Memory leak"), std::string::npos) << Log();
    EXPECT_EQ(gameMode, GAMEMODE_DEAD);
    EXPECT_EQ(humanMapFiles, nullptr);
    for (EventInfoType* queue : eventQueues)
        EXPECT_EQ(queue, nullptr);
}

TEST_F(GameStartTest, TheLogoMoviesPlayBetweenTheTwoPictures)
{
    // The movies must be in the demo root before WinMain starts, as they are played during
    // start-up.
    ASSERT_EQ(WriteDemoPart(root.path, WriteDemoMovies), 1);
    gameModeHandlers[GAMEMODE_MAINMENU] = QuitFromTheMainMenu;
    EXPECT_EQ(WinMain(nullptr, nullptr, commandLine.c_str(), 1), 0);
    ExpectInOrder({"LoadSurface: could not open file 'data\\krScreen.bmp'\n",
                   "Playing smack file 'video\\ovk.dat' 320x240\n", "Playing smack file 'video\\pvx.dat' 320x240\n",
                   "Engine initialising\n", "ShutdownMem...\n"});
    EXPECT_EQ(Log().find("Memory leak"), std::string::npos) << Log();
}

// Stands in for the game thread: runs until told to stop, then notes
// whether the platform was still up when it ended.
struct FakeGameThread {
    // -1 means the thread never reached its check, 0 that the platform was already gone, 1 that it
    // was still up.
    std::atomic<int> platformUpAtEnd{-1};
    std::thread thread;
    void Start(int clearsItsOwnRunFlag)
    {
        // Both flags are set before the thread exists, so a shutdown that begins at once cannot
        // take the game thread for dead.
        gameThreadAlive = 1;
        gameThreadRunning = clearsItsOwnRunFlag ? 0 : 1;
        thread = std::thread([this] {
            while (gameThreadRunning)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // The delay after the run flag falls gives a shutdown that does not wait for
            // gameThreadAlive time to free the pool, which would be noted as 0.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            // Looked at before gameThreadAlive is cleared, since from then on the shutdown may
            // free both.
            platformUpAtEnd = memPoolBase != nullptr && eventQueues[0] != nullptr;
            gameThreadAlive = 0;
        });
    }
    // Needed before the object goes, because destroying a joinable std::thread ends the program.
    // It also makes sure that platformUpAtEnd has been written.
    void Join() { thread.join(); }
};

TEST_F(GameStartTest, TheShutdownModeWaitsForTheGameThreadEvenWhenItStoppedItself)
{
    // With 0 the shutdown itself has to clear the run flag. With 1 the flag is already down while
    // the thread still lives, so only gameThreadAlive shows that there is something to wait for.
    for (int clearsItsOwnRunFlag : {0, 1}) {
        ASSERT_EQ(SetupGame(nullptr, 1, commandLine.c_str()), 1);
        ASSERT_TRUE(InitGame());
        FakeGameThread game;
        game.Start(clearsItsOwnRunFlag);
        gameMode = GAMEMODE_SHUTDOWN;
        IdleLoop();
        game.Join();
        EXPECT_EQ(game.platformUpAtEnd, 1) << clearsItsOwnRunFlag;
        EXPECT_EQ(gameMode, GAMEMODE_DEAD);
        ShutdownDebug();
    }
}

TEST_F(GameStartTest, ClosingTheWindowInAPanelModeStopsTheGameThreadBeforeAnythingGoes)
{
    for (i8 mode : {GAMEMODE_FSMAP, GAMEMODE_RUNNING, GAMEMODE_HELPSCREEN}) {
        ASSERT_EQ(SetupGame(nullptr, 1, commandLine.c_str()), 1);
        ASSERT_TRUE(InitGame());
        FakeGameThread game;
        game.Start(0);
        gameMode = mode;
        HostSendMessage(mainWindow, HMSG_CLOSE, 0, 0);
        // The fake thread was started with its run flag at 1, so this returns only if closing the
        // window cleared the flag.
        game.Join();
        EXPECT_EQ(game.platformUpAtEnd, 1) << (int)mode;
        EXPECT_EQ(gameMode, GAMEMODE_DEAD);
        EXPECT_EQ(mainWindow, nullptr);
        ExpectInOrder({"received WM_CLOSE\n", "received WM_DESTROY\n", "ShutdownMem...\n"});
        EXPECT_EQ(Log().find("Memory leak"), std::string::npos) << Log();
        ShutdownDebug();
    }
}

} // namespace
