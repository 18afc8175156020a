// The front end's main menu.
#pragma once

#include "platform/types.h"

enum : int { MENU_STATE_SIZE = 4456, MENU_PAGE_STATE_SIZE = 264 };

extern u8 menuState[MENU_STATE_SIZE];
extern u8 menuPageState[MENU_PAGE_STATE_SIZE];

// Clears the two menu state blocks.
void ClearMenuState();

int InitMainGame();
// Releases the main menu's background picture.
void ShutdownMainGame();
