/*
 * Runs the player roster screen, where a profile is chosen, added or deleted, and adds up the
 * current profile's statistics. StagingEnter_Roster lays out the panels, whose callbacks draw
 * their contents; StagingRun_Roster then redraws and takes typed keys, while StagingMessage_Roster
 * handles clicks. They meet in stagingArea: the selected row, the list's top row, the typed name
 * and the dialog, which takes the clicks while it is up. Going on to the connection screen copies
 * the selection to currentRoster, the entry UpdateRosterStats adds to.
 */
#include "staging/roster.h"

#include "session/gameframe.h"
#include "session/globals.h"
#include "host/clock.h"
#include "host/messages.h"
#include "platform/debug.h"
#include "platform/gametext.h"
#include "platform/pfont.h"
#include "platform/textformat.h"
#include "staging/drawkit.h"
#include "staging/panels.h"
#include "staging/scrollbar.h"
#include "staging/stagingdata.h"
#include "ui/cursor.h"
#include "ui/keys.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

u32 lastRosterClickTick;
// Wins needed for ranks 1 to 7. They must rise, since RosterRank stops at the first one not
// reached: 12 wins pass 5 and 10 but not 15, which is rank 2, and fewer than 5 are rank 0.
const i32 rankThresholds[RANK_COUNT] = {5, 10, 15, 20, 30, 50, 80};

// The numbers are also the update order, and both fades wait for PANEL_TITLE to PANEL_DELETE, so
// where a new panel is put decides whether they wait for it.
enum : i32 { PANEL_TITLE, PANEL_LIST, PANEL_NAME, PANEL_NEXT, PANEL_BACK, PANEL_DELETE, PANEL_STATS };
enum : i32 { LIST_LEFT = 272, LIST_TOP = 114, LIST_RIGHT = 289, LIST_BOTTOM = 405 };
enum : i32 { ROW_X = 8, ROW_Y = 89, ROW_HEIGHT = 19, TYPED_NAME_AGE = 64, ADD_BUTTON_AGE = 16 };
enum : i32 { FIELD_LEFT = 375, FIELD_TOP = 92, FIELD_RIGHT = 636, FIELD_BOTTOM = 113, FIELD_TEXT_X = 380 };
enum : i32 { FIELD_TEXT_Y = 94, DIALOG_LEFT = 170, DIALOG_TOP = 200, DIALOG_RIGHT = 470, DIALOG_BOTTOM = 280 };
enum : i32 { FLASH_FRAMES = 32, DIALOG_OPEN_AFTER = 50, GERMAN_LINE_SHIFT = 13, PERCENT_AGE = 41 };

// A button's inclusive hit box.
struct RosterBoxType {
    i32 left, top, right, bottom;
};
static const RosterBoxType deleteOkBox = {220, 247, 300, 268};
static const RosterBoxType deleteCancelBox = {325, 247, 435, 268};
static const RosterBoxType fullOkBox = {290, 247, 350, 268};

i32 RosterRank(i32 gamesWon)
{
    i32 rank = 0;
    while (rank < RANK_COUNT && gamesWon >= rankThresholds[rank])
        rank++;
    return rank;
}

// Rounds down, so 2 of 3 is 66. The product is taken in 64 bits because a win count times 100 can
// pass the 32-bit range.
i32 RosterWonPercent(i32 gamesWon, i32 gamesPlayed)
{
    if (gamesPlayed == 0)
        return 0;
    return (i32)std::clamp<i64>((i64)gamesWon * 100 / gamesPlayed, INT_MIN, INT_MAX);
}

// Totals stop at the ends of their range instead of wrapping.
static void AddToTotal(i32* total, i64 amount)
{
    *total = (i32)std::clamp<i64>(*total + amount, INT_MIN, INT_MAX);
}

