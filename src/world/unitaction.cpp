/*
 * Keeps one saved action beside a unit's current one, so that an interrupted order can be taken up
 * again. There is a single slot: a second push overwrites the first.
 */
#include "world/unitaction.h"

#include "world/units.h"

#include <cstring>

const char* actionNames[UNIT_ACTION_CODES];
UnitActionHooksType unitActionHooks;

// GUID 0 means no target. A unit still in the list but flagged destroyed counts as missing.
static UnitType* FindLiveUnit(u32 guid)
{
    UnitType* unit = guid ? FindUnitByGuid(guid) : nullptr;
    return unit && !(unit->flags & UNIT_DESTROYED) ? unit : nullptr;
}

UnitType* FindActionTarget(UnitType* unit)
{
    unit->target = FindLiveUnit(unit->targetGuid);
    return unit->target;
}

void PushUnitAction(UnitType* unit)
{
    unit->savedAction = unit->action;
    unit->savedTargetGuid = unit->targetGuid;
    unit->savedTarget = unit->target;
    std::memcpy(unit->savedParams, unit->params, UNIT_PARAM_BYTES);
}

UnitType* ClearSavedUnitAction(UnitType* unit)
{
    unit->savedAction = ACTION_NONE;
    unit->savedTargetGuid = 0;
    unit->savedTarget = nullptr;
    return unit;
}

// Leaves the target and parameters as they are, unlike PopUnitAction with nothing saved, which
// clears the target.
void FinishUnitAction(UnitType* unit)
{
    unit->action = ACTION_NONE;
    ClearSavedUnitAction(unit);
}

void PopUnitAction(UnitType* unit)
{
    if (!unit->savedAction) {
        unit->action = ACTION_NONE;
        unit->targetGuid = 0;
        unit->target = nullptr;
        return;
    }
    unit->action = unit->savedAction;
    unit->targetGuid = unit->savedTargetGuid;
    // Looked up anew, because the saved pointer may outlive its unit.
    unit->target = FindLiveUnit(unit->savedTargetGuid);
    std::memcpy(unit->params, unit->savedParams, UNIT_PARAM_BYTES);
    // Cleared before the hook runs, so an action the hook pushes is not wiped.
    ClearSavedUnitAction(unit);
    if (unitActionHooks.resumeAction)
        unitActionHooks.resumeAction(unit);
}
