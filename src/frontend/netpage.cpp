/*
 * Runs the network game page, from choosing a provider to starting the game with the other
 * players. A host goes through the player count and the map list, a joining player through the
 * session list, and both end in the waiting state. Click handlers change networkPageState; the
 * next DrawNetworkPage then runs the new state's enter function before drawing it. The states
 * share one set of rows, one chosen row and one sliding button in page, which the enter functions
 * refill. A failed network call goes back to the main page, and leaving without starting a game
 * restarts DirectPlay.
 */
#include "frontend/netpage.h"

#include "frontend/menu.h"
#include "frontend/netstart.h"
#include "session/dx_play.h"
#include "session/globals.h"
#include "session/loadscreen.h"
#include "session/maplist.h"
#include "session/mode.h"
#include "platform/appwindow.h"
#include "host/clock.h"
#include "host/messages.h"
#include "host/process.h"
#include "host/net.h"
#include "platform/debug.h"
#include "platform/dx_draw.h"
#include "platform/gametext.h"
#include "platform/pfont.h"
#include "platform/textstr.h"
#include "platform/utils_surface.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"
#include "platform/textformat.h"
#include "platform/trig.h"
#include "unitinfo/sides.h"
#include "render/qmt3d.h"
#include "render/raster/pelvane.h"
#include "render/renddevs.h"
#include "ui/keys.h"
#include "render/panelobj.h"
#include "ui/panelslide.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

enum : i32 {
    CAROUSEL_COPIES = 3,
    SPIN_STEP = 10,
    SCALE_START = 10,
    SCALE_TARGET = 256,
    VIEW_LEFT = 141,
    VIEW_TOP = 8,
    VIEW_RIGHT = 630,
    VIEW_BOTTOM = 471,
    BUTTON_WIDTH = 135,
    BUTTON_HEIGHT = 64,
    BUTTON_PICTURE_TOP = 464,
    BUTTON_UP = 408,
    // DrawButton cuts pictures off at y 472, so a button at 471 still shows one row and one at 472
    // shows none.
    BUTTON_HIDDEN_HOST = 471,
    BUTTON_HIDDEN_JOIN = 472,
    HOST_LEFT = 231,
    JOIN_LEFT = 416,
    BOX_SHADE = 10,
    MARK_SHADE = 25,
    ROW_LIMIT = 32,
    ENUM_PLAYERS_FRAMES = 16,
    WAIT_FRAME_MS = 10,
    KEY_BACKSPACE = '\b',
};

i32 networkPageState;
char netPlayerName[NET_NAME_SIZE];
char netShortName[NET_NAME_SIZE];
u8 netSide;
char defaultSessionName[NET_NAME_SIZE];
char netEditText[NET_NAME_SIZE];
i32 netEditing;
static char netStartMessage[NET_START_MESSAGE_SIZE];

// What the page keeps between frames.
static struct {
    QmtObjectType* computer;
    double angle;
    i32 spin[CAROUSEL_COPIES];
    i32 scale, scaleTarget;
    i32 enteredState; // -1: the state is entered on the next frame
    i32 rowCount;
    // Pointers to names held elsewhere: in the service or session list, or in mapRows. Those must
    // outlive the state that shows them.
    const char* rows[ROW_LIMIT];
    char mapRows[ROW_LIMIT][MAP_TITLE_SIZE + 8];
    i32 rowMap[ROW_LIMIT]; // the map of each row of the map list
    i32 chosenRow;         // -1 for none
    i32 widest;
    i32 button, buttonTarget;
    i32 shown;
} page;

// Falls back to fixed names when the system gives none. The player names get the same
// NET_NAME_CHARS limit as typed ones, while the session name may fill its buffer.
void InitNetworkNames()
{
    char name[NET_NAME_SIZE];
    if (!HostGetLoginName(name, sizeof(name)))
        CopyString(name, "Player", sizeof(name));
    CopyString(netPlayerName, name, NET_NAME_CHARS + 1);
    CopyString(netShortName, name, NET_NAME_CHARS + 1);
    if (!HostGetMachineName(name, sizeof(name)))
        CopyString(name, "Kestrune", sizeof(name));
    CopyString(defaultSessionName, name, sizeof(defaultSessionName));
}

