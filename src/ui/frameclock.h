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
// The part of a gap that an easing closing the given part of it each
// reference frame closes in the last frame.
double EasedPart(double referencePart);
// What an easing that closes a third of the gap each reference frame closes
// in the last frame: exactly a third (as integers, towards zero) at the
// reference rate, and at least one unit of a gap that is not closed.
i32 EasedThird(i32 gap);
float EasedThird(float gap);
