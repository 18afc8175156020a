/*
 * Runs the debriefing page: it fixes the final figures once at the start, draws them frame by
 * frame and leaves when the button is clicked. StartDebrief copies the handed-over statistics into
 * debriefFinalStats and adds what remains of units and money; after that ShowDebriefStats draws
 * from this copy. The frame counter debriefFrame decides when the shading, headings, rows and
 * button label appear and how far the figures have counted up. The mouse handler keeps the pointer
 * position for the blinking label and picks the way out, which differs between computer and
 * network games.
 */
#include "frontend/debrief.h"

#include "frontend/menu.h"
#include "frontend/optionpanel.h"
#include "session/gamemsg.h"
#include "session/campaign.h"
#include "session/gameframe.h"
#include "session/globals.h"
#include "world/units.h"
#include "session/handover.h"
#include "session/loadscreen.h"
#include "session/mode.h"
#include "host/clock.h"
#include "host/messages.h"
#include "platform/cdaudio.h"
#include "platform/debug.h"
#include "platform/dx_draw.h"
#include "platform/dx_sound.h"
#include "platform/gametext.h"
#include "platform/movie.h"
#include "platform/pfont.h"
#include "platform/random.h"
#include "platform/textstr.h"
#include "platform/utils_surface.h"
#include "platform/vbk/vbksurface.h"
#include "staging/roster.h"
#include "ui/cursor.h"
#include "unitinfo/unitinfo.h"

#include <cstdio>
#include <cstring>

enum : i32 {
    // Unit types from this one up are left out of the remaining counts.
    FIRST_NEUTRAL_TYPE = UTYPE_COMCENT,
    SHADE_FRAME = 15,
    HEADING_FRAME = 45,
    // The page's timetable, in draws since its start: shading at 15, side headings or names after
    // 45, row r after 60 + 15 * r, the button label after 165.
    ROW_START_FRAME = 60,
    ROW_FRAMES = 15,
    BUTTON_FRAME = 165,
    BUTTON_LABEL_RIGHT = 620,
    BUTTON_LABEL_TOP = 440,
    BUTTON_BLINK_FRAMES = 20,
    DEBRIEF_SAMPLE = 357,
    HEADING_X = 100,
    HEADING_Y = 40,
    ANALYSE_Y = 80,
    LOCAL_COLUMN_X = 340,
    OTHER_COLUMN_X = 440,
    NET_COLUMN_X = 290,
    NET_TABLE_WIDTH = 320,
    OPTIONS_CLOSE_MS = 250,
    QUIT_SETTLE_MS = 100,
    NET_LEAVE_MS = 2000,
    CLEAR_VIEW_FRAMES = 2,
};

static const char mainMenuLabel[] = "Main Menu";

// Indexed by player number; the tables show players from 1 on.
DebriefStatsType debriefFinalStats[MAX_PLAYERS];
i32 debriefFrame;
HostSurfaceType* debriefBackground;
PFontType* debriefBigFont;
PFontType* debriefSmallFont;
static i32 debriefMouseX, debriefMouseY;

// The order is that of the table's rows. DrawRowLabel adds the same row number to its first text
// number, so moving an entry here puts a figure beside the wrong label.
static i32 DebriefStatsType::*const statFields[] = {
    &DebriefStatsType::unitsLost,      &DebriefStatsType::unitsOrdered,         &DebriefStatsType::unitsRemaining,
    &DebriefStatsType::buildingsLost,  &DebriefStatsType::buildingsConstructed, &DebriefStatsType::buildingsRemaining,
    &DebriefStatsType::cashSpent,      &DebriefStatsType::moneyRemaining,       &DebriefStatsType::cashStolen,
    &DebriefStatsType::unitsDestroyed,
};

i32 DebriefStatField(const DebriefStatsType* stats, i32 k)
{
    // Rows outside the table give 0 instead of reading past it.
    if (k < 0 || k >= (i32)(sizeof(statFields) / sizeof(statFields[0])))
        return 0;
    return stats->*statFields[k];
}

// There is no right-hand limit: everything from the left edge onwards, between top and bottom,
// counts as the button.
int InDebriefButton(i32 x, i32 y)
{
    return x >= DEBRIEF_BUTTON_LEFT && y >= DEBRIEF_BUTTON_TOP && y <= DEBRIEF_BUTTON_BOTTOM;
}

