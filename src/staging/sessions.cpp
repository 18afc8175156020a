/*
 * Runs the screen that lists network sessions and lets the player host or join one. Searches
 * gather their results in a temporary copy, filled by SessionEnumCallback, which replaces
 * sessionList when it differs. A modem searches by dialling when asked, while other providers
 * search once on the first running frame and are then refreshed every so many frames. Clicks,
 * double clicks and Enter lead to HostSession or JoinChosenSession, which both go through
 * EnterSession to the lobby. Fading out stops the background search.
 */
#include "staging/sessions.h"

#include "session/dx_play.h"
#include "session/players.h"
#include "platform/appwindow.h"
#include "host/clock.h"
#include "host/messages.h"
#include "platform/debug.h"
#include "platform/gametext.h"
#include "platform/mem.h"
#include "platform/pfont.h"
#include "platform/textformat.h"
#include "platform/textstr.h"
#include "staging/canvas.h"
#include "staging/connection.h"
#include "staging/drawkit.h"
#include "staging/panels.h"
#include "staging/scrollbar.h"
#include "staging/session.h"
#include "staging/stagingdata.h"
#include "staging/textentry.h"
#include "ui/cursor.h"
#include "ui/keys.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

u32 lastSessionClickTick;
// Frames counted since the last background refresh; StagingRun_Sessions resets it.
i32 sessionRefreshFrames;

// The first four values are the scroll bar's rectangle. Drawing and clicking both place row r at
// ROW_Y + ROW_HEIGHT * r and must stay in step.
enum : i32 { LIST_LEFT = 430, LIST_TOP = 104, LIST_RIGHT = 447, LIST_BOTTOM = 346, ROW_Y = 94, ROW_HEIGHT = 20 };
enum : i32 { BUTTON_AGE = 16, BUILT_FADE_FRAMES = 40, ESCAPE_PRESSED = 1 };
// The top bit of an HRESULT marks a failure.
enum : u32 { FAILURE_BIT = 0x80000000u };

static int IsModem()
{
    return ChosenKindIs(DPLAY_KIND_MODEM);
}

// ---- The list ----

static SessionListCopyType* NewListCopy()
{
    SessionListCopyType* copy = (SessionListCopyType*)AllocMem(sizeof(SessionListCopyType), "ListCopy", __FILE__,
                                                               __LINE__);
    if (!copy) {
        DebugPrintf("NewListCopy: Out of memory (%d bytes)\n", (int)sizeof(SessionListCopyType));
        return nullptr;
    }
    // The unused entries must be zero, because SameAsList compares the whole array.
    std::memset(copy, 0, sizeof *copy);
    return copy;
}

// Just the application is set, so sessions of this program are found whatever their name or
// version. CheckSessionVersion turns away unequal ones at joining.
static HostNetSessionDescType SearchDesc()
{
    HostNetSessionDescType desc = {};
    desc.application = appGuid;
    return desc;
}

// Compares raw bytes, including unused entries and any padding. This works because the list, the
// copy and each new entry are zeroed before they are filled.
static int SameAsList(const SessionListCopyType* copy)
{
    return copy->count == sessionCount && std::memcmp(copy->entries, sessionList, sizeof sessionList) == 0;
}

static void TakeListCopy(const SessionListCopyType* copy)
{
    std::memcpy(sessionList, copy->entries, sizeof sessionList);
    sessionCount = copy->count;
}

// Returning 1 asks for the next session and 0 ends the enumeration. It stops on the timeout call,
// on a missing copy, which StopSessionRefresh may pass, and when the copy is full.
int SessionEnumCallback(const HostNetSessionDescType* session, u32* timeoutMs, u32 flags, void* context)
{
    (void)timeoutMs;
    SessionListCopyType* copy = (SessionListCopyType*)context;
    if ((flags & HNET_ENUM_TIMEDOUT) || !session || !copy)
        return 0;
    // Sessions closed to new players are skipped, but the search goes on.
    if (session->flags & HNET_SESSION_JOINDISABLED)
        return 1;
    if (copy->count >= SESSION_LIST_SIZE)
        return 0;
    DebugPrintf("Found session '%s'...\n", session->name);
    SessionEntryType* entry = &copy->entries[copy->count++];
    std::memset(entry, 0, sizeof *entry);
    CopyString(entry->name, session->name, sizeof entry->name);
    entry->guid = session->instance;
    entry->players = session->currentPlayers;
    entry->maxPlayers = session->maxPlayers;
    // The host's exeCrc, as CreateNewSession stored it.
    entry->user1 = session->user[0];
    entry->version = session->user[1];
    return 1;
}

