/*
 * Drives the staging area's first screen, the list of player profiles, by clicks, keys and counted
 * frames. The shell tests cover what surrounds the screen: fades, Escape, missing files and the
 * release of memory. The roster tests cover typing, adding, deleting, choosing and the statistics.
 * Clicks take effect in the running phase, so a test runs the fade to its end first and lets a
 * dialog open before clicking in it. The last tests compare a checksum of the finished picture in
 * both pixel layouts.
 */
#include "fixture.h"

#include "platform/utils.h"
#include "platform/vbk/vbksurface.h"
#include "staging/scrollbar.h"

#include <climits>
#include <cstdlib>
#include <filesystem>

namespace {

using ShellTest = StagingTest;
using RosterTest = StagingTest;

// Points inside the buttons, in screen pixels.
enum : i32 { NEXT_X = 560, NEXT_Y = 400, BACK_X = 540, BACK_Y = 460, DELETE_X = 60, DELETE_Y = 450 };

// The screen of roster row r (0..16).
i32 RowY(i32 r)
{
    // Rows are 19 pixels apart. Row r starts at 89 + 19 * r, so this point lies 6 pixels below its
    // upper edge.
    return 95 + 19 * r;
}

TEST_F(ShellTest, TheRosterBuildsIn46FramesAndClearsIn31)
{
    InitStagingArea();
    ASSERT_NE(stagingArea, nullptr);
    EXPECT_EQ(stagingArea->screen, STAGING_ROSTER);
    EXPECT_EQ(FramesToRun(), 46);
    EXPECT_EQ(stagingArea->panels[1].builtFrame, 14);
    PressEscape();
    int frames = 0;
    // The last frame of the fade frees the area, which ends the loop. The limit of 100 turns a
    // fade that does not end into a failure instead of a hang.
    while (stagingArea && frames < 100) {
        StagingFrame();
        frames++;
    }
    EXPECT_EQ(frames, 31);
    EXPECT_EQ(menuPage, MENU_MAIN);
    EXPECT_EQ(menuFrame, 0);
}

TEST_F(ShellTest, EscapeFollowsTheScreenItsDialogAndItsScrollBar)
{
    const struct {
        const char* name;
        i32 phase, dialog, dialogPhase;
        u8 thumbHeld;
        i32 phaseAfter, dialogPhaseAfter;
        u8 keyAfter;
    } cases[] = {
        {"running", PHASE_RUN, 0, 0, 0, PHASE_FADEOUT, 0, KEY_UP},
        {"dialog open", PHASE_RUN, 1, DIALOG_OPEN, 0, PHASE_RUN, DIALOG_CLOSING, KEY_UP},
        {"dialog opening", PHASE_RUN, 1, DIALOG_OPENING, 0, PHASE_RUN, DIALOG_OPENING, KEY_UP},
        {"dialog closing", PHASE_RUN, 1, DIALOG_CLOSING, 0, PHASE_RUN, DIALOG_CLOSING, KEY_UP},
        {"thumb held", PHASE_RUN, 0, 0, 1, PHASE_RUN, 0, KEY_UP},
        {"fading out", PHASE_FADEOUT, 0, 0, 0, PHASE_FADEOUT, 0, KEY_PRESSED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EnterRoster();
        // The state is set directly instead of being played through, so a case can start in the
        // middle of a dialog or a drag.
        stagingArea->phase = c.phase;
        stagingArea->dialog = c.dialog;
        stagingArea->dialogPhase = c.dialogPhase;
        stagingArea->dialogFrames = 0;
        stagingArea->panels[1].thumbHeld = c.thumbHeld;
        stagingArea->panels[1].scrollMode = c.thumbHeld ? SCROLL_THUMB_HELD : SCROLL_IDLE;
        PressEscape();
        StagingFrame();
        EXPECT_EQ(stagingArea->phase, c.phaseAfter);
        EXPECT_EQ(stagingArea->dialogPhase, c.dialogPhaseAfter);
        // KEY_UP means the frame has used the key up. During the fade out it is left pressed.
        EXPECT_EQ(keyState[VKEY_ESCAPE], c.keyAfter);
        if (c.phaseAfter == PHASE_FADEOUT) {
            EXPECT_EQ(stagingArea->nextScreen, STAGING_NONE);
        }
        // The fading case leaves the key pressed, and the next case would see it.
        keyState[VKEY_ESCAPE] = KEY_UP;
        LeaveStagingArea(1);
    }
}

TEST_F(ShellTest, MessagesDuringAFadeReachNoScreen)
{
    InitStagingArea();
    ASSERT_NE(stagingArea, nullptr);
    // 20 of the 46 frames, so the screen is still fading in.
    Frames(20);
    // The result is 1 in all three phases, so the phase has to tell whether the click counted.
    EXPECT_EQ(Click(BACK_X, BACK_Y), 1);
    EXPECT_EQ(stagingArea->phase, PHASE_FADEIN);
    FramesToRun();
    EXPECT_EQ(Click(BACK_X, BACK_Y), 1);
    EXPECT_EQ(stagingArea->phase, PHASE_FADEOUT);
    EXPECT_EQ(Click(BACK_X, BACK_Y), 1);
}

TEST_F(ShellTest, LeavingBlacksOutBothBuffersAndFreesEverything)
{
    // Taken before the area exists; the same value at the end shows that the blocks allocated
    // since then are released.
    i32 blocks = memLastRecord;
    EnterRoster();
    LeaveStagingArea(1);
    EXPECT_EQ(stagingArea, nullptr);
    EXPECT_TRUE(AllBlack(frontBuffer));
    EXPECT_TRUE(AllBlack(backBuffer));
    EXPECT_EQ(memLastRecord, blocks);
}

TEST_F(ShellTest, EnteringFadesTheBackgroundInOverBlack)
{
    // InitStagingArea plays the background fade by itself, so the frames are counted around that
    // one call.
    u32 shownBefore = HostShownFrameCount();
    InitStagingArea();
    ASSERT_NE(stagingArea, nullptr);
    // Black, eight fade steps and the plain background twice.
    EXPECT_EQ(HostShownFrameCount() - shownBefore, 11u);
    std::vector<u16> front = Pixels(frontBuffer);
    for (i32 i : {0, 640 * 240 + 320, 640 * 480 - 1})
        EXPECT_EQ(front[(std::size_t)i], stagingArea->backPalette16[stagingArea->backPixels[i]]);
}

TEST_F(ShellTest, AMissingPictureOrFontReturnsToTheMainMenu)
{
    for (const char* file : {"data/net9cyan.pfo", "data/netbits.bmp", "data/netback8.bmp"}) {
        SCOPED_TRACE(file);
        std::string saved = root.Read(file);
        std::filesystem::remove(root.path + "/" + file);
        // Any page but the main menu, so that MENU_MAIN must have been set by the failed start.
        menuPage = 10;
        i32 blocks = memLastRecord;
        InitStagingArea();
        EXPECT_EQ(stagingArea, nullptr);
        EXPECT_EQ(menuPage, MENU_MAIN);
        EXPECT_NE(Log().find(std::string("InitStagingArea: ")), std::string::npos);
        // What was loaded before the missing file has to be released as well.
        EXPECT_EQ(memLastRecord, blocks);
        // With no area, a frame and a message have to pass without effect.
        StagingFrame();
        EXPECT_EQ(StagingMessage(HMSG_LBUTTONDOWN, 0, 0), 1);
        // Put back, because the next case takes another file away and needs this one.
        root.Write(file, saved);
    }
}

TEST_F(ShellTest, TheCursorBackgroundIsRestoredFromTheThirdFrame)
{
    InitStagingArea();
    ASSERT_NE(stagingArea, nullptr);
    // A saved background of a colour no frame draws: restoring it paints it.
    HostSurfaceType* saved = display->Make(16, 16);
    vbkFillSurface(saved, 0x1234, -1, 0, 0, 0);
    // Both pages get the saved picture, so it does not matter which of them a frame uses.
    for (int page = 0; page < 2; page++) {
        mouse.cursorBackground[page] = saved;
        mouse.cursorSavedAt[page] = {0, 0, 16, 16};
        mouse.cursorSavedFrom[page] = {0, 0, 16, 16};
    }
    std::vector<int> restored;
    for (int frame = 1; frame <= 4; frame++) {
        StagingFrame();
        restored.push_back(Pixel16(frontBuffer, 5, 5) == 0x1234);
    }
    // The first two frames leave the saved background alone, and from the third on it is painted.
    EXPECT_EQ(restored, (std::vector<int>{0, 0, 1, 1}));
    // The surface belongs to the test's display, so the cursor must not keep pointing at it.
    mouse.cursorBackground[0] = mouse.cursorBackground[1] = nullptr;
}

TEST_F(ShellTest, NextLeadsToTheConnectionScreenAndEscapeComesBack)
{
    EnterRoster();
    ASSERT_EQ(rosterCount, 2);
    Click(12, RowY(1));
    EXPECT_EQ(stagingArea->rosterSelected, 1);
    Click(NEXT_X, NEXT_Y);
    // Next stores the chosen profile at once, before the fade has ended.
    EXPECT_EQ(currentRoster, 1);
    FramesToRun();
    Frames(40);
    EXPECT_EQ(stagingArea->screen, STAGING_CONNECTION);
    PressEscape();
    FramesToScreen(STAGING_ROSTER);
    EXPECT_EQ(stagingArea->screen, STAGING_ROSTER);
    // Coming back clears the highlighted row, while the profile in use stays.
    EXPECT_EQ(stagingArea->rosterSelected, -1);
    EXPECT_EQ(currentRoster, 1);
}

TEST_F(RosterTest, NextWithoutAChoiceDoesNothingAndDeleteOnlyTakesTheFocus)
{
    EnterRoster();
    Click(NEXT_X, NEXT_Y);
    EXPECT_EQ(stagingArea->phase, PHASE_RUN);
    Click(400, 100);
    EXPECT_EQ(stagingArea->editFocus, 1);
    // No row is chosen, so the click takes the focus from the name field and opens no dialog.
    Click(DELETE_X, DELETE_Y);
    EXPECT_EQ(stagingArea->editFocus, 0);
    EXPECT_EQ(stagingArea->dialog, 0);
}

TEST_F(RosterTest, ANameIsTypedWithinItsLimits)
{
    EnterRoster();
    Click(400, 100);
    ASSERT_EQ(stagingArea->editFocus, 1);
    // Leading spaces are dropped and the two backspaces remove "Ab", which leaves "Xy".
    Type("  Ab\b\bXy");
    Frames(12);
    EXPECT_STREQ(stagingArea->editText, "Xy");
    // More frames than keys are run after each Type, so that the typed keys are worked off. The 40
    // letters stop at 31 characters, with "Xy" counted in.
    Type(std::string(40, 'i').c_str());
    Frames(40);
    EXPECT_EQ(std::strlen(stagingArea->editText), 31u);
    // Wide letters stop at 252 pixels in the highlighted font.
    stagingArea->editText[0] = 0;
    Type(std::string(31, 'W').c_str());
    Frames(35);
    i32 width = PFontStringWidth(stagingArea->font13Hi, stagingArea->editText);
    EXPECT_LE(width, 252);
    // One more W would pass 252, so the name was stopped by its width and not earlier.
    std::string more = std::string(stagingArea->editText) + "W";
    EXPECT_GT(PFontStringWidth(stagingArea->font13Hi, more.c_str()), 252);
}

TEST_F(RosterTest, EnterAddsTheProfileAndChoosesIt)
{
    FillRoster(20);
    // A leftover behind the end of the list. Adding a profile in this place has to clear it.
    roster[20].gamesWon = 99;
    EnterRoster();
    Click(400, 100);
    Type("Nova");
    Frames(5);
    // Enter arrives here as a key state; the next test sends it as a typed character.
    keyState[VKEY_RETURN] = KEY_PRESSED;
    Frames(1);
    keyState[VKEY_RETURN] = KEY_UP;
    ASSERT_EQ(rosterCount, 21);
    EXPECT_STREQ(roster[20].name, "Nova");
    EXPECT_EQ(roster[20].gamesWon, 0);
    // 21 profiles less the 17 visible rows: the list scrolls so that the new one is its last row.
    EXPECT_EQ(stagingArea->rosterTop, 4);
    EXPECT_EQ(stagingArea->rosterSelected, 20);
    EXPECT_EQ(stagingArea->editText[0], 0);
    EXPECT_EQ(stagingArea->editFocus, 0);
}

TEST_F(RosterTest, ATypedEnterAddsTheProfileToo)
{
    EnterRoster();
    Click(400, 100);
    Type("Quick\r");
    Frames(8);
    ASSERT_EQ(rosterCount, 3);
    EXPECT_STREQ(roster[2].name, "Quick");
}

TEST_F(RosterTest, TheFiftiethProfileIsTheLast)
{
    FillRoster(49);
    EnterRoster();
    Click(400, 100);
    Type("Last");
    Frames(8);
    // The first two entries are the button's left and top. The pointer leads into the staging area
    // and holds only as long as that exists.
    const i32* add = stagingArea->addButton;
    Click(add[0] + 5, add[1] + 5);
    ASSERT_EQ(rosterCount, 50);
    EXPECT_STREQ(roster[49].name, "Last");
    Click(400, 100);
    Type("Extra");
    Frames(8);
    Click(add[0] + 5, add[1] + 5);
    EXPECT_EQ(rosterCount, 50);
    // The list is full at 50, so the name is not added and dialog 2 opens instead.
    EXPECT_EQ(stagingArea->dialog, 2);
    EXPECT_EQ(stagingArea->editFocus, 0);
    Frames(60);
    EXPECT_EQ(stagingArea->dialogPhase, DIALOG_OPEN);
    Click(320, 257);
    EXPECT_EQ(stagingArea->dialogPhase, DIALOG_CLOSING);
    Frames(3);
    EXPECT_EQ(stagingArea->dialog, 0);
}

TEST_F(RosterTest, DeletingNearTheEndOfAScrolledListKeepsTheScroll)
{
    FillRoster(30);
    EnterRoster();
    // 30 profiles less 17 rows, the furthest scroll. Row 16 is then profile 13 + 16 = 29, the last
    // one.
    stagingArea->rosterTop = 13;
    Click(12, RowY(16));
    ASSERT_EQ(stagingArea->rosterSelected, 29);
    HostAdvanceClock(1000);
    Click(DELETE_X, DELETE_Y);
    ASSERT_EQ(stagingArea->dialog, 1);
    // Clicks while the dialog opens do nothing.
    Click(260, 257);
    EXPECT_EQ(rosterCount, 30);
    Frames(55);
    Click(260, 257);
    EXPECT_EQ(rosterCount, 29);
    // 29 profiles allow a scroll of at most 12, so the list moves by one row and does not jump
    // back to the top.
    EXPECT_EQ(stagingArea->rosterTop, 12);
    EXPECT_EQ(stagingArea->rosterSelected, -1);
    Frames(3);
    EXPECT_EQ(stagingArea->dialog, 0);
}

TEST_F(RosterTest, EscapeClosesTheDeleteDialogWithoutDeleting)
{
    EnterRoster();
    Click(12, RowY(0));
    Click(DELETE_X, DELETE_Y);
    Frames(55);
    // The open dialog takes the key, so the screen stays in its running phase.
    PressEscape();
    Frames(4);
    EXPECT_EQ(stagingArea->dialog, 0);
    EXPECT_EQ(rosterCount, 2);
    EXPECT_EQ(stagingArea->phase, PHASE_RUN);
}

TEST_F(RosterTest, ASecondClickWithin300MillisecondsGoesForward)
{
    FillRoster(5);
    EnterRoster();
    Click(12, RowY(2));
    // Quick enough, but on another row, so it only moves the choice.
    HostAdvanceClock(100);
    Click(12, RowY(3));
    EXPECT_EQ(stagingArea->rosterSelected, 3);
    EXPECT_EQ(stagingArea->phase, PHASE_RUN);
    // Too late for a double click, yet this click starts a new interval: the one 299 ms after it
    // goes forward.
    HostAdvanceClock(400);
    Click(12, RowY(3));
    EXPECT_EQ(stagingArea->phase, PHASE_RUN);
    HostAdvanceClock(299);
    Click(12, RowY(3));
    EXPECT_EQ(stagingArea->phase, PHASE_FADEOUT);
    EXPECT_EQ(stagingArea->nextScreen, STAGING_CONNECTION);
    EXPECT_EQ(currentRoster, 3);
}

TEST_F(RosterTest, ARowIsClickableOverTheWidthOfItsName)
{
    FillRoster(30);
    std::strcpy(roster[12].name, "Wide name here");
    EnterRoster();
    stagingArea->rosterTop = 10;
    i32 width = PFontStringWidth(stagingArea->font13Lo, roster[12].name);
    // The name starts at x = 8 and its right edge counts as part of it: 8 + width hits and one
    // pixel more misses.
    Click(8 + width + 1, RowY(2));
    EXPECT_EQ(stagingArea->rosterSelected, -1);
    Click(8 + width, RowY(2));
    EXPECT_EQ(stagingArea->rosterSelected, 12);
    // Keeps the next click on the same row from counting as a double click.
    HostAdvanceClock(1000);
    // y = 145 is the last line of row 2, and 146 is the first of row 3.
    Click(10, 88 + 19 * 3);
    EXPECT_EQ(stagingArea->rosterSelected, 12);
    Click(10, 89 + 19 * 3);
    EXPECT_EQ(stagingArea->rosterSelected, 13);
}

TEST_F(RosterTest, PercentagesAndRanksAtTheirBoundaries)
{
    // The percentage is cut towards zero: 700 / 9 gives 77 and -300 / 7 gives -42. No games played
    // gives 0 instead of a division by zero, and results too large for an i32 stop at its limits.
    // Rank depends on the wins alone: 0 up to 4, 1 from 5 and 7 from 80.
    const struct {
        i32 won, played, percent, rank;
    } cases[] = {
        {7, 9, 77, 1},
        {0, 0, 0, 0},
        {4, 4, 100, 0},
        {5, 10, 50, 1},
        {79, 100, 79, 6},
        {80, 80, 100, 7},
        {INT_MAX, 1, INT_MAX, 7},
        {INT_MAX, -1, INT_MIN, 7},
        {INT_MIN, -1, INT_MAX, 0},
        {-3, 7, -42, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RosterWonPercent(c.won, c.played), c.percent) << c.won << " of " << c.played;
        EXPECT_EQ(RosterRank(c.won), c.rank) << c.won;
    }
}

TEST_F(RosterTest, AFinishedGameIsCreditedToTheProfileInUse)
{
    FillRoster(3);
    currentRoster = 1;
    // Five below the limit, so earning 100 more has to stop at INT_MAX instead of wrapping.
    roster[1].cashEarned = INT_MAX - 5;
    UpdateRosterStats(1, 0, 12, 4, 100, 50, 1199);
    // Won and surrendered at once counts as surrendered, which is why gamesWon stays at 1.
    UpdateRosterStats(1, 1, 3, 9, 0, 70, 2400);
    UpdateRosterStats(0, 0, 0, 0, 0, 0, 1200);
    const RosterEntryType& e = roster[1];
    EXPECT_EQ(e.gamesPlayed, 3);
    EXPECT_EQ(e.gamesWon, 1);
    EXPECT_EQ(e.gamesSurrendered, 1);
    EXPECT_EQ(e.unitsDestroyed, 15);
    EXPECT_EQ(e.unitsLost, 13);
    EXPECT_EQ(e.cashEarned, INT_MAX);
    EXPECT_EQ(e.cashSpent, 120);
    // 1200 units of the last argument make a minute: 1199 gives 0, 2400 gives 2 and 1200 gives 1.
    EXPECT_EQ(e.minutesPlayed, 3);
    EXPECT_EQ(roster[0].gamesPlayed, 0);
    // Index 3 lies behind the three profiles, so nothing may be credited there.
    currentRoster = 3;
    UpdateRosterStats(1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(roster[3].gamesPlayed, 0);
}

// Pixels of text in a band of the statistics panel.
int StatsInk(i32 left, i32 top, i32 right, i32 bottom)
{
    return StagingTest::DrawnPixels(left, top, right, bottom);
}

TEST_F(RosterTest, TheGermanStatisticsPutThePercentageOnALineOfItsOwn)
{
    for (u8 language : {(u8)LANGUAGE_ENGLISH, (u8)LANGUAGE_GERMAN}) {
        SCOPED_TRACE(language);
        languageIndex = language;
        // Entered again for each language, so the screen is built with the texts of that language.
        EnterRoster();
        Click(12, RowY(0));
        Frames(120);
        // Where the percentage begins in German: right behind the width of the label.
        i32 percentX = 420 + PFontStringWidth(stagingArea->font9Grn, "Gewonnene Schlachten: ");
        int german = language == LANGUAGE_GERMAN;
        // The surrendered line stands at 233 in English, 246 in German.
        EXPECT_EQ(StatsInk(420, 233, 440, 241) > 0, !german);
        EXPECT_EQ(StatsInk(percentX, 233, 639, 241) > 0, german);
        // The extra line pushes the rest down, so this band at the bottom is used in German alone.
        EXPECT_EQ(StatsInk(420, 321, 600, 332) > 0, german);
        LeaveStagingArea(1);
    }
}

// Damaged figures show within bounds, whatever they are.
TEST_F(RosterTest, HugeStatisticsShowWithinBounds)
{
    FillRoster(1);
    RosterEntryType& e = roster[0];
    // Negative and extreme values together, to send the percentage, the rank and the number texts
    // through their limits.
    e.gamesPlayed = -1;
    e.gamesWon = INT_MIN;
    e.gamesSurrendered = INT_MAX;
    e.minutesPlayed = INT_MIN;
    e.cashEarned = INT_MIN;
    for (u8 language : {(u8)LANGUAGE_ENGLISH, (u8)LANGUAGE_GERMAN}) {
        languageIndex = language;
        EnterRoster();
        Click(12, RowY(0));
        Frames(100);
        // Asks only that something is drawn, not what it says.
        EXPECT_GT(StatsInk(420, 220, 639, 340), 0);
        LeaveStagingArea(1);
    }
}

u32 ScreenCrc()
{
    std::vector<u16> pixels = StagingTest::Pixels(backBuffer);
    // The table has to be filled before UpdateCrc uses it.
    InitCrcTable();
    // The length is in bytes, two for each pixel. The checksum runs over the raw 16-bit values, so
    // each layout has its own.
    return UpdateCrc(0, (const u8*)pixels.data(), (i32)(pixels.size() * 2));
}

// With KESTRUNE_VIEW_DUMP set to a folder, the screen goes there as a picture.
void DumpScreen(const char* name)
{
    const char* folder = std::getenv("KESTRUNE_VIEW_DUMP");
    if (!folder)
        return;
    FILE* file = std::fopen((std::string(folder) + "/" + name + ".ppm").c_str(), "wb");
    if (!file)
        return;
    std::fprintf(file, "P6 640 480 255\n");
    // Green has 6 bits in 565 and 5 in 555, which also moves red by one bit.
    int greenBits = rgb555 ? 5 : 6, redShift = rgb555 ? 10 : 11;
    for (u16 p : StagingTest::Pixels(backBuffer)) {
        // The channels are shifted up to 8 bits with zeros below, so full green in 565 comes out
        // as 63 * 4 = 252.
        u8 rgb[3] = {(u8)(((p >> redShift) & 31) << 3), (u8)(((p >> 5) & ((1 << greenBits) - 1)) << (8 - greenBits)),
                     (u8)((p & 31) << 3)};
        std::fwrite(rgb, 1, 3, file);
    }
    std::fclose(file);
}

// The roster screen at rest with a profile chosen, a name typed and the
// delete dialog open, in both pixel layouts.
u32 GoldenRoster(const char* name)
{
    StagingTest::EnterRoster();
    StagingTest::Click(12, RowY(0));
    StagingTest::Click(400, 100);
    StagingTest::Type("Kestrel");
    StagingTest::Frames(80);
    StagingTest::Click(DELETE_X, DELETE_Y);
    // Rests the pointer near the place where a click confirms the deletion, so its position is
    // part of the picture.
    StagingTest::PointAt(250, 257);
    StagingTest::Frames(60);
    // Written before the comparison, so the picture is there when the checksum differs.
    DumpScreen(name);
    return ScreenCrc();
}

TEST_F(RosterTest, GoldenFrameIn565)
{
    // The number stands for the exact pixels after these clicks and frame counts; a change of
    // either needs a new one.
    EXPECT_EQ(GoldenRoster("roster565"), 2228072508u);
}

// Start(1) takes the place of the base set-up and brings the display up in the 555 layout.
struct Roster555Test : StagingTest {
    void SetUp() override { Start(1); }
};

TEST_F(Roster555Test, GoldenFrameIn555)
{
    EXPECT_EQ(GoldenRoster("roster555"), 928722213u);
}

} // namespace
