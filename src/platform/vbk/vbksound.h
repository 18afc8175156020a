// The sound part of the vbk library: the program's sound device, samples
// loaded from WAV files, and the texts of the sound result codes.
#pragma once

#include "host/sound.h"
#include "platform/types.h"

struct HostWindowType;

extern HostSoundType* directSound;

// A sample with its own buffer holding all of its data.
struct VbkSampleType {
    HostSoundBufferType* buffer;
};

// Flags of every buffer that plays a whole sample.
enum : u32 { VBK_SAMPLE_BUFFER_FLAGS = HSBCAPS_CTRLFREQUENCY | HSBCAPS_CTRLPAN | HSBCAPS_CTRLVOLUME };

int vbkInitSound(HostWindowType* window);
void vbkShutdownSound();
const char* vbkSoundErrorString(u32 result);

int vbkLoadSample(const char* path, VbkSampleType* sample);
void vbkFreeSample(VbkSampleType* sample);
void PlaySample(VbkSampleType* sample, int loop);
void StopSample(VbkSampleType* sample);
// 0 restores the rate of the sample's format.
void SetSampleFrequency(VbkSampleType* sample, u32 hertz);
// Attenuation in hundredths of a decibel, 0 down to -10000.
void SetSampleVolume(VbkSampleType* sample, i32 attenuation);

typedef void (*VbkLogType)(const char* format, ...);

// Makes a buffer of the flags, size and format and locks all of it; null
// after a failure line (the caller's name, then what failed; a short lock
// names the sample when one is given). The caller fills and unlocks it.
HostSoundBufferType* vbkCreateLockedBuffer(u32 flags, u32 bytes, const HostWaveFormatType* format, void** memory,
                                           VbkLogType log, const char* caller, const char* sampleName);