void FormatSessionRow(char* out, u32 size, i32 index)
{
    const SessionEntryType* entry = &sessionList[index];
    // The version's high byte is the major number and its low byte the minor, in decimal with two
    // digits: 0x100 gives v1.00 and 0x10A gives v1.10.
    std::snprintf(out, size, "%s [%u / %u] (v%u.%02u)", entry->name, entry->players, entry->maxPlayers,
                  entry->version >> 8 & 0xFF, entry->version & 0xFF);
}

// The copy travels as the callback's context. HNET_ENUM_RETURNSTATUS lets the call report
// HNETERR_CONNECTING, which the search loops wait on.
static u32 EnumerateInto(SessionListCopyType* copy, u32 timeoutMs, u32 flags)
{
    if (!directPlay)
        return HNETERR_NOINTERFACE;
    HostNetSessionDescType desc = SearchDesc();
    return HostNetEnumSessions(directPlay, &desc, timeoutMs, SessionEnumCallback, copy,
                               flags | HNET_ENUM_AVAILABLE | HNET_ENUM_RETURNSTATUS);
}

static u32 SearchForSessions(SessionListCopyType* copy)
{
    ShowSessionBox(GameTextOf(TEXTSTR_LOOKINGFORSESSIONS));
    u32 start = HostGetTicks();
    u32 result;
    // Asks at least once, then again as long as the connection is still being made and the limit
    // has not passed.
    do
        result = EnumerateInto(copy, 0, 0);
    while (result == HNETERR_CONNECTING && HostGetTicks() - start < SESSION_SEARCH_LIMIT_MS);
    return result;
}

// ---- The dial ----

static u8 dialCloseKept;

// One window message during the dial; 1 when it was a close or the quit,
// which end the dial and are passed on after it.
static int PumpDialMessage()
{
    HostMessageType message;
    if (!HostPeekMessage(&message))
        return 0;
    // A message taken as an accelerator must not be dispatched a second time.
    if (mainWindow && HostTranslateAccelerator(mainWindow, accelerators, acceleratorCount, &message))
        return 0;
    if (message.message == HMSG_CLOSE || message.message == HMSG_QUIT) {
        dialCloseKept = message.message == HMSG_CLOSE ? 1 : 2;
        return 1;
    }
    HostTranslateMessage(&message);
    HostDispatchMessage(&message);
    return 0;
}

// Posts the kept message again once the dial is over, so the window is not closed while the dial
// loop is still running.
static void PassKeptClose()
{
    if (dialCloseKept == 1)
        HostPostMessage(mainWindow, HMSG_CLOSE, 0, 0);
    else if (dialCloseKept == 2)
        HostPostQuitMessage(0);
    dialCloseKept = 0;
}

static void DrawCentredLine(const char* text, i32 y)
{
    PFontType* font = stagingArea->font9Hi;
    // 320 is the middle of the message box: 170 + 300 / 2.
    DrawClippedText(font, 320 - PFontStringWidth(font, text) / 2, y, text, STAGING_TEXT_SIZE);
}

static void ShowCountdown(const char* dialling, u32 seconds)
{
    char count[16];
    std::snprintf(count, sizeof count, "%u", seconds);
    for (int buffer = 0; buffer < 2; buffer++) {
        DrawStagingPanel(SESSION_BOX_LEFT, SESSION_BOX_TOP, SESSION_BOX_WIDTH, SESSION_BOX_HEIGHT, -1, -1,
                         PANEL_REST_SHADE, 0, 0);
        DrawCentredLine(dialling, 210);
        DrawCentredLine(count, 230);
        DrawCentredLine("<ESCAPE> to cancel", 255);
        FlipStagingScreen();
    }
}

static int EscapeTaken()
{
    if (keyState[VKEY_ESCAPE] != ESCAPE_PRESSED)
        return 0;
    // Marks the key as up so that the same press is not taken again after the dial.
    keyState[VKEY_ESCAPE] = KEY_UP;
    return 1;
}

