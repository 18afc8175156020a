// Sound set-up, the numbered sound effects and where they are heard from,
// the master volume and the under-attack warning hold-offs.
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
// distance and direction from the listener give the volume and the pan.
// The buffer that plays belongs to the cache: null when nothing plays.
HostSoundBufferType* PlaySoundEffect(i32 sample, i32 loop, i32 volumePercent, i32 worldX, i32 worldY, u32 frequency);

// The listener: the camera's world point and heading in quarter degrees,
// given by the view as it draws. Kept in atomics, since effects play on
// the game thread as well.
void SetSoundListener(i32 x, i32 y, i32 yaw);
// Volume (0 to 100) and pan of a sound at a world point as heard by the listener.
void GetSoundPlacement(i32 worldX, i32 worldY, i32* volume, i32* pan);

u32 GetWaveOutVolume();
void SetWaveOutVolume(u32 volume);

void ResetAttackWarningTimers();
// Once a game frame: a running hold-off counts up and clears at its limit
// in game frames (the buildings' and the units' own).
void PollAttackWarningTimers(i32 buildingsLimit, i32 unitsLimit);
