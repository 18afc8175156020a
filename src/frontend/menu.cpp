/*
 * Runs the menu, a frame at a time in MenuFrame and a mouse message at a time in MenuClick. Both
 * look menuPage up in menuPages, whose rows hold a page's draw, click and exit functions, while
 * the main buttons at the left are tested after the page has had the message. To change page,
 * LeaveMenuPage runs the exit function, then menuPage is set and menuFrame restarts at 0, the
 * frame on which pages such as the main and load pages load what they need. A new game mode is
 * written to menuNextMode and taken up by MenuFrame. The staging area handles its own frames and
 * messages.
 */
#include "frontend/menu.h"

#include "session/campaign.h"
#include "session/globals.h"
#include "session/loadscreen.h"
#include "session/mode.h"
#include "platform/utils_surface.h"
#include "session/players.h"
#include "frontend/allegiance.h"
#include "frontend/debrief.h"
#include "frontend/mainpage.h"
#include "frontend/loadpage.h"
#include "frontend/missionpage.h"
#include "frontend/netpage.h"
#include "frontend/newgame.h"
#include "frontend/optionpanel.h"
#include "frontend/options.h"
#include "host/clock.h"
#include "host/messages.h"
#include "platform/dx_draw.h"
#include "platform/dx_sound.h"
#include "staging/staging.h"
#include "ui/cursor.h"
#include "ui/frontpages.h"
#include "ui/keys.h"
#include "platform/pfont.h"
#include "platform/qmt/qmtfont.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"

#include <cmath>
#include <cstdio>
#include <cstring>

char campaignMapName[CAMPAIGN_MAP_NAME_SIZE];
i32 missionIndex;
i32 menuSide;
PFontType* menuSmallFont;
PFontType* menuLargeFont;
QmtFontType* menuBitmapFont;
HostSurfaceType* mainMenuSurface;
HostSurfaceType* mainButtonsSurface;
HostSurfaceType* mainOverlaySurface;
HostSurfaceType* menuBackdrop[MENU_BACKDROP_FRAMES];
i32 menuButtonFrame;

enum : i32 { MENU_PICTURE_COUNT = 3 + MENU_BACKDROP_FRAMES };

// The first three must stay in the order of languagePictures, since LoadMenuPictures fills them by
// index. ReleaseMenuPictures releases exactly what is listed here.
static HostSurfaceType** const menuPictures[MENU_PICTURE_COUNT] = {
    &mainMenuSurface, &mainButtonsSurface, &mainOverlaySurface, &menuBackdrop[0],
    &menuBackdrop[1], &menuBackdrop[2],    &menuBackdrop[3],    &menuBackdrop[4],
};

void LoadMenuPictures()
{
    static const char* const languagePictures[] = {"mainmenu", "mainbtns", "mainover"};
    char name[64];
    for (int i = 0; i < 3; i++) {
        std::snprintf(name, sizeof(name), "qdata\\%s\\%s.bmp", languageName, languagePictures[i]);
        *menuPictures[i] = LoadPicture(name);
    }
    for (int i = 0; i < MENU_BACKDROP_FRAMES; i++) {
        std::snprintf(name, sizeof(name), "qdata\\tub%04d.bmp", i + 1);
        menuBackdrop[i] = LoadPicture(name);
    }
}

void ReleaseMenuPictures()
{
    for (HostSurfaceType** picture : menuPictures) {
        if (!*picture)
            continue;
        releaseSurface(*picture);
        *picture = nullptr;
    }
}

// Where each main button's highlight cell goes.
static const i32 menuButtonX[MENU_MAIN_BUTTONS] = {0, 0, 0, 0, 8};
static const i32 menuButtonY[MENU_MAIN_BUTTONS] = {8, 99, 190, 281, 384};

