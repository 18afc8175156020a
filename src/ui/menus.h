// The sidebar's pop-up menu row and the interface's one way out for
// orders: one ActionCode for one unit becomes a game message, or opens
// the action, order, build or hack menu.
#pragma once

#include "platform/types.h"

struct UnitType;

enum : int {
    MENU_ENTRIES = 15,
    MENU_BUTTON_LIMIT = 16,
    MENU_BUTTON_SIZE = 40,
    ACTION_LABEL_SIZE = 30,
    ORDER_LABEL_SIZE = 40,
    // A factory's queue holds at most this many units of one type.
    ORDER_COUNT_LIMIT = 16,
};
// The row's area along the bottom of the play area.
enum : i32 { MENU_AREA_LEFT = 26, MENU_AREA_RIGHT = 470, MENU_AREA_TOP = 401, MENU_AREA_BOTTOM = 459 };

// The order categories of unit types: the order and build menu kinds.
enum : i32 {
    MENU_ACTIONS = 0,
    MENU_TROOPS = 1,
    MENU_GROUND = 2,
    MENU_ADVANCED_GROUND = 3,
    MENU_SEA = 4,
    MENU_AIR = 5,
    MENU_BUILDINGS = 6,
    MENU_ADVANCED_BUILDINGS = 7,
};

// The row is shown; which list it shows: the order or build menu kind
// (0 for none), the hack menu, else the unit's actions.
extern i32 unitMenuOpen;
extern i32 sidebarMenuKind;
extern i32 hackMenuOpen;
// The lists, -1 in unused entries, and their labels.
extern i32 actionMenu[MENU_ENTRIES], actionMenuCount;
extern char actionLabels[MENU_ENTRIES][ACTION_LABEL_SIZE];
extern i32 hackMenu[MENU_ENTRIES], hackMenuCount;
extern u32 hackTarget;
extern char hackLabels[MENU_ENTRIES][ACTION_LABEL_SIZE];
extern i32 orderMenuTypes[MENU_ENTRIES], orderMenuCount;
extern char orderLabels[MENU_ENTRIES][ORDER_LABEL_SIZE];
// The unit whose order or build menu is open, where it stood then.
extern u32 menuFactory;
extern i32 menuFactoryX, menuFactoryY;
// The index of the button under the pointer, -1 for none, and its label.
extern i32 menuHoverItem;
extern const char* menuCaption;
// The buttons drawn this frame: each covers x..x+40, y..y+40.
extern i32 menuButtonCount;
extern i32 menuButtonX[MENU_BUTTON_LIMIT], menuButtonY[MENU_BUTTON_LIMIT];
// A sidebar action waits for a map click, and which ActionCode it is.
extern i32 actionArmed, armedAction;
// The display frame of the last order added from a menu.
extern i32 lastOrderClickFrame;

// The menus as a level starts: closed and empty, nothing armed.
void ResetSidebarMenus();
// Closes the row: open flag, kind, hack menu and hovered item.
void CloseSidebarMenus();
// The label of button i of the list the row shows, or null.
const char* MenuItemCaption(i32 index);

// The action menu from an allowed-action mask: the codes a click arms or
// executes, in code order.
void BuildActionMenu(u32 actionMask);
// The hack types the mission allows against the target.
void BuildHackMenu(const UnitType* hacker, const UnitType* target);
// The unit types of the order category that the local player may order.
void BuildOrderList(i32 kind);

// One ActionCode for one unit at the map point (x, y); the screen point
// finds the target. Menu-opening callers pass zeros.
void ExecuteAction(u32 unitGuid, i32 action, i32 x, i32 y, i32 screenX, i32 screenY);
// A click on button index of the row; a right click passes -(index + 1).
void OrderMenuClick(i32 index);
// Draws the row on the back buffer and records its buttons.
void DrawSidebarMenu();
