// Destruction and hosting: taking units out of play with the references
// other units hold to them, and the bases, pads and carriers that units
// return to and leave.
#pragma once

#include "world/units.h"

// Destroys the unit and, first, everything it carries; clears every other
// unit's reference to it. The record stays in the list, marked destroyed
// and moved off the map, until the unit poll removes it. Null is ignored.
void DestroyUnit(UnitType* unit);
// Destroys the player's units and the mines it laid.
void DestroyPlayerUnits(i32 player);

// Game thread: the nearest base of the unit's own player that it can
// return to, or null.
UnitType* FindReturnBase(const UnitType* unit);
// Window thread: the same question asked of the display copies, for a
// display copy.
UnitType* FindDisplayReturnBase(const UnitType* unit);
// The number of units whose host is this unit.
i32 CountHostedUnits(const UnitType* host);
enum : u8 { NO_FREE_PAD = 255 };
// The first free landing-pad slot of the host, or NO_FREE_PAD when all are taken.
u8 FindFreePadSlot(const UnitType* host);
// Window thread: the same for a display copy of the host.
u8 FindFreeDisplayPadSlot(const UnitType* host);
// Destroys the host owner's aircraft that stand landed on the host's pads.
void DestroyParkedAircraft(const UnitType* host);
// Hands the host's aircraft to the owner of newOwner and sends them home.
void TransferHostedAircraft(const UnitType* host, const UnitType* newOwner);
// The player's pad that delivers units of the ground type, or null.
UnitType* FindGroundFactory(u8 type, u8 player);
// The player's nearest standing unit of the type, or null. With x = -1
// (all bits set) the first one in list order whose action is not an order.
UnitType* FindNearestUnitOfType(i32 x, i32 y, u8 type, u8 player);
// The first unit in list order of that type and owner, or null.
UnitType* FindUnitOfTypeAndOwner(u8 type, u8 owner);
// 1 when a unit other than except lies less than 3000 from (x, y) on both
// axes.
int IsAnyUnitNear(i32 x, i32 y, const UnitType* except);
// Each unit's owner takes the side of the unit's type: 0 for the human
// side, 1 otherwise.
void SetSidesFromUnits();
