// The sidebar's order vocabulary: what a click on each ActionCode's
// button does, its name and its cell of the action icon sheet.
#pragma once

#include "platform/types.h"

enum : i32 { MENU_CODE_COUNT = 26 };

// A map code is armed for the next map click, a now code executes at once
// for the selection, a menu code opens a further menu; a code of kind none
// is never offered (the mouse handler gives it by a click on a unit).
enum MenuCodeKind : u8 { CODE_NONE, CODE_MAP, CODE_NOW, CODE_MENU };

struct MenuCodeType {
    i32 textKey;
    MenuCodeKind kind;
    u8 icon;
};

extern const MenuCodeType menuCodes[MENU_CODE_COUNT];

// The tutorial hints the menus mark learned.
enum : i32 { HINT_BUILD_ARMED = 631, HINT_ORDER_ADDED = 632, HINT_HACK_ORDERED = 636, HINT_OCCUPY = 638 };
