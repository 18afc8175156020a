#include "orders/units.h"

#include "render/anim.h"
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

// The components of every unit type in play turn once a game frame: a
// second unit of the same type finds them already moved.
static void UpdateUnitComponents()
{
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next) {
        for (AnimatedComponentType* component : unitInfo[unit->type].components) {
            if (component)
                UpdateAnimatedComponent(component);
        }
    }
}

// Least form until the unit orders are built: the mines' chain count-down,
// the components' turning and the removal of destroyed units.
void PollUnits()
{
    if (!unitListRoot)
        return;
    CountDownMines();
    UpdateUnitComponents();
    RemoveDestroyedUnits();
}

// Stand-ins until the unit orders are built.
void PollGlobalEffects()
{
}

void DeleteAllGlobalEffects()
{
}
