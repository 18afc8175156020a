// The debriefing: the statistics of the players at the end of a game.
#pragma once

#include "game/players.h"

struct DebriefStatsType {
    i32 unitsLost;
    i32 unitsOrdered;
    i32 unitsRemaining;
    i32 buildingsLost;
    i32 buildingsConstructed;
    i32 buildingsRemaining;
    i32 cashSpent;
    i32 moneyRemaining;
    i32 cashEarned;
    i32 unitsDestroyed;
};

extern DebriefStatsType debriefStats[MAX_PLAYERS];
extern i32 debriefFrame;

void ClearDebriefStats();
void StartDebrief();
// One frame of the debriefing; leaving it selects the end-game mode.
void ShowDebriefStats();
// Mouse messages of the debriefing; 1.
int debriefmousehandler(u32 message, u32 wParam, i32 lParam);
