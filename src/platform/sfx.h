// Numbered sound effects and the under-attack warning timers.
#pragma once

#include "platform/types.h"

struct HostSoundBufferType;

enum : i32 { SFX_NO_POSITION = -1 };

// Plays a sample at a place in the world (x -1: no place) at a volume in
// percent and a frequency (0 the sample's own); the buffer that plays, or null.
HostSoundBufferType* PlaySoundEffect(i32 sample, i32 loop, i32 volumePercent, i32 x, i32 y, u32 frequency);
// 1 while the effect's buffer still plays.
int IsSoundEffectPlaying(HostSoundBufferType* buffer);
void StopSoundEffect(HostSoundBufferType* buffer);
void PollAttackWarningTimers();
