// Aircraft and their landing pads.
#pragma once

#include "platform/types.h"

struct UnitType;

// The world position of a landing-pad slot of the host; returns the pad's
// height offset. Stand-in: every slot lies at the host's own position at
// offset 0.
i32 FindPadPosition(const UnitType* host, i32 slot, i32* x, i32* y, i32* z);

// Fuel use and the trip home when it runs low, once a frame.
void AircraftFuelPoll(UnitType* aircraft);
// A unit under automatic action: arriving, returning, landing, delivering.
void PollAutoAction(UnitType* unit);
// The aircraft forms of the occupy, pickup and return orders.
void AircraftOccupy(UnitType* aircraft, UnitType* host);
void AircraftPickup(UnitType* aircraft);
void AircraftReturn(UnitType* aircraft);
// Starts a flight to (x, y) with the action; 1 when it took off.
i32 StartAirMove(u8 action, UnitType* aircraft, i32 x, i32 y);
// One frame of flight: 1 arrived, 0 still flying.
i32 MoveAircraftStep(UnitType* aircraft);
// The occupy step of an aircraft: landing on its host's pad.
void AircraftLandPoll(UnitType* aircraft);
// The protect step of an aircraft: flying round the protected unit.
void AircraftProtect(UnitType* aircraft, UnitType* guarded, i32 arrived);