enum : i32 {
    OPTIONS_PAGE_LEFT = 201,
    OPTIONS_PAGE_TOP = 98,
    BACKDROP_LEFT = 141,
    BACKDROP_TOP = 6,
    BACKDROP_SOURCE_RIGHT = 491,
    BACKDROP_SOURCE_BOTTOM = 472,
    BACKDROP_RIGHT = 633,
    BACKDROP_BOTTOM = 472,
    TITLE_LEFT = 171,
    TITLE_TOP = 20,
    TITLE_SECOND_TOP = 43,
    TITLE_RIGHT_LIMIT = 630,
    TITLE_SIZE = 256,
    OVERLAY_LEFT = 140,
    OVERLAY_TOP = 6,
    OVERLAY_WIDTH = 29,
    OVERLAY_HEIGHT = 466,
    SCREEN_WIDTH = 640,
    SCREEN_HEIGHT = 480,
    MENU_FRAME_MS = 30,
    BUTTON_CENTRE_X = 80,
    BUTTON_RADIUS_X = 70,
    BUTTON_RADIUS_Y = 42,
    MENU_SIDE_SAMPLE = 151,
};

// The page table calls draw functions without arguments, so the position is supplied here.
static void DrawOptionsPageInMenu()
{
    DrawOptionsPage(OPTIONS_PAGE_LEFT, OPTIONS_PAGE_TOP);
}

// The new-game, load, mission and network pages come with their own modules.
const MenuPageType menuPages[MENU_PAGE_COUNT] = {
    {},
    {DrawMainPage, nullptr, ExitMainPage, 1, -1, 0},
    {DrawAllegiancePage, ClickAllegiancePage, ExitAllegiancePage, 1, 0, 0},
    {DrawNewGamePage, ClickNewGamePage, ExitNewGamePage, 1, 0, 0},
    {DrawMainLoadPage, ClickLoadPage, ExitLoadPage, 1, 1, 1},
    {DrawAlternativeLoadPage, ClickLoadPage, ExitLoadPage, 0, -1, 0},
    {DrawMissionPage, ClickMissionPage, ExitMissionPage, 1, 1, 1},
    {DrawOptionsPageInMenu, ClickOptionsPage, ExitOptionsPage, 1, 3, 3},
    {DrawNetworkPage, ClickNetworkPage, ExitNetworkPage, 1, 2, 2},
    {DrawBackgroundPage, nullptr, nullptr, 1, -1, 0},
    {},
};

// Keeps a font that is already loaded, so a page may ask for it on each entry. Users are not
// counted: one FreeFont drops the font for all of them.
static void LoadFont(PFontType** font, const char* name)
{
    if (!*font)
        *font = LoadPFont(name);
}

static void FreeFont(PFontType** font)
{
    FreePFont(*font);
    *font = nullptr;
}

void LoadMenuSmallFont()
{
    LoadFont(&menuSmallFont, "qdata\\8x12.pfo");
}

void LoadMenuLargeFont()
{
    LoadFont(&menuLargeFont, "qdata\\16x20.pfo");
}

void LoadMenuBitmapFont()
{
    if (!menuBitmapFont)
        menuBitmapFont = qmtLoadFont("qdata\\emlfont.bmp", 8, 12);
}

void FreeMenuSmallFont()
{
    FreeFont(&menuSmallFont);
}

void FreeMenuLargeFont()
{
    FreeFont(&menuLargeFont);
}

void FreeMenuBitmapFont()
{
    qmtFreeFont(menuBitmapFont);
    menuBitmapFont = nullptr;
}

// A frame number that is negative (after the application comes back) shows
// the first picture.
static i32 AnimationFrame(i32 frame, i32 count)
{
    // Each picture lasts two frames, so five of them take ten. The remainder keeps the sign of the
    // frame: -2 gives -1.
    i32 index = (frame >> 1) % count;
    return index < 0 ? 0 : index;
}