// Carousel ---------------------------------------------------------------

static void StartCarousel()
{
    // Looked up once and kept for all later frames, so the menu's objects must stay loaded while
    // the page is drawn.
    page.computer = menuObjects ? qmtFindObject("computer") : nullptr;
    page.angle = 0.0;
    page.spin[0] = 720, page.spin[1] = 1200, page.spin[2] = 240;
    page.scale = SCALE_START, page.scaleTarget = SCALE_TARGET;
}

static void DrawCarousel()
{
    // Closes an eighth of the gap each frame: 10 becomes 40, then 67. Whole-number division stops
    // the growth at 249, where the gap of 7 gives a step of 0.
    page.scale += (page.scaleTarget - page.scale) / 8;
    for (i32& spin : page.spin) {
        spin += SPIN_STEP;
        if (spin > FULL_TURN)
            spin -= FULL_TURN;
    }
    // A step of 2.5 degrees in radians, so the ring turns once in 144 frames; the copies stand 120
    // degrees apart on it.
    page.angle += 0.0436332325;
    DrawMenuBackdrop();
    resetFaceQueue(VIEW_LEFT, VIEW_TOP, VIEW_RIGHT, VIEW_BOTTOM);
    for (i32 i = 0; i < CAROUSEL_COPIES; i++) {
        double phase = page.angle + 2.0943952 * i;
        PlotObject(page.computer, (i32)(500 * std::sin(phase) + 400), (i32)(1000 * std::cos(phase) - 4000),
                   (i32)(-150 * std::cos(phase)), 0, 0, page.spin[i], (i32)(100 * std::cos(phase) + 200), 0, 0,
                   page.scale, page.scale, page.scale, nullptr, 0);
    }
    // The queued copies are rendered here, before the page draws its title and boxes, so those
    // come out on top.
    RenderToDevice();
}

// Drawing helpers ----------------------------------------------------------

static void Text(i32 x, i32 y, const char* text)
{
    DrawMenuText(menuSmallFont, x, y, text);
}

static void GameText(i32 x, i32 y, i32 number)
{
    Text(x, y, gameText[number]);
}

static void Shade(i32 level, i32 left, i32 top, i32 right, i32 bottom)
{
    ShadeSurfaceRect(backBuffer, level, left, top, right, bottom);
}

// The field being typed, with a blinking star.
static void EditedText(i32 x, i32 y)
{
    // Two bytes more than the name size leave room for the star after the longest text.
    char shown[NET_NAME_SIZE + 2];
    std::snprintf(shown, sizeof(shown), (menuFrame & 8) ? "%s*" : "%s", netEditText);
    Text(x, y, shown);
}

static void StartEditing()
{
    // Keys from before the edit are dropped; a Return still marked as down would end it on its
    // first frame.
    ClearKeyStates();
    ClearKeyBuffer();
    netEditText[0] = 0;
    netEditing = 1;
}

// One typed character a frame; backspace removes one, Return ends.
static void TakeTypedKey(int (*accepts)(char c, size_t length))
{
    if (!netEditing)
        return;
    if (keyState[VKEY_RETURN]) {
        netEditing = 0;
        return;
    }
    // A zero means no character to add. The length test keeps room for the terminator whatever the
    // accepting function allows.
    char c = PopKey();
    size_t length = std::strlen(netEditText);
    if (c == KEY_BACKSPACE && length > 0)
        netEditText[length - 1] = 0;
    else if (c && accepts(c, length) && length + 1 < sizeof(netEditText))
        netEditText[length] = c, netEditText[length + 1] = 0;
}

static int AcceptsNameKey(char c, size_t length)
{
    return c >= 32 && c <= 122 && length < NET_NAME_CHARS;
}

