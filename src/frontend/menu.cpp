#include "frontend/menu.h"

#include "game/campaign.h"
#include "game/gamesave.h"
#include "game/globals.h"
#include "game/mode.h"
#include "game/modes_game.h"
#include "game/players.h"
#include "game/startup.h"

#include <cstring>

u8 menuState[MENU_STATE_SIZE];
u8 menuPageState[MENU_PAGE_STATE_SIZE];
char campaignMapName[CAMPAIGN_MAP_NAME_SIZE];
i32 missionIndex;
PFontType* menuLargeFont;
HostSurfaceType* mainMenuSurface;
HostSurfaceType* mainButtonsSurface;
HostSurfaceType* mainOverlaySurface;
HostSurfaceType* menuBackdrop[MENU_BACKDROP_FRAMES];

// Whether the stand-in has started its game in this run.
static u8 menuGameStarted;

void ClearMenuState()
{
    std::memset(menuState, 0, sizeof(menuState));
    std::memset(menuPageState, 0, sizeof(menuPageState));
}

int InitMainGame()
{
    menuGameStarted = 0;
    return 1;
}

// Stand-in until the menu is built: it has no background picture yet.
void ShutdownMainGame()
{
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
}

// Stand-in until the menu is built: its pages have no buttons to click.
int MenuClick(u32 message, u32 wParam, i32 lParam)
{
    (void)message, (void)wParam, (void)lParam;
    return 1;
}