static void DrawBackdropFrame(i32 index)
{
    HostSurfaceType* picture = menuBackdrop[index];
    if (!picture)
        return;
    BltOrCopy(picture, backBuffer, 0, BACKDROP_TOP, BACKDROP_SOURCE_RIGHT, BACKDROP_SOURCE_BOTTOM, BACKDROP_LEFT,
              BACKDROP_TOP, BACKDROP_RIGHT, BACKDROP_BOTTOM, 0);
}

void DrawMenuBackdrop()
{
    DrawBackdropFrame(AnimationFrame(menuFrame, MENU_BACKDROP_FRAMES));
}

void DrawBackgroundPage()
{
    DrawBackdropFrame(0);
}

void DrawMenuText(PFontType* font, i32 x, i32 y, const char* text)
{
    if (font && text)
        PFontPrintfSurface(font, backBuffer, x, y, text, -1);
}

void DrawMenuTextCentred(PFontType* font, i32 centreX, i32 y, const char* text)
{
    // A text 101 pixels wide centred on 320 starts at 320 - 50 = 270.
    if (font && text)
        DrawMenuText(font, centreX - PFontStringWidth(font, text) / 2, y, text);
}

int InMenuBox(i32 value, i32 low, i32 high)
{
    return value >= low && value <= high;
}

void DrawPageTitle(const char* text)
{
    if (!menuLargeFont || !text)
        return;
    // A line has room for 630 - 171 = 459 pixels. A wider title is split at its last blank, so
    // "ONE TWO THREE" becomes "ONE TWO" above "THREE"; without a blank it stays on one line.
    if (PFontStringWidth(menuLargeFont, text) + TITLE_LEFT <= TITLE_RIGHT_LIMIT) {
        DrawMenuText(menuLargeFont, TITLE_LEFT, TITLE_TOP, text);
        return;
    }
    char line[TITLE_SIZE];
    // The split writes a zero into the text, so it works on a copy, which holds at most 255
    // characters.
    std::snprintf(line, sizeof(line), "%s", text);
    char* blank = std::strrchr(line, ' ');
    if (!blank) {
        DrawMenuText(menuLargeFont, TITLE_LEFT, TITLE_TOP, line);
        return;
    }
    *blank = 0;
    DrawMenuText(menuLargeFont, TITLE_LEFT, TITLE_TOP, line);
    DrawMenuText(menuLargeFont, TITLE_LEFT, TITLE_SECOND_TOP, blank + 1);
}

void ClearMenuState()
{
    menuFrame = menuPage = menuButtonFrame = 0;
    menuSide = MENU_SIDE_HUMAN;
}

int InitMainGame()
{
    frontPages = {MenuClick, LeaveMenuPage, ReleaseOptionsBitmap, StartDebrief, debriefmousehandler};
    return 1;
}

void CloseMenu()
{
    LeaveMenuPage();
    UnloadMenuObjects();
}

void ShutdownMainGame()
{
    // Comes before the early return, so that the table is emptied even when the picture is already
    // gone.
    frontPages = {};
    if (!mainMenuSurface)
        return;
    releaseSurface(mainMenuSurface);
    mainMenuSurface = nullptr;
}

void LeaveMenuPage()
{
    // The exit function runs while menuPage still names its page. A caller that opens another page
    // must set menuPage after this call, not before.
    if (menuPage >= 0 && menuPage < MENU_PAGE_COUNT && menuPages[menuPage].exit)
        menuPages[menuPage].exit();
    menuPage = MENU_NONE;
}

static const MenuPageType* CurrentPage()
{
    if (menuPage < 0 || menuPage >= MENU_PAGE_COUNT)
        return nullptr;
    return &menuPages[menuPage];
}

// Escape quits from the main page and goes back to it from the others; an
// open save or load panel of the options page only closes.
static void HandleEscape()
{
    if (!keyState[VKEY_ESCAPE])
        return;
    // Cleared at once so that one press acts once. The load page's back button sets this key too.
    keyState[VKEY_ESCAPE] = KEY_UP;
    if (savePanelOpen) {
        ReleaseSavePanel();
    } else if (menuPage == MENU_MAIN) {
        LeaveMenuPage();
        menuNextMode = GAMEMODE_SHUTDOWN;
    } else {
        LeaveMenuPage();
        menuFrame = 0;
        menuPage = MENU_MAIN;
    }
}

