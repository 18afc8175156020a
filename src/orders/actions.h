// A unit's action: starting a move, the saved action, leaving a
// container, the voice replies and the action names.
#pragma once

#include "world/unitactions.h"
#include "platform/types.h"

struct UnitType;

enum : int { UNIT_ACTION_CODES = 30 };

// 1 for a code that is an action: idle, an order's own, the slow move,
// producing or intercepting a missile.
int IsUnitActionCode(u32 code);

// Display names of the action codes.
extern const char* actionNames[UNIT_ACTION_CODES];

// The unit of the action's target GUID, or null when none is in play:
// a target destroyed meanwhile reads as missing. Keeps the target
// pointer in step with it.
UnitType* FindActionTarget(UnitType* unit);

// Resumes the saved action with its target and parameters, or leaves the
// unit idle when none is saved; a resumed move is planned again unless
// the unit stands at its goal.
void PopUnitAction(UnitType* unit);

// Saves the unit's action, target and parameters, to resume after a
// derived move or an attack.
void PushUnitAction(UnitType* unit);

// Forgets the saved action; returns the unit.
UnitType* ClearSavedUnitAction(UnitType* unit);

// The action ends: the unit is idle and forgets its saved action.
void FinishUnitAction(UnitType* unit);

// One attempt of a carried unit to leave its container.
void InitLeave(UnitType* unit);

// Voice replies to an order (game thread) and to a selection (window
// thread), for the local player's units.
void PlayOrderAcknowledge(UnitType* unit);
void PlaySelectAcknowledge(UnitType* unit);
// Forgets when the last order reply was spoken.
void ResetOrderReplies();

// Sets the unit's action and plans its route to (x, y), the unit of the
// destination GUID (-1 for none) left out of the building boundaries;
// a goal inside a boundary is moved to the clear point nearest it on the
// way, reported through plannedX, plannedY when given. 1 when the unit
// has a route (an aircraft, a flight goal), else 0 with its route and
// action as they were.
int StartUnitMove(u8 action, UnitType* unit, i32 x, i32 y, u32 destinationGuid, i32* plannedX, i32* plannedY);
