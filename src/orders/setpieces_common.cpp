/*
 * Finds, creates and visits units for the set pieces, treating a GUID of 0 and a unit flagged
 * destroyed alike as no unit.
 */
#include "orders/setpieces_common.h"

#include "ai/ai.h"
#include "world/freespots.h"
#include "world/units.h"

#include <cstdlib>

UnitType* FindLiveSetPieceUnit(u32 guid)
{
    UnitType* unit = guid ? FindUnitByGuid(guid) : nullptr;
    return unit && !(unit->flags & UNIT_DESTROYED) ? unit : nullptr;
}

void HandUnitToAI(UnitType* unit, i32 state)
{
    AddNewUnitToAI(unit);
    // The stack is emptied first, so the given state is the only one the unit starts from.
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
    for (UnitType *unit = unitListRoot->next, *next; unit != unitListRoot; unit = next) {
        // Read before the visit, so the function may remove the unit it is given without breaking
        // the walk round the list.
        next = unit->next;
        if (unit != except && !(unit->flags & UNIT_DESTROYED) && std::abs((i64)unit->x - x) <= halfSize &&
            std::abs((i64)unit->y - y) <= halfSize)
            visit(unit);
    }
}
