#include "frontend/debrief.h"

#include "game/mode.h"

#include <cstring>

DebriefStatsType debriefStats[MAX_PLAYERS];
i32 debriefFrame;

void ClearDebriefStats()
{
    std::memset(debriefStats, 0, sizeof(debriefStats));
}

// Stand-ins until the debriefing is built: it has no screen, and leaves
// for the end of the game at once.
void StartDebrief()
{
    debriefFrame = 0;
}

void ShowDebriefStats()
{
    gameMode = GAMEMODE_ENDGAME;
}

// Stand-in until the debriefing is built: it has no buttons.
int debriefmousehandler(u32 message, u32 wParam, i32 lParam)
{
    (void)message, (void)wParam, (void)lParam;
    return 1;
}
