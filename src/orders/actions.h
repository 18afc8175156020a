// A unit's action in the orders: starting a move, leaving a container,
// the action codes and the world's hooks of a unit's action.
#pragma once

#include "world/unitaction.h"
#include "platform/types.h"

struct UnitType;

// 1 for a code that is an action: idle, an order's own, the slow move,
// producing or intercepting a missile.
int IsUnitActionCode(u32 code);

// Fills the world's hooks of a unit's action with the order logic (route
// planning, resuming a move, stopping a hack), and clears them.
void InitUnitActionHooks();
void ShutdownUnitActionHooks();

// One attempt of a carried unit to leave its container.
void InitLeave(UnitType* unit);

// Sets the unit's action and plans its route to (x, y), the unit of the
// destination GUID (-1 for none) left out of the building boundaries;
// a goal inside a boundary is moved to the clear point nearest it on the
// way, reported through plannedX, plannedY when given. 1 when the unit
// has a route (an aircraft, a flight goal), else 0 with its route and
// action as they were.
int StartUnitMove(u8 action, UnitType* unit, i32 x, i32 y, u32 destinationGuid, i32* plannedX, i32* plannedY);
