// The briefing's drawing primitives on locked 16-bit pixel buffers.
#pragma once

#include "platform/types.h"

// The outline of a circle by the integer midpoint method; only the points
// inside width x height are written.
void PlotCircle(u16* pixels, i32 pitch, i32 width, i32 height, u16 colour, i32 centreX, i32 centreY, i32 radius);