static void DrawHighlight(const MenuPageType* page)
{
    if (!mainButtonsSurface || page->highlightRow < 0)
        return;
    // The sheet has a row for each highlighted button and a column for each step of
    // menuButtonFrame.
    i32 left = menuButtonFrame * MENU_BUTTON_CELL_WIDTH, top = page->highlightRow * MENU_BUTTON_CELL_HEIGHT;
    i32 x = menuButtonX[page->highlightButton], y = menuButtonY[page->highlightButton];
    BltOrCopy(mainButtonsSurface, backBuffer, left, top, left + MENU_BUTTON_CELL_WIDTH, top + MENU_BUTTON_CELL_HEIGHT,
              x, y, x + MENU_BUTTON_CELL_WIDTH, y + MENU_BUTTON_CELL_HEIGHT, 1);
}

static void DrawPage()
{
    const MenuPageType* page = CurrentPage();
    if (!page)
        return;
    if (page->draw)
        page->draw();
    if (page->overlay && mainOverlaySurface)
        BltOrCopy(mainOverlaySurface, backBuffer, 0, 0, OVERLAY_WIDTH, OVERLAY_HEIGHT, OVERLAY_LEFT, OVERLAY_TOP,
                  OVERLAY_LEFT + OVERLAY_WIDTH, OVERLAY_TOP + OVERLAY_HEIGHT, 1);
    DrawHighlight(page);
}

// Sleeps out the rest of the frame in one go rather than waking each millisecond.
static void WaitForFrameTime(u32 start)
{
    // Measured again after each sleep in case it ends early. With 12 ms gone it sleeps 18, and the
    // loop condition keeps the unsigned subtraction from wrapping.
    for (u32 elapsed = HostGetTicks() - start; elapsed < MENU_FRAME_MS; elapsed = HostGetTicks() - start)
        HostSleep(MENU_FRAME_MS - elapsed);
}

void MenuFrame()
{
    if (menuPage == MENU_STAGING) {
        StagingFrame();
        return;
    }
    if (menuPage != MENU_OPTIONS && !menuObjects && !menuTexturesRefused)
        LoadMenuTextures();
    u32 start = HostGetTicks();
    // Comes before the mode is taken up, so that quitting with Escape ends this frame before
    // anything is drawn.
    HandleEscape();
    gameMode = menuNextMode;
    if (gameMode != GAMEMODE_MAINMENU)
        return;
    // Done for two frames because there are two buffers to flip between, and each needs the full
    // picture once under the parts the pages redraw.
    if (menuFrame < 2 && mainMenuSurface)
        BltOrCopy(mainMenuSurface, backBuffer, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, 0);
    // The old cursor must go before the page is drawn, or the restored pixels would cover the new
    // drawing. The first two frames start from the full picture instead.
    if (menuFrame > 1)
        RestoreCursor(&mouse, 0, oddFrame + 1);
    DrawPage();
    ReadMouse(&mouse);
    if (menuPage != MENU_BACKGROUND)
        AnimCursor(&mouse, 0, oddFrame + 1);
    WaitForFrameTime(start);
    FlipScreen();
    menuFrame++;
    // The highlight moves on by one cell at odd frame numbers and stays at 2 once it gets there.
    if ((menuFrame & 1) && menuButtonFrame < 2)
        menuButtonFrame++;
    // Takes up a mode that was set while this frame was drawn, without waiting for the next one.
    gameMode = menuNextMode;
}

