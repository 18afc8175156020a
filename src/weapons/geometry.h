// Weapon geometry: the model offsets of a unit turned into world offsets.
#pragma once

#include "platform/types.h"

// x = length cos(pitch) sin(heading), y = length cos(pitch) cos(heading),
// z = -length sin(pitch).
void PolarToVector(i32 length, i32 pitch, i32 heading, i32* x, i32* y, i32* z);
