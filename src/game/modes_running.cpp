/*
 * Runs one frame of a game in play, and notices when the game has ended. Idle_Running takes over
 * the game thread's published state, draws the view, the interface and the overlays, flips the
 * screen, and then handles requests to leave. A dead game thread is the sign of the end: it leads
 * to the debriefing or to GAMEMODE_ENDGAME. Leaving through the options page therefore just posts
 * a quit, and a later frame sees the thread gone.
 */
#include "platform/utils_surface.h"
#include "game/modes_game.h"

#include "frontend/debrief.h"
#include "frontend/menu.h"
#include "frontend/optionpanel.h"
#include "frontend/options.h"
#include "session/event.h"
#include "session/gamemsg.h"
#include "game/gamethread.h"
#include "session/globals.h"
#include "game/handover.h"
#include "session/mode.h"
#include "session/players.h"
#include "game/statusoverlay.h"
#include "host/clock.h"
#include "host/messages.h"
#include "platform/debug.h"
#include "platform/dx_draw.h"
#include "platform/gametext.h"
#include "platform/pfont.h"
#include "platform/textstr.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"
#include "render/engine.h"
#include "render/lscape.h"
#include "ui/chat.h"
#include "ui/console.h"
#include "ui/cursor.h"
#include "ui/input.h"
#include "ui/selection.h"
#include "ui/message.h"
#include "ui/sidebar.h"
#include "world/level.h"
#include "world/sounds.h"

enum : i32 {
    OPTIONS_PAGE_X = 50,
    OPTIONS_PAGE_Y = 100,
    VIEW_AREA_WIDTH = 486,
    VIEW_AREA_HEIGHT = 480,
    WAITING_FRAMES = 2,
    LEAVING_TEXT_Y = 234,
    LEAVING_FRAMES = 2,
};
enum : u32 { QUIT_SETTLE_MS = 100 };

static int OptionsPageOpen()
{
    return menuPage == MENU_OPTIONS;
}

// Adjusts the local result to the way the player quit. Quitting in play counts as neither won nor
// lost, while quitting from the debriefing lets a failure outweigh a completion. The posted quit
// is used up here, so a second call changes nothing until another is posted.
static void ClearQuitterResult()
{
    PlayerType* local = localPlayerRecord;
    if (local && quitPosted == QUIT_IN_PLAY)
        local->failed = local->complete = 0;
    if (local && quitPosted == QUIT_FROM_DEBRIEF && local->failed)
        local->complete = 0;
    quitPosted = QUIT_NONE;
}

static u32 EndFinishedGame()
{
    ClearQuitterResult();
    // A network player who is no longer in the game sees the debriefing first; the other cases go
    // straight to the end of the game.
    if (!IsComputerGame() && !localPlayerRecord->inGame) {
        gameMode = GAMEMODE_DEBRIEF;
        StartDebrief();
    } else {
        gameMode = GAMEMODE_ENDGAME;
        DebugPrintf("_ENDGAME from running 1\n");
    }
    return 1;
}

static void ClearViewArea()
{
    if (viewClearFrames <= 0)
        return;
    viewClearFrames--;
    vbkFillSurfaceAsync(backBuffer, 0, 0, 0, playAreaWidth, screenHeight);
}

// 0 when a game against the computer ended while the view was drawn.
static int DrawLevelView()
{
    // Returns 1 although nothing is drawn, so the rest of the frame still runs.
    if (skipViewOnce) {
        skipViewOnce = 0;
        return 1;
    }
    // Under the options page the level is plotted just while optionsViewFrames lasts; after that
    // the picture already on screen serves.
    if (!OptionsPageOpen() || optionsViewFrames > 0)
        PlotLevelView();
    // The thread can end between the test at the top of Idle_Running and this point. Returning 0
    // abandons the frame before the interface is drawn.
    if (IsComputerGame() && !gameThreadAlive) {
        ClearQuitterResult();
        gameMode = GAMEMODE_ENDGAME;
        DebugPrintf("_ENDGAME from running 2\n");
        return 0;
    }
    if (optionsViewFrames > 0)
        optionsViewFrames--;
    return 1;
}

