/*
 * Starts and stops sound, plays numbered samples and works out how loud and from which side they
 * are heard. InitDSound indexes the sample library and then sets up the cache, and PlaySoundEffect
 * needs both. A play request goes from the sample index to GetSoundPlacement, which uses the
 * position stored by SetSoundListener, then to the cache for a buffer and on to StartEffect. Apart
 * from this, the master volume is read and set on one wave device, and two counters time the
 * attack warnings.
 */
#include "platform/dx_sound.h"

#include "session/globals.h"
#include "platform/appwindow.h"
#include "platform/debug.h"
#include "platform/sfxcache.h"
#include "platform/sfxindex.h"
#include "platform/speech.h"
#include "platform/vbk/vbkdebug.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksound.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// -1 while no device with volume control has been chosen; GetWaveOutVolume then gives 0 and
// SetWaveOutVolume does nothing.
i32 waveOutDevice = -1;
u32 savedWaveOutVolume;
// In both counters 0 means that no hold-off is running; another value is the count so far.
i32 attackWarnBuildings;
i32 attackWarnUnits;

static std::atomic<i32> listenerX, listenerY, listenerYaw;

enum : i32 {
    EARSHOT = 0x5000,     // 20 tiles: silent from here
    FULL_VOLUME = 0x1C00, // 7 tiles: full volume within
    FULL_PERCENT = 100,
    ATTENUATION_STEP = 25, // hundredths of a decibel per volume point below 100
};

// The loop does not stop at a match, so the last device that supports volume control is used. The
// volume is read after the choice because GetWaveOutVolume asks the chosen device; ShutdownDSound
// puts it back.
static void ChooseWaveOutDevice()
{
    waveOutDevice = -1;
    u32 count = HostWaveOutGetDeviceCount();
    for (u32 device = 0; device < count; device++) {
        HostWaveOutCapsType caps;
        if (HostWaveOutGetCaps(device, &caps) != HMMSYSERR_NOERROR)
            continue;
        if (caps.support & HWAVECAPS_VOLUME) {
            DebugPrintf("Found wave device '%s', supports volume control\n", caps.name);
            waveOutDevice = (i32)device;
        } else {
            DebugPrintf("Found wave device '%s', ** volume control unsupported **\n", caps.name);
        }
    }
    savedWaveOutVolume = GetWaveOutVolume();
}

// With the sizes in the index set to 0, PlaySoundEffect refuses every sample number.
static void ForgetGameLibrary()
{
    sfxSampleCount = 0;
    sfxTotalBytes = 0;
    std::memset(sampleIndex, 0, sizeof(sampleIndex));
}

static int IndexInGameLibrary()
{
    ForgetGameLibrary();
    char path[64];
    std::snprintf(path, sizeof(path), "qdata\\%s\\ingame.sfx", languageName);
    SfxIndexEntryType* index = sampleIndex;
    if (!IndexSamples(path, &index, 1))
        return 0;
    // Widened to 64 bits so that the budget times 100 cannot overflow; an empty library counts as
    // 100% instead of dividing by 0.
    int share = sfxTotalBytes ? (int)((u64)SFX_CACHE_BUDGET * 100 / sfxTotalBytes) : 100;
    DebugPrintf("%d Samples found using %.1fKb, SFX cache is %dKb (%d%%)\n", sfxSampleCount, sfxTotalBytes / 1024.0,
                (int)(SFX_CACHE_BUDGET / 1024), share);
    return 1;
}

int InitDSound()
{
    if (!vbkInitSound(mainWindow)) {
        DebugPrintf("Could not initialise DirectSound(tm)\n");
        return 0;
    }
    ResetAttackWarningTimers();
    SetSoundListener(0, 0, 0);
    ChooseWaveOutDevice();
    // The library is indexed first; when that fails, InitSfxCache is not called.
    if (!IndexInGameLibrary() || !InitSfxCache())
        return 0;
    ResetSpeechChannels();
    return 1;
}

void ShutdownDSound()
{
    DebugPrintf("Shutting down DSound...\n");
    SetWaveOutVolume(savedWaveOutVolume);
    ResetSpeechChannels();
    vbkShutdownSound();
    FreeSfxCache();
    ForgetGameLibrary();
}

void SetSoundListener(i32 x, i32 y, i32 yaw)
{
    listenerX = x;
    listenerY = y;
    listenerYaw = yaw;
}

