// What the window thread and the game thread both reach during play, with
// the demo mission's game thread stopped and a thread of the test running
// game frames in its place: each frame changes the game's own records and
// ends in the display hand-over, while the window thread draws and clicks.
// Run under the thread sanitizer, any access that is not handed over or
// made atomic is reported.
#include "support/demoview.h"

#include "frontend/debrief.h"
#include "frontend/optionactions.h"
#include "frontend/options.h"
#include "frontend/optionvalues.h"
#include "session/gamemsg.h"
#include "game/gamethread.h"
#include "game/gametick.h"
#include "game/handover.h"
#include "session/players.h"
#include "orders/production.h"
#include "ui/menus.h"
#include "world/orderlist.h"
#include "world/sites.h"
#include "world/units.h"
#include "weapons/harbourdummies.h"

#include <gtest/gtest.h>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace {

enum : i32 { DISPLAY_FRAMES = 200 };

struct SharedStateTest : ::testing::Test {
    DemoViewType demo;
    void SetUp() override { ASSERT_EQ(demo.Start(0), 1); }
    void TearDown() override
    {
        networkGame = 0;
        victoryClaimed = 0;
        opponentsDestroyRequested = 0;
        menuPage = MENU_MAIN;
        gameMode = GAMEMODE_RUNNING;
        demo.Stop();
    }
    // Game frames on a thread of their own, each followed by the hand-over,
    // while the window thread takes the latest hand-over and draws a frame,
    // for the given number of drawn frames.
    static void RunAlongside(const std::function<void(i32)>& gameFrame, const std::function<void(i32)>& displayFrame)
    {
        std::atomic<int> stop = 0;
        std::atomic<i32> gameFrames = 0;
        std::thread game([&] {
            for (i32 frame = 1; !stop; frame++) {
                gameFrame(frame);
                SnapshotDisplayState();
                gameFrames = frame;
            }
        });
        for (i32 frame = 0; frame < DISPLAY_FRAMES; frame++) {
            // Each drawn frame comes after a game frame it has not seen.
            for (i32 seen = gameFrames; gameFrames == seen;)
                std::this_thread::yield();
            PublishDisplayState();
            displayFrame(frame);
            framecount++;
        }
        stop = 1;
        game.join();
        PublishDisplayState();
    }
    static void EmptyOutbox()
    {
        std::lock_guard<std::mutex> lock(gameMessageMutex);
        gameMessageOutboxCount = 0;
    }
};

// The harbour's menu adds and takes ships while the game thread finishes
// them and looks for the next one queued.
TEST_F(SharedStateTest, TheOrderMenuAndProductionShareAFactorysCounts)
{
    ASSERT_EQ(unitInfo[UTYPE_PATRBT].category, CATEGORY_SEA);
    UnitType* harbour = AddNewUnit(UTYPE_HARBOR, (u8)localPlayer, 30000, 30000, 0, 0, 0, 0);
    ASSERT_NE(harbour, nullptr);
    ASSERT_NE(harbour->orderList, nullptr);
    UnitType ship = {};
    ship.type = UTYPE_PATRBT;
    ship.owner = harbour->owner;
    GetPointAheadOfUnit(harbour, &ship.x, &ship.y);
    SnapshotDisplayState();
    PublishDisplayState();
    ASSERT_NE(FindDisplayUnit(harbour->guid), nullptr);
    sidebarMenuKind = MENU_SEA;
    orderMenuTypes[0] = UTYPE_PATRBT;
    orderMenuCount = 1;
    menuFactory = harbour->guid;
    RunAlongside(
        [&](i32) {
            EmptyOutbox();
            ReleaseHarbourOrder(&ship);
            ContinueFactoryOrders(harbour);
        },
        [](i32 frame) {
            sidebarMenuKind = MENU_SEA;
            OrderMenuClick(frame % 3 == 2 ? -1 : 0);
        });
    i8 count = GetOrderCount(harbour->orderList, UTYPE_PATRBT);
    EXPECT_GE(count, 0);
    EXPECT_LE(count, ORDER_COUNT_LIMIT);
    sidebarMenuKind = 0;
    EmptyOutbox();
}

// The page starts while the game thread still counts: what it shows is
// one hand-over's statistics and players, never a mixture.
TEST_F(SharedStateTest, TheDebriefingShowsTheFiguresOfOneHandOver)
{
    i32 started = 0;
    RunAlongside(
        [](i32 frame) {
            debriefStats[localPlayer].unitsLost = frame;
            debriefStats[localPlayer].cashSpent = 10 * frame;
            players[localPlayer].resources = frame;
        },
        [&](i32 frame) {
            if (frame == DISPLAY_FRAMES / 2) {
                gameMode = GAMEMODE_DEBRIEF;
                StartDebrief();
                started = 1;
            }
            if (started)
                ShowDebriefStats();
        });
    ASSERT_EQ(started, 1);
    const DebriefStatsType& shown = debriefFinalStats[localPlayer];
    EXPECT_EQ(shown.cashSpent, 10 * shown.unitsLost);
    EXPECT_EQ(shown.moneyRemaining, shown.unitsLost);
    EndDebrief();
}

// In a network game the page stays open while players come and go.
TEST_F(SharedStateTest, TheOptionsPageJudgesThePlayersByTheirHandedOverRecords)
{
    networkGame = 2;
    RunAlongside(
        [](i32 frame) {
            players[2].inGame = (u8)(frame & 1);
            players[localPlayer].lost = (u8)(frame >> 1 & 1);
        },
        [&](i32 frame) {
            gameMode = GAMEMODE_RUNNING;
            BuildOptionButtons();
            if (frame == DISPLAY_FRAMES / 2) {
                selectedOption = OPTION_CLAIMVICTORY;
                optionPress = 1;
                ActOnOptionBar(0);
            }
        });
    EXPECT_EQ(victoryClaimed.load(), 1);
    EmptyOutbox();
}

} // namespace
