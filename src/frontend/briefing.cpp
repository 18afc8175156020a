#include "frontend/briefing.h"

#include "platform/debug.h"

// Stand-in until the briefing is built: the mission starts at once.
void BriefingSequence(const char* mapName)
{
    DebugPrintf("BriefingSequence: not built yet, no briefing for '%s'\n", mapName);
}