const char* DebriefMovieName(u8 side, i32 mission, int won)
{
    static const struct {
        i32 mission;
        const char* human;
        const char* machine;
    } movies[] = {
        {5, "video\\human1.dat", "video\\qorn1.dat"},
        {10, "video\\human2.dat", "video\\qorn2.dat"},
        {15, "video\\humanend.dat", "video\\qornend.dat"},
    };
    // Only a won mission 5, 10 or 15 has a film; for anything else the result is null and
    // PlaySideMovie plays nothing.
    if (!won)
        return nullptr;
    for (const auto& movie : movies)
        if (movie.mission == mission)
            return side == SIDE_HUMAN ? movie.human : movie.machine;
    return nullptr;
}

i32 NetDebriefColumnX(i32 column, i32 playerCount)
{
    // The width is divided in whole pixels first: with 3 players a column is 106 wide, so column 2
    // starts at 290 + 212 = 502. A count below 1 is taken as 1 to avoid dividing by zero.
    return NET_COLUMN_X + NET_TABLE_WIDTH / (playerCount > 0 ? playerCount : 1) * column;
}

i32 ShownComputerMoney()
{
    return DEBRIEF_MONEY_LOWEST + DEBRIEF_MONEY_STEP * (i32)VisualRandom(DEBRIEF_MONEY_CHOICES - 1);
}

// The game thread may still run under the page: its record is read from
// the display copy.
static int LocalPlayerWon()
{
    const PlayerType* local = DisplayLocalPlayer();
    return local && local->complete && !local->failed;
}

// The players of the network table: networkGame, kept to the records there are.
static i32 NetDebriefPlayers()
{
    i32 count = networkGame;
    // Columns show players from 1 on, so one record fewer than MAX_PLAYERS can be used; this keeps
    // displayPlayers[column + 1] inside its array.
    if (count > MAX_PLAYERS - 1)
        count = MAX_PLAYERS - 1;
    return count > 0 ? count : 1;
}

static void DrawText(PFontType* font, i32 x, i32 y, const char* text)
{
    // A font that did not load leaves its text out, and the page still runs.
    if (font && text)
        PFontPrintfSurface(font, backBuffer, x, y, text, 0);
}

static void DrawGameText(PFontType* font, i32 x, i32 y, i32 number)
{
    DrawText(font, x, y, gameText[number]);
}

i32 StatNumberShown(i32 value, i32 step, i32 steps)
{
    if (steps <= 0)
        return value;
    if (step > steps)
        step = steps;
    // For a value of 250, step 3 of 10 shows 75, and from step 10 on the full 250. The product is
    // taken in 64 bits because a large sum of money times the step could overflow 32.
    return (i32)((i64)value * step / steps);
}

void DrawStatNumber(i32 x, i32 y, i32 value, i32 step, i32 steps)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%d", StatNumberShown(value, step, steps));
    DrawText(debriefSmallFont, x, y, text);
}

// Fills the back buffer, then the front buffer, with black.
static void BlackenBuffers()
{
    vbkFillSurface(backBuffer, 0, -1, 0, 0, 0);
    HostWaitForVerticalBlank();
    vbkFillSurface(frontBuffer, 0, -1, 0, 0, 0);
    HostWaitForVerticalBlank();
}

static void CopyBackground()
{
    if (debriefBackground)
        vbkBltSurface(backBuffer, debriefBackground, 0, 0);
    else
        vbkFillSurface(backBuffer, 0, -1, 0, 0, 0);
}

static void ShadeBackground(i32 top, i32 bottom)
{
    // Shades the stored picture, not the back buffer, and on one frame only, so later copies carry
    // the band with them. It must run before CopyBackground for the band to show on that same
    // frame.
    if (debriefFrame == SHADE_FRAME && debriefBackground)
        ShadeSurfaceRect(debriefBackground, 0, 0, top, 639, bottom);
}

static void DrawHeading()
{
    DrawGameText(debriefBigFont, HEADING_X, HEADING_Y, TEXTSTR_DEBRIEF_HEADING);
    DrawGameText(debriefSmallFont, HEADING_X, ANALYSE_Y, TEXTSTR_DEBRIEF_ANALYSE);
}

