#include "game/modes_game.h"

#include "game/mode.h"
#include "host/display.h"

i32 viewClearFrames;

// Stand-ins until these modes are built: each screen only waits for the
// next display frame, and ending a game returns to the main menu.
static u32 WaitForNextFrame(u32 entered)
{
    (void)entered;
    HostWaitForVerticalBlank();
    return 0;
}

u32 Idle_Running(u32 entered)
{
    return WaitForNextFrame(entered);
}

u32 Idle_FSInfo(u32 entered)
{
    return WaitForNextFrame(entered);
}

u32 Idle_MainMenu(u32 entered)
{
    return WaitForNextFrame(entered);
}

u32 Idle_FSMap(u32 entered)
{
    return WaitForNextFrame(entered);
}

u32 Idle_BeginGame(u32 entered)
{
    return WaitForNextFrame(entered);
}

u32 Idle_ViewOnly(u32 entered)
{
    return WaitForNextFrame(entered);
}

u32 Idle_EndGame(u32 entered)
{
    (void)entered;
    gameMode = GAMEMODE_MAINMENU;
    return 0;
}

u32 Idle_Email(u32 entered)
{
    return WaitForNextFrame(entered);
}

u32 Idle_Debrief(u32 entered)
{
    return WaitForNextFrame(entered);
}

u32 Idle_HelpScreen(u32 entered)
{
    return WaitForNextFrame(entered);
}