// Asks again at each step until a session turns up, the result is no longer "connecting", the
// player cancels or the limit passes. Each step handles at most one window message, so the window
// still responds, if slowly.
static u32 DialForSessions(SessionListCopyType* copy)
{
    char dialling[STAGING_TEXT_SIZE];
    FormatGameText(dialling, sizeof dialling, GameTextOf(TEXTSTR_DIALING), "s", stagingArea->phoneNumber);
    ShowSessionBox(dialling);
    u32 result = HNETERR_CONNECTING;
    u32 start = HostGetTicks();
    // No countdown reaches this value, so the first pass draws it.
    u32 shown = ~0u;
    while (result == HNETERR_CONNECTING && HostGetTicks() - start < SESSION_DIAL_LIMIT_MS && copy->count == 0) {
        WaitTicks(SESSION_DIAL_STEP_MS);
        if (PumpDialMessage() || EscapeTaken()) {
            result = HNETERR_USERCANCEL;
            break;
        }
        result = EnumerateInto(copy, 3000, 0);
        u32 elapsed = HostGetTicks() - start;
        // Rounds up to whole seconds: 4001 ms left shows 5, 4000 shows 4, and 0 appears once the
        // time is up. The signed 64-bit difference keeps a late pass from wrapping to a huge
        // number.
        u32 seconds = (std::max<i64>(0, (i64)SESSION_DIAL_LIMIT_MS - elapsed) + 999) / 1000;
        // Drawing flips the screen twice, so it is done just when the number changes.
        if (seconds != shown) {
            ShowCountdown(dialling, seconds);
            shown = seconds;
        }
    }
    DebugPrintf("Modem session enumeration returned with '%s'\n", GetDPlayErrorText(result));
    return result;
}

// Blocks until the search or dial ends, and returns 1 when the list was replaced. An unchanged
// list keeps its scroll position and selection.
int BuildSessionList()
{
    SessionListCopyType* copy = NewListCopy();
    if (!copy)
        return 0;
    u32 result = IsModem() ? DialForSessions(copy) : SearchForSessions(copy);
    // The box is removed and a kept close passed on before the result is looked at, so both also
    // happen after an error.
    RemoveSessionBox();
    PassKeptClose();
    // Running out of time while still connecting is not an error; whatever was found is used.
    if ((result & FAILURE_BIT) && result != HNETERR_CONNECTING) {
        DebugPrintf("BuildSessionList: Error '%s'\n", GetDPlayErrorText(result));
        FreeMem(copy);
        return 0;
    }
    int changed = !SameAsList(copy);
    if (changed) {
        TakeListCopy(copy);
        stagingArea->sessionScroll = 0;
        stagingArea->selectedSession = sessionCount ? 0 : -1;
    }
    FreeMem(copy);
    return changed;
}

int RefreshSessionList()
{
    StagingAreaType* area = stagingArea;
    SessionListCopyType* copy = NewListCopy();
    if (!copy)
        return 0;
    // Set before the call, so StopSessionRefresh will stop the search whatever this call returns.
    area->sessionEnumAsync = 1;
    u32 result = EnumerateInto(copy, 1000, HNET_ENUM_ASYNC);
    int changed = !((result & FAILURE_BIT) && result != HNETERR_CONNECTING) && !SameAsList(copy);
    if (changed) {
        TakeListCopy(copy);
        // A shorter list may end above the old position. The outer bound at 0 covers lists with
        // fewer sessions than rows.
        area->sessionScroll = std::max(std::min(area->sessionScroll, sessionCount - SESSION_LIST_ROWS), 0);
        // The selection is a row number and stays as it is while that row exists; otherwise it
        // goes to the first row, or to -1 for an empty list.
        if (area->selectedSession >= sessionCount)
            area->selectedSession = sessionCount ? 0 : -1;
    }
    FreeMem(copy);
    return changed;
}

void StopSessionRefresh()
{
    StagingAreaType* area = stagingArea;
    // Fading out calls this on each frame; the flag lets the first call alone do the work.
    if (!area->sessionEnumAsync)
        return;
    SessionListCopyType* copy = NewListCopy();
    // The call is made to end the search, and what it finds is thrown away. It goes ahead without
    // a copy too.
    EnumerateInto(copy, 1000, HNET_ENUM_STOPASYNC);
    if (copy)
        FreeMem(copy);
    area->sessionEnumAsync = 0;
}

// ---- Panels ----

void SessionsPanel_Title(i32 age)
{
    DrawCentredText(stagingArea->font17Red, 50, 0, 280, 40, GameTextOf(TEXTSTR_GAMESESSIONS), age / 2, 0);
}

