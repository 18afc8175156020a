#include "ai/ai.h"

#include "ai/teams.h"
#include "unitinfo/unitinfo.h"
#include "world/buildbound.h"
#include "world/units.h"
#include "world/vecroute.h"

u32 aiSubmarineTarget;
u32 aiGunshipTarget;

// Stand-ins until the computer opponent is built.
void PollAI()
{
}

void UpdateDefconLevel()
{
}

// Stand-ins until the computer opponent is built: only the teams, the
// generation points and the route finder exist, and the map makes no teams.
// A saved game being loaded keeps the level's boundaries.
int InitAI(i32 loadingSavedGame)
{
    if (!InitAITeams())
        return 0;
    if (!loadingSavedGame && !InitFindVecRoute())
        return 0;
    AddAllUnitsToAIFreeList(1);
    return 1;
}

void ShutdownAI(i32 loadingSavedGame)
{
    FreeAITeams();
    FreeGenPoints();
    if (!loadingSavedGame)
        FreeFindVecRoute();
}

void SetupAITeams()
{
}

void RemoveUnitFromAI(UnitType* unit)
{
    RemoveUnitFromTeams(unit);
}

void MoveUnitToNonAIList(UnitType*)
{
}

// A building stands in the way of routes, but for a deck, and a dummy
// that stands for a ship.
static int HasBuildingBoundary(const UnitType* unit)
{
    const UnitInfoType& info = unitInfo[unit->type];
    if (info.category != CATEGORY_BUILDING || (info.flags & UNITFLAG_BRIDGE))
        return 0;
    if (unit->type != UTYPE_DUMMY)
        return 1;
    const UnitInfoType* borrowed = GetModelInfo(unit);
    return borrowed && borrowed->category != CATEGORY_SEA;
}

// Stand-in until the computer opponent is built: only the building
// boundaries are made; no unit goes into an AI list.
void AddAllUnitsToAIFreeList(i32 first)
{
    (void)first;
    for (UnitType* unit = unitListRoot ? unitListRoot->next : nullptr; unit && unit != unitListRoot; unit = unit->next)
        if (HasBuildingBoundary(unit))
            AddBuildingBoundary(unit);
}
