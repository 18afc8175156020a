#include "frontend/menu.h"

#include <cstring>

u8 menuState[MENU_STATE_SIZE];
u8 menuPageState[MENU_PAGE_STATE_SIZE];

void ClearMenuState()
{
    std::memset(menuState, 0, sizeof(menuState));
    std::memset(menuPageState, 0, sizeof(menuPageState));
}

int InitMainGame()
{
    return 1;
}

// Stand-in until the menu is built: it has no background picture yet.
void ShutdownMainGame()
{
}