void UpdateRosterStats(i32 won, i32 surrendered, i32 unitsDestroyed, i32 unitsLost, i32 cashEarned, i32 cashSpent,
                       i32 frames)
{
    if (currentRoster < 0 || currentRoster >= rosterCount) {
        DebugPrintf("UpdateRosterStats: No profile %d in the roster\n", currentRoster);
        return;
    }
    RosterEntryType* entry = &roster[currentRoster];
    AddToTotal(&entry->gamesPlayed, 1);
    // A surrendered game counts as played but not as won. The surrender flag itself is added
    // below, so it must be 0 or 1.
    AddToTotal(&entry->gamesWon, won && !surrendered);
    AddToTotal(&entry->gamesSurrendered, surrendered);
    AddToTotal(&entry->unitsDestroyed, unitsDestroyed);
    AddToTotal(&entry->unitsLost, unitsLost);
    AddToTotal(&entry->cashEarned, cashEarned);
    AddToTotal(&entry->cashSpent, cashSpent);
    // Part minutes are dropped game by game, so a game shorter than a minute adds nothing.
    AddToTotal(&entry->minutesPlayed, frames / GAME_FRAMES_PER_MINUTE);
}

static int InBox(const RosterBoxType& box, i32 x, i32 y)
{
    return InRect(x, y, box.left, box.top, box.right, box.bottom);
}

static int MouseInBox(const RosterBoxType& box)
{
    return InBox(box, mouse.x, mouse.y);
}

// The selection is -1 when nothing is chosen, and the upper bound covers an index left behind by a
// shorter roster.
static int HaveChoice()
{
    return stagingArea->rosterSelected >= 0 && stagingArea->rosterSelected < rosterCount;
}

void RosterPanel_Title(i32 age)
{
    DrawCentredText(stagingArea->font17Red, 50, 0, 280, 40, GameTextOf(TEXTSTR_PLAYERROSTER), age / 2, 0);
}

void RosterPanel_List(i32 age)
{
    StagingAreaType* area = stagingArea;
    const StagingPanelType* panel = &area->panels[PANEL_LIST];
    DrawScrollBar(LIST_LEFT, LIST_TOP, LIST_RIGHT, LIST_BOTTOM, FlashLevel(age), area->phase == PHASE_FADEIN,
                  ROSTER_LIST_ROWS, rosterCount, area->rosterTop, panel->upHeld ? 255 : -1, panel->downHeld ? 255 : -1,
                  panel->thumbHeld ? 255 : -1);
    if (area->phase == PHASE_FADEOUT)
        return;
    for (i32 r = 0; r < ROSTER_LIST_ROWS && area->rosterTop + r < rosterCount; r++) {
        i32 entry = area->rosterTop + r;
        i32 y = ROW_Y + ROW_HEIGHT * r;
        if (area->phase == PHASE_FADEIN)
            DrawClippedText(area->font13Lo, ROW_X, y, roster[entry].name,
                            age < TYPED_NAME_AGE ? age : STAGING_TEXT_SIZE);
        else
            DrawClippedText(ButtonFont(entry == area->rosterSelected), ROW_X, y, roster[entry].name, STAGING_TEXT_SIZE);
    }
}

