// The briefing and music sample libraries and the world's ambient sounds.
#pragma once

#include "platform/types.h"

struct HostSoundBufferType;
struct SfxIndexEntryType;

// A looping sample placed in the world, whose volume and pan the game
// logic asks for every frame.
struct AmbientSoundType {
    i32 sampleNumber;
    i32 id;
    HostSoundBufferType* buffer; // owned by the sound-effect cache
    i32 appliedVolume;           // -1 until the first update
    i32 wantedVolume;            // 0..100
    i32 requestFrame;            // display frame of the latest request
    i32 wantedPan;
    i32 appliedPan;
    AmbientSoundType* next;
    AmbientSoundType* prev;
};

enum : i32 {
    AMBIENT_FULL_RANGE = 7168,
    AMBIENT_SILENT_RANGE = 20480,
    AMBIENT_SILENT_VOLUME = -10000,
    AMBIENT_VOLUME_STEP = -25,
};

// Null when not loaded.
extern SfxIndexEntryType* briefingSamples;
extern SfxIndexEntryType* musicSamples;
extern AmbientSoundType* ambientSoundRoot;

void LoadSoundLibraries();
void FreeSoundLibraries();
void InitAmbientSounds();
void FreeAmbientSounds();
// A zeroed record at the tail of the list; null when out of memory.
AmbientSoundType* AddAmbientSound();
void RemoveAmbientSound(AmbientSoundType* sound);
void RemoveAllAmbientSounds();
void StartMissionAmbientSound();
AmbientSoundType* FindAmbientSound(i32 id);
// Requests of the game logic; within one display frame the loudest wins.
// A null sound is ignored.
void SetAmbientSoundVolume(AmbientSoundType* sound, i32 volume);
void SetAmbientSoundPosition(AmbientSoundType* sound, i32 x, i32 y, i32 volume);
// Window thread: hands changed requests to the sound buffers.
void UpdateAmbientSounds();
