// The front end's main menu: the page machine, its frame and mouse
// routines, and what its pages share.
#pragma once

#include "host/display.h"
#include "platform/types.h"
#include "session/menupage.h"

enum : int {
    CAMPAIGN_MAP_NAME_SIZE = 260,
    MENU_BACKDROP_FRAMES = 5,
    MENU_MAIN_BUTTONS = 5,
    MENU_PALETTE_LIMIT = 20,
};

// The side a new campaign is played on: 1 the human side, 0 the machine.
enum : i32 { MENU_SIDE_MACHINE = 0, MENU_SIDE_HUMAN = 1 };

// Pressed-button highlight cells of the button picture.
enum : i32 { MENU_BUTTON_CELL_WIDTH = 160, MENU_BUTTON_CELL_HEIGHT = 91, MENU_BUTTON_FRAMES = 3 };

// Sample of a main button's click.
enum : i32 { MENU_CLICK_SAMPLE = 134 };

// Puts the menu's state back to the start of a run.
void ClearMenuState();

// The front end's start and end: InitMainGame hands the interface the
// pages it opens over a game (ui/frontpages.h), ShutdownMainGame takes
// them back and releases the main menu's screen.
int InitMainGame();
void ShutdownMainGame();

// The map of the game the menu starts, and the row of its mission in the
// fog table.
extern char campaignMapName[CAMPAIGN_MAP_NAME_SIZE];
extern i32 missionIndex;

// The side shown as chosen on the side, new-game, load and mission pages.
extern i32 menuSide;

struct PFontType;
struct QmtFontType;
// The menu's fonts, while a page has them loaded; a page loads one only
// when its pointer is null and sets it to null when it frees it.
extern PFontType* menuSmallFont;
extern PFontType* menuLargeFont;
extern QmtFontType* menuBitmapFont;
void LoadMenuSmallFont();
void LoadMenuLargeFont();
void LoadMenuBitmapFont();
void FreeMenuSmallFont();
void FreeMenuLargeFont();
void FreeMenuBitmapFont();

// The main menu's pictures.
extern HostSurfaceType* mainMenuSurface;
extern HostSurfaceType* mainButtonsSurface;
extern HostSurfaceType* mainOverlaySurface;
extern HostSurfaceType* menuBackdrop[MENU_BACKDROP_FRAMES];
// The screen, the button cells, the overlay strip and the backdrop frames,
// loaded and released together.
void LoadMenuPictures();
void ReleaseMenuPictures();

// The frame (0 to 2) of the highlight on the current page's main button.
extern i32 menuButtonFrame;

// One row of the page table: a page's draw, click and exit operations (any
// may be null), whether the overlay strip is drawn over it, and which
// highlight cell (row of the button picture, or -1) goes at which button.
struct MenuPageType {
    void (*draw)();
    int (*click)(u32 message, u32 wParam, i32 lParam);
    void (*exit)();
    u8 overlay;
    i8 highlightRow;
    i8 highlightButton;
};
extern const MenuPageType menuPages[MENU_PAGE_COUNT];

// One frame of the menu; it ends by setting gameMode to menuNextMode.
void MenuFrame();
// The menu pages' mouse handler, also for the options page in a game; 1.
int MenuClick(u32 message, u32 wParam, i32 lParam);
// Runs the current page's exit operation and sets the page to none.
void LeaveMenuPage();
// For a program that ends while the menu shows (its window closed): the
// page's fonts and pictures and the menu's icons are freed.
void CloseMenu();

// The backdrop frame of the current menu frame, drawn first by pages 1 to 8.
void DrawMenuBackdrop();
// Backdrop frame 0 only: page 9, shown while a game is being started.
void DrawBackgroundPage();
// A page title in the large font at the top of the page, on two lines
// when it is too wide for one.
void DrawPageTitle(const char* text);
// Text in a menu font on the back buffer; nothing when the font is missing.
void DrawMenuText(PFontType* font, i32 x, i32 y, const char* text);
// The same centred on centreX.
void DrawMenuTextCentred(PFontType* font, i32 centreX, i32 y, const char* text);
// 1 when low <= value <= high: the pages' hit boxes include their edges.
int InMenuBox(i32 value, i32 low, i32 high);

// 1 when (x, y) lies inside the ellipse of the given centre and radii.
int PointInEllipse(i32 x, i32 y, i32 centreX, i32 centreY, i32 radiusX, i32 radiusY);

// The menu's 3D objects and their textures.
struct TextureLibType;
struct TextureType;
extern TextureLibType* menuTextures;
extern u8* menuObjects;
// Set when the menu's texture library was refused; cleared on entering
// the main-menu mode, so that a refused library is not read every frame.
extern u8 menuTexturesRefused;
int LoadMenuTextures();
void UnloadMenuObjects();
TextureType* FindMenuTexture(const char* name, i32* width, i32* height);