void RosterPanel_Name(i32 age)
{
    StagingAreaType* area = stagingArea;
    DrawClippedText(area->font13Lo, 375, 72, GameTextOf(TEXTSTR_PLAYERNAME), STAGING_TEXT_SIZE);
    if (area->editFocus) {
        DrawGlowFrame(FIELD_LEFT, FIELD_TOP, FIELD_RIGHT, FIELD_BOTTOM, 255, 0);
        DrawClippedText(area->font13Hi, FIELD_TEXT_X, FIELD_TEXT_Y, area->editText, STAGING_TEXT_SIZE);
        DrawTextCaret(area->font13Hi, FIELD_TEXT_X, FIELD_TEXT_Y, area->editText);
    } else {
        DrawGlowFrame(FIELD_LEFT, FIELD_TOP, FIELD_RIGHT, FIELD_BOTTOM, FlashLevel(age), 1);
        DrawClippedText(area->font13Lo, FIELD_TEXT_X, FIELD_TEXT_Y, area->editText, STAGING_TEXT_SIZE);
    }
    if (age < ADD_BUTTON_AGE)
        return;
    const char* label = GameTextOf(TEXTSTR_ADDPLAYER);
    // The button is measured from its label and grows to the left from column 636: a label 80 wide
    // gives 536 to 636. The box is kept in addButton so that ClickRosterScreen tests what was
    // drawn here.
    i32 w = PFontStringWidth(area->font13Lo, label);
    i32* button = area->addButton;
    button[0] = 616 - w, button[1] = 119, button[2] = 636, button[3] = 140;
    DrawGlowFrame(button[0], button[1], button[2], button[3], FadingLevel(age, 120), 1);
    int lit = MouseInBox({button[0], button[1], button[2], button[3]}) && area->editText[0] && !area->dialog;
    DrawCentredText(ButtonFont(lit), 616 - w, 119, w + 20, 21, label, (age - 15) / 2, 1);
}

void RosterPanel_Next(i32 age)
{
    DrawCentredText(ButtonFont(ButtonLit(PANEL_NEXT) && HaveChoice()), 520, 380, 120, 40, GameTextOf(TEXTSTR_NEXT),
                    age / 2, 1);
}

void RosterPanel_Back(i32 age)
{
    DrawCentredText(ButtonFont(ButtonLit(PANEL_BACK)), 490, 444, 110, 32, GameTextOf(TEXTSTR_BACK), age / 2, 1);
}

void RosterPanel_Delete(i32 age)
{
    DrawCentredText(ButtonFont(ButtonLit(PANEL_DELETE)), 0, 430, 120, 40, GameTextOf(TEXTSTR_DELETE), age / 2, 1);
}

// A statistics line: the game text formatted with the arguments of the kinds given.
static void DrawStatsLine(i32 y, i32 shownChars, i32 text, const char* kinds, ...)
{
    // kinds names the arguments in order, d for an integer and s for a string; their number and
    // types must match it, as nothing checks them.
    char line[STAGING_TEXT_SIZE];
    va_list args;
    va_start(args, kinds);
    FormatGameTextV(line, sizeof(line), GameTextOf(text), kinds, args);
    va_end(args);
    DrawClippedText(stagingArea->font9Grn, 420, y, line, shownChars);
}

static void DrawBattlesLine(const RosterEntryType* e, i32 age, int german)
{
    if (e->gamesPlayed == 0) {
        DrawStatsLine(220, age - 5, TEXTSTR_BATTLESWON, "ddd", 0, 0, 0);
        return;
    }
    i32 percent = RosterWonPercent(e->gamesWon, e->gamesPlayed);
    if (!german) {
        DrawStatsLine(220, age - 5, TEXTSTR_BATTLESWON, "ddd", e->gamesWon, e->gamesPlayed, percent);
        return;
    }
    // In German the percentage goes on a line of its own, 13 pixels lower, set in by the width of
    // the German label, and appears from age 41.
    DrawStatsLine(220, age - 5, TEXTSTR_BATTLESWON, "dd", e->gamesWon, e->gamesPlayed);
    if (age < PERCENT_AGE)
        return;
    char shown[STAGING_TEXT_SIZE];
    std::snprintf(shown, sizeof(shown), "(%d%%)", percent);
    i32 x = 420 + PFontStringWidth(stagingArea->font9Grn, "Gewonnene Schlachten: ");
    DrawClippedText(stagingArea->font9Grn, x, 233, shown, age - 5);
}

