/*
 * Loads and frees the sample indexes for briefing and music, and keeps a ring of ambient sound
 * records whose volume and pan can follow the camera. Requests only store wanted values in a
 * record; UpdateAmbientSounds later passes on to the sound buffer those that differ from the
 * applied ones. The buffers belong to the sound-effect cache, so a listener clears a record's
 * pointer when its buffer is evicted. InitAmbientSounds must come first: without a root, adding,
 * finding and updating do nothing.
 */
#include "world/sounds.h"

#include "session/globals.h"
#include "session/mode.h"
#include "host/sound.h"
#include "platform/debug.h"
#include "platform/dx_sound.h"
#include "platform/mem.h"
#include "platform/ringlist.h"
#include "platform/sfxcache.h"
#include "platform/sfxindex.h"
#include "platform/trig.h"
#include "session/camera.h"
#include "world/level.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

SfxIndexEntryType* briefingSamples;
SfxIndexEntryType* musicSamples;
AmbientSoundType* ambientSoundRoot;

enum : i32 { MACHINE_AMBIENT_MISSION = 5, MACHINE_AMBIENT_SAMPLE = 336, MACHINE_AMBIENT_START_VOLUME = 1 };

// Takes the pointer by reference, so the caller's variable reads null afterwards and a second call
// does nothing.
static void FreeSampleIndex(SfxIndexEntryType*& index)
{
    if (index)
        FreeMem(index);
    index = nullptr;
}

void LoadSoundLibraries()
{
    // The old pointers are overwritten, not freed, so indexes loaded earlier must go through
    // FreeSoundLibraries first.
    briefingSamples = musicSamples = nullptr;
    char path[FOUND_PATH_SIZE];
    std::snprintf(path, sizeof(path), "data\\%s\\briefing.sfx", languageName);
    IndexSamples(path, &briefingSamples, 0);
    IndexSamples("qdata\\music.sfx", &musicSamples, 0);
}

void FreeSoundLibraries()
{
    FreeSampleIndex(briefingSamples);
    FreeSampleIndex(musicSamples);
}

// The cache is evicting the buffer: no ambient record may keep it.
static void DetachAmbientBuffer(HostSoundBufferType* buffer)
{
    for (AmbientSoundType* sound = ambientSoundRoot->next; sound != ambientSoundRoot; sound = sound->next)
        if (sound->buffer == buffer)
            sound->buffer = nullptr;
}

void InitAmbientSounds()
{
    ambientSoundRoot = NewRingRoot<AmbientSoundType>("AmbientSoundRoot");
    if (!ambientSoundRoot) {
        DebugPrintf("InitAmbientSounds: Out of memory for the ambient sound list\n");
        return;
    }
    // The listener walks the ring without testing the root, so it is installed only once the root
    // exists.
    std::lock_guard<std::recursive_mutex> hold(sfxCacheMutex);
    sfxEvictListener = DetachAmbientBuffer;
}

void FreeAmbientSounds()
{
    if (!ambientSoundRoot)
        return;
    RemoveAllAmbientSounds();
    // The listener is withdrawn before the root is freed, because it would otherwise walk freed
    // memory at the next eviction.
    std::lock_guard<std::recursive_mutex> hold(sfxCacheMutex);
    sfxEvictListener = nullptr;
    FreeMem(ambientSoundRoot);
    ambientSoundRoot = nullptr;
}

AmbientSoundType* AddAmbientSound()
{
    if (!ambientSoundRoot)
        return nullptr;
    AmbientSoundType* sound = (AmbientSoundType*)AllocMem(sizeof(AmbientSoundType), "AmbientSound", __FILE__, __LINE__);
    if (!sound)
        return nullptr;
    *sound = AmbientSoundType{};
    std::lock_guard<std::recursive_mutex> hold(sfxCacheMutex);
    LinkAtTail(ambientSoundRoot, sound);
    return sound;
}

void RemoveAmbientSound(AmbientSoundType* sound)
{
    // Held while unlinking, stopping and freeing, because the listener and UpdateAmbientSounds
    // walk the same ring.
    std::lock_guard<std::recursive_mutex> hold(sfxCacheMutex);
    UnlinkFromRing(sound);
    u32 status = 0;
    // A failed status query counts as not playing. The buffer is stopped but not released, since
    // the cache owns it.
    if (sound->buffer && HostSoundBufferGetStatus(sound->buffer, &status) == 0 && (status & HSBSTATUS_PLAYING))
        HostSoundBufferStop(sound->buffer);
    FreeMem(sound);
}

void RemoveAllAmbientSounds()
{
    while (ambientSoundRoot && ambientSoundRoot->next != ambientSoundRoot)
        RemoveAmbientSound(ambientSoundRoot->next);
}

