#include "frontend/briefing.h"
#include "frontend/briefmusic.h"
#include "frontend/menu.h"
#include "game/gamestart.h"
#include "game/gamethread.h"
#include "session/globals.h"
#include "world/units.h"
#include "game/modeloop.h"
#include "session/mode.h"
#include "game/modes_game.h"
#include "game/startup.h"
#include "game/window.h"
#include "demo_root.h"
#include "host/clock.h"
#include "host/messages.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/engine.h"
#include "support/menudrive.h"
#include "platform/vbk/vbksurface.h"
#include "ui/cursor.h"
#include "world/level.h"

#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

// The demo root with its pictures and music: the briefing of the first
// human mission runs on the real clock.
struct BriefingRunTest : DemoRootTest {
    void SetUp() override
    {
        DemoRootTest::SetUp();
        ASSERT_EQ(WriteDemoPart(root.path, WriteDemoFolders), 1);
        ASSERT_EQ(WriteDemoPart(root.path, WriteDemoPictures), 1);
    }
    void StartUp()
    {
        ASSERT_EQ(SetupGame(nullptr, 1, commandLine.c_str()), 1);
        ASSERT_EQ(SetupRasterLib(), 1);
        ASSERT_TRUE(InitGame());
        HostSetManualClock(0);
        InitMainGame();
        StartCampaignFromMenu();
        ASSERT_EQ(gameMode, GAMEMODE_BEGINGAME);
    }
    void ShutDown()
    {
        gameMode = GAMEMODE_SHUTDOWN;
        IdleLoop();
        EXPECT_EQ(gameMode, GAMEMODE_DEAD);
        EXPECT_EQ(Log().find("Memory leak"), std::string::npos) << Log();
        ShutdownDebug();
    }
};

// Clicks at the point again and again, as a player who waits for the
// button would, until stopped.
struct ClickerType {
    std::atomic<int> stop{0};
    std::thread thread;
    ClickerType(i32 x, i32 y)
        : thread([this, x, y] {
              while (!stop) {
                  HostPostMessage(nullptr, HMSG_LBUTTONDOWN, 1, x | y << 16);
                  std::this_thread::sleep_for(std::chrono::milliseconds(120));
                  HostPostMessage(nullptr, HMSG_LBUTTONUP, 0, x | y << 16);
                  std::this_thread::sleep_for(std::chrono::milliseconds(120));
              }
          })
    {
    }
    ~ClickerType()
    {
        stop = 1;
        thread.join();
    }
};

u16 FrontPixel(i32 x, i32 y)
{
    return (u16)GetPixel(frontBuffer, x, y);
}

TEST_F(BriefingRunTest, StartSlidesTheFirstGameFrameInAndTheMissionRuns)
{
    StartUp();
    u32 result;
    {
        ClickerType clicker(560, 460);
        result = Idle_BeginGame(1);
    }
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(gameMode, GAMEMODE_RUNNING);
    EXPECT_EQ(quitRequest, 0);
    EXPECT_EQ(oddFrame, 0);
    EXPECT_EQ(mouse.x, 243);
    EXPECT_EQ(mouse.y, 240);
    // The first game frame showed the units the mission placed.
    EXPECT_GT(displayUnitCount, 0);
    for (HostSurfaceType* surface : {briefBackground, briefEdgeStrip, briefScreenSave, briefButtons})
        EXPECT_EQ(surface, nullptr);
    // The music faded in to its level and out again.
    EXPECT_LE(briefMusicVolume, BRIEF_MUSIC_FADED);
    EXPECT_EQ(briefMusic.buffer.load(), nullptr);
    EXPECT_EQ(Log().find("StartStreamingSample"), std::string::npos) << Log();
    // Both buffers show the same game frame: nothing of the picture is left.
    for (i32 y : {20, 240, 470})
        for (i32 x : {2, 100, 300, 485})
            EXPECT_EQ(FrontPixel(x, y), (u16)GetPixel(backBuffer, x, y)) << x << "," << y;
    StopGameThread();
    WaitForGameThreadEnd();
    Idle_Running(0);
    Idle_EndGame(1);
    ShutDown();
}

TEST_F(BriefingRunTest, CancelLeadsThroughTheEndGameModeToTheMenu)
{
    StartUp();
    u32 result;
    {
        ClickerType clicker(50, 450);
        result = Idle_BeginGame(1);
    }
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(quitRequest, 1);
    EXPECT_EQ(gameMode, GAMEMODE_ENDGAME);
    EXPECT_EQ(gameThreadAlive, 0u);
    ExpectInOrder({"_ENDGAME from begingame\n"});
    Idle_EndGame(1);
    EXPECT_EQ(gameMode, GAMEMODE_MAINMENU);
    EXPECT_EQ(level.width, 0);
    ShutDown();
}

// A close that comes while the briefing runs (here already waiting as its
// picture slides in) ends the briefing and then the program, which takes
// the level down once and leaves nothing behind.
// The menu's first entry starts the campaign as a player would.
int menuStarts;
u32 MenuStartsTheCampaignOnce(u32 entered)
{
    if (entered && !menuStarts++)
        return StartCampaignFromMenu();
    return Idle_MainMenu(entered);
}

u32 BeginGameAndCloseTheWindow(u32 entered)
{
    HostSetManualClock(0);
    HostPostMessage(mainWindow, HMSG_CLOSE, 0, 0);
    return Idle_BeginGame(entered);
}

TEST_F(BriefingRunTest, ACloseDuringTheBriefingEndsTheProgramCleanly)
{
    menuStarts = 0;
    gameModeHandlers[GAMEMODE_MAINMENU] = MenuStartsTheCampaignOnce;
    gameModeHandlers[GAMEMODE_BEGINGAME] = BeginGameAndCloseTheWindow;
    EXPECT_EQ(WinMain(nullptr, nullptr, commandLine.c_str(), 1), 0);
    gameModeHandlers[GAMEMODE_BEGINGAME] = Idle_BeginGame;
    gameModeHandlers[GAMEMODE_MAINMENU] = Idle_MainMenu;
    EXPECT_EQ(gameMode, GAMEMODE_DEAD);
    EXPECT_EQ(mainWindow, nullptr);
    EXPECT_EQ(level.width, 0);
    ExpectInOrder({"_ENDGAME from begingame\n", "received WM_CLOSE\n", "received WM_DESTROY\n", "ShutdownMem...\n"});
    std::string log = Log();
    EXPECT_EQ(log.find("received WM_CLOSE\n", log.find("received WM_CLOSE\n") + 1), std::string::npos);
    EXPECT_EQ(log.find("Memory leak"), std::string::npos) << log;
    ShutdownDebug();
}

} // namespace
