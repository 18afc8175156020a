// The front end's main menu.
#pragma once

#include "host/display.h"
#include "platform/types.h"

enum : int {
    MENU_STATE_SIZE = 4456,
    MENU_PAGE_STATE_SIZE = 264,
    CAMPAIGN_MAP_NAME_SIZE = 260,
    MENU_BACKDROP_FRAMES = 5
};
// Menu pages.
enum : i32 { MENU_MAIN = 1, MENU_OPTIONS = 7, MENU_AFTER_GAME = 9 };

extern u8 menuState[MENU_STATE_SIZE];
extern u8 menuPageState[MENU_PAGE_STATE_SIZE];

// Clears the two menu state blocks.
void ClearMenuState();

int InitMainGame();
// Releases the main menu's background picture.
void ShutdownMainGame();

// The map of the game the menu starts, and the row of its mission in the
// fog table.
extern char campaignMapName[CAMPAIGN_MAP_NAME_SIZE];
extern i32 missionIndex;

struct PFontType;
// The menu's large font, while a page has it loaded.
extern PFontType* menuLargeFont;

// The main menu's pictures.
extern HostSurfaceType* mainMenuSurface;
extern HostSurfaceType* mainButtonsSurface;
extern HostSurfaceType* mainOverlaySurface;
extern HostSurfaceType* menuBackdrop[MENU_BACKDROP_FRAMES];

// The menu's frame within its page, the page shown, and the mode the menu
// hands on to when its frame ends.
extern i32 menuFrame;
extern i32 menuPage;
extern i8 menuNextMode;

// One frame of the menu; it ends by setting gameMode to menuNextMode.
void MenuFrame();
void UnloadMenuObjects();
void LeaveMenuPage();
// The menu pages' mouse handler, also for the options page in a game; 1.
int MenuClick(u32 message, u32 wParam, i32 lParam);