static int AcceptsDigit(char c, size_t length)
{
    return c >= '0' && c <= '9' && length < NET_LIMIT_DIGITS;
}

// Moves a quarter of the way, but at least one pixel, so that the target is reached exactly: 408
// towards 471 goes to 423 first, and the last pixels go one by one.
static i32 SlideStep(i32 from, i32 to)
{
    i32 step = (to - from) / 4;
    if (step == 0 && from != to)
        step = to > from ? 1 : -1;
    return from + step;
}

// The height is cut so that nothing is drawn below y 472: at y 440 only the top 32 of the 64 rows
// appear.
static void DrawButton(i32 pictureLeft, i32 x, i32 y)
{
    i32 height = 472 - y < BUTTON_HEIGHT ? 472 - y : BUTTON_HEIGHT;
    if (!mainButtonsSurface || height <= 0)
        return;
    BltRectKeyed(mainButtonsSurface, backBuffer, pictureLeft, BUTTON_PICTURE_TOP, pictureLeft + BUTTON_WIDTH,
                 BUTTON_PICTURE_TOP + height, x, y, x + BUTTON_WIDTH, y + height, 1);
}

static void DrawNextButton()
{
    DrawButton(274, JOIN_LEFT, BUTTON_UP);
}

// Leaving for the main page drops the session through the page's exit.
static void LeaveForMainPage()
{
    // LeaveMenuPage sets the page to none, so the main page has to be chosen after it.
    LeaveMenuPage();
    menuFrame = 0;
    menuPage = MENU_MAIN;
}

// DirectPlay's own dialogs may show: the screen is handed to the system
// while the call runs, and the menu picture comes back afterwards.
static void ShowScreenForDialogs()
{
    vbkBltSurface(frontBuffer, backBuffer, 0, 0);
    if (directDraw)
        HostFlipToGDISurface(directDraw);
}

static void RestoreMenuPicture()
{
    if (!mainMenuSurface)
        return;
    vbkBltSurface(backBuffer, mainMenuSurface, 0, 0);
    vbkBltSurface(frontBuffer, mainMenuSurface, 0, 0);
}

// Turns "Anna" into "AnnaH" or "AnnaQ". A name that already fills the buffer is left as it is.
static void AppendSideLetter()
{
    size_t length = std::strlen(netShortName);
    if (length + 1 < sizeof(netShortName))
        netShortName[length] = netSide == SIDE_HUMAN ? 'H' : 'Q', netShortName[length + 1] = 0;
}

// The edges are outside: a row at 100 takes y 101 to 111.
static int InRow(i32 x, i32 y, i32 left, i32 right, i32 rowTop)
{
    return left < x && x < right && rowTop < y && y < rowTop + 12;
}

// Provider list -------------------------------------------------------------

static i32 ProtocolTop()
{
    return 160 - 8 * page.rowCount;
}

static void EnterProtocol()
{
    page.rowCount = 0;
    // The first service is preselected unless the list has a TCP/IP one; of several, the last
    // wins.
    page.chosenRow = 0;
    for (DPlayServiceType* s = dplayServices; s && page.rowCount < ROW_LIMIT; s = s->next) {
        if (s->isTcpip)
            page.chosenRow = page.rowCount;
        page.rows[page.rowCount++] = s->name;
    }
    // Position and target are set together, so the buttons stand still in this state.
    page.button = page.buttonTarget = BUTTON_UP;
    netEditing = 0;
}

