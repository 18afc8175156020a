// The sidebar: minimap and order panel at the right of the battle view,
// and the menu row and factory icons it draws on the play area.
#pragma once

#include "host/display.h"
#include "platform/types.h"

enum : int { SIDEBAR_STATE_WORDS = 16, SIDEBAR_TABS = 8 };

extern i32 defconLevel;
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
// The icon sheets: the progress clock of 47-pixel cells (cell 0 also the
// frame of a menu button), the unit types' and the actions' 40-pixel icons.
extern HostSurfaceType* timeIconSheet;
extern HostSurfaceType* unitIconSheet;
extern HostSurfaceType* actionIconSheet;
// Copies cell n of a sheet of square cells, perRow a row, keyed onto the
// back buffer at (x, y).
void DrawIconCell(HostSurfaceType* sheet, i32 cell, i32 perRow, i32 size, i32 x, i32 y);

// The animated buttons: map, info, e-mail and the five DEFCON lights.
enum : int { TAB_MAP = 0, TAB_INFO = 1, TAB_EMAIL = 2 };
extern i32 tabPressed[SIDEBAR_TABS];
extern i32 tabFrame[SIDEBAR_TABS];
// The cargo slot whose unit the command centre's carousel shows.
extern i32 shownCarriedSlot;
// The width of the whole map in minimap pixels.
extern i32 minimapScale;

// 1 on success, 0 when a picture could not be loaded.
int SetupSidebar();
void SlideInSidebar(i32 flag);
// Once per in-game frame; it may switch to a full-screen panel.
void UpdateSidebar();
void ShutdownSidebar();
// The unit whose icon in the selected-unit panel is under the mouse; 0 for none.
extern u32 sidebarHoverGuid;

enum : int { PRODUCING_FACTORY_LIMIT = 16 };
// The local player's factories that are producing, whose icons run along
// the top of the play area from the right.
extern u32 producingFactories[PRODUCING_FACTORY_LIMIT];
extern i32 producingCount;
// Redraws the unit panel: for a hovered unit, 0 for the selection, or
// 0xFFFFFFFF to repeat the last call. For the one selected unit it
// rebuilds the action menu.
void ShowSelectedUnitPanel(u32 guid);
// The clock and icon of each producing factory of the local player.
void ShowProductionIcons();
// The sidebar's mouse as a level starts: no button held.
void ResetSidebarMouse();
// Mouse messages right of the play area; 1.
int SidebarMouseHandler(u32 message, u32 wParam, i32 lParam);
// The map point under a minimap point (sidebar x, y); 1 when it lies
// strictly inside the map.
int MiniMapPointToWorld(i32 sx, i32 sy, i32* x, i32* y);
