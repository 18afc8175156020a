#include "orders/actions.h"

#include "world/freespots.h"
#include "world/units.h"
#include "world/vecroute.h"

#include <cmath>
#include <cstdlib>

enum : u8 { ACTION_ATTACK = 1 };

const char* actionNames[UNIT_ACTION_CODES];

void PopUnitAction(UnitType* unit)
{
    if (!unit->savedAction) {
        unit->action = 0;
        unit->targetGuid = 0;
        unit->target = nullptr;
        return;
    }
    unit->action = unit->savedAction;
    unit->targetGuid = unit->savedTargetGuid;
    unit->target = unit->savedTarget;
    std::memcpy(unit->params, unit->savedParams, UNIT_PARAM_BYTES);
    unit->savedAction = 0;
    unit->savedTargetGuid = 0;
}

// The step of the search for a reachable point: finer near the goal.
static i32 ClearPointStep(const UnitType* unit, i32 x, i32 y)
{
    i64 dx = (i64)x - unit->x, dy = (i64)y - unit->y;
    i64 distance = (i64)std::sqrt((double)(dx * dx + dy * dy));
    return distance < 2048 ? 128 : distance < 4048 ? 256 : 1024;
}

int StartUnitMove(u8 action, UnitType* unit, i32 x, i32 y, u32 targetGuid, i32* plannedX, i32* plannedY)
{
    unit->action = action;
    UnstickUnit(unit);
    u32 ignoreGuid = action == ACTION_ATTACK ? unit->targetGuid : targetGuid;
    const UnitType* ignore = ignoreGuid != (u32)-1 && ignoreGuid ? FindUnitByGuid(ignoreGuid) : nullptr;
    int planned = FindVecRoute(unit, unit->x, unit->y, x, y, 1, ignore);
    if (planned == -1 && FindClearPointOnLine(unit->x, unit->y, x, y, &x, &y, ClearPointStep(unit, x, y), unit->type))
        planned = FindVecRoute(unit, unit->x, unit->y, x, y, 1, ignore);
    if (planned != 1)
        return 0;
    unit->routeTargetGuid = targetGuid;
    unit->waypointIndex = 1;
    unit->detourSide = 0;
    unit->detourState = 0;
    *plannedX = x, *plannedY = y;
    return 1;
}
