// The briefing's static: rows of the white noise copied into a rectangle,
// from offsets drawn out of the page's dissolve table.
#pragma once

#include "host/display.h"

// The running index of WhiteNoiseSurface into the dissolve table.
extern i32 whiteNoiseIndex;

// Fills the rectangle (clipped to the surface) with static; nothing when
// there is no white noise.
void WhiteNoiseSurface(HostSurfaceType* surface, i32 x, i32 y, i32 w, i32 h);
// The next pixel offset into the white noise for a running index.
i32 NextNoiseOffset(i32* index);
