#include "ui/menus.h"

i32 unitMenuOpen;
i32 sidebarMenuKind;
i32 hackMenuOpen;
i32 menuHoverItem = -1;
const char* menuCaption;
i32 menuButtonCount;
i32 menuButtonX[MENU_BUTTON_LIMIT], menuButtonY[MENU_BUTTON_LIMIT];
i32 actionArmed, armedAction;

void CloseSidebarMenus()
{
    unitMenuOpen = 0;
    sidebarMenuKind = 0;
    hackMenuOpen = 0;
    menuHoverItem = -1;
}
