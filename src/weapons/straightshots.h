// Straight-flying shots and bolts: machine-gun tracers, rifles, fast gun
// shells and laser or plasma bolts, which fly at constant speed toward
// where the target stood.
#pragma once

// The tracer kinds' sound timers back at their start.
void ResetTracerSoundTimers();