void RosterPanel_Stats(i32 age)
{
    if (!HaveChoice())
        return;
    const RosterEntryType* e = &roster[stagingArea->rosterSelected];
    DrawCentredText(stagingArea->font9Grn, 430, 200, 190, 10, e->name, age, 1);
    int german = languageIndex == LANGUAGE_GERMAN && e->gamesPlayed != 0;
    DrawBattlesLine(e, age, german);
    // The other lines start at 246 when DrawBattlesLine uses its second line and at 233 when it
    // does not, as for a profile without games.
    i32 y0 = german ? 233 + GERMAN_LINE_SHIFT : 233;
    i32 rank = RosterRank(e->gamesWon);
    DrawStatsLine(y0, age - 10, TEXTSTR_BATTLESSURRENDERED, "d", e->gamesSurrendered);
    DrawStatsLine(y0 + 13, age - 15, TEXTSTR_UNITSDESTROYED, "d", e->unitsDestroyed);
    DrawStatsLine(y0 + 26, age - 20, TEXTSTR_UNITSLOST, "d", e->unitsLost);
    DrawStatsLine(y0 + 39, age - 25, TEXTSTR_CASHEARNED, "d", e->cashEarned);
    DrawStatsLine(y0 + 52, age - 30, TEXTSTR_CASHSPENT, "d", e->cashSpent);
    DrawStatsLine(y0 + 65, age - 30, TEXTSTR_TIMEINBATTLE, "dd", e->minutesPlayed / 60, e->minutesPlayed % 60);
    // The rank names must stand one after another in the game texts, from TEXTSTR_RANK_PRIVATE for
    // rank 0.
    DrawStatsLine(y0 + 78, age - 30, TEXTSTR_RANK, "sd", GameTextOf(TEXTSTR_RANK_PRIVATE + rank), rank);
}

void StagingEnter_Roster()
{
    StagingAreaType* area = stagingArea;
    area->refreshBack = 1;
    // The back copy must be reset before the new panels build, or cached panels of the screen
    // before could show through.
    ResetBackCopy();
    AddStagingPanel(PANEL_TITLE, 3, 50, 0, 300, 48, 8, 3, 1, RosterPanel_Title, 1);
    AddStagingPanel(PANEL_LIST, 6, 0, 80, 300, 340, 4, 9, 0, RosterPanel_List, 1);
    AddStagingPanel(PANEL_NAME, 9, 360, 60, 280, 88, 6, 1, 0, RosterPanel_Name, 1);
    AddStagingPanel(PANEL_NEXT, 12, 500, 380, 140, 40, 6, 1, 0, RosterPanel_Next, 1);
    AddStagingPanel(PANEL_BACK, 15, 470, 440, 130, 40, 2, 7, 0, RosterPanel_Back, 1);
    AddStagingPanel(PANEL_DELETE, 18, 0, 430, 140, 40, 4, 3, 0, RosterPanel_Delete, 1);
    AddStagingPanel(PANEL_STATS, 21, 400, 180, 240, 180, 6, 7, 0, RosterPanel_Stats, 1);
    area->rosterSelected = -1;
    area->editText[0] = 0;
    area->editText2[0] = 0;
    area->editFocus = 0;
    ClearKeyBuffer();
    gameThreadRunning = 0;
}

void StagingExit_Roster()
{
}

i32 StagingFadeIn_Roster()
{
    UpdateStagingPanels();
    stagingArea->phaseFrames++;
    return PanelsAtShade(PANEL_TITLE, PANEL_DELETE, PANEL_REST_SHADE) &&
           stagingArea->phaseFrames - stagingArea->panels[PANEL_LIST].builtFrame >= FLASH_FRAMES;
}

i32 StagingFadeOut_Roster()
{
    stagingArea->dialog = 0;
    UpdateStagingPanels();
    stagingArea->phaseFrames++;
    return PanelsAtShade(PANEL_TITLE, PANEL_DELETE, PANEL_GONE_SHADE);
}

