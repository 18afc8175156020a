// The demo mission ended, won or lost, on the demo root: the game reaches
// its debriefing, and the page's button leads back to the main menu.
#include "menu_fixture.h"

#include "frontend/debrief.h"
#include "session/campaign.h"
#include "game/gamethread.h"
#include "game/handover.h"
#include "session/players.h"
#include "host/messages.h"
#include "ui/input.h"
#include "ui/keys.h"

namespace {

struct DebriefDemoTest : ::testing::Test {
    DemoViewType demo;
    void SetUp() override
    {
        demo.debug = 1;
        ASSERT_EQ(demo.Start(0), 1);
        HostSetManualClock(1);
    }
    void TearDown() override
    {
        HostSetManualClock(0);
        demo.Stop();
    }
    // The end of the mission as the player meets it, then the page shown
    // until its button appears and pressed.
    void PlayToTheEnd(const char* picture)
    {
        // The window thread sees the result through the hand-over.
        SnapshotDisplayState();
        PublishDisplayState();
        ProcessInput();
        ASSERT_EQ(gameMode, GAMEMODE_DEBRIEF);
        for (int frame = 0; frame < 200; frame++)
            Idle_Debrief(0);
        EXPECT_EQ(debriefFrame, 200);
        DumpScreen(picture);
        debriefmousehandler(HMSG_LBUTTONDOWN, 0, 450 << 16 | 600);
        ASSERT_EQ(gameMode, GAMEMODE_RUNNING);
        for (int frame = 0; frame < 10 && gameMode == GAMEMODE_RUNNING; frame++)
            Idle_Running(0);
        ASSERT_EQ(gameMode, GAMEMODE_ENDGAME);
        demo.inGame = 0;
        Idle_EndGame(1);
    }
};

// A lost mission that had also met its goals counts as lost.
TEST_F(DebriefDemoTest, ALostMissionEndsInItsDebriefingAndGoesBackToTheMenu)
{
    gameSave.currLevel = 1;
    localPlayerRecord->complete = 1;
    localPlayerRecord->failed = 1;
    PlayToTheEnd("debrief_lost");
    EXPECT_EQ(gameMode, GAMEMODE_MAINMENU);
    EXPECT_EQ(gameSave.currLevel, 1);
}

TEST_F(DebriefDemoTest, AWonMissionEndsInItsDebriefingAndTheCampaignMovesOn)
{
    gameSave.currLevel = 1;
    localPlayerRecord->complete = 1;
    keyState[VKEY_SPACE] = KEY_HELD;
    PlayToTheEnd("debrief_won");
    EXPECT_EQ(gameMode, GAMEMODE_BEGINGAME);
    EXPECT_EQ(gameSave.currLevel, 2);
}

} // namespace
