// The players' statistics for the debriefing: counted by the game thread
// during play and handed over to the display with each game frame.
#pragma once

#include "session/players.h"

struct DebriefStatsType {
    i32 unitsLost;
    i32 unitsOrdered;
    i32 unitsRemaining;
    i32 buildingsLost;
    i32 buildingsConstructed;
    i32 buildingsRemaining;
    i32 cashSpent;
    i32 moneyRemaining;
    i32 cashStolen;
    i32 unitsDestroyed;
};

// Kept by the game thread during play.
extern DebriefStatsType debriefStats[MAX_PLAYERS];
// The players' statistics as the last game frame handed them over.
extern DebriefStatsType displayDebriefStats[MAX_PLAYERS];

void ClearDebriefStats();
