// The main menu's page state, read by the interface while the in-game
// options page is shown.
#pragma once

#include "platform/types.h"

// Menu pages, stored in menuPage.
enum MenuPage : i32 {
    MENU_NONE = 0,
    MENU_MAIN = 1,
    MENU_ALLEGIANCE = 2,
    MENU_NEWGAME = 3,
    MENU_LOAD = 4,
    MENU_LOADALT = 5,
    MENU_MISSION = 6,
    MENU_OPTIONS = 7,
    MENU_NETWORK = 8,
    MENU_BACKGROUND = 9,
    MENU_STAGING = 10,
    MENU_PAGE_COUNT = 11
};

// The menu's frame within its page (-1 after the application comes back,
// 0 on a page's set-up frame), the page shown, and the mode the menu hands
// on to when its frame ends.
extern i32 menuFrame;
extern i32 menuPage;
extern i8 menuNextMode;
