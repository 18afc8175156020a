// Stand-ins until the staging screens are built: the staging area has no
// screen, so its first frame goes back to the main menu.
#include "frontend/menu.h"
#include "staging/staging.h"

void InitStagingArea()
{
}

void StagingFrame()
{
    LeaveStagingArea(1);
}

i32 StagingMessage(u32, u32, u32)
{
    return 1;
}

void LeaveStagingArea(i32 toMenu)
{
    if (!toMenu)
        return;
    menuFrame = 0;
    menuPage = MENU_MAIN;
}
