/*
 * Works the save and load panel the way a player does, with clicks at screen coordinates and typed
 * keys, and checks the slot names, the files under saves and the flags that ask for a load. Clicks
 * are handled at once by ClickSavePanel, while typed characters and Return take effect only when
 * DrawSavePanel runs. A case opens the panel for saving or loading, picks a row and then confirms,
 * deletes or cancels. Time stands still unless a case advances it, which makes the double-click
 * checks exact.
 */
#include "savegame_fixture.h"

#include "frontend/optionpanel.h"
#include "frontend/options.h"
#include "session/mode.h"
#include "host/clock.h"
#include "mkdata/mkdata.h"
#include "platform/pfont.h"
#include "ui/keys.h"

#include <string>

namespace {

// The panel in a game against the computer, its picture missing: the
// panel's buttons work without it.
struct OptionPanelTest : SaveGameTest {
    void SetUp() override
    {
        SaveGameTest::SetUp();
        // With the manual clock, two presses without an advance between them are 0 ms apart and so
        // count as a double click.
        HostSetManualClock(1);
        BuildGame();
        gameMode = GAMEMODE_RUNNING;
        std::memset(saveSlotNames, 0, sizeof(saveSlotNames));
        menuPage = MENU_OPTIONS;
        menuFrame = 1;
        loadSlotPending = 0;
        restartRequest = 0;
        ClearKeyBuffer();
        ClearKeyStates();
    }
    void TearDown() override
    {
        ReleaseSavePanel();
        FreeMenuSmallFont();
        HostSetManualClock(0);
        SaveGameTest::TearDown();
    }
    static void Open(i32 option)
    {
        selectedOption = option;
        OpenSavePanel(option);
    }
    // A press on slot row i, in screen coordinates.
    static void PressRow(i32 row) { ClickSavePanel(200, 90 + 18 * row); }
    static void PressOk() { ClickSavePanel(200, 416); }
    static void PressDelete() { ClickSavePanel(300, 390); }
    static void PressCancel() { ClickSavePanel(100, 390); }
    // The panel takes its keys while it draws, so each character gets a draw of its own before the
    // next is pushed.
    static void Type(const std::string& keys)
    {
        for (char key : keys) {
            PushKey((u8)key);
            DrawSavePanel();
        }
    }
};

TEST_F(OptionPanelTest, TheNameTakesLettersDigitsAndBlanksUpToSixtyThree)
{
    Open(OPTION_SAVE);
    PressOk();
    ASSERT_EQ(saveNameEditing, 1);
    Type("\b");
    EXPECT_STREQ(saveNameText, "") << "backspace on an empty name";
    Type("Ab 9-_!/.\\:");
    EXPECT_STREQ(saveNameText, "Ab 9");
    // Four characters are already there, so 59 of the 70 fit and the remaining 11 are dropped.
    Type(std::string(70, 'x'));
    EXPECT_EQ(std::strlen(saveNameText), 63u) << "no 64th character";
    Type("\b");
    EXPECT_EQ(std::strlen(saveNameText), 62u);
}

TEST_F(OptionPanelTest, NoCharacterMakesTheNameWiderThanTheEditLine)
{
    WriteDemoFonts(root.path);
    LoadMenuSmallFont();
    ASSERT_NE(menuSmallFont, nullptr);
    Open(OPTION_SAVE);
    PressOk();
    Type(std::string(63, 'W'));
    size_t kept = std::strlen(saveNameText);
    EXPECT_LT(kept, 63u);
    EXPECT_LE(PFontStringWidth(menuSmallFont, saveNameText), SAVE_NAME_MAX_WIDTH);
    // Adds by hand the one character the panel refused: the text must now be too wide, which shows
    // that typing stopped at the limit and not earlier. As fewer than 63 characters were kept,
    // there is room for the letter and its terminator.
    saveNameText[kept] = 'W';
    saveNameText[kept + 1] = 0;
    EXPECT_GT(PFontStringWidth(menuSmallFont, saveNameText), SAVE_NAME_MAX_WIDTH);
}

TEST_F(OptionPanelTest, ReturnSavesTheTypedNameIntoTheSlot)
{
    Open(OPTION_SAVE);
    PressRow(3);
    // The second press on the same row is a double click, which starts the name edit when saving;
    // OK on a chosen row does the same.
    PressRow(3);
    ASSERT_EQ(saveNameEditing, 1);
    Type("Bridge");
    keyState[VKEY_RETURN] = KEY_PRESSED;
    DrawSavePanel();
    EXPECT_STREQ(saveSlotNames[3], "Bridge");
    EXPECT_TRUE(root.Exists("saves/slot03.sav"));
    EXPECT_EQ(root.Read("saves/slot03.sav").substr(0, 6), "Bridge");
    EXPECT_EQ(savePanelOpen, 0);
    EXPECT_EQ(selectedOption, OPTION_NONE);
    EXPECT_EQ(optionsViewFrames, 2);
}

TEST_F(OptionPanelTest, AFailedSaveKeepsTheOldNameAndTheOldFile)
{
    root.Write("saves/slot05.sav", "old save");
    // Writing a file below slot05.tmp makes that path a directory, so the save cannot create its
    // temporary file there and fails before the old save is replaced.
    root.Write("saves/slot05.tmp/blocker", "");
    CopyString(saveSlotNames[5], "Old name", SAVE_SLOT_NAME_SIZE);
    Open(OPTION_SAVE);
    PressRow(5);
    PressOk();
    Type("\b\b\b\bnew");
    PressOk();
    EXPECT_STREQ(saveSlotNames[5], "Old name") << "the name typed was not saved";
    EXPECT_EQ(root.Read("saves/slot05.sav"), "old save");
    EXPECT_EQ(savePanelOpen, 0);
}

TEST_F(OptionPanelTest, ANameThatIsEmptyOrStartsWithABlankIsNotSaved)
{
    Open(OPTION_SAVE);
    for (const char* typed : {"", " x"}) {
        PressOk();
        Type(typed);
        // Both ways of confirming are tried on each name, Return through a draw and then OK.
        // Neither may close the panel or write slot 0, the slot in use when no row was picked.
        keyState[VKEY_RETURN] = KEY_PRESSED;
        DrawSavePanel();
        PressOk();
        EXPECT_EQ(savePanelOpen, 1) << typed;
        EXPECT_FALSE(root.Exists("saves/slot00.sav")) << typed;
        while (saveNameText[0])
            Type("\b");
    }
}

TEST_F(OptionPanelTest, ADoubleClickWithin600MillisecondsLoads)
{
    WriteSlot(2, Image());
    CopyString(saveSlotNames[2], "Bridge at dawn", SAVE_SLOT_NAME_SIZE);
    Open(OPTION_LOAD);
    PressRow(2);
    HostAdvanceClock(600);
    PressRow(2);
    EXPECT_EQ(savePanelOpen, 1) << "600 ms is too slow";
    // The late press did not load but counts as the first of a new pair, so 599 ms are measured
    // from it and not from the very first press. The limit is exclusive: 600 ms fails, 599 ms
    // loads.
    HostAdvanceClock(599);
    PressRow(2);
    EXPECT_EQ(savePanelOpen, 0);
    // The pending slot is stored plus one, so slot 2 gives 3 and 0 can mean that no load is
    // waiting.
    EXPECT_EQ(loadSlotPending, 3);
    EXPECT_EQ(restartRequest, 1);
    EXPECT_EQ(selectedOption, OPTION_NONE);
}

TEST_F(OptionPanelTest, LoadingASlotThatCannotBeReadKeepsThePanel)
{
    CopyString(saveSlotNames[4], "Gone", SAVE_SLOT_NAME_SIZE);
    Open(OPTION_LOAD);
    PressRow(4);
    PressOk();
    EXPECT_EQ(savePanelOpen, 1);
    EXPECT_TRUE(Logged("LoadMidGamePosition: Could not read file '"));
    // A slot whose name starts with a blank is not loaded at all.
    CopyString(saveSlotNames[6], " hidden", SAVE_SLOT_NAME_SIZE);
    // This slot has a readable file, unlike slot 4 above, so only the leading blank of its name
    // can be what stops the load.
    WriteSlot(6, Image());
    PressRow(6);
    PressRow(6);
    PressOk();
    EXPECT_EQ(savePanelOpen, 1);
    EXPECT_EQ(loadSlotPending, 0);
}

TEST_F(OptionPanelTest, DeleteRemovesTheFileAndEmptiesTheName)
{
    WriteSlot(1, Image());
    CopyString(saveSlotNames[1], "Bridge at dawn", SAVE_SLOT_NAME_SIZE);
    Open(OPTION_LOAD);
    PressRow(1);
    PressDelete();
    EXPECT_FALSE(root.Exists("saves/slot01.sav"));
    EXPECT_STREQ(saveSlotNames[1], "");
    EXPECT_STREQ(saveNameText, "");
    // An empty slot: the removal finds no file and the slot stays empty.
    PressRow(9);
    PressDelete();
    EXPECT_STREQ(saveSlotNames[9], "");
    EXPECT_EQ(savePanelOpen, 1);
    PressCancel();
    EXPECT_EQ(savePanelOpen, 0);
    EXPECT_EQ(selectedOption, OPTION_NONE);
}

} // namespace