// Adds the typed name as a new profile and chooses it; 0 when the roster is full.
static int AddRosterProfile()
{
    StagingAreaType* area = stagingArea;
    if (rosterCount >= ROSTER_SIZE) {
        OpenStagingDialog(ROSTER_DIALOG_FULL);
        area->editFocus = 0;
        return 0;
    }
    RosterEntryType* entry = &roster[rosterCount];
    std::memset(entry, 0, sizeof(*entry));
    CopyString(entry->name, area->editText, sizeof(entry->name));
    // Scrolls the new entry into the last visible row: were there 10 rows, entry 12 would give a
    // top of 3 and show 3 to 12. While the list still fits, the top is 0.
    area->rosterTop = std::max(rosterCount - (ROSTER_LIST_ROWS - 1), 0);
    area->rosterSelected = rosterCount++;
    area->editText[0] = 0;
    area->editFocus = 0;
    // Restarts the statistics panel's age, so the new profile's lines are typed in from the start.
    area->panels[PANEL_STATS].builtFrame = area->screenFrames;
    return 1;
}

static void TypeName()
{
    StagingAreaType* area = stagingArea;
    char c = PopKey();
    std::size_t length = std::strlen(area->editText);
    if (c == '\b' && length > 0)
        area->editText[length - 1] = 0;
    // A tap of Enter shorter than a frame leaves only its typed character.
    if ((keyState[VKEY_RETURN] || c == '\r') && length > 0) {
        if (AddRosterProfile())
            PlayStagingClick();
        return;
    }
    // Refuses a leading space, control characters (a backspace ends here too) and a character that
    // would leave no room for the terminator.
    if ((c == ' ' && length == 0) || (u8)c < 32 || (u8)c > 127 || length >= STAGING_NAME_SIZE - 1)
        return;
    // The character is put in first and taken out again if the name grows too wide, because the
    // width depends on the letters and not on their number.
    area->editText[length] = c;
    area->editText[length + 1] = 0;
    if (PFontStringWidth(area->font13Hi, area->editText) > ROSTER_NAME_WIDTH_LIMIT)
        area->editText[length] = 0;
}

// The delete-player box grows with its question; the roster-full box is fixed.
static RosterBoxType DialogBox()
{
    if (stagingArea->dialog != ROSTER_DIALOG_DELETE)
        return {DIALOG_LEFT, DIALOG_TOP, DIALOG_RIGHT, DIALOG_BOTTOM};
    // rosterDeleteBox holds the left edge, the right end and the width. DrawDeleteDialog fills it,
    // so it fits the question only after the box has been drawn.
    const i32* box = stagingArea->rosterDeleteBox;
    return {box[0], DIALOG_TOP, box[0] + box[2] - 1, DIALOG_BOTTOM};
}

static void RestoreUnderDialog()
{
    // Takes in both the question's box and the fixed one, because the buttons stand at fixed
    // places and may lie outside the box of a short question.
    RosterBoxType box = DialogBox();
    BlitBackCopyRect(std::min<i32>(box.left, DIALOG_LEFT), DIALOG_TOP, std::max<i32>(box.right, DIALOG_RIGHT),
                     DIALOG_BOTTOM);
}

static void DrawDialogButton(const RosterBoxType& frame, i32 f, i32 levelOffset, i32 labelFrom, i32 labelX, i32 labelW,
                             i32 text)
{
    DrawGlowFrame(frame.left, frame.top, frame.right, frame.bottom, FadingLevel(f, levelOffset), 1);
    if (f >= labelFrom)
        DrawCentredText(ButtonFont(MouseInBox(frame)), labelX, 245, labelW, 25, GameTextOf(text),
                        (f - labelFrom + 1) / 2, 1);
}

