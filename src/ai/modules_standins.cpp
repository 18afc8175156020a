// Stand-ins until the computer player's modules are built: each sets up,
// polls and counts nothing.
#include "ai/modules.h"

int InitAIBuilding()
{
    return 1;
}

int InitAIOrdering()
{
    return 1;
}

int InitAIGroundDefence()
{
    return 1;
}

int InitAIHacking()
{
    return 1;
}

void ShutdownAIBuilding()
{
}

void ShutdownAIGroundDefence()
{
}

void ShutdownAIHacking()
{
}

void ShutdownAIOrdering()
{
}

void PollAIGroundDefence()
{
}

void PollAIBuilding(PlayerType*)
{
}

void PollGenPointOrdering()
{
}

void PollAIHacking()
{
}

i32 AIBuildingNewUnit(UnitType*)
{
    return 0;
}

i32 AIBuildingUnitDestroyedPoll(UnitType*)
{
    return 0;
}

void ClearAIBuildPending(UnitType*)
{
}
