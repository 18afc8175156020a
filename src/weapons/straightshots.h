// Straight-flying shots and bolts: machine-gun tracers, rifles, fast gun
// shells and laser or plasma bolts, which fly at constant speed toward
// where the target stood.
#pragma once

#include "platform/types.h"

enum : int { TRACER_SOUND_TIMERS = 3 };

// The game frame of each tracer kind's last sound.
struct TracerSoundStateType {
    i32 frames[TRACER_SOUND_TIMERS];
};

// The tracer kinds' sound timers back at their start.
void ResetTracerSoundTimers();
// The timers, for a process that runs several games in turn and swaps
// each one's game state in.
TracerSoundStateType GetTracerSoundState();
void SetTracerSoundState(const TracerSoundStateType& state);
