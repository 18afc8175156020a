// Aircraft and their landing pads.
#pragma once

#include "platform/types.h"

struct UnitType;

// The world position of a landing-pad slot of the host; returns the pad's
// height offset. Stand-in: every slot lies at the host's own position at
// offset 0.
i32 FindPadPosition(const UnitType* host, i32 slot, i32* x, i32* y, i32* z);

// Starts a flight toward (x, y) with the action; 1, or 0 when refused.
i32 StartAirMove(u8 action, UnitType* aircraft, i32 x, i32 y);
// One frame of flight: 1 arrived, 0 still flying.
i32 MoveAircraftStep(UnitType* aircraft);
// The occupy step of an aircraft: landing on its host's pad.
void AircraftLandPoll(UnitType* aircraft);
// The protect step of an aircraft: flying round the protected unit.
void AircraftProtect(UnitType* aircraft, UnitType* guarded, i32 arrived);
