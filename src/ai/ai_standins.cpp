// Stand-in bodies until the computer opponent's unit lists and state
// machine are built: no unit joins a list, and a pushed state is dropped.
#include "ai/ai.h"

#include "world/units.h"

void AddNewUnitToAI(UnitType*)
{
}

AIListEntryType* FindNonAIListEntry(UnitType*)
{
    return nullptr;
}

void RemoveNonAIListEntry(AIListEntryType*)
{
}

void ResetAIStateStack(UnitType* unit)
{
    unit->aiStackTop = -1;
    unit->aiStackDepth = 0;
}

void PushAIState(UnitType*, i32, ...)
{
}

void AttackNearbySubmarine(UnitType*)
{
}

void AttackStealthUnitsNear(UnitType*)
{
}
