/*
 * Runs the game's modes: each IdleLoop pass looks up gameMode in a handler table and repeats for
 * as long as the handler returns 1, so a handler can switch mode and have the next one run at
 * once.
 */
#include "game/modeloop.h"

#include "game/gamestart.h"
#include "game/modes_game.h"
#include "platform/debug.h"
#include "platform/vbk/vbkmalloc.h"
#include "session/globals.h"

#include <csignal>

void InitGameModes()
{
    gameMode = GAMEMODE_STARTUP;
    // Matches no mode, so the first handler is told that it is newly entered.
    lastGameMode = -1;
}

u32 Idle_Dead(u32 entered)
{
    (void)entered;
    return 0;
}

u32 Idle_Unused(u32 entered)
{
    (void)entered;
    return 0;
}

// Indexed by mode: the order must follow the GameMode enum.
GameModeHandlerType gameModeHandlers[GAMEMODE_COUNT] = {
    Idle_Startup, Idle_Shutdown,  Idle_Dead,     Idle_Running, Idle_FSInfo, Idle_Unused,  Idle_MainMenu,
    Idle_FSMap,   Idle_BeginGame, Idle_ViewOnly, Idle_EndGame, Idle_Email,  Idle_Debrief, Idle_HelpScreen,
};

// A mode outside the table has no handler: the pass ends.
static u32 RunCurrentHandler()
{
    i32 mode = gameMode;
    u32 entered = mode != lastGameMode;
    // Noted before the call, so a mode that the handler sets counts as entered next time.
    lastGameMode = mode;
    if (mode < 0 || mode >= GAMEMODE_COUNT)
        return 0;
    return gameModeHandlers[mode](entered);
}

void IdleLoop()
{
    if (gameMode != GAMEMODE_UNUSED) {
        framecount++;
        oddFrame ^= 1;
    }
    while (RunCurrentHandler())
        ;
    if (testMallocs && !vbkTestMallocs()) {
        DebugPrintf("IdleLoop: Frame #%d fails malloc test\n", framecount.load());
        std::raise(SIGTRAP);
    }
}
