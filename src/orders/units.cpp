#include "orders/units.h"

#include "render/anim.h"
#include "unitinfo/unitinfo.h"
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

// Least form until the unit orders are built: the components' turning and
// the removal of destroyed units.
void PollUnits()
{
    if (!unitListRoot)
        return;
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
