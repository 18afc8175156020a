// A unit's saved action, and starting a move.
#pragma once

#include "platform/types.h"

struct UnitType;

enum : int { UNIT_ACTION_CODES = 30 };

// Display names of the action codes.
extern const char* actionNames[UNIT_ACTION_CODES];

// Resumes the saved action with its target and parameters, or leaves the
// unit idle when none is saved. Least form: a resumed move is not planned
// again.
void PopUnitAction(UnitType* unit);

// Saves the unit's action, target and parameters, to resume after a
// derived move or an attack.
void PushUnitAction(UnitType* unit);

// Forgets the saved action; returns the unit.
UnitType* ClearSavedUnitAction(UnitType* unit);

// One attempt of a carried unit to leave its container.
void InitLeave(UnitType* unit);

// Voice replies to an order and to a selection.
void PlayOrderAcknowledge(UnitType* unit);
void PlaySelectAcknowledge(UnitType* unit);

// Sets the unit's action and plans its route to (x, y), the unit of the
// target GUID (-1 for none) left out of the building boundaries; when the
// goal lies beyond a boundary, to the nearest point on the way that the
// unit reaches. 1 and the goal planned to, or 0. Least form: planning
// only, until the movement code is built.
int StartUnitMove(u8 action, UnitType* unit, i32 x, i32 y, u32 targetGuid, i32* plannedX, i32* plannedY);
