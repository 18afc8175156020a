// The sidebar's pop-up menu row and the interface's one way out for
// orders: one ActionCode for one unit becomes a game message.
#pragma once

#include "platform/types.h"

enum : int { MENU_BUTTON_LIMIT = 16, MENU_BUTTON_SIZE = 40 };
// The row's area along the bottom of the play area.
enum : i32 { MENU_AREA_LEFT = 26, MENU_AREA_RIGHT = 470, MENU_AREA_TOP = 401, MENU_AREA_BOTTOM = 459 };

// The row is shown; which list it shows: the order or build menu kind
// (0 for none), the hack menu, else the unit's actions.
extern i32 unitMenuOpen;
extern i32 sidebarMenuKind;
extern i32 hackMenuOpen;
// The index of the button under the pointer, -1 for none, and its label.
extern i32 menuHoverItem;
extern const char* menuCaption;
// The buttons drawn this frame: each covers x..x+40, y..y+40.
extern i32 menuButtonCount;
extern i32 menuButtonX[MENU_BUTTON_LIMIT], menuButtonY[MENU_BUTTON_LIMIT];
// A sidebar action waits for a map click, and which ActionCode it is.
extern i32 actionArmed, armedAction;

// Closes the row: open flag, kind, hack menu and hovered item.
void CloseSidebarMenus();
// The label of button i of the list the row shows.
const char* MenuItemCaption(i32 index);

// One ActionCode for one unit at the map point (x, y); the screen point
// finds the target. Menu-opening callers pass zeros.
void ExecuteAction(u32 unitGuid, i32 action, i32 x, i32 y, i32 screenX, i32 screenY);
// A click on button index of the row; a right click passes -(index + 1).
void OrderMenuClick(i32 index);

// Until the menus are built, ExecuteAction posts the plain orders of the
// codes that need no menu, and records every call it gets, the last 64.
enum : int { EXECUTED_ACTION_LOG_SIZE = 64 };
struct ExecutedActionType {
    u32 unitGuid;
    i32 action, x, y, screenX, screenY;
};
extern ExecutedActionType executedActions[EXECUTED_ACTION_LOG_SIZE];
extern i32 executedActionCount;
