// The selection commands of the keyboard: cycling through the units,
// selecting all on screen or all of a type, clearing, and the unit groups.
#pragma once

#include "platform/types.h"

// Where the cycling keys stand in the display copies.
extern i32 cycleIndex;

// The cycling keys, U and Space, in their order; 0 when a cycling key
// found no unit, which ends the frame's key poll.
int PollCyclingKeys();
// V: every unit of the one selected unit's type.
void PollSameTypeKey();
// The digits: recall a unit group, or store it with Ctrl.
void PollGroupKeys();
