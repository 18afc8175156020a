// The behaviour of each unit type in the unit poll's second pass: doors,
// recoil and turret sweeps, factories and their automatic orders, the
// computer's aircraft hunting, mines, silos, oil wells and the like.
#pragma once

#include "platform/types.h"

struct UnitType;

// One frame of the type's own behaviour (types below 208).
void PollUnitType(UnitType* unit);

// A carrier heals one of the units it carries by 1 hit point: every tenth
// frame in turn, or (the random form, on every call) in an order set by
// the frame.
void HealCarriedUnit(UnitType* unit);
void HealRandomCarriedUnit(UnitType* unit);
