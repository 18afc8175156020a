// A unit's action bookkeeping: the saved action, the action's target, the
// action names, and the order logic the world calls for a unit's action.
#pragma once

#include "platform/types.h"

struct UnitType;

enum : int { UNIT_ACTION_CODES = 30 };

// Display names of the action codes, filled from the game text.
extern const char* actionNames[UNIT_ACTION_CODES];

// The unit of the action's target GUID, or null when none is in play:
// a target destroyed meanwhile reads as missing. Keeps the target
// pointer in step with it.
UnitType* FindActionTarget(UnitType* unit);

// Resumes the saved action with its target and parameters, or leaves the
// unit idle (action 0) when none is saved; the resumed action goes on
// through the resumeAction hook.
void PopUnitAction(UnitType* unit);

// Saves the unit's action, target and parameters, to resume after a
// derived move or an attack.
void PushUnitAction(UnitType* unit);

// Forgets the saved action; returns the unit.
UnitType* ClearSavedUnitAction(UnitType* unit);

// The action ends: the unit is idle and forgets its saved action.
void FinishUnitAction(UnitType* unit);

// The order logic of a unit's action that the world calls; the orders fill
// the entries when the game starts and clear them at its end. A null entry
// does nothing.
struct UnitActionHooksType {
    // Plans the unit's route to (x, y) for the action; 1 when it has one.
    int (*startMove)(u8 action, UnitType* unit, i32 x, i32 y, u32 destinationGuid, i32* plannedX, i32* plannedY);
    // Goes on with an action just resumed from the saved one.
    void (*resumeAction)(UnitType* unit);
    // Ends the hack of a hacker that leaves play.
    void (*stopHack)(UnitType* hacker);
};

extern UnitActionHooksType unitActionHooks;
