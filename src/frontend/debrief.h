// The debriefing's statistics of the five players.
#pragma once

#include "game/players.h"

struct DebriefStatsType {
    i32 unitslost;
    i32 unitsordered;
    i32 unitsRemaining;
    i32 buildingslost;
    i32 buildingsconstructed;
    i32 buildingsRemaining;
    i32 cashspent;
    i32 moneyRemaining;
    i32 cashEarned;
    i32 unitsDestroyed;
};

extern DebriefStatsType debriefStats[MAX_PLAYERS];
