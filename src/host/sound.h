// Sound buffers, the mixer and the wave-out volume.
//
// Buffers behave like DirectSound's secondary buffers: each holds its own
// PCM data (8 or 16 bits, mono or stereo, any rate), a duplicate shares the
// data of its original but has its own cursor and settings, and every
// playing buffer is mixed into one 16-bit stereo stream of the primary
// format with its volume (hundredths of a decibel, 0 down to -10000), pan
// (-10000 left to 10000 right) and frequency. The play cursor passing a
// notification position sets that position's event. Result codes keep
// DirectSound's numeric values.
//
// The mixed stream goes to SDL's audio output (the dummy driver when no
// device can be opened). With manual mixing on, no output is opened and
// the buffers move only when HostSoundMix is called, which hands back what
// was mixed, so that tests are exact.
#pragma once

#include "platform/types.h"

struct HostWindowType;
struct HostEventType;
struct HostSoundType;
struct HostSoundBufferType;
struct HostSoundNotifyType;

enum : u32 {
    HSOUND_OK = 0,
    HSERR_ALLOCATED = 0x8878000A,
    HSERR_CONTROLUNAVAIL = 0x8878001E,
    HSERR_INVALIDCALL = 0x88780032,
    HSERR_PRIOLEVELNEEDED = 0x88780046,
    HSERR_BADFORMAT = 0x88780064,
    HSERR_NODRIVER = 0x88780078,
    HSERR_ALREADYINITIALIZED = 0x88780082,
    HSERR_BUFFERLOST = 0x88780096,
    HSERR_OTHERAPPHASPRIO = 0x887800A0,
    HSERR_UNINITIALIZED = 0x887800AA,
    HSERR_UNSUPPORTED = 0x80004001,
    HSERR_NOINTERFACE = 0x80004002,
    HSERR_GENERIC = 0x80004005,
    HSERR_NOAGGREGATION = 0x80040110,
    HSERR_OUTOFMEMORY = 0x8007000E,
    HSERR_INVALIDPARAM = 0x80070057,
};

// Buffer capabilities, play flags, status bits and lock flags.
enum : u32 {
    HSBCAPS_CTRLFREQUENCY = 0x20,
    HSBCAPS_CTRLPAN = 0x40,
    HSBCAPS_CTRLVOLUME = 0x80,
    HSBCAPS_CTRLPOSITIONNOTIFY = 0x100,
    HSBCAPS_GETCURRENTPOSITION2 = 0x10000,
    HSBPLAY_LOOPING = 1,
    HSBSTATUS_PLAYING = 1,
    HSBSTATUS_LOOPING = 4,
    HSBLOCK_FROMWRITECURSOR = 1,
    HSBLOCK_ENTIREBUFFER = 2,
    HSSCL_EXCLUSIVE = 3,
};

enum : i32 { HSBVOLUME_MIN = -10000, HSBVOLUME_MAX = 0, HSBPAN_LEFT = -10000, HSBPAN_RIGHT = 10000 };
enum : u32 { HSBFREQUENCY_ORIGINAL = 0, HSBFREQUENCY_MIN = 100, HSBFREQUENCY_MAX = 100000 };
enum : u32 { HSBSIZE_MIN = 4, HSBSIZE_MAX = 0x0FFFFFFF };

// The sizes that the size fields of the two records below must hold.
enum : u32 { HSOUND_BUFFERDESC_SIZE = 20, HSOUND_BUFFERCAPS_SIZE = 20 };

// The primary format: what the mixer produces.
enum : u32 { HSOUND_MIX_RATE = 44100, HSOUND_MIX_CHANNELS = 2 };

enum : u16 { HWAVE_FORMAT_PCM = 1 };

// The wave format of a buffer (18 bytes in files, field by field).
struct HostWaveFormatType {
    u16 formatTag;
    u16 channels;
    u32 samplesPerSec;
    u32 avgBytesPerSec;
    u16 blockAlign;
    u16 bitsPerSample;
    u16 extraSize;
};

struct HostSoundBufferDescType {
    u32 size;
    u32 flags;
    u32 bufferBytes;
    u32 reserved;
    const HostWaveFormatType* format;
};

struct HostSoundBufferCapsType {
    u32 size;
    u32 flags;
    u32 bufferBytes;
    u32 unlockTransferRate;
    u32 playCpuOverhead;
};

