// The rules the order handlers share: finding the ordered unit, the busy
// test, the voice reply, starting the order's move, checking a message's
// values, and the cargo slot a unit can take.
#pragma once

#include "session/gamemsg.h"
#include "world/units.h"

// The game frame the orders are executed in.
i32 CurrentFrame();
// The live unit of the GUID with its held flag cleared, or null.
UnitType* FindOrderedUnit(u32 guid);
// The same, and null when the unit is busy.
UnitType* FindFreeOrderedUnit(u32 guid);
// Under automatic action or berserk.
int IsUnitBusy(const UnitType* unit);
int IsLocalPlayersUnit(const UnitType* unit);
int IsAircraft(const UnitType* unit);
// Replies to a gathered order (not to a derived one).
void AcknowledgeOrder(UnitType* unit, u32 isLocal);
// Replies when the order was accepted.
void AcknowledgeAccepted(UnitType* unit, const i32* result, u32 isLocal);
// Starts the order's move: 1 when a route was planned, -1 otherwise.
i32 MoveUnitTo(u8 action, UnitType* unit, i32 x, i32 y);
// The squared distance between two points, in 64 bits.
i64 SquaredDistance(i32 x1, i32 y1, i32 x2, i32 y2);

// Values from peers and recordings, checked before use; a refusal is
// logged under the handler's name.
int CheckUnitTypeValue(const char* handler, u32 type);
int CheckPointInsideMap(const char* handler, i32 x, i32 y);
void ClampPointIntoMap(i32* x, i32* y);

// The first free slot of the container that the unit may take, or -1;
// landing craft and hovercraft transports count troops as 1 and other
// units as 2 against their capacity.
i32 FindFreeCargoSlot(const UnitType* container, const UnitType* unit);

// The spot the unit goes to on its way into the unit; the unit's own
// position when the search finds none.
void FindEntrySpot(const UnitType* into, const UnitType* unit, i32 maxDistance, i32 start, i32 step, i32* x, i32* y);

// The owner's units that count toward the network unit limit.
i32 CountLimitedUnits(u8 owner);

// A game text used as a format, shown with the checked formatter.
void ShowGameText(i32 textNumber, const char* kinds, ...);
// A game text without arguments, shown when the unit is the local player's.
void ShowLocalText(const UnitType* unit, i32 textNumber);
// The display name of a unit type, empty when the row has none.
const char* UnitTypeName(u8 type);
