// Weapons that strike at once: laser beams, a hitscan rifle, a lightning
// stroke, a sonic helix and a flamethrower. The fire callback does the
// damage; a short-lived beam record only carries the drawing, its end
// point in x, y, z and its start in vx, vy, vz.
#pragma once

#include "platform/types.h"

struct UnitType;

// Three jagged strands between two points, in the blue-white (0) or
// red-white (1) palette, queued as line faces at depth + 2000. Window
// thread: its random numbers come from VisualRandom.
void DrawLightningArc(i32 x0, i32 y0, i32 z0, i32 x1, i32 y1, i32 z1, i32 depth, i32 palette);