static void DrawProtocol()
{
    i32 top = ProtocolTop(), n = page.rowCount;
    Shade(BOX_SHADE, 171, top - 20, 610, top + 15 + 18 * n);
    for (i32 k = 0; k < n; k++) {
        if (k == page.chosenRow)
            Shade(MARK_SHADE, 181, top + 18 * k - 3, 600, top + 18 * k + 12);
        Text(220, top + 18 * k, page.rows[k]);
    }
    i32 y = top + 18 * n;
    Shade(BOX_SHADE, 171, y + 30, 610, y + 120);
    GameText(220, y + 50, TEXTSTR_NET_NAME);
    // An empty name is the signal to start typing. ClickProtocol clears the name to ask for a new
    // one.
    if (!netPlayerName[0] && !netEditing)
        StartEditing();
    TakeTypedKey(AcceptsNameKey);
    if (netEditing) {
        // The name follows the typing frame by frame. The dash stands in for empty text, so that
        // ending the edit with nothing typed does not open it again at once.
        CopyString(netPlayerName, netEditText[0] ? netEditText : "-", sizeof(netPlayerName));
        EditedText(390, y + 50);
    } else {
        Text(390, y + 50, netPlayerName);
    }
    GameText(220, y + 80, TEXTSTR_NET_HARDWARE);
    if (netSide == SIDE_HUMAN)
        Shade(MARK_SHADE, 380, y + 77, 455, y + 94);
    else
        Shade(MARK_SHADE, 480, y + 77, 550, y + 94);
    GameText(390, y + 80, TEXTSTR_NET_HUMAN);
    GameText(490, y + 80, TEXTSTR_NET_QORN);
    DrawButton(0, HOST_LEFT, page.button);
    DrawButton(137, JOIN_LEFT, page.button);
}

static void HostChosen()
{
    // Rows were filled in the order of the service list, so the row number serves as the service's
    // index.
    if (!SelectDPlayService(page.chosenRow)) {
        LeaveForMainPage();
        return;
    }
    networkPageState = NETPAGE_START;
}

static void JoinChosen()
{
    if (!SelectDPlayService(page.chosenRow)) {
        LeaveForMainPage();
        return;
    }
    ShowScreenForDialogs();
    // The sessions must be listed before the state changes, since EnterJoin builds its rows from
    // dplaySessions.
    if (!EnumDPlaySessions()) {
        LeaveForMainPage();
        return;
    }
    RestoreMenuPicture();
    networkPageState = NETPAGE_JOIN;
}

static void ClickProtocol(i32 x, i32 y)
{
    i32 top = ProtocolTop(), bottom = top + 18 * page.rowCount;
    // The clickable width is taken as 8 pixels a character, not measured: a six-letter name
    // reaches from x 221 to 267.
    for (i32 k = 0; k < page.rowCount; k++)
        if (InRow(x, y, 220, 220 + 8 * (i32)std::strlen(page.rows[k]), top + 18 * k))
            page.chosenRow = k;
    // Clearing both makes the next DrawProtocol start a fresh edit.
    if (390 < x && bottom + 50 < y && y < bottom + 70)
        netPlayerName[0] = 0, netEditing = 0;
    if (bottom + 80 < y && y < bottom + 100) {
        if (380 < x && x < 455)
            netSide = SIDE_HUMAN;
        else if (480 < x && x < 550)
            netSide = SIDE_MACHINE;
    }
    if (BUTTON_UP < y && y < 472) {
        if (HOST_LEFT < x && x < HOST_LEFT + BUTTON_WIDTH)
            HostChosen();
        else if (JOIN_LEFT < x && x < JOIN_LEFT + BUTTON_WIDTH)
            JoinChosen();
    }
}

// Players and unit limit ------------------------------------------------------

static void EnterStart()
{
    // On this page networkGame is the number of players; hosting starts from two.
    networkGame = 2;
    unitLimit = NET_DEFAULT_UNIT_LIMIT;
    page.chosenRow = -1;
    // The button still stands at 408 from the provider list, so the host button slides away while
    // the next button, drawn at a fixed height, stays.
    page.buttonTarget = BUTTON_HIDDEN_HOST;
    netEditing = 0;
}