// In a network game that every other player has left without being
// beaten, the local player may claim victory. The game thread owns the
// players' records: this reads the display copy.
static int OnlyLeaversRemain()
{
    int playing = 0, allEliminated = 1;
    // Suppose the local player is 1, player 2 left unbeaten and player 3 was eliminated: playing
    // is 0 and allEliminated is 0, so the result is 1. Had both been eliminated, or were there no
    // other players, allEliminated would stay 1 and the result would be 0.
    for (i32 i = 1; i < playerCount && i < MAX_PLAYERS; i++) {
        if (i == localPlayer)
            continue;
        if (displayPlayers[i].inGame && !displayPlayers[i].eliminated)
            playing = 1;
        if (!displayPlayers[i].eliminated)
            allEliminated = 0;
    }
    return !playing && !allEliminated;
}

static void OfferVictory()
{
    if (IsComputerGame() || victoryOffered || !OnlyLeaversRemain())
        return;
    // victoryOffered is still unset here, so an offer held back by an open page, a pause or the
    // chat is tried again in a later frame.
    if (OptionsPageOpen() || displayPaused || chatOpen)
        return;
    ReleaseSavePanel();
    ReleaseOptionsBitmap();
    victoryOffered = 1;
    menuFrame = 0;
    menuPage = MENU_OPTIONS;
    selectedOption = OPTION_CLAIMVICTORY;
    // Drops a pending Escape, so that it does not act on the page that has just been opened.
    keyState[VKEY_ESCAPE] = KEY_UP;
}

static void DrawInterface()
{
    ProcessInput();
    DrawMessage();
    if (alliancePanelOpen)
        ShowAlliancePanel();
    if (!IsComputerGame()) {
        if (gframecount <= WAITING_FRAMES)
            ShowNetStatusBox(TEXTSTR_WAITINGFORPLAYERS);
        const PlayerType* local = DisplayLocalPlayer();
        // A leaveFrame of -1 means that no departure is under way.
        if (local && local->leaveFrame != -1)
            ShowNetStatusBox(TEXTSTR_DISCONNECTING);
    }
    if (chatOpen)
        ShowChatBox();
    if (interfaceShown)
        UpdateSidebar();
}

static void DrawOptionsPageOverView()
{
    SetCursorType(&mouse, CURSOR_POINTER);
    // DrawLevelView may plot nothing under the page, so its first frame carries the view picture
    // over between the two buffers. The menuFrame count keeps later frames from repeating the
    // copy.
    if (menuFrame == 0)
        BltOrCopy(backBuffer, frontBuffer, 0, 0, VIEW_AREA_WIDTH, VIEW_AREA_HEIGHT, 0, 0, VIEW_AREA_WIDTH,
                  VIEW_AREA_HEIGHT, 0);
    DrawOptionsPage(OPTIONS_PAGE_X, OPTIONS_PAGE_Y);
    menuFrame++;
}

static void ShowWhetherCursorIsOnMap()
{
    // An x of -1 marks a cursor off the map. Just the move and invalid cursors are exchanged;
    // other types are left alone.
    int onMap = mouseMapPoint.x != -1;
    if (mouse.cursorType == CURSOR_MOVE && !onMap)
        SetCursorType(&mouse, CURSOR_INVALID);
    else if (mouse.cursorType == CURSOR_INVALID && onMap)
        SetCursorType(&mouse, CURSOR_MOVE);
}

static void DrawOverlays()
{
    // In a play-back the cursor and its position belong to the recording, so neither the page, the
    // map test nor the live mouse may change them.
    if (recordMode != RECORD_PLAYBACK) {
        if (OptionsPageOpen())
            DrawOptionsPageOverView();
        else
            ShowWhetherCursorIsOnMap();
    }
    DrawDebugInfo();
    FlushEvents(EVENT_ALL_QUEUES);
    UpdateAmbientSounds();
    if (!displayPaused) {
        if (recordMode != RECORD_PLAYBACK)
            ReadMouse(&mouse);
        AnimCursor(&mouse, 0, oddFrame + 1);
    }
}

