// Headings of units: quarter degrees 0..1439, 0 facing +y and
// growing toward +x, computed with the game thread's own trigonometry.
#pragma once

#include "platform/trig.h"

// Brings a difference of two angles into -720..720.
i32 HeadingDifference(i32 to, i32 from);
// The heading from (x0, y0) toward (x1, y1); 0 for the same point.
i32 HeadingTowards(i32 x0, i32 y0, i32 x1, i32 y1);
// The offset of a step of the distance along the heading, truncated.
void StepAlongHeading(i32 heading, i32 distance, i32* dx, i32* dy);
