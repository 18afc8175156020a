// Sound set-up, the numbered sound effects, the master volume and the
// under-attack warning hold-offs.
#pragma once

#include "host/sound.h"
#include "platform/types.h"

// World x of a sound that has no place: full volume, centred.
enum : i32 { SOUND_UNPLACED = -1 };

extern i32 waveOutDevice;
extern u32 savedWaveOutVolume;
extern i32 attackWarnBuildings;
extern i32 attackWarnUnits;

int InitDSound();
void ShutdownDSound();

// Plays a numbered sample once or looped at a volume percentage and a
// frequency (0: the sample's own), unplaced or at a world point, whose
// distance and direction from the camera give the volume and the pan.
// The buffer that plays belongs to the cache: null when nothing plays.
HostSoundBufferType* PlaySoundEffect(i32 sample, i32 loop, i32 volumePercent, i32 worldX, i32 worldY,
                                     u32 frequency);

// Volume (0 to 100) and pan of a sound at a world point as heard from the camera.
void GetSoundPlacement(i32 worldX, i32 worldY, i32* volume, i32* pan);

u32 GetWaveOutVolume();
void SetWaveOutVolume(u32 volume);

void ResetAttackWarningTimers();
void PollAttackWarningTimers();