void SessionsPanel_List(i32 age)
{
    StagingAreaType* area = stagingArea;
    const StagingPanelType* panel = &area->panels[SESSIONS_PANEL_LIST];
    // A held part is drawn at full level 255; -1 leaves it in the frame's colours.
    DrawScrollBar(LIST_LEFT, LIST_TOP, LIST_RIGHT, LIST_BOTTOM, FlashLevel(age), age < 32, SESSION_LIST_ROWS,
                  sessionCount, area->sessionScroll, panel->upHeld ? 255 : -1, panel->downHeld ? 255 : -1,
                  panel->thumbHeld ? 255 : -1);
    DrawPanelBevel(4, 90, 424, 350, -1, 0);
    for (i32 r = 0; r < SESSION_LIST_ROWS && area->sessionScroll + r < sessionCount; r++) {
        i32 index = area->sessionScroll + r;
        char row[STAGING_TEXT_SIZE];
        FormatSessionRow(row, sizeof row, index);
        PFontType* font = index == area->selectedSession ? area->font13Hi : area->font13Lo;
        DrawClippedText(font, 8, ROW_Y + ROW_HEIGHT * r, row, STAGING_TEXT_SIZE);
    }
}

void SessionsPanel_Create(i32 age)
{
    StagingAreaType* area = stagingArea;
    if (area->editFocus) {
        DrawGlowFrame(8, 390, 304, 408, 255, 0);
        DrawClippedText(area->font13Hi, 12, 391, area->editText, STAGING_TEXT_SIZE);
        DrawTextCaret(area->font13Hi, 12, 391, area->editText);
    } else {
        DrawGlowFrame(8, 390, 304, 408, FlashLevel(age), 1);
        DrawClippedText(area->font13Lo, 12, 391, area->editText, STAGING_TEXT_SIZE);
    }
    // The button comes later than the name field. Its text starts from (16 - 15) / 2 = 0 at the
    // first age that gets here.
    if (age < BUTTON_AGE)
        return;
    DrawGlowFrame(8, 414, 95, 434, FadingLevel(age, 120), 1);
    // Lights up under the same condition on the name that a click needs.
    int lit = InRect(mouse.x, mouse.y, 8, 414, 95, 433) && area->editText[0] && !area->dialog;
    DrawCentredText(ButtonFont(lit), 8, 414, 87, 20, GameTextOf(TEXTSTR_CREATE), (age - 15) / 2, 1);
}

void SessionsPanel_Join(i32 age)
{
    // Without a selection the button stays unlit, matching the click handler, which ignores it
    // then.
    int lit = ButtonLit(SESSIONS_PANEL_JOIN) && stagingArea->selectedSession >= 0;
    DrawCentredText(ButtonFont(lit), 500, 380, 140, 40, GameTextOf(TEXTSTR_BUTTON_JOIN), age / 2, 1);
}

void SessionsPanel_Back(i32 age)
{
    DrawCentredText(ButtonFont(ButtonLit(SESSIONS_PANEL_BACK)), 490, 444, 110, 32, GameTextOf(TEXTSTR_BACK), age / 2,
                    1);
}

void SessionsPanel_MainMenu(i32 age)
{
    DrawCentredText(ButtonFont(ButtonLit(SESSIONS_PANEL_MAINMENU)), 460, 0, 140, 40, GameTextOf(TEXTSTR_MAINMENU),
                    age / 2, 1);
}

void SessionsPanel_Dial(i32 age)
{
    int lit = ButtonLit(SESSIONS_PANEL_DIAL) && stagingArea->phoneNumber[0];
    DrawCentredText(ButtonFont(lit), 500, 80, 140, 40, GameTextOf(TEXTSTR_DIAL), age / 2, 1);
}

// ---- Entering and fading ----