void GetSoundPlacement(i32 worldX, i32 worldY, i32* volume, i32* pan)
{
    *volume = FULL_PERCENT;
    *pan = 0;
    if (worldX == SOUND_UNPLACED)
        return;
    // 64-bit, as the difference of two 32-bit coordinates may not fit in 32 bits.
    i64 dx = (i64)worldX - listenerX, dy = (i64)worldY - listenerY;
    if (std::llabs(dx) >= EARSHOT || std::llabs(dy) >= EARSHOT) {
        *volume = 0;
        return;
    }
    // The test above cuts a square, not a circle: 15000 along both axes passes it but is 21213
    // away, beyond EARSHOT, and gets volume 0 below. At a distance of 13824 the volume is 100 -
    // 6656 * 100 / 13312 = 50.
    i32 distance = (i32)std::sqrt((double)(dx * dx + dy * dy));
    // The yaw is cut to whole degrees, then turned into radians. The sideways offset is dx at yaw
    // 0 and about dy at yaw 360, which is 90 degrees. The pan changes by 100 for each whole tile
    // of it, so a sound less than one tile to either side stays centred.
    double heading = (listenerYaw / 4) * 0.017453292;
    i32 across = (i32)(dx * std::cos(heading) + dy * std::sin(heading));
    if (distance < FULL_VOLUME)
        *volume = FULL_PERCENT;
    else if (distance <= EARSHOT)
        *volume = FULL_PERCENT - ((distance - FULL_VOLUME) * FULL_PERCENT) / (EARSHOT - FULL_VOLUME);
    else
        *volume = 0;
    *pan = (across / 1024) * 100;
}

// A failed call is logged and the next one is still made. A volume of 40 becomes (40 - 100) * 25 =
// -1500, which is 15 dB down.
static void StartEffect(HostSoundBufferType* buffer, i32 volume, i32 pan, u32 frequency, i32 loop)
{
    if (u32 result = HostSoundBufferSetVolume(buffer, (volume - FULL_PERCENT) * ATTENUATION_STEP))
        vbkPrintf("PlaySoundEffect: SetVolume failure '%s'\n", vbkSoundErrorString(result));
    if (u32 result = HostSoundBufferSetPan(buffer, pan))
        vbkPrintf("PlaySoundEffect: SetPan failure '%s'\n", vbkSoundErrorString(result));
    if (u32 result = HostSoundBufferSetFrequency(buffer, frequency))
        vbkPrintf("PlaySoundEffect: SetFrequency failure '%s'\n", vbkSoundErrorString(result));
    if (u32 result = HostSoundBufferPlay(buffer, loop ? (u32)HSBPLAY_LOOPING : 0u))
        vbkPrintf("PlaySoundEffect: Play failure '%s'\n", vbkSoundErrorString(result));
}

HostSoundBufferType* PlaySoundEffect(i32 sample, i32 loop, i32 volumePercent, i32 worldX, i32 worldY, u32 frequency)
{
    if (sample < 0 || sample >= SAMPLE_COUNT || sampleIndex[sample].size == 0) {
        DebugPrintf("Invalid sample number %d\n", sample);
        return nullptr;
    }
    i32 volume, pan;
    GetSoundPlacement(worldX, worldY, &volume, &pan);
    // Tested before the cache is asked, so a sound out of earshot never reaches CacheSample.
    if (volume < 1)
        return nullptr;
    // The buffer is started before the cache can evict it again.
    std::lock_guard<std::recursive_mutex> hold(sfxCacheMutex);
    HostSoundBufferType* buffer = nullptr;
    if (!CacheSample(sample, &buffer))
        return nullptr;
    // The two volumes multiply: 50 from the distance and 80 asked for give 40.
    StartEffect(buffer, volume * volumePercent / 100, pan, frequency, loop);
    return buffer;
}

u32 GetWaveOutVolume()
{
    u32 volume = 0;
    if (waveOutDevice < 0 || HostWaveOutGetVolume((u32)waveOutDevice, &volume) != HMMSYSERR_NOERROR)
        return 0;
    return volume & 0xFFFF;
}

// The low 16 bits go into both halves, so 0x8000 is sent as 0x80008000; GetWaveOutVolume returns
// the low half alone.
void SetWaveOutVolume(u32 volume)
{
    if (waveOutDevice >= 0)
        HostWaveOutSetVolume((u32)waveOutDevice, (volume & 0xFFFF) | (volume & 0xFFFF) << 16);
}

void ResetAttackWarningTimers()
{
    attackWarnBuildings = 0;
    attackWarnUnits = 0;
}

// A counter at 0 stays there until it is set to another value. Started at 1 with a limit of 3, it
// goes to 2 and is cleared by the second call.
static void CountHoldOff(i32* counter, i32 limit)
{
    if (*counter != 0 && ++*counter >= limit)
        *counter = 0;
}

void PollAttackWarningTimers(i32 buildingsLimit, i32 unitsLimit)
{
    CountHoldOff(&attackWarnBuildings, buildingsLimit);
    CountHoldOff(&attackWarnUnits, unitsLimit);
}
