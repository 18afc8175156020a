// Craters and ripples in the ground heights, always the heights as the map
// gave them plus one change, with the units and scenery of the changed
// square put back onto the new ground.
#pragma once

#include "platform/types.h"

// Changes the ground within the radius of (x, y) by depth at the centre
// (a negative depth lowers it), falling off to 0 at the radius; depth
// 0 puts the whole square back as loaded. A radius of 0 or less changes
// nothing.
void MakeCrater(i32 x, i32 y, i32 radius, i32 depth);
// Ripples the ground within the radius by amplitude x |sin(d / radius x
// 360 + phase degrees)|; amplitude 0 puts the whole square back as loaded.
void MakeLargeCrater(i32 x, i32 y, i32 radius, i32 amplitude, i32 phase);
// Puts the units and scenery of the square round (x, y) back onto the
// ground after the heights there changed.
void ReseatAround(i32 x, i32 y, i32 radius);