// The label blinks while the pointer is on the button.
static void DrawMainMenuLabel()
{
    if (debriefFrame <= BUTTON_FRAME || !debriefBigFont)
        return;
    // With the pointer on the button the label shows while framecount mod 20 is 0 to 9 and is
    // hidden for 10 to 19.
    if (InDebriefButton(debriefMouseX, debriefMouseY) && framecount % BUTTON_BLINK_FRAMES >= BUTTON_BLINK_FRAMES / 2)
        return;
    i32 x = BUTTON_LABEL_RIGHT - PFontStringWidth(debriefBigFont, mainMenuLabel);
    DrawText(debriefBigFont, x, BUTTON_LABEL_TOP, mainMenuLabel);
}

static i32 RowStart(i32 row)
{
    return ROW_START_FRAME + ROW_FRAMES * row;
}

static void DrawRowLabel(i32 row, i32 x, i32 y)
{
    DrawGameText(debriefSmallFont, x, y, TEXTSTR_DEBRIEF_UCASUALTIES + row);
}

static void DrawPlayerStat(i32 player, i32 row, i32 x, i32 y)
{
    // The row's age in frames is the counting step, so a figure climbs from its row's first frame
    // and stands still after DEBRIEF_COUNT_STEPS.
    DrawStatNumber(x, y, DebriefStatField(&debriefFinalStats[player], row), debriefFrame - RowStart(row),
                   DEBRIEF_COUNT_STEPS);
}

static void PlayRowSound()
{
    // Sounds on each multiple of 15 from 15 to 165, which takes in the start frame of each row in
    // that span. Only the single-player page calls this.
    if (debriefFrame >= SHADE_FRAME && debriefFrame <= BUTTON_FRAME && debriefFrame % ROW_FRAMES == 0)
        PlaySoundEffect(DEBRIEF_SAMPLE, 0, 100, SOUND_UNPLACED, SOUND_UNPLACED, 0);
}

static void DrawOutcome()
{
    if (debriefFrame <= SHADE_FRAME)
        return;
    DrawGameText(debriefSmallFont, 110, 125, TEXTSTR_DEBRIEF_PRIMARY);
    // Bit 3 makes the result blink, 8 frames off and 8 on: hidden for frames 16 to 23, shown for
    // 24 to 31.
    if (debriefFrame & 8)
        DrawGameText(debriefSmallFont, LOCAL_COLUMN_X, 125,
                     LocalPlayerWon() ? TEXTSTR_DEBRIEF_SUCCESS : TEXTSTR_DEBRIEF_FAIL);
}

static void DrawSideHeadings()
{
    if (debriefFrame <= HEADING_FRAME)
        return;
    int human = localPlayerRecord && localPlayerRecord->hardwareType == SIDE_HUMAN;
    DrawGameText(debriefSmallFont, LOCAL_COLUMN_X, 179, human ? TEXTSTR_NET_HUMAN : TEXTSTR_NET_QORN);
    DrawGameText(debriefSmallFont, OTHER_COLUMN_X, 179, human ? TEXTSTR_NET_QORN : TEXTSTR_NET_HUMAN);
}

static void ShowSinglePlayerStats()
{
    ShadeBackground(110, 382);
    CopyBackground();
    DrawHeading();
    DrawOutcome();
    DrawSideHeadings();
    // Rows appear one by one as their start frames pass. The left column is player 1 and the right
    // one player 2, under the local side's heading and the other side's.
    for (i32 row = 0; row < DEBRIEF_ROWS && debriefFrame > RowStart(row); row++) {
        i32 y = 201 + 22 * row;
        DrawRowLabel(row, 110, y);
        DrawPlayerStat(1, row, LOCAL_COLUMN_X, y);
        DrawPlayerStat(2, row, OTHER_COLUMN_X, y);
    }
    PlayRowSound();
}

// The column of the last player who won without surrendering, or -1.
static i32 WinnerColumn(i32 count)
{
    i32 column = -1;
    for (i32 p = 1; p <= count; p++)
        if (displayPlayers[p].complete && !displayPlayers[p].failed && !displayPlayers[p].eliminated)
            column = p - 1;
    return column;
}

// A network game's thread runs on under the page: its players are read
// from the display copy.
static int LocalPlayerOutcomeKnown()
{
    const PlayerType* local = DisplayLocalPlayer();
    return local && (local->complete || local->eliminated || local->lost);
}