static void DrawStart()
{
    Shade(BOX_SHADE, 200, 140, 590, 215);
    GameText(220, 160, TEXTSTR_NET_PLAYERS);
    for (i32 c = NET_PLAYERS_MIN; c <= NET_PLAYERS_MAX; c++) {
        if (c == networkGame)
            Shade(MARK_SHADE, 64 * c + 252, 156, 64 * c + 302, 172);
        char count[4];
        std::snprintf(count, sizeof(count), "%d", c);
        Text(64 * c + 273, 160, count);
    }
    GameText(220, 190, TEXTSTR_NETWORK4);
    // A limit of -1 asks for typing, as the empty name does on the provider list. During the edit
    // the number is read anew each frame, and empty text counts as 0.
    if (unitLimit == -1 && !netEditing)
        StartEditing();
    TakeTypedKey(AcceptsDigit);
    if (netEditing) {
        unitLimit = std::atoi(netEditText);
        EditedText(390, 190);
    } else {
        char limit[12];
        std::snprintf(limit, sizeof(limit), "%d", unitLimit);
        Text(390, 190, limit);
    }
    DrawButton(0, HOST_LEFT, page.button);
    DrawNextButton();
}

static void ClickStart(i32 x, i32 y)
{
    // Must match the boxes in DrawStart: the one for 2 players spans x 380 to 430.
    for (i32 c = NET_PLAYERS_MIN; c <= NET_PLAYERS_MAX; c++)
        if (64 * c + 252 < x && x < 64 * c + 302 && 156 < y && y < 172)
            networkGame = c;
    if (380 < x && x < 620 && 190 < y && y < 206)
        unitLimit = -1, netEditing = 0;
    if (JOIN_LEFT < x && x < JOIN_LEFT + BUTTON_WIDTH && BUTTON_UP < y && y < 472)
        networkPageState = NETPAGE_MAPS;
}

// Map list -------------------------------------------------------------------

static i32 MapsTop()
{
    return 240 - 8 * page.rowCount;
}

// Finds the widest row, which sets the right edge of the list's box; without the small font it
// stays 0.
static void MeasureRows()
{
    page.widest = 0;
    for (i32 k = 0; k < page.rowCount; k++)
        if (menuSmallFont) {
            i32 width = PFontStringWidth(menuSmallFont, page.rows[k]);
            page.widest = width > page.widest ? width : page.widest;
        }
}

static void EnterMaps()
{
    page.rowCount = 0;
    i32 index = 0;
    // The index also counts files that are skipped, because networkMapTitles and NetworkMapFile go
    // by the position in the full list.
    for (FileListType* file = networkMapFiles; file && page.rowCount < ROW_LIMIT; file = file->next, index++) {
        const char* name = file->name;
        // The length test comes first so that characters 1 and 3 can be read.
        if (std::strlen(name) < 4 || !std::isdigit((u8)name[1]) || !std::isdigit((u8)name[3]))
            continue;
        // Maps whose first digit is below the player count are left out: with 3 players a 2 is
        // skipped and a 4 is listed.
        if (name[1] - '0' < networkGame)
            continue;
        const char* title = index < MAP_TITLE_SLOTS ? networkMapTitles[index] : name;
        std::snprintf(page.mapRows[page.rowCount], sizeof(page.mapRows[0]), "%.40s (%d)", title, name[3] - '0');
        page.rows[page.rowCount] = page.mapRows[page.rowCount];
        page.rowMap[page.rowCount++] = index;
    }
    MeasureRows();
    // The next button starts raised and slides out of sight, since here a click on a map goes on.
    page.button = BUTTON_UP, page.buttonTarget = BUTTON_HIDDEN_JOIN;
    page.chosenRow = -1;
}

static void DrawRowList(i32 left, i32 top, i32 boxLeft, i32 boxTop, i32 boxRightMargin, int blinkChosen)
{
    Shade(BOX_SHADE, boxLeft, boxTop, page.widest + boxRightMargin, top + 5 + 16 * page.rowCount);
    // A blinking row is left out for 8 of every 16 frames.
    for (i32 k = 0; k < page.rowCount; k++)
        if (!(blinkChosen && k == page.chosenRow && (menuFrame & 8)))
            Text(left, top + 16 * k, page.rows[k]);
}

