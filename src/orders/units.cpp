#include "orders/units.h"

#include "world/destroyed.h"
#include "world/units.h"

GlobalEffectType* globalEffectList;
i32 globalEffectCount;
u8 playerEffectCounts[5][5];
i32 globalEffectFrame;

// A destroyed unit is recorded and leaves the list.
static void RemoveDestroyedUnits()
{
    UnitType* unit = unitListRoot->next;
    while (unit != unitListRoot) {
        UnitType* next = unit->next;
        if (unit->flags & UNIT_DESTROYED) {
            AddDestroyedUnit(unit->guid, unit->type, unit->owner);
            RemoveUnit(unit);
        }
        unit = next;
    }
}

// Least form until the unit orders are built: only the removal of
// destroyed units.
void PollUnits()
{
    if (unitListRoot)
        RemoveDestroyedUnits();
}

// Stand-ins until the unit orders are built.
void PollGlobalEffects()
{
}

void DeleteAllGlobalEffects()
{
}
