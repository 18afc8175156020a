// The time between the running mode's drawn frames, so that movements made
// once a frame keep their speed at any display rate.
#pragma once

#include "platform/types.h"

// The next frame counts as one of the reference length.
void StartFrameClock();
// Once per drawn frame: takes the time since the last one.
void TickFrameClock();
// The last frame's time over the reference frame of 1/30 s, at most a few frames.
double FrameScale();