static void DrawMaps()
{
    i32 top = MapsTop();
    DrawRowList(290, top, 270, top - 10, 310, 1);
    DrawButton(137, JOIN_LEFT, page.button);
}

// Rows are 16 pixels apart, but the hit area ends 12 below a row's top; in the gap between rows
// the answer is -1.
static i32 RowUnder(i32 x, i32 y, i32 left, i32 top)
{
    for (i32 k = 0; k < page.rowCount; k++)
        if (x > left && top + 16 * k < y && y < top + 16 * k + 12)
            return k;
    return -1;
}

static FileListType* NetworkMapFile(i32 index)
{
    FileListType* file = networkMapFiles;
    for (; file && index > 0; index--)
        file = file->next;
    return file;
}

static void HostMap(i32 row)
{
    // The row number counts listed maps only, so rowMap leads back to the file.
    FileListType* file = NetworkMapFile(page.rowMap[row]);
    if (!file)
        return;
    FormatNetworkMapName(campaignMapName, sizeof(campaignMapName), file->name);
    DebugPrintf("Looking for network map '%s'...\n", campaignMapName);
    // Six table rows for each player count, from 30 on: the third listed map (row 2) for 3 players
    // gives 6 + 30 + 2 = 38. It counts the shown row, not the file's index.
    missionIndex = (networkGame - 2) * 6 + 30 + row;
    ShowScreenForDialogs();
    // The letter has to be on the short name before the session is created with it.
    AppendSideLetter();
    if (!NewDPlaySession(networkGame, defaultSessionName, netPlayerName, netShortName)) {
        LeaveForMainPage();
        return;
    }
    RestoreMenuPicture();
    networkPageState = NETPAGE_WAIT;
}

// Session list ---------------------------------------------------------------

static i32 JoinTop()
{
    return 245 - 8 * page.rowCount;
}

static DPlaySessionType* SessionAt(i32 index)
{
    DPlaySessionType* session = dplaySessions;
    for (; session && index > 0; index--)
        session = session->next;
    return session;
}

// Keeps the order of dplaySessions, so that a row number is also the index SessionAt and
// JoinDPlaySession take.
static void EnterJoin()
{
    page.rowCount = 0;
    for (DPlaySessionType* s = dplaySessions; s && page.rowCount < ROW_LIMIT; s = s->next)
        page.rows[page.rowCount++] = s->name;
    MeasureRows();
    page.chosenRow = 0;
}

static void DrawJoin()
{
    i32 top = JoinTop();
    DrawRowList(220, top, 200, top - 20, 240, 0);
    if (page.chosenRow >= 0 && page.chosenRow < page.rowCount)
        Shade(MARK_SHADE, 210, top + 16 * page.chosenRow - 3, page.widest + 230, top + 16 * page.chosenRow + 12);
}

static void JoinSession(i32 row)
{
    DPlaySessionType* session = SessionAt(row);
    if (!session)
        return;
    // Tested before joining, as the session's size becomes networkGame and with it the number of
    // players waited for.
    if (!IsPlayableSessionSize(session->maxPlayers)) {
        DebugPrintf("JoinSession: Session '%s' is for %u players\n", session->name, session->maxPlayers);
        LeaveForMainPage();
        return;
    }
    // An empty map name marks this machine as a joining one; StartNetworkPageGame tells host from
    // guest by it.
    campaignMapName[0] = 0;
    ShowScreenForDialogs();
    AppendSideLetter();
    if (!JoinDPlaySession(row, netPlayerName, netShortName)) {
        LeaveForMainPage();
        return;
    }
    RestoreMenuPicture();
    networkGame = (i32)session->maxPlayers;
    networkPageState = NETPAGE_WAIT;
}

// Waiting for the players ----------------------------------------------------

static void EnterWait()
{
    // Counts this player until the first look at the player list.
    page.shown = 1;
    ShowLoadingBar(0);
}

