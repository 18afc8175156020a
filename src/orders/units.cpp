#include "orders/units.h"

#include "platform/debug.h"
#include "unitinfo/unitinfo.h"
#include "world/collide.h"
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

// A mine marked by a chain counts down and goes off at 0.
static void CountDownMines()
{
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next) {
        if (unit->type != UTYPE_LANDMINE && unit->type != UTYPE_SEAMINE)
            continue;
        i32 delay = GetMineDelay(unit);
        if (delay == 0 || (unit->flags & UNIT_DESTROYED))
            continue;
        SetMineDelay(unit, delay - 1);
        if (delay == 1)
            DetonateMine(unit);
    }
}

// Least form until the unit orders are built: the mines' chain count-down
// and the removal of destroyed units.
void PollUnits()
{
    if (!unitListRoot)
        return;
    CountDownMines();
    RemoveDestroyedUnits();
}

// Stand-ins until the unit orders are built.
void PollGlobalEffects()
{
}

void DeleteAllGlobalEffects()
{
}

GlobalEffectType* AddGlobalEffect(i32 kind, i32 a1, i32 a2, i32 a3, i32 a4, i32 a5)
{
    DebugPrintf("AddGlobalEffect: Effect %d (%d, %d, %d, %d, %d) is not started: global effects are not built yet\n",
                kind, a1, a2, a3, a4, a5);
    return nullptr;
}
