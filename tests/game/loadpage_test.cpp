/*
 * Drives the menu's load page with presses and redraws, then reads the outcome from globals such
 * as selectedSlot, lastSlotClickTime, menuNextMode and loadSlotPending. SetUp saves a game into
 * slots 2 and 3, names them and draws the page once; the tests then click through Press and
 * PressRow. The clock moves only by HostAdvanceClock, so click intervals are exact. TearDown
 * closes the pages and gives back the clock and the display buffers, since these are globals that
 * outlive a test.
 */
#include "savegame_fixture.h"

#include "frontend/loadpage.h"
#include "frontend/missionpage.h"
#include "session/mode.h"
#include "host/clock.h"
#include "host/messages.h"
#include "platform/vbk/vbkdisplay.h"
#include "support/testsurface.h"
#include "ui/keys.h"

namespace {

// The load page in the menu over a game's save slots; its panel picture
// is missing, which leaves every button working.
struct LoadPageTest : SaveGameTest {
    TestDisplay display;
    void SetUp() override
    {
        SaveGameTest::SetUp();
        HostSetManualClock(1);
        display.MakePrimaryPair(64);
        BuildGame();
        WriteSlot(2, Image());
        WriteSlot(3, Image());
        std::memset(saveSlotNames, 0, sizeof(saveSlotNames));
        CopyString(saveSlotNames[2], "Bridge at dawn", SAVE_SLOT_NAME_SIZE);
        CopyString(saveSlotNames[3], "Bridge at noon", SAVE_SLOT_NAME_SIZE);
        ResetPlayers();
        localPlayerRecord = nullptr;
        loadSlotPending = 0;
        gameMode = GAMEMODE_MAINMENU;
        menuPage = MENU_LOAD;
        menuFrame = 0;
        menuNextMode = GAMEMODE_MAINMENU;
        lastSlotClickTime = 0;
        ClearKeyStates();
        // Drawn with menuFrame at 0 and counted on afterwards, so each test meets a page whose
        // first frame is over.
        DrawLoadPage(1);
        menuFrame++;
    }
    void TearDown() override
    {
        ExitLoadPage();
        FreeMenuSmallFont();
        ExitMissionPage();
        HostSetManualClock(0);
        // The display member is destroyed only after TearDown, so the global pointers are cleared
        // first and cannot reach into the next test.
        frontBuffer = backBuffer = nullptr;
        SaveGameTest::TearDown();
    }
    // A press at panel coordinates.
    static void Press(i32 px, i32 py)
    {
        // The y goes into the high 16 bits and the x into the low 16. Both sums must stay at zero
        // or above: a negative x would overwrite the y half.
        ClickLoadPage(0x201, 0, (i32)((u32)(py + LOAD_PANEL_TOP) << 16 | (u32)(px + LOAD_PANEL_LEFT)));
    }
    static void PressRow(i32 row) { Press(100, 40 + 18 * row); }
    // Nothing here sets menuNextMode back after a load, so a test has to check its refusals before
    // its first successful load.
    static int Loaded() { return menuNextMode == GAMEMODE_BEGINGAME; }
};

TEST_F(LoadPageTest, ASecondPressWithin600MillisecondsLoadsTheSlot)
{
    EXPECT_EQ(selectedSlot, -1);
    PressRow(2);
    EXPECT_EQ(selectedSlot, 2);
    HostAdvanceClock(600);
    PressRow(2);
    EXPECT_FALSE(Loaded()) << "600 ms is no double click, but restarts the timer";
    HostAdvanceClock(599);
    // Counted from the second press, which restarted the timer; from the first press it would be
    // 1199 ms and no double click.
    PressRow(2);
    EXPECT_TRUE(Loaded());
    // The pending number is the slot plus one, 3 for slot 2.
    EXPECT_EQ(loadSlotPending, 3);
    EXPECT_EQ(localPlayerRecord, &players[1]);
    EXPECT_TRUE(Logged("Loading slot 2...\n"));
    EXPECT_EQ(menuPage, MENU_NONE);
}

TEST_F(LoadPageTest, AdjacentRowsShareTheirEdgeRow)
{
    Press(100, 54); // the edge of rows 0 and 1
    EXPECT_EQ(selectedSlot, 0);
    HostAdvanceClock(1000);
    Press(100, 54);
    EXPECT_EQ(selectedSlot, 1) << "the chosen upper row passes the press on";
    // Both presses are at row 0's height, so a list without side limits would move the selection
    // from 1 to 0.
    Press(5, 40);
    Press(315, 40);
    EXPECT_EQ(selectedSlot, 1) << "outside the list";
}

TEST_F(LoadPageTest, LoadAndDeleteNeedAUsedSlot)
{
    Press(200, 360); // load, nothing chosen
    Press(200, 340); // delete, nothing chosen
    EXPECT_FALSE(Loaded());
    PressRow(5);
    Press(200, 360);
    EXPECT_FALSE(Loaded());
    PressRow(3);
    Press(200, 340);
    EXPECT_FALSE(root.Exists("saves/slot03.sav"));
    EXPECT_STREQ(saveSlotNames[3], "");
    EXPECT_EQ(selectedSlot, -1);
    EXPECT_TRUE(Logged("Deleting slot 3...\n"));
    PressRow(2);
    Press(200, 376);
    EXPECT_TRUE(Loaded());
    EXPECT_EQ(loadSlotPending, 3);
}

TEST_F(LoadPageTest, BackAndLoadLeaveTheDoubleClickTimerAlone)
{
    PressRow(2);
    u32 pressed = lastSlotClickTime;
    HostAdvanceClock(100);
    Press(6, 330); // back
    EXPECT_EQ(keyState[VKEY_ESCAPE], KEY_PRESSED);
    EXPECT_EQ(lastSlotClickTime, pressed);
    root.Write("saves/slot02.sav", "damaged");
    Press(314, 356); // load fails
    EXPECT_FALSE(Loaded());
    EXPECT_EQ(lastSlotClickTime, pressed);
    HostAdvanceClock(100);
    // This comes 200 ms after the first press on the row, inside the 600 ms, hence the pressed +
    // 200 below.
    PressRow(2); // a double click whose load fails restarts the timer
    EXPECT_FALSE(Loaded());
    EXPECT_EQ(lastSlotClickTime, pressed + 200);
}

TEST_F(LoadPageTest, TheChosenSlotIsFramedInRed)
{
    PressRow(4);
    DrawLoadPage(1);
    // The top left and bottom right corners of row 4's frame, 72 pixels below those of row 0;
    // 0xF800 is full red in 5-6-5.
    EXPECT_EQ(Pixel16(backBuffer, 232, 85 + 18 * 4), 0xF800);
    EXPECT_EQ(Pixel16(backBuffer, 537, 102 + 18 * 4), 0xF800);
}

TEST_F(LoadPageTest, TheDeveloperKeysOpenTheMissionPageWithAMadeUpRecord)
{
    // Set once for both draws, so the refused first draw must leave the keys held.
    keyState[VKEY_CONTROL] = keyState[(u8)'Q'] = KEY_HELD;
    DrawLoadPage(1);
    EXPECT_EQ(menuPage, MENU_LOAD) << "only with the developer switch";
    cheatKeys = 1;
    DrawLoadPage(1);
    EXPECT_EQ(menuPage, MENU_MISSION);
    EXPECT_EQ(menuSide, MENU_SIDE_MACHINE);
    EXPECT_EQ(menuFrame, 0);
    EXPECT_EQ(gameSave.version, 1u);
    EXPECT_STREQ(gameSave.name, "Cheat");
    EXPECT_STREQ(gameSave.fullName, "Big Cheater");
    EXPECT_EQ(gameSave.hardwareType, 1);
    EXPECT_EQ(gameSave.currLevel, 15);
    EXPECT_EQ(keyState[VKEY_CONTROL], KEY_UP);
    EXPECT_EQ(loadPanelSurface, nullptr);
    // SetUp does not reset this switch, so it would stay on for later tests.
    cheatKeys = 0;
}

} // namespace