static void DrawWait()
{
    HostSleep(WAIT_FRAME_MS);
    // The player list is renewed on one frame in 16, while the page is redrawn on each.
    if (menuFrame % ENUM_PLAYERS_FRAMES == 0) {
        EnumDPlayPlayers();
        page.shown = dplayPlayerCount;
    }
    // At least 1, because the loading bar divides by it: 2 of 4 players show as 50.
    i32 count = networkGame > 0 ? networkGame : 1;
    Shade(BOX_SHADE, 260, 180, 500, 15 * count + 300);
    ShowLoadingBar(page.shown * 100 / count);
    char line[128];
    if (const char* format = gameText[TEXTSTR_NET_WAITING]) {
        FormatGameText(line, sizeof(line), format, "dd", (i32)page.shown, (i32)networkGame);
        Text(280, 200, line);
    }
    DPlayPlayerType* node = dplayPlayers;
    // One line for each expected player; places not yet taken show dots.
    for (i32 k = 1; k <= count; k++) {
        std::snprintf(line, sizeof(line), "%d.", k);
        Text(290, 265 + 15 * k, line);
        Text(335, 265 + 15 * k, node ? node->longName : "...........................");
        node = node ? node->next : nullptr;
    }
    // Starts once the list holds exactly the expected number. A failed start gives up the session
    // and returns to the main page.
    if (dplayPlayerCount == networkGame && !StartNetworkPageGame())
        LeaveForMainPage();
}

// Polls until a usable start message arrives, the time runs out or Escape is pressed, and blocks
// the menu meanwhile. The limit and map name are changed only on success.
int WaitForNetStartMessage()
{
    u32 start = HostGetTicks();
    // The unsigned difference stays right when the tick counter wraps around.
    while (HostGetTicks() - start < NET_START_WAIT_MS) {
        DebugPrintf("Looking for mission notification message...\n");
        std::memset(netStartMessage, 0, sizeof(netStartMessage));
        u32 size = ReceiveDPlayMessage(-1, netStartMessage, sizeof(netStartMessage));
        // A reported size above the buffer's is cut, so that the reader is not sent past its end.
        if (size > sizeof(netStartMessage))
            size = sizeof(netStartMessage);
        i32 limit = 0;
        char map[CAMPAIGN_MAP_NAME_SIZE];
        if (size && ReadNetStartMessage((const u8*)netStartMessage, size, &limit, map, sizeof(map))) {
            // A map this machine lacks does not end the wait; a later message may still be
            // accepted.
            if (IsOwnNetworkMap(map)) {
                unitLimit = limit;
                CopyString(campaignMapName, map, sizeof(campaignMapName));
                return 1;
            }
            DebugPrintf("WaitForNetStartMessage: This machine has no map '%s'\n", map);
        }
        // Window messages are handled inside the loop, so that Escape can show up in keyState
        // while the menu's own frames stand still.
        PumpMessage();
        if (keyState[VKEY_ESCAPE]) {
            DebugPrintf("WaitForNetStartMessage: Given up\n");
            return 0;
        }
        HostSleep(NET_START_POLL_MS);
    }
    DebugPrintf("WaitForNetStartMessage: No start message within %d ms\n", (int)NET_START_WAIT_MS);
    return 0;
}

// Returns 0 without sending when the message could not be formatted.
static int SendNetStartMessage()
{
    u32 size = FormatNetStartMessage(netStartMessage, sizeof(netStartMessage), unitLimit, campaignMapName);
    return size && BroadcastMessage(-1, netStartMessage, size);
}

// The host sends the limit and map, a guest waits for them. The players are set up after that
// exchange, and a failure leaves the menu mode unchanged for the caller to deal with.
int StartNetworkPageGame()
{
    int host = campaignMapName[0] != 0;
    if (host ? !SendNetStartMessage() : !WaitForNetStartMessage())
        return 0;
    if (!SetupNetPagePlayers())
        return 0;
    ShowLoadingBar(-1);
    // Must be set before LeaveMenuPage: ExitNetworkPage looks at it and would otherwise restart
    // DirectPlay, dropping the session the game needs.
    menuNextMode = GAMEMODE_BEGINGAME;
    LeaveMenuPage();
    return 1;
}

