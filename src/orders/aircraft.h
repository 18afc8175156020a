// Aircraft: their speed, flights on orders, automatic actions (return,
// landing, falling), fuel, arrivals from the map's edge and deliveries.
#pragma once

#include "platform/types.h"

struct UnitType;

// The type's top speed with the owner's speed upgrades.
i32 GetAircraftSpeed(const UnitType* unit);

// Fuel use and the trip home when it runs low, on frames divisible by 48.
void AircraftFuelPoll(UnitType* aircraft);
// A unit under automatic action: returning, circling, landing, falling,
// delivering.
void PollAutoAction(UnitType* unit);
// The aircraft forms of the occupy, pickup and return orders.
void AircraftOccupy(UnitType* aircraft, UnitType* host);
void AircraftPickup(UnitType* aircraft);
void AircraftReturn(UnitType* aircraft);
// Starts a flight to (x, y) with the action; 0 when a jet in the air is
// given a move.
i32 StartAirMove(u8 action, UnitType* aircraft, i32 x, i32 y);
// One frame of flight: 1 arrived or not flying, 0 still flying.
i32 MoveAircraftStep(UnitType* aircraft);
// The occupy step of an aircraft: landing on its host's pad.
void AircraftLandPoll(UnitType* aircraft);
// The protect step of an aircraft: flying round the protected unit.
void AircraftProtect(UnitType* aircraft, UnitType* guarded, i32 arrived);

// The steps of flight.
void AircraftPitchStep(UnitType* unit, i32 speed, i32 climb);
// One frame of a jet's attack run at (x, y): non-zero when it may fire
// (for type 67 facing its target, the distance to it).
i32 AttackRunStep(UnitType* unit, i32 x, i32 y, i32 speed);
// Round (x, y) through six points of the radius; altitude 0 is the type's.
void OrbitStep(UnitType* unit, i32 x, i32 y, i32 radius, i32 speed, i32 clockwise, i32 altitude);
void PickOrbitQuadrant(UnitType* unit);

// A new aircraft of the type flies in from the map's edge nearest the
// airfield to a free pad on it.
void AirUnitArrival(UnitType* airfield, u8 type);
// One frame of a delivery craft bringing its ordered vehicle.
void GroundArriving(UnitType* craft);
// The craft's delivery of the type to the factory at (x, y).
void SetDeliveryOrder(UnitType* craft, u8 type, i32 x, i32 y);
