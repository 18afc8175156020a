#include "frontend/debrief.h"

DebriefStatsType debriefStats[MAX_PLAYERS];