int PointInEllipse(i32 x, i32 y, i32 centreX, i32 centreY, i32 radiusX, i32 radiusY)
{
    if (!(centreX - radiusX < x && x < centreX + radiusX && centreY - radiusY < y && y < centreY + radiusY))
        return 0;
    i32 dx = x - centreX, dy = y - centreY;
    double angle = std::atan2((double)dy, (double)dx);
    // Compares the squared distance with that of the point (cos x radiusX, sin x radiusY) for the
    // same angle. With centre (80, 50) and radii 70 and 42, the point (80, 90) gives 1600 against
    // 1764 and is inside.
    i64 ex = (i64)(std::cos(angle) * radiusX), ey = (i64)(std::sin(angle) * radiusY);
    return (i64)dx * dx + (i64)dy * dy < ex * ex + ey * ey;
}

static void PlayClick()
{
    PlaySoundEffect(MENU_CLICK_SAMPLE, 0, 100, SOUND_UNPLACED, SOUND_UNPLACED, 0);
}

static void OpenPage(i32 page)
{
    PlayClick();
    LeaveMenuPage();
    menuFrame = 0;
    menuPage = page;
}

static void OpenAllegiancePage()
{
    OpenPage(MENU_ALLEGIANCE);
    if (languageIndex == LANGUAGE_ENGLISH)
        PlaySoundEffect(MENU_SIDE_SAMPLE, 0, 100, SOUND_UNPLACED, SOUND_UNPLACED, 0);
}

static void OpenLoadPage()
{
    OpenPage(MENU_LOAD);
}

static void OpenOptionsPage()
{
    OpenPage(MENU_OPTIONS);
}

// The staging area takes the whole screen: the menu's pictures go until it
// comes back.
static void OpenStagingArea()
{
    keyState[VKEY_SHIFT] = KEY_UP;
    networkPageState = NETPAGE_PROTOCOL;
    // The old page closes first, while the menu's pictures still exist; they are released before
    // the staging area starts.
    OpenPage(MENU_STAGING);
    ReleaseMenuPictures();
    InitStagingArea();
}

static void Quit()
{
    LeaveMenuPage();
    menuNextMode = GAMEMODE_SHUTDOWN;
}

static const struct {
    i32 centreY;
    // The page on which a press does nothing, so that an open page is not closed and started
    // afresh. The -1 of the last button stands for no page.
    i32 ignoredOnPage;
    void (*press)();
} mainButtons[MENU_MAIN_BUTTONS] = {
    {50, MENU_ALLEGIANCE, OpenAllegiancePage},
    {140, MENU_LOAD, OpenLoadPage},
    {232, MENU_STAGING, OpenStagingArea},
    {326, MENU_OPTIONS, OpenOptionsPage},
    {430, -1, Quit},
};

static void PressMainButton(i32 x, i32 y)
{
    // The ellipses do not overlap, so at most one button is hit: the first spans y from 8 to 92,
    // the second from 98 to 182.
    for (const auto& button : mainButtons) {
        if (!PointInEllipse(x, y, BUTTON_CENTRE_X, button.centreY, BUTTON_RADIUS_X, BUTTON_RADIUS_Y))
            continue;
        if (menuPage == button.ignoredOnPage)
            continue;
        button.press();
        return;
    }
}

int MenuClick(u32 message, u32 wParam, i32 lParam)
{
    if (menuPage == MENU_BACKGROUND)
        return 1;
    if (menuPage == MENU_STAGING) {
        StagingMessage(message, wParam, (u32)lParam);
        return 1;
    }
    const MenuPageType* page = CurrentPage();
    if (page && page->click)
        page->click(message, wParam, lParam);
    // Tested after the page's own click function, so a press that arrives while the game is
    // running, or that has just started it, does not also reach the main buttons.
    if (gameMode == GAMEMODE_RUNNING || message != HMSG_LBUTTONDOWN)
        return 1;
    // The position is packed as two signed 16-bit halves, x low and y high; the casts keep
    // negative values negative.
    PressMainButton((i16)(lParam & 0xFFFF), (i16)((u32)lParam >> 16));
    return 1;
}