void StagingEnter_Sessions()
{
    StagingAreaType* area = stagingArea;
    area->refreshBack = 1;
    ResetBackCopy();
    AddStagingPanel(SESSIONS_PANEL_TITLE, 3, 50, 0, 300, 48, 8, 3, 1, SessionsPanel_Title, 1);
    AddStagingPanel(SESSIONS_PANEL_LIST, 6, 0, 80, 460, 280, 4, 9, 0, SessionsPanel_List, 1);
    AddStagingPanel(SESSIONS_PANEL_CREATE, 9, 0, 380, 320, 68, 4, 3, 0, SessionsPanel_Create, 1);
    AddStagingPanel(SESSIONS_PANEL_JOIN, 12, 480, 380, 160, 40, 6, 1, 0, SessionsPanel_Join, 1);
    AddStagingPanel(SESSIONS_PANEL_BACK, 15, 470, 440, 130, 40, 2, 7, 0, SessionsPanel_Back, 1);
    AddStagingPanel(SESSIONS_PANEL_MAINMENU, 18, 450, 0, 180, 40, 8, 3, 0, SessionsPanel_MainMenu, 1);
    // Added last and for a modem alone, so for other providers its index lies beyond panelCount;
    // HitPanel relies on that.
    if (IsModem())
        AddStagingPanel(SESSIONS_PANEL_DIAL, 21, 480, 80, 160, 40, 6, 7, 0, SessionsPanel_Dial, 1);
    area->editText[0] = 0;
    area->editText2[0] = 0;
    area->sessionScroll = 0;
    area->selectedSession = -1;
    // A modem waits for the Dial button; other providers search as soon as the screen runs.
    area->sessionListPending = !IsModem();
    area->sessionEnumAsync = 0;
    area->editFocus = 0;
    area->dialog = 0;
    // Needed by SameAsList, which compares unused entries as well.
    std::memset(sessionList, 0, sizeof sessionList);
    sessionCount = 0;
    ResetPlayers();
    ClearKeyBuffer();
}

void StagingExit_Sessions()
{
}

i32 StagingFadeIn_Sessions()
{
    UpdateStagingPanels();
    stagingArea->phaseFrames++;
    // Besides the panels being at rest, the list panel must have been built for 40 frames before
    // the screen starts to run.
    return PanelsAtShade(0, stagingArea->panelCount - 1, PANEL_REST_SHADE) &&
           stagingArea->phaseFrames - stagingArea->panels[SESSIONS_PANEL_LIST].builtFrame >= BUILT_FADE_FRAMES;
}

i32 StagingFadeOut_Sessions()
{
    // The background search must not outlive the screen that shows its results.
    StopSessionRefresh();
    stagingArea->dialog = 0;
    UpdateStagingPanels();
    stagingArea->phaseFrames++;
    return PanelsAtShade(0, stagingArea->panelCount - 1, PANEL_GONE_SHADE);
}

// ---- Hosting and joining ----

static const char* LocalPlayerName()
{
    i32 entry = stagingArea->rosterSelected;
    return entry >= 0 && entry < rosterCount ? roster[entry].name : "";
}

// With the session open: the local player in it, then on to the lobby.
static void EnterSession()
{
    StagingAreaType* area = stagingArea;
    // Without a player the session is of no use, so it is closed and the screen stays where it is.
    if (!AddPlayerToSession(LocalPlayerName())) {
        CloseSession();
        return;
    }
    area->localPlayerId = dplayLocalId;
    // The lobby starts with no slot taken and none assigned to the local player.
    area->localSlot = -1;
    area->lobbyPlayerCount = 0;
    std::memset(area->lobbySlots, 0, sizeof area->lobbySlots);
    FadeOutTowards(STAGING_LOBBY);
}

// The callers make sure that the name is not empty. CreateNewSession shows its own failure
// message, so nothing is left to do here when it fails.
static void HostSession()
{
    if (CreateNewSession(SESSION_MAX_PLAYERS, stagingArea->editText))
        EnterSession();
}

static void JoinChosenSession()
{
    // The version is checked first, so a session of another program file is refused before any
    // connection is tried.
    if (CheckSessionVersion() && JoinSession())
        EnterSession();
}

static void TypeSessionName()
{
    StagingAreaType* area = stagingArea;
    // Takes one key a frame.
    char c = PopKey();
    TakeBackspace(area->editText, c);
    // Enter hosts the session just as the Create button does, but not with an empty name.
    if (EnterPressed(c) && area->editText[0]) {
        PlayStagingClick();
        // The focus goes before the blocking call, so later frames do not type into the name.
        area->editFocus = 0;
        HostSession();
        return;
    }
    AppendTyped(area->editText, c, area->font13Hi, SESSION_NAME_WIDTH);
}

static i32 ScrollSessions(i32 msg, i32 x, i32 y)
{
    StagingAreaType* area = stagingArea;
    return ScrollBarInput(msg, x, y, LIST_LEFT, LIST_TOP, LIST_RIGHT, LIST_BOTTOM, SESSION_LIST_ROWS, sessionCount,
                          &area->sessionScroll, &area->panels[SESSIONS_PANEL_LIST]);
}

