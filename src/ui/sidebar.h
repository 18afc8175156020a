// The sidebar: minimap and unit panel at the right of the battle view,
// and the menu row, factory icons and messages it draws on the play area.
#pragma once

#include "host/display.h"
#include "platform/types.h"

enum : int { SIDEBAR_STATE_WORDS = 16, SIDEBAR_TABS = 8, SIDEBAR_WIDTH = 154, SIDEBAR_HEIGHT = 480 };

// Frames for which the whole sidebar is drawn again.
extern i32 sidebarRedrawFrames;
// The sidebar words that follow the DEFCON level.
extern i32 sidebarState[SIDEBAR_STATE_WORDS];

// Set while a tutorial hint box is shown.
extern u8 hintActive;

struct PFontType;
// The sidebar's small and large proportional fonts, loaded by SetupSidebar.
extern PFontType* sidebarSmallFont;
extern PFontType* sidebarLargeFont;
// The bar itself and a clean copy for erasing; the pictures drawn on it.
extern HostSurfaceType* sidebarSurface;
extern HostSurfaceType* sidebarCleanSurface;
extern HostSurfaceType* logoSurface;
extern HostSurfaceType* pauseSurface;
extern HostSurfaceType* hackGraphSurface;
extern HostSurfaceType* panelArtSurface;
// The credit digits: 16-bit pixels, 92 a row, nine rows.
extern u16* digitBuffer;
// The icon sheets: the progress clock of 47-pixel cells (cell 0 also the
// frame of a menu button), the unit types' and the actions' 40-pixel icons.
extern HostSurfaceType* timeIconSheet;
extern HostSurfaceType* unitIconSheet;
extern HostSurfaceType* actionIconSheet;
// Copies cell n of a sheet of square cells, perRow a row, keyed onto the
// back buffer at (x, y).
void DrawIconCell(HostSurfaceType* sheet, i32 cell, i32 perRow, i32 size, i32 x, i32 y);

// The animated buttons: map, info, e-mail and the five DEFCON lights.
enum : int { TAB_MAP = 0, TAB_INFO = 1, TAB_EMAIL = 2, TAB_FIRST_DEFCON = 3 };
extern i32 tabPressed[SIDEBAR_TABS];
extern i32 tabFrame[SIDEBAR_TABS];
// The cargo slot whose unit the command centre's carousel shows, and the
// game frame it was drawn on (-1 for none): the panel is drawn again once
// a later frame is shown, so that the carousel keeps turning.
extern i32 shownCarriedSlot;
extern i32 carouselTurnFrame;
// The width of the whole map in minimap pixels.
extern i32 minimapScale;
// Frames left to copy the panel area, to erase the carousel; the credits shown.
extern i32 panelRedraw;
extern i32 cargoRedraw;
extern i32 creditsShown;

// 1 on success, 0 when a picture could not be loaded (the rest is still
// set up; what did not load is left blank).
int SetupSidebar();
// Loads the bar of the colour (0 blue, 1 red, 2 yellow, 3 green, else the default).
void LoadSidebarBitmap(i32 side, i32 colour);
// Slides the bar in from the right edge, flipping each step.
void SlideInSidebar(i32 flag);
// Once per display frame; in the running mode it may switch to a full-screen panel.
void UpdateSidebar();
void ShutdownSidebar();
// The counter of six digits at the sidebar's credits place.
void DrawCreditsCounter(i32 value);
// The full-screen panels' close-button light, once a frame.
void AnimateCloseButtonLight();
// Copies that rectangle of the clean copy onto the bar (right and bottom exclusive).
void RestoreSidebarRect(i32 left, i32 top, i32 right, i32 bottom);
// The unit whose icon in the selected-unit panel is under the mouse; 0 for none.
extern u32 sidebarHoverGuid;

enum : int { PRODUCING_FACTORY_LIMIT = 16 };
// The row of their icons: the first starts this far left of the play
// area's right edge, each next one a spacing further left.
enum : i32 {
    PRODUCTION_ICON_TOP = 10,
    PRODUCTION_ICON_SIZE = 40,
    PRODUCTION_FIRST_LEFT = 50,
    PRODUCTION_SPACING = 55,
};
// The local player's factories that are producing, whose icons run along
// the top of the play area from the right.
extern u32 producingFactories[PRODUCING_FACTORY_LIMIT];
extern i32 producingCount;
// Redraws the unit panel: for a hovered unit, 0 for the selection, or
// 0xFFFFFFFF to repeat the last call. For the one selected unit it
// rebuilds the action menu.
void ShowSelectedUnitPanel(u32 guid);
// Resets the panel's own state as a level starts.
void ResetUnitPanel();
// The clock and icon of each producing factory of the local player.
void ShowProductionIcons();
// The clock cell of a production: 0 (just begun) to 16.
i32 ProductionClockCell(i32 remaining, i32 total, i32 type);
// The sidebar's mouse as a level starts: no button held.
void ResetSidebarMouse();
// Mouse messages right of the play area; 1.
int SidebarMouseHandler(u32 message, u32 wParam, i32 lParam);
// The map point under a minimap point (sidebar x, y); 1 when it lies
// strictly inside the map.
int MiniMapPointToWorld(i32 sx, i32 sy, i32* x, i32* y);
