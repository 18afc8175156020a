/*
 * Makes units for the scripted effects and answers small questions about them. A unit is first
 * created at a free spot or on the ground, and may then be handed to the computer with one
 * starting state. Both ways of making one return null on failure, and flags or state are applied
 * just to a unit that exists.
 */
#include "orders/scripted_common.h"

#include "ai/ai.h"
#include "orders/globaleffects.h"
#include "platform/dx_sound.h"
#include "world/conditions.h"
#include "world/freespots.h"
#include "world/heights.h"
#include "world/level.h"
#include "world/units.h"

#include <cstdlib>

void HandUnitToAI(UnitType* unit, i32 state)
{
    AddNewUnitToAI(unit);
    // The stack is emptied before the push, so the given state is the sole one on it.
    ResetAIStateStack(unit);
    PushAIState(unit, state);
}

UnitType* ReleaseUnitNear(u8 type, u8 player, i32 x, i32 y, i32 state)
{
    i32 sx, sy, sz;
    if (!FindSpotNearPoint(x, y, type, &sx, &sy, &sz, 0))
        return nullptr;
    UnitType* unit = AddNewUnit(type, player, sx, sy, sz, 0, 0, 0);
    if (unit)
        HandUnitToAI(unit, state);
    return unit;
}

void ForUnitsOnSpot(i32 x, i32 y, i32 halfSize, const UnitType* except, void (*visit)(UnitType* unit))
{
    // The next unit is read before the visit, as the visitor may destroy the one it gets.
    for (UnitType *unit = unitListRoot->next, *next; unit != unitListRoot; unit = next) {
        next = unit->next;
        if (unit != except && !(unit->flags & UNIT_DESTROYED) && std::abs((i64)unit->x - x) <= halfSize &&
            std::abs((i64)unit->y - y) <= halfSize)
            visit(unit);
    }
}

void FillScriptedUnits(GlobalEffectType* effect, const i32* arguments)
{
    effect->data[0] = arguments[0], effect->data[1] = arguments[1];
}

UnitType* AddScriptedUnit(u8 type, u8 owner, i32 x, i32 y, u32 flags)
{
    UnitType* unit = AddNewUnit(type, owner, x, y, GetGroundHeight(&level, x, y), 0, 0, 0);
    if (unit)
        unit->flags |= flags;
    return unit;
}

void PlayScriptedSample(i32 sample, i32 x, i32 y)
{
    PlaySoundEffect(sample, 0, 100, x, y, 0);
}

void RaiseMissionFlag(i32 flag)
{
    SetMissionFlagByte(flag, 1);
}

int HasNoRouteLeft(const UnitType* unit)
{
    // An index of -1 or one past the last waypoint both count as finished.
    return !unit->waypoints || unit->waypointIndex == -1 || unit->waypointIndex >= unit->waypointCount;
}