// True for a held key as well as a fresh press, which suits modifiers; KeyPressed accepts nothing
// but KEY_PRESSED.
static int KeyDown(u32 key)
{
    return keyState[key] != KEY_UP;
}

static int KeyPressed(u32 key)
{
    return keyState[key] == KEY_PRESSED;
}

static void RunConsoleOnTab()
{
    // In a network game Tab needs Control as well.
    if ((IsComputerGame() || KeyDown(VKEY_CONTROL)) && KeyPressed(VKEY_TAB) && (debugKeys || consoleKey))
        RunConsole2();
}

static void PostQuit()
{
    PostQuitOfKind(QUIT_IN_PLAY);
}

// No page holds the large font in a game: the screen loads it for its
// two frames when it is not loaded.
static void ShowLeavingScreen()
{
    const char* text = gameText[TEXTSTR_DEBRIEF_LOAD2];
    // Remembers whether the font is loaded here, so that a font somebody else holds is not freed
    // at the end. Without a restart the frames stay blank.
    int loaded = restartRequest && !menuLargeFont;
    if (loaded)
        LoadMenuLargeFont();
    for (int i = 0; i < LEAVING_FRAMES; i++) {
        vbkFillSurface(backBuffer, 0, -1, 0, 0, 0);
        if (restartRequest && text && menuLargeFont) {
            // Centres the text: on a screen 640 wide, a string of 200 starts at 220.
            i32 x = (screenWidth - PFontStringWidth(menuLargeFont, text)) / 2;
            PFontPrintfSurface(menuLargeFont, backBuffer, x, LEAVING_TEXT_Y, text, -1);
        }
        FlipScreen();
    }
    if (loaded)
        FreeMenuLargeFont();
}

// The options page asked to restart or leave: every machine stops its
// game thread, and the end of the game follows in a later frame.
static void LeaveMission()
{
    // The quit goes out before the screens are drawn. restartRequest is left set, because
    // Idle_EndGame reads it to choose between a new start and the menu.
    PostQuit();
    HostSleep(QUIT_SETTLE_MS);
    LeaveMenuPage();
    ReleaseOptionsBitmap();
    ShowLeavingScreen();
    menuPage = MENU_MAIN;
}

// Shift with Escape, under debugKeys, leaves the program without passing through the menu. The
// thread's end is awaited so that the end-game handler can run right here, and gameMode is set
// last because that handler writes it too.
static void QuitForDeveloper()
{
    if (!KeyDown(VKEY_SHIFT) || !KeyPressed(VKEY_ESCAPE) || OptionsPageOpen() || modalPanel || !debugKeys)
        return;
    PostQuit();
    WaitForGameThreadEnd();
    ClearQuitterResult();
    Idle_EndGame(1);
    gameMode = GAMEMODE_SHUTDOWN;
}

u32 Idle_Running(u32 entered)
{
    (void)entered;
    frameStartTime = HostGetTicks();
    if (!gameThreadAlive)
        return EndFinishedGame();
    PublishDisplayState();
    ProcessNewDisplayState();
    FollowSelectedUnit();
    HearFromCamera();
    if (framecount > 2)
        RestoreCursor(&mouse, 0, oddFrame + 1);
    ClearViewArea();
    if (clearViewEveryFrame)
        ClearViewWindow(1);
    if (!DrawLevelView())
        return 1;
    OfferVictory();
    DrawInterface();
    // Input handled in DrawInterface can change the mode; the frame is then dropped unflipped.
    if (gameMode != GAMEMODE_RUNNING)
        return 0;
    DrawOverlays();
    PollVoiceMail();
    FlipScreen();
    // Measured after the flip, so the time includes any wait inside it.
    drawTime = HostGetTicks() - frameStartTime;
    RunConsoleOnTab();
    if (restartRequest || quitRequest)
        LeaveMission();
    QuitForDeveloper();
    return 0;
}