static void DrawNetColumn(i32 column, i32 count)
{
    i32 x = NetDebriefColumnX(column, count);
    const PlayerType* player = &displayPlayers[column + 1];
    if (debriefFrame > HEADING_FRAME && debriefSmallFont) {
        // Names are centred on the column's x, and neighbours alternate between two heights so
        // that wide names do not run into each other.
        i32 y = column % 2 == 0 ? 131 : 143;
        DrawText(debriefSmallFont, x - PFontStringWidth(debriefSmallFont, player->fullName) / 2, y, player->fullName);
    }
    for (i32 row = 0; row < DEBRIEF_ROWS && debriefFrame > RowStart(row); row++)
        DrawPlayerStat(column + 1, row, x, 177 + 22 * row);
}

// Draws over what the back buffer already holds; ShowDebriefStats puts the shaded background there
// first.
void ShowNetDebriefStats()
{
    i32 count = NetDebriefPlayers();
    DrawHeading();
    i32 winner = WinnerColumn(count);
    // The winner's column blinks, missing for 4 frames in 16, once the local player's outcome is
    // known; until then it stays steady.
    int winnerShown = debriefFrame % 16 < 12 || !LocalPlayerOutcomeKnown();
    for (i32 row = 0; row < DEBRIEF_ROWS && debriefFrame > RowStart(row); row++)
        DrawRowLabel(row, HEADING_X, 177 + 22 * row);
    for (i32 column = 0; column < count; column++)
        if (column != winner || winnerShown)
            DrawNetColumn(column, count);
}

void ShowDebriefStats()
{
    if (networkGame > 0) {
        ShadeBackground(120, 358);
        CopyBackground();
        ShowNetDebriefStats();
    } else {
        ShowSinglePlayerStats();
    }
    DrawMainMenuLabel();
    // Raised last, so that everything drawn in one call sees the same frame number.
    debriefFrame++;
}

static void CloseInGameOptions()
{
    // The save panel is released whatever page is open; the rest applies only while the options
    // page is up.
    if (savePanel || savePanelOpen)
        ReleaseSavePanel();
    if (menuPage != MENU_OPTIONS)
        return;
    mouse.tooltipWidth = 0;
    LeaveMenuPage();
    menuPage = MENU_MAIN;
    viewClearFrames = CLEAR_VIEW_FRAMES;
    modalPanel = 0;
    HostSleep(OPTIONS_CLOSE_MS);
}

static void PlaySideMovie()
{
    if (networkGame > 0 || !localPlayerRecord)
        return;
    const char* name = DebriefMovieName(localPlayerRecord->hardwareType, gameSave.currLevel, LocalPlayerWon());
    if (name)
        PlaySmackFile(name);
}

static void LoadDebriefPictures()
{
    // A missing local record gets the human picture. A picture that fails to load is replaced by
    // black in CopyBackground.
    int human = !localPlayerRecord || localPlayerRecord->hardwareType == SIDE_HUMAN;
    debriefBackground = LoadPicture(human ? "qdata\\humanDebriefBack.bmp" : "qdata\\QORNDebriefBack.bmp");
    debriefBigFont = LoadPFont("qdata\\16x20.pfo");
    debriefSmallFont = LoadPFont("qdata\\8x12.pfo");
}

// The figures come from the display copies of the statistics, the players
// and the units: the game thread may still run while the page starts.
static void TakeHandedOverStats()
{
    std::memcpy(debriefFinalStats, displayDebriefStats, sizeof(debriefFinalStats));
}

static void CountRemainingUnits()
{
    // Must follow TakeHandedOverStats, whose copy of the whole array would overwrite these fields.
    for (i32 p = 0; p < MAX_PLAYERS; p++) {
        debriefFinalStats[p].unitsRemaining = debriefFinalStats[p].buildingsRemaining = 0;
        debriefFinalStats[p].moneyRemaining = displayPlayers[p].resources;
    }
    for (i32 i = 0; i < displayUnitCount; i++) {
        const UnitType* unit = &displayUnits[i];
        // The owner test also keeps the index into debriefFinalStats within the array.
        if (unit->type >= FIRST_NEUTRAL_TYPE || unit->owner >= MAX_PLAYERS || (unit->flags & UNIT_DESTROYED))
            continue;
        if (unitInfo[unit->type].category == CATEGORY_BUILDING)
            debriefFinalStats[unit->owner].buildingsRemaining++;
        else
            debriefFinalStats[unit->owner].unitsRemaining++;
    }
    // Replaces the real money of player 2 with a random figure. It is drawn once here, not while
    // drawing, so it stays the same from frame to frame.
    if (IsComputerGame())
        debriefFinalStats[2].moneyRemaining = ShownComputerMoney();
}

