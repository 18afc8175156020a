// Craters in the ground heights.
#pragma once

#include "platform/types.h"

// Lowers the ground around (x, y) by up to depth; depth 0 puts the ground
// inside the radius back as loaded. Stand-in: the ground is left alone.
void MakeCrater(i32 x, i32 y, i32 radius, i32 depth);
