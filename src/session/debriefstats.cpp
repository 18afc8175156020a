/*
 * Holds the two per-player tables; clearing zeroes the counting one and leaves the display copy as
 * it was.
 */
#include "session/debriefstats.h"

#include <cstring>

DebriefStatsType debriefStats[MAX_PLAYERS];
DebriefStatsType displayDebriefStats[MAX_PLAYERS];

void ClearDebriefStats()
{
    std::memset(debriefStats, 0, sizeof(debriefStats));
}