struct HostSoundNotifyPositionType {
    u32 offset;
    HostEventType* event;
};

// Mixing mode: set before the first HostSoundCreate.
void HostSoundSetManualMix(int on);
// Mixes frames of the primary format (left and right interleaved) into out
// and moves every playing buffer on by that much. Under manual mixing this
// is the only thing that moves them.
void HostSoundMix(i16* out, u32 frames);
// A source mixed after the buffers, at its own level and outside the
// wave-out volume (the CD line); it adds its frames to the float samples
// (-1..1, interleaved stereo). Null removes it.
void HostSoundSetLineInput(void (*mix)(float* stereo, u32 frames));
// The audio output is opened by its first user and closed after its last.
int HostSoundOpenOutput();
void HostSoundCloseOutput();

u32 HostSoundCreate(HostSoundType** sound);
u32 HostSoundSetCooperativeLevel(HostSoundType* sound, HostWindowType* window, u32 level);
// Releases the device with every buffer and notification still alive.
void HostSoundRelease(HostSoundType* sound);

u32 HostSoundCreateBuffer(HostSoundType* sound, const HostSoundBufferDescType* desc, HostSoundBufferType** buffer);
// A new buffer on the same data: stopped at the start, with the original's
// flags, volume, pan and frequency.
u32 HostSoundDuplicateBuffer(HostSoundType* sound, HostSoundBufferType* original, HostSoundBufferType** duplicate);
void HostSoundBufferRelease(HostSoundBufferType* buffer);

u32 HostSoundBufferGetCaps(HostSoundBufferType* buffer, HostSoundBufferCapsType* caps);
// Locks bytes from offset (or from the write cursor, or the whole buffer);
// a range that runs past the end continues in the second region from 0.
u32 HostSoundBufferLock(HostSoundBufferType* buffer, u32 offset, u32 bytes, void** first, u32* firstBytes,
                        void** second, u32* secondBytes, u32 flags);
u32 HostSoundBufferUnlock(HostSoundBufferType* buffer, void* first, u32 firstBytes, void* second, u32 secondBytes);

u32 HostSoundBufferSetVolume(HostSoundBufferType* buffer, i32 volume);
u32 HostSoundBufferGetVolume(HostSoundBufferType* buffer, i32* volume);
u32 HostSoundBufferSetPan(HostSoundBufferType* buffer, i32 pan);
u32 HostSoundBufferGetPan(HostSoundBufferType* buffer, i32* pan);
// 0 restores the rate of the buffer's format.
u32 HostSoundBufferSetFrequency(HostSoundBufferType* buffer, u32 frequency);
u32 HostSoundBufferGetFrequency(HostSoundBufferType* buffer, u32* frequency);

// Plays from the current position; a buffer not looping stops at its end
// and goes back to the start.
u32 HostSoundBufferPlay(HostSoundBufferType* buffer, u32 flags);
u32 HostSoundBufferStop(HostSoundBufferType* buffer);
u32 HostSoundBufferGetStatus(HostSoundBufferType* buffer, u32* status);
u32 HostSoundBufferGetCurrentPosition(HostSoundBufferType* buffer, u32* play, u32* write);

// The notification interface of a buffer made with position notification.
u32 HostSoundBufferGetNotify(HostSoundBufferType* buffer, HostSoundNotifyType** notify);
// Sets the positions (byte offsets in the buffer) while the buffer is stopped.
u32 HostSoundNotifySetPositions(HostSoundNotifyType* notify, u32 count, const HostSoundNotifyPositionType* positions);
void HostSoundNotifyRelease(HostSoundNotifyType* notify);

// The wave-out device: one, with volume control; its volume (left channel
// in the low word, right in the high word, 0 to 0xFFFF each) is the gain of
// the mixed buffers.
enum : u32 { HMMSYSERR_NOERROR = 0, HMMSYSERR_BADDEVICEID = 2, HWAVECAPS_VOLUME = 4 };
struct HostWaveOutCapsType {
    char name[32];
    u32 support;
};
u32 HostWaveOutGetDeviceCount();
u32 HostWaveOutGetCaps(u32 device, HostWaveOutCapsType* caps);
u32 HostWaveOutGetVolume(u32 device, u32* volume);
u32 HostWaveOutSetVolume(u32 device, u32 volume);