void StagingRun_Sessions()
{
    StagingAreaType* area = stagingArea;
    HoverStagingPanels(mouse.x, mouse.y);
    UpdateStagingPanels();
    // A held arrow gets no new mouse messages, so its repeat is driven from here once a frame.
    ScrollSessions(SCROLL_REPEAT_TICK, mouse.x, mouse.y);
    // The blocking search waits for the first running frame, when the panels have faded in. The
    // background refresh starts straight after it.
    if (area->sessionListPending) {
        BuildSessionList();
        area->sessionListPending = 0;
        RefreshSessionList();
        sessionRefreshFrames = 0;
    }
    // A modem is left out because its sessions are looked for by dialling.
    if (!IsModem() && ++sessionRefreshFrames >= SESSION_REFRESH_FRAMES) {
        sessionRefreshFrames = 0;
        RefreshSessionList();
    }
    if (area->editFocus)
        TypeSessionName();
}

// ---- Window messages ----

static void ClickSessionRow(i32 index)
{
    StagingAreaType* area = stagingArea;
    u32 now = HostGetTicks();
    u32 since = now - lastSessionClickTick;
    lastSessionClickTick = now;
    // A double click needs the row to be selected already. A quick click on a different row
    // therefore just selects that one.
    if (index == area->selectedSession && since < STAGING_DOUBLE_CLICK_MS) {
        area->editFocus = 0;
        PlayStagingClick();
        JoinChosenSession();
    } else if (index != area->selectedSession) {
        area->selectedSession = index;
    }
}

static void ClickSessionRows(i32 x, i32 y)
{
    StagingAreaType* area = stagingArea;
    // The row on screen plus the scroll position gives the session: with sessionScroll 3, a click
    // at y 140 falls in row 2, which starts at 94 + 20 * 2 = 134, and picks session 5.
    for (i32 r = 0; r < SESSION_LIST_ROWS && area->sessionScroll + r < sessionCount; r++)
        if (InRect(x, y, 8, ROW_Y + ROW_HEIGHT * r, 423, ROW_Y + ROW_HEIGHT * r + 19)) {
            ClickSessionRow(area->sessionScroll + r);
            return;
        }
}

// The count is checked first because a panel such as Dial may not have been added.
static int HitPanel(i32 panel, i32 x, i32 y)
{
    return panel < stagingArea->panelCount && HitStagingPanel(panel, x, y);
}

// The first area that matches takes the click. Leaving, joining and hosting drop the name field's
// focus first, so typing ends with them.
static void ClickSessionScreen(i32 x, i32 y)
{
    StagingAreaType* area = stagingArea;
    if (HitPanel(SESSIONS_PANEL_BACK, x, y)) {
        area->editFocus = 0;
        PlayStagingClick();
        FadeOutTowards(STAGING_CONNECTION);
    } else if (HitPanel(SESSIONS_PANEL_JOIN, x, y) && area->selectedSession >= 0) {
        area->editFocus = 0;
        PlayStagingClick();
        JoinChosenSession();
    } else if (HitPanel(SESSIONS_PANEL_MAINMENU, x, y)) {
        area->editFocus = 0;
        PlayStagingClick();
        FadeOutTowards(STAGING_NONE);
    } else if (IsModem() && HitPanel(SESSIONS_PANEL_DIAL, x, y) && area->phoneNumber[0]) {
        // For a modem this dials and blocks until the call ends.
        BuildSessionList();
    } else if (InRect(x, y, 8, 390, 304, 408) && !area->editFocus) {
        area->editFocus = 1;
    } else if (InRect(x, y, 8, 414, 95, 434) && area->editText[0]) {
        PlayStagingClick();
        area->editFocus = 0;
        HostSession();
    } else {
        ClickSessionRows(x, y);
    }
}

i32 StagingMessage_Sessions(u32 msg, u32 wParam, u32 lParam)
{
    (void)wParam;
    // The low 16 bits of lParam hold x and the high 16 bits y.
    i32 x = (i32)(lParam & 0xFFFF), y = (i32)(lParam >> 16);
    // An open dialog swallows the message before the scroll bar sees it. While a part of the bar
    // is held, its messages do not reach the buttons or rows.
    if (stagingArea->dialog || ScrollSessions((i32)msg, x, y))
        return 1;
    if (msg == HMSG_LBUTTONDOWN)
        ClickSessionScreen(x, y);
    return 1;
}
