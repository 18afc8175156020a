// Stand-in until the hand-over is built: the game cannot start yet, so
// the countdown's end goes back to the main menu.
#include "staging/handover.h"

#include "platform/debug.h"
#include "staging/staging.h"

void HandOverLobby()
{
    DebugPrintf("HandOverLobby: The network game cannot start yet\n");
    stagingArea->countdown = LOBBY_NO_COUNTDOWN;
    LeaveStagingArea(1);
}
