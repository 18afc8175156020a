/*
 * Resets the state the mode handlers share, and offers a sleeping wait that lasts until
 * gameThreadAlive drops to zero.
 */
#include "game/modes_game.h"

#include "game/gamethread.h"
#include "session/mode.h"
#include "host/clock.h"

enum : u32 { THREAD_END_POLL_MS = 10 };

void InitModeHandlers()
{
    restartRequest = quitRequest = 0;
    viewClearFrames = 0;
    skipViewOnce = 1;
    optionsViewFrames = 0;
    ResetMenuMode();
}

void WaitForGameThreadEnd()
{
    while (gameThreadAlive) {
        framecount++;
        HostSleep(THREAD_END_POLL_MS);
    }
}