static void DrawDeleteDialog(i32 f)
{
    const char* question = GameTextOf(TEXTSTR_DELETEPLAYER);
    i32 w = PFontStringWidth(stagingArea->font13Lo, question);
    i32* box = stagingArea->rosterDeleteBox;
    // Centres the box on column 320 with 10 pixels on each side of the question: a width of 200
    // gives a left edge of 210, a right end of 430 and 220 across.
    box[0] = 310 - w / 2, box[1] = w / 2 + 330, box[2] = w + 20;
    // The box fades in like a panel, from shade 15 to 8 over frames 0 to 7; the OK button follows
    // at 8, the question at 11 and Cancel at 16.
    DrawStagingPanel(box[0], DIALOG_TOP, box[2], 80, -1, -1, f < 8 ? 15 - f : PANEL_REST_SHADE, 0, 0);
    if (f >= 8)
        DrawDialogButton(deleteOkBox, f, 56, 16, 220, 80, TEXTSTR_OK);
    if (f >= 16)
        DrawDialogButton(deleteCancelBox, f, 120, 26, 340, 80, TEXTSTR_CANCEL);
    if (f >= 11)
        DrawCentredText(stagingArea->font13Lo, box[0] + 10, 210, w, 20, question, f - 10, 0);
}

static void DrawFullDialog(i32 f)
{
    DrawStagingPanel(DIALOG_LEFT, DIALOG_TOP, 300, 80, -1, -1, f < 8 ? 15 - f : PANEL_REST_SHADE, 0, 0);
    if (f >= 8)
        DrawDialogButton(fullOkBox, f, 56, 16, 290, 60, TEXTSTR_OK);
    if (f >= 11)
        DrawCentredText(stagingArea->font13Lo, 180, 210, 280, 20, GameTextOf(TEXTSTR_ROSTERFULL), f - 10, 0);
}

static void RunRosterDialog()
{
    StagingAreaType* area = stagingArea;
    if (!area->dialog)
        return;
    i32 f = area->dialogFrames;
    // A closing box is no longer drawn but still counts frames, which StagingRun_Roster needs to
    // finish it.
    if (area->dialogPhase != DIALOG_CLOSING) {
        if (area->dialog == ROSTER_DIALOG_DELETE)
            DrawDeleteDialog(f);
        else
            DrawFullDialog(f);
        if (area->dialogPhase == DIALOG_OPENING && f > DIALOG_OPEN_AFTER)
            area->dialogPhase = DIALOG_OPEN;
    }
    area->dialogFrames++;
}

void StagingRun_Roster()
{
    StagingAreaType* area = stagingArea;
    // The order matters: hover is set before the panels draw their contents, the area under a
    // closing box is restored before those contents go onto it, and the dialog comes last to lie
    // on top. Typed keys are read after drawing and show from the next frame.
    HoverStagingPanels(mouse.x, mouse.y);
    ScrollBarInput(SCROLL_REPEAT_TICK, mouse.x, mouse.y, LIST_LEFT, LIST_TOP, LIST_RIGHT, LIST_BOTTOM, ROSTER_LIST_ROWS,
                   rosterCount, &area->rosterTop, &area->panels[PANEL_LIST]);
    // The restore is repeated until dialogFrames reaches 2 so that both display buffers lose the
    // box.
    if (area->dialog && area->dialogPhase == DIALOG_CLOSING) {
        RestoreUnderDialog();
        if (area->dialogFrames >= 2)
            area->dialog = 0;
    }
    UpdateStagingPanels();
    RunRosterDialog();
    if (area->editFocus)
        TypeName();
}

static void ClickDialog(i32 x, i32 y)
{
    StagingAreaType* area = stagingArea;
    if (area->dialogPhase != DIALOG_OPEN)
        return;
    if (area->dialog == ROSTER_DIALOG_DELETE && InBox(deleteOkBox, x, y)) {
        CloseStagingDialog();
        // The selection is still the one the question was asked about, because
        // StagingMessage_Roster sends clicks nowhere else while a dialog is up.
        DeleteRosterEntry(area->rosterSelected);
        PlayStagingClick();
    } else if ((area->dialog == ROSTER_DIALOG_DELETE && InBox(deleteCancelBox, x, y)) ||
               (area->dialog == ROSTER_DIALOG_FULL && InBox(fullOkBox, x, y))) {
        CloseStagingDialog();
        PlayStagingClick();
    }
}

