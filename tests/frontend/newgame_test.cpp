/*
 * Drives the page that names a new campaign with keys, clicks and drawn frames, and reads the
 * outcome from the globals the page sets. A key put in the queue or in keyState is acted on when a
 * frame is drawn, and Frame then advances menuFrame as the page's caller would. Cases that need
 * the page freshly opened put menuFrame back to 0 before the next frame. Starting is only a
 * request here: the page sets menuNextMode, and no case runs the mode that follows.
 */
#include "options_fixture.h"

#include "frontend/allegiance.h"
#include "frontend/newgame.h"
#include "session/campaign.h"
#include "host/messages.h"

#include <string>

namespace {

struct NewGamePageTest : OptionsPageTest {
    void SetUp() override
    {
        OptionsPageTest::SetUp();
        // The scratch root is shared by the whole suite, so a campaign file written by one case
        // would make the next one ask before it starts.
        std::remove((root.path + "/saves/My game.krs").c_str());
        menuPage = MENU_NEWGAME;
        menuNextMode = GAMEMODE_MAINMENU;
        menuSide = MENU_SIDE_HUMAN;
        SideIconsAtRest();
        Frame();
    }
    // The side page's icons as it leaves them when the side is chosen.
    static void SideIconsAtRest()
    {
        // Each scale equals its target, so drawing a frame moves neither icon's size.
        menuIcons = {};
        menuIcons.scale[MENU_ICON_HUMAN] = menuIcons.scaleTarget[MENU_ICON_HUMAN] = 900;
        menuIcons.scale[MENU_ICON_MACHINE] = menuIcons.scaleTarget[MENU_ICON_MACHINE] = 400;
        menuIcons.spin[MENU_ICON_HUMAN] = 1435;
    }
    void TearDown() override
    {
        // The page is left while the display and the memory pool, which the base takes down, still
        // exist.
        ExitNewGamePage();
        OptionsPageTest::TearDown();
    }
    void Frame()
    {
        DrawNewGamePage();
        menuFrame++;
    }
    void Type(const std::string& keys)
    {
        for (char key : keys) {
            PushKey((u8)key);
            Frame();
        }
    }
    void PressReturn()
    {
        keyState[VKEY_RETURN] = KEY_PRESSED;
        Frame();
    }
    static int Started() { return menuNextMode == GAMEMODE_BEGINGAME; }
};

TEST_F(NewGamePageTest, TheNameRefusesPathAndControlCharactersAndAThirtyFirst)
{
    EXPECT_STREQ(campaignName, "My game");
    // "My game" has seven characters, so seven backspaces empty it and the next one meets an empty
    // name.
    Type(std::string(7, '\b'));
    EXPECT_STREQ(campaignName, "");
    Type("\b");
    EXPECT_STREQ(campaignName, "");
    Type("a\\/:*?\"<>|{~\x7f\x1f\tb");
    EXPECT_STREQ(campaignName, "ab");
    // "ab" already takes two places, so 28 of the 40 letters fit.
    Type(std::string(40, 'z'));
    EXPECT_EQ(std::strlen(campaignName), 30u);
}

TEST_F(NewGamePageTest, ReturnWithoutANameWaitsForOne)
{
    Type(std::string(7, '\b'));
    PressReturn();
    EXPECT_FALSE(Started());
    EXPECT_EQ(keyState[VKEY_RETURN], KEY_PRESSED) << "left set";
    // Return still counts as pressed, so the first letter of a name is enough and no second press
    // is made.
    Type("x");
    Frame();
    EXPECT_TRUE(Started());
}

TEST_F(NewGamePageTest, ANewNameStartsTheSidesFirstMission)
{
    struct {
        i32 side;
        const char* map;
        i32 index;
        i16 hardware;
    } cases[] = {
        {MENU_SIDE_HUMAN, "Maps\\Human\\hMiss01.krm", 0, 0},
        {MENU_SIDE_MACHINE, "Maps\\QORN\\qMiss01.krm", 15, 1},
    };
    for (const auto& c : cases) {
        menuSide = c.side;
        SideIconsAtRest();
        // With menuFrame at 0 the next frame opens the page again, now for this case's side.
        menuFrame = 0;
        menuNextMode = GAMEMODE_MAINMENU;
        Frame();
        PressReturn();
        EXPECT_TRUE(Started()) << c.map;
        EXPECT_STREQ(campaignMapName, c.map);
        EXPECT_EQ(missionIndex, c.index);
        EXPECT_EQ(gameSave.hardwareType, c.hardware);
        EXPECT_STREQ(players[1].fullName, "Player 1");
        EXPECT_EQ(players[1].hardwareType, c.side == MENU_SIDE_HUMAN ? 0 : 1);
        EXPECT_TRUE(players[2].aiControlled);
        EXPECT_FALSE(root.Exists("saves/My game.krs")) << "no campaign file is written";
    }
}

TEST_F(NewGamePageTest, AnExistingCampaignIsOverwrittenOnlyOnYesInEitherCase)
{
    root.Write("saves/My game.krs", "old");
    struct {
        char answer;
        // 1 starts the game, 0 drops the question and stays on the page, -1 leaves the question
        // open.
        int started;
    } cases[] = {{'n', 0}, {'N', 0}, {'q', -1}, {'y', 1}, {'Y', 1}};
    for (const auto& c : cases) {
        SideIconsAtRest();
        menuFrame = 0;
        menuNextMode = GAMEMODE_MAINMENU;
        Frame();
        PressReturn();
        ASSERT_EQ(confirmOverwrite, 1);
        Type("x");
        EXPECT_STREQ(campaignName, "My game") << "the name does not change while asked";
        Type(std::string(1, c.answer));
        EXPECT_EQ(Started(), c.started == 1) << c.answer;
        EXPECT_EQ(confirmOverwrite, c.started == 0 ? 0 : 1) << c.answer;
    }
}

// The page goes on spinning the side page's icons; the start shrinks both
// to the leaving scale, as on the side page.
TEST_F(NewGamePageTest, TheIconsSpinOnAndTheStartShrinksThem)
{
    // SetUp has drawn one frame, which took the spin from 1435 past the full turn to 5.
    EXPECT_EQ(menuIcons.spin[MENU_ICON_HUMAN], 5) << "one turn wraps";
    EXPECT_EQ(menuIcons.scale[MENU_ICON_HUMAN], 900);
    PressReturn();
    EXPECT_TRUE(Started());
    EXPECT_EQ(menuIcons.scaleTarget[MENU_ICON_HUMAN], 1);
    EXPECT_EQ(menuIcons.scaleTarget[MENU_ICON_MACHINE], 1);
    EXPECT_EQ(menuIcons.scale[MENU_ICON_HUMAN], 900) << "the glide starts on the next frame";
}

TEST_F(NewGamePageTest, ThePressOnTheStartBoxActsAsReturn)
{
    // The position is packed with y in the high word and x in the low one: x 500 misses the box,
    // 501 is its first column.
    ClickNewGamePage(LEFT_DOWN, 0, 290 << 16 | 500);
    EXPECT_EQ(keyState[VKEY_RETURN], KEY_UP) << "the edge is outside";
    ClickNewGamePage(LEFT_DOWN, 0, 290 << 16 | 501);
    Frame();
    EXPECT_TRUE(Started());
}

} // namespace