static void AddGameToRoster()
{
    // The roster takes only network games whose outcome for the local player is settled. The
    // second test also covers a missing local record, which is read below.
    if (IsComputerGame() || !LocalPlayerOutcomeKnown())
        return;
    const DebriefStatsType* stats = &debriefFinalStats[localPlayer];
    const PlayerType* local = DisplayLocalPlayer();
    UpdateRosterStats(local->complete, local->eliminated, stats->unitsDestroyed, stats->unitsLost, stats->cashStolen,
                      stats->cashSpent, local->framesPlayed);
}

void StartDebrief()
{
    if (!IsComputerGame()) {
        PostGameMessage(KRMSG_SYSTEM, SYSMSG_FINISHED, (u32)localPlayer);
        CloseInGameOptions();
    }
    StopCDaudio();
    debriefFrame = 0;
    RestoreCursor(&mouse, 0, oddFrame + 1);
    // With oddFrame 0 the two calls pass 1 and 2, with oddFrame 1 they pass 2 and 1.
    RestoreCursor(&mouse, 1, 2 - oddFrame);
    SetCursorType(&mouse, 0);
    PlaySideMovie();
    LoadDebriefPictures();
    // The order matters from here: copy the statistics, complete them with the remaining counts,
    // then hand the local player's figures to the roster.
    TakeHandedOverStats();
    CountRemainingUnits();
    AddGameToRoster();
}

static void ReleaseDebriefPictures()
{
    if (debriefBackground)
        releaseSurface(debriefBackground);
    FreePFont(debriefBigFont);
    FreePFont(debriefSmallFont);
    // Cleared pointers make CopyBackground and the text drawing fall back to their empty cases
    // instead of using freed pictures.
    debriefBackground = nullptr;
    debriefBigFont = debriefSmallFont = nullptr;
}

void EndDebrief()
{
    StopCDaudio();
    // Copies and flips twice so that both screen buffers hold the plain background without
    // figures. This must come before the pictures are released, or CopyBackground would paint
    // black.
    for (int i = 0; i < 2; i++) {
        CopyBackground();
        FlipScreen();
    }
    ReleaseDebriefPictures();
    ReadMouse(&mouse);
    viewClearFrames = CLEAR_VIEW_FRAMES;
}

// A won mission keeps its complete flag, so that the end of the game
// moves the campaign on; any other outcome leaves it cleared. The record
// belongs to the game thread: the running mode settles it once the thread
// has stopped. Nothing holds the game thread at a modal panel now.
static void LeaveComputerGame()
{
    EndDebrief();
    // The quit request is set before the mode returns to running, so the running mode finds it
    // there and finishes the game.
    quitRequest = 1;
    gameMode = GAMEMODE_RUNNING;
    modalPanel = 0;
    PostDebriefQuit();
    HostSleep(QUIT_SETTLE_MS);
    BlackenBuffers();
}

static void LeaveNetworkGame()
{
    // The run flag goes down before the markers are posted and the page's pictures released.
    gameThreadRunning = 0;
    PostFrameMarker();
    PostFrameMarker();
    EndDebrief();
    // A network game goes straight to the end-game mode, without the return to the running mode
    // that a computer game makes.
    gameMode = GAMEMODE_ENDGAME;
    DebugPrintf("_ENDGAME from debriefmousehandler\n");
    restartRequest = 0;
    BlackenBuffers();
    HostSleep(NET_LEAVE_MS);
}

int debriefmousehandler(u32 message, u32 wParam, i32 lParam)
{
    (void)wParam;
    // Each half is read as a signed 16-bit number, so 0xFFFF is -1, a point just outside the left
    // edge, not 65535. The position is stored for each message, not only clicks, because the
    // label's blinking depends on it.
    debriefMouseX = (i16)(lParam & 0xFFFF);
    debriefMouseY = (i16)((u32)lParam >> 16);
    if (message != HMSG_LBUTTONDOWN || !InDebriefButton(debriefMouseX, debriefMouseY))
        return 1;
    if (IsComputerGame())
        LeaveComputerGame();
    else
        LeaveNetworkGame();
    return 1;
}