void StartMissionAmbientSound()
{
    if (!IsMachineCampaignMission(MACHINE_AMBIENT_MISSION))
        return;
    AmbientSoundType* sound = AddAmbientSound();
    if (!sound) {
        DebugPrintf("Could not start ambient QORN:5:1\n");
        return;
    }
    sound->sampleNumber = MACHINE_AMBIENT_SAMPLE;
    // No volume from 0 to 100 equals -1, so the first update sets the buffer's volume even when 0
    // is wanted.
    sound->appliedVolume = -1;
    // Held until the record has its buffer, so no eviction under this mutex falls in between.
    // RemoveAmbientSound locks it again on failure, which works because the mutex is recursive.
    std::lock_guard<std::recursive_mutex> hold(sfxCacheMutex);
    sound->buffer = PlaySoundEffect(MACHINE_AMBIENT_SAMPLE, 1, MACHINE_AMBIENT_START_VOLUME, SOUND_UNPLACED,
                                    SOUND_UNPLACED, 0);
    if (!sound->buffer) {
        DebugPrintf("Could not start ambient QORN:5:1\n");
        RemoveAmbientSound(sound);
        return;
    }
    // Silent until a request and the next update give it a volume.
    HostSoundBufferSetVolume(sound->buffer, AMBIENT_SILENT_VOLUME);
    DebugPrintf("AmbientSound QORN:5:1 started OK...\n");
}

// Returns the first match in list order; a fresh record has id 0 until its creator sets another.
AmbientSoundType* FindAmbientSound(i32 id)
{
    if (!ambientSoundRoot)
        return nullptr;
    for (AmbientSoundType* sound = ambientSoundRoot->next; sound != ambientSoundRoot; sound = sound->next)
        if (sound->id == id)
            return sound;
    return nullptr;
}

// The first request of a display frame sets the wanted values; later ones
// in the same frame only when louder.
static void RequestAmbient(AmbientSoundType* sound, i32 volume, i32 pan, int setsPan)
{
    // With requests of 30, 60 and 40 in one frame, 60 stays; a request of 10 in the next frame
    // replaces it. An equally loud later request is dropped along with its pan.
    if (sound->requestFrame >= framecount && volume <= sound->wantedVolume)
        return;
    sound->requestFrame = framecount;
    sound->wantedVolume = volume;
    if (setsPan)
        sound->wantedPan = pan;
}

void SetAmbientSoundVolume(AmbientSoundType* sound, i32 volume)
{
    if (sound)
        RequestAmbient(sound, volume, 0, 0);
}

void SetAmbientSoundPosition(AmbientSoundType* sound, i32 x, i32 y, i32 volume)
{
    if (!sound)
        return;
    // Widened before subtracting, so coordinates far apart cannot overflow.
    i64 dx = (i64)x - cameraX, dy = (i64)y - cameraY;
    i32 placed = 0, pan = 0;
    // Outside this square, or beyond the range in its corners, both values stay 0 and the sound is
    // requested silent.
    if (std::llabs(dx) < AMBIENT_SILENT_RANGE && std::llabs(dy) < AMBIENT_SILENT_RANGE) {
        i64 distance = (i64)std::sqrt((double)(dx * dx + dy * dy));
        // The yaw counts quarter degrees: 360 is 90 degrees, about 1.57 radians.
        double angle = (float)cameraYaw / 4.0f * 0.017453292f;
        i32 sideways = (i32)(TrigCosine(angle) * (double)dx + TrigSine(angle) * (double)dy);
        if (distance <= AMBIENT_SILENT_RANGE) {
            // Full volume up to the near range, then a linear fall: at distance 13824, 6656 of the
            // 13312 units have passed, which gives 50.
            placed = distance < AMBIENT_FULL_RANGE ? 100
                                                   : (i32)(100 - ((distance - AMBIENT_FULL_RANGE) * 100) /
                                                                     (AMBIENT_SILENT_RANGE - AMBIENT_FULL_RANGE));
            // The division drops offsets under 1024 units, so a sound nearly straight ahead stays
            // centred; 10240 units sideways give a pan of 1000.
            pan = ((sideways / 1024) * 2000) / 20;
        }
    }
    RequestAmbient(sound, placed * volume / 100, pan, 1);
}

void UpdateAmbientSounds()
{
    if (!ambientSoundRoot)
        return;
    std::lock_guard<std::recursive_mutex> hold(sfxCacheMutex);
    for (AmbientSoundType* sound = ambientSoundRoot->next; sound != ambientSoundRoot; sound = sound->next) {
        if (sound->wantedVolume != sound->appliedVolume) {
            // Recorded even without a buffer, so the same change is not handled again every frame.
            // A wanted volume of 60 sets -1000; 0 needs its own case, as the formula would give
            // only -2500.
            sound->appliedVolume = sound->wantedVolume;
            if (sound->buffer)
                HostSoundBufferSetVolume(sound->buffer, sound->wantedVolume == 0
                                                            ? AMBIENT_SILENT_VOLUME
                                                            : (100 - sound->wantedVolume) * AMBIENT_VOLUME_STEP);
        }
        if (sound->wantedPan != sound->appliedPan) {
            sound->appliedPan = sound->wantedPan;
            if (sound->buffer)
                HostSoundBufferSetPan(sound->buffer, sound->wantedPan);
        }
    }
}
