#include "frontend/menu.h"

#include "game/campaign.h"
#include "game/gamesave.h"
#include "game/globals.h"
#include "game/mode.h"
#include "game/modes_game.h"
#include "game/players.h"
#include "game/startup.h"
#include "frontend/options.h"
#include "platform/pfont.h"
#include "platform/qmt/qmtfont.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"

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
i32 menuFrame;
i32 menuPage;
i8 menuNextMode;
i32 menuButtonFrame;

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
};

static void DrawOptionsPageInMenu()
{
    DrawOptionsPage(OPTIONS_PAGE_LEFT, OPTIONS_PAGE_TOP);
}

// The new-game, load, mission and network pages come with their own modules.
const MenuPageType menuPages[MENU_PAGE_COUNT] = {
    {},
    {nullptr, nullptr, nullptr, 1, -1, 0},
    {nullptr, nullptr, nullptr, 1, 0, 0},
    {},
    {},
    {},
    {},
    {DrawOptionsPageInMenu, ClickOptionsPage, ExitOptionsPage, 1, 3, 3},
    {},
    {DrawBackgroundPage, nullptr, nullptr, 1, -1, 0},
    {},
};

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

void DrawPageTitle(const char* text)
{
    if (!menuLargeFont || !text)
        return;
    if (PFontStringWidth(menuLargeFont, text) + TITLE_LEFT <= TITLE_RIGHT_LIMIT) {
        DrawMenuText(menuLargeFont, TITLE_LEFT, TITLE_TOP, text);
        return;
    }
    char line[TITLE_SIZE];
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

// Whether the stand-in has started its game in this run.
static u8 menuGameStarted;

void ClearMenuState()
{
    menuFrame = menuPage = menuButtonFrame = 0;
    menuSide = MENU_SIDE_HUMAN;
}

int InitMainGame()
{
    menuGameStarted = 0;
    return 1;
}

void ShutdownMainGame()
{
    if (!mainMenuSurface)
        return;
    releaseSurface(mainMenuSurface);
    mainMenuSurface = nullptr;
}

// Stand-in until the menu is built: its first page starts a new campaign
// on the human side at once, as its first button would, once in a run.
// Back from that game it has no page to offer, so the program ends, with
// exit status 1 when the game could not be started.
void MenuFrame()
{
    if (menuGameStarted) {
        programExitStatus = gameStartFailed;
        menuNextMode = GAMEMODE_SHUTDOWN;
    } else if (menuPage == MENU_MAIN) {
        SetupComputerGamePlayers(gameSave.name, gameSave.fullName, SIDE_HUMAN);
        networkGame = 0;
        FormatCampaignMapName(campaignMapName, sizeof(campaignMapName), SIDE_HUMAN, 1);
        missionIndex = 0;
        gameSave.currLevel = 1;
        menuNextMode = GAMEMODE_BEGINGAME;
        menuGameStarted = 1;
    }
    menuFrame++;
    gameMode = menuNextMode;
}

void UnloadMenuObjects()
{
}

void LeaveMenuPage()
{
    if (menuPage >= 0 && menuPage < MENU_PAGE_COUNT && menuPages[menuPage].exit)
        menuPages[menuPage].exit();
    menuPage = MENU_NONE;
}

// Stand-in until the menu is built: its pages have no buttons to click.
int MenuClick(u32 message, u32 wParam, i32 lParam)
{
    (void)message, (void)wParam, (void)lParam;
    return 1;
}