// The roster row under the point, or -1.
static i32 RowAt(i32 x, i32 y)
{
    StagingAreaType* area = stagingArea;
    for (i32 r = 0; r < ROSTER_LIST_ROWS && area->rosterTop + r < rosterCount; r++) {
        i32 entry = area->rosterTop + r;
        i32 width = PFontStringWidth(area->font13Lo, roster[entry].name);
        if (x >= ROW_X && x <= ROW_X + width && y > 88 + ROW_HEIGHT * r && y < 107 + ROW_HEIGHT * r)
            return entry;
    }
    return -1;
}

static void ClickRow(i32 entry)
{
    StagingAreaType* area = stagingArea;
    area->editFocus = 0;
    u32 now = HostGetTicks();
    // A second click on the chosen row in time works like Next. The unsigned difference stays
    // right when the tick count wraps around.
    if (entry == area->rosterSelected && now - lastRosterClickTick < ROSTER_DOUBLE_CLICK_MS) {
        PlayStagingClick();
        currentRoster = entry;
        FadeOutTowards(STAGING_CONNECTION);
        return;
    }
    lastRosterClickTick = now;
    // Compared before the selection is overwritten: choosing the same row again must not restart
    // the statistics' typing.
    if (entry != area->rosterSelected)
        area->panels[PANEL_STATS].builtFrame = area->screenFrames;
    area->rosterSelected = entry;
}

static void ClickRosterScreen(i32 x, i32 y)
{
    StagingAreaType* area = stagingArea;
    const i32* add = area->addButton;
    if (add[2] > add[0] && area->editText[0] && InBox({add[0], add[1], add[2], add[3]}, x, y)) {
        PlayStagingClick();
        AddRosterProfile();
    }
    if (!area->editFocus && InBox({FIELD_LEFT, FIELD_TOP, FIELD_RIGHT, FIELD_BOTTOM}, x, y))
        area->editFocus = 1;
    i32 entry = RowAt(x, y);
    if (entry >= 0)
        ClickRow(entry);
}

static void ClickRosterButtons(i32 x, i32 y)
{
    StagingAreaType* area = stagingArea;
    if (HitStagingPanel(PANEL_BACK, x, y)) {
        area->editFocus = 0;
        PlayStagingClick();
        FadeOutTowards(STAGING_NONE);
    } else if (HitStagingPanel(PANEL_NEXT, x, y)) {
        if (!HaveChoice())
            return;
        area->editFocus = 0;
        currentRoster = area->rosterSelected;
        PlayStagingClick();
        FadeOutTowards(STAGING_CONNECTION);
    } else if (HitStagingPanel(PANEL_DELETE, x, y)) {
        // Leaving the field stops TypeName, so no key can add a profile while the question is up.
        area->editFocus = 0;
        if (!HaveChoice())
            return;
        PlayStagingClick();
        OpenStagingDialog(ROSTER_DIALOG_DELETE);
    } else {
        ClickRosterScreen(x, y);
    }
}

i32 StagingMessage_Roster(u32 msg, u32 wParam, u32 lParam)
{
    (void)wParam;
    StagingAreaType* area = stagingArea;
    i32 x = (i32)(lParam & 0xFFFF), y = (i32)(lParam >> 16);
    // While a dialog is up each message ends here, so nothing behind the box reacts.
    if (area->dialog) {
        if (msg == HMSG_LBUTTONDOWN)
            ClickDialog(x, y);
        return 1;
    }
    // The scroll bar goes first; a message it uses must not also land on a row or a button.
    if (ScrollBarInput((i32)msg, x, y, LIST_LEFT, LIST_TOP, LIST_RIGHT, LIST_BOTTOM, ROSTER_LIST_ROWS, rosterCount,
                       &area->rosterTop, &area->panels[PANEL_LIST]))
        return 1;
    if (msg == HMSG_LBUTTONDOWN)
        ClickRosterButtons(x, y);
    return 1;
}