// The page -------------------------------------------------------------------

static const struct {
    // The table is indexed by networkPageState, so its rows keep the order provider, start, maps,
    // join, wait. Enter runs once on a change of state, draw on each frame.
    void (*enter)();
    void (*draw)();
} states[] = {
    {EnterProtocol, DrawProtocol}, {EnterStart, DrawStart}, {EnterMaps, DrawMaps},
    {EnterJoin, DrawJoin},         {EnterWait, DrawWait},
};

static void StartPage()
{
    // The DirectPlay object is made on the first visit and reused if it is still there.
    if (!directPlay)
        directPlay = HostNetCreate();
    LoadMenuSmallFont();
    LoadMenuLargeFont();
    LoadMenuBitmapFont();
    StartCarousel();
    menuButtonFrame = 0;
    netEditing = 0;
    // Matches no state, so the first frame always runs an enter function.
    page.enteredState = -1;
}

// In the same order as the states table, for both are indexed by networkPageState.
static const i32 titles[] = {TEXTSTR_NETPROTOCOLTITLE, TEXTSTR_NETSTARTTITLE, TEXTSTR_NETLOADTITLE,
                             TEXTSTR_NETJOINTITLE, TEXTSTR_NETWAITTITLE};

void DrawNetworkPage()
{
    if (menuFrame == 0)
        StartPage();
    // Both tables are indexed without a further check, so a value outside them falls back to the
    // provider list.
    if (networkPageState < NETPAGE_PROTOCOL || networkPageState > NETPAGE_WAIT)
        networkPageState = NETPAGE_PROTOCOL;
    DrawCarousel();
    // Recorded before the enter function is called, which therefore runs once per change of state.
    if (page.enteredState != networkPageState) {
        page.enteredState = networkPageState;
        states[networkPageState].enter();
    }
    page.button = SlideStep(page.button, page.buttonTarget);
    DrawPageTitle(gameText[titles[networkPageState]]);
    states[networkPageState].draw();
}

int ClickNetworkPage(u32 message, u32 wParam, i32 lParam)
{
    (void)wParam;
    i32 x = (i16)(lParam & 0xFFFF), y = (i16)((u32)lParam >> 16);
    if (message == HMSG_MOUSEMOVE) {
        // In the map and session lists the row under the pointer is the chosen one; off the rows
        // it becomes -1 and a click does nothing.
        if (networkPageState == NETPAGE_MAPS)
            page.chosenRow = RowUnder(x, y, 290, MapsTop());
        else if (networkPageState == NETPAGE_JOIN)
            page.chosenRow = RowUnder(x, y, 220, JoinTop());
        return 1;
    }
    // Between a change of state and the next frame the rows still belong to the old state, so
    // clicks are ignored until the new one is entered.
    if (message != HMSG_LBUTTONDOWN || page.enteredState != networkPageState)
        return 1;
    switch (networkPageState) {
    case NETPAGE_PROTOCOL:
        ClickProtocol(x, y);
        break;
    case NETPAGE_START:
        ClickStart(x, y);
        break;
    case NETPAGE_MAPS:
        if (page.chosenRow >= 0)
            HostMap(page.chosenRow);
        break;
    case NETPAGE_JOIN:
        if (page.chosenRow >= 0)
            JoinSession(page.chosenRow);
        break;
    default:
        break;
    }
    return 1;
}

void ExitNetworkPage()
{
    // Drops any session when the page is left for something other than a game; a starting game
    // keeps its connection.
    if (menuNextMode != GAMEMODE_BEGINGAME)
        RestartDPlay();
    FreeMenuBitmapFont();
    FreeMenuSmallFont();
    FreeMenuLargeFont();
}
