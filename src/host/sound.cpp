/*
 * Mixes the playing sound buffers into one 16-bit stereo block at a time, pulled by SDL's audio
 * callback or by a direct call. Calls on a buffer change its settings and cursor state under
 * soundMutex; the next mix reads them, moves the cursors on and sets the events they pass. A
 * device owns lists of its buffers and notifications, buffers share counted sample data, and a
 * notification holds a reference that keeps its buffer alive. New samples go in through a lock,
 * which hands out a copy, and an unlock, which writes it back. Opening and closing the output has
 * its own mutex and user count.
 */
#include "host/sound.h"

#include "host/debugout.h"
#include "host/event.h"

#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <new>
#include <vector>

// Sample data shared by a buffer and its duplicates.
struct SoundDataType {
    std::vector<u8> bytes;
    // How many buffers use these bytes. NewBuffer raises it and DropData lowers it, both under
    // soundMutex; the last user frees the data.
    int users;
};

struct HostSoundBufferType {
    HostSoundType* device;
    SoundDataType* data;
    HostWaveFormatType format;
    u32 flags;
    i32 volume;
    i32 pan;
    // 0 means the rate of the format; PlayRate resolves it.
    u32 frequency;
    // The high half is the frame and the low half the fraction between frames: frame 3 and a half
    // is 0x380000000. The fraction lets a buffer of another rate advance by less or more than one
    // whole frame per output frame.
    u64 position; // in frames, 32.32 fixed point
    bool playing;
    bool looping;
    std::vector<HostSoundNotifyPositionType> notifications;
    // One for the creator and one for each notification on the buffer; DropBuffer destroys it at
    // zero.
    int references;
    // A lock hands out this copy of the locked span, so the caller writes
    // while the mixer plays; the unlock copies it back under the mutex.
    std::vector<u8> lockedBytes;
    u32 lockedOffset;
};

struct HostSoundNotifyType {
    HostSoundBufferType* buffer;
};

struct HostSoundType {
    std::vector<HostSoundBufferType*> buffers;
    std::vector<HostSoundNotifyType*> notifies;
    u32 cooperativeLevel;
};

// Guards every device and buffer; the mixer holds it while it mixes.
static std::mutex soundMutex;
static std::vector<HostSoundType*> devices;

// Both channels sit in one atomic word, so the mixer reads a matching pair without a lock. The
// start value is full volume on both sides.
static std::atomic<u32> waveOutVolume{0xFFFFFFFF};
static std::atomic<void (*)(float*, u32)> lineInput{nullptr};

// Guards the three variables below. It is separate from soundMutex because closing the device
// waits for the audio callback, which itself needs soundMutex.
static std::mutex outputMutex;
static int outputUsers;
static int manualMix;
static SDL_AudioDeviceID audioDevice;

static u32 FrameCount(const HostSoundBufferType* buffer)
{
    // Trailing bytes that do not fill a frame are left out: 10 bytes at a block size of 4 give 2
    // frames.
    return (u32)(buffer->data->bytes.size() / buffer->format.blockAlign);
}

static u32 PlayRate(const HostSoundBufferType* buffer)
{
    return buffer->frequency ? buffer->frequency : buffer->format.samplesPerSec;
}

static u32 BytePosition(const HostSoundBufferType* buffer)
{
    // Drops the fraction, so the result lies on a frame boundary: frame 3 at a block size of 4 is
    // byte 12.
    return (u32)(buffer->position >> 32) * buffer->format.blockAlign;
}

// Attenuation in hundredths of a decibel to an amplitude factor.
static float Gain(i32 hundredthsOfDecibel)
{
    // The lowest setting is exact silence; the formula alone would still give 0.00001.
    if (hundredthsOfDecibel <= HSBVOLUME_MIN)
        return 0.0f;
    // 2000 is the 20 of the amplitude decibel formula times 100: -2000 gives 0.1 and -600 about
    // 0.5.
    return std::pow(10.0f, (float)hundredthsOfDecibel / 2000.0f);
}

static float SampleAt(const HostSoundBufferType* buffer, u32 frame, u32 channel)
{
    const u8* bytes = buffer->data->bytes.data() + (std::size_t)frame * buffer->format.blockAlign;
    // Mono data feeds both output channels from its single sample.
    if (buffer->format.channels == 1)
        channel = 0;
    // 8-bit PCM is unsigned with its middle at 128, while 16-bit PCM is signed around 0. Both come
    // out in -1 up to just under 1.
    if (buffer->format.bitsPerSample == 8)
        return ((float)bytes[channel] - 128.0f) / 128.0f;
    i16 value;
    std::memcpy(&value, bytes + channel * 2, 2);
    return (float)value / 32768.0f;
}

// Whether the cursor moving from byte a to byte b (wrapping when b < a)
// reaches the offset.
static bool Passes(u32 a, u32 b, u32 offset)
{
    // The start is excluded and the end included, so back-to-back blocks report an offset once.
    // Going from 900 to 100, offsets 950 and 50 are reached but 500 is not; with a equal to b
    // nothing is.
    return a <= b ? (offset > a && offset <= b) : (offset > a || offset <= b);
}

// Runs with soundMutex held, comparing the cursor before and after a whole block rather than at
// each frame.
static void SignalPassed(const HostSoundBufferType* buffer, u32 from, u32 to)
{
    for (const HostSoundNotifyPositionType& position : buffer->notifications)
        if (Passes(from, to, position.offset))
            HostSetEvent(position.event);
}

static void MixBuffer(HostSoundBufferType* buffer, float* mix, u32 frames, float masterLeft, float masterRight)
{
    u32 count = FrameCount(buffer);
    // Without a frame there is nothing to read, and the wrap below would divide by zero.
    if (count == 0) {
        buffer->playing = false;
        return;
    }
    float gain = Gain(buffer->volume);
    // Pan only weakens the opposite side: at 2000 the left is multiplied by 0.1 and the right
    // stays as it is; at -10000 the right is silent.
    float left = gain * masterLeft * (buffer->pan > 0 ? Gain(-buffer->pan) : 1.0f);
    float right = gain * masterRight * (buffer->pan < 0 ? Gain(buffer->pan) : 1.0f);
    // Source frames per output frame in 32.32 fixed point: 22050 Hz gives 0x80000000, half a
    // frame. The rate is widened first, since the shift would not fit in 32 bits.
    u64 step = ((u64)PlayRate(buffer) << 32) / HSOUND_MIX_RATE;
    u64 end = (u64)count << 32;
    u32 from = BytePosition(buffer);
    for (u32 i = 0; i < frames; i++) {
        u32 frame = (u32)(buffer->position >> 32);
        // The last frame blends into the first when looping, so the seam is smooth; otherwise it
        // blends with itself and does not read past the data.
        u32 next = frame + 1 < count ? frame + 1 : (buffer->looping ? 0 : frame);
        float fraction = (float)(buffer->position & 0xFFFFFFFF) / 4294967296.0f;
        for (u32 channel = 0; channel < 2; channel++) {
            float a = SampleAt(buffer, frame, channel), b = SampleAt(buffer, next, channel);
            // Interpolates and adds to what earlier buffers left: between 0.2 and 0.6 at fraction
            // 0.5 the sample is 0.4, before gain.
            mix[i * 2 + channel] += (a + (b - a) * fraction) * (channel ? right : left);
        }
        buffer->position += step;
        if (buffer->position >= end) {
            if (!buffer->looping) {
                // The byte size stands for the end here, because the cursor goes back to 0 and
                // would look like a wrap. Every position after the block's start is signalled; the
                // rest of the block gets nothing from this buffer.
                SignalPassed(buffer, from, (u32)buffer->data->bytes.size());
                buffer->playing = false;
                buffer->position = 0;
                return;
            }
            // A remainder, not one subtraction, as a step can exceed the buffer: one frame at
            // 100000 Hz steps by about 2.27. Keeping the fraction holds the pitch steady across
            // loops.
            buffer->position %= end;
        }
    }
    SignalPassed(buffer, from, BytePosition(buffer));
}

void HostSoundMix(i16* out, u32 frames)
{
    // Kept per thread, so that later blocks of the same size need no new allocation in the audio
    // callback.
    thread_local std::vector<float> mix;
    mix.assign((std::size_t)frames * 2, 0.0f);
    u32 master = waveOutVolume;
    float masterLeft = (float)(master & 0xFFFF) / 65535.0f, masterRight = (float)(master >> 16) / 65535.0f;
    {
        std::lock_guard<std::mutex> hold(soundMutex);
        for (HostSoundType* device : devices)
            for (HostSoundBufferType* buffer : device->buffers)
                if (buffer->playing)
                    MixBuffer(buffer, mix.data(), frames, masterLeft, masterRight);
    }
    // Loaded once, so the pointer tested is the one called even if another thread changes it
    // meanwhile. The source runs after soundMutex is released.
    if (void (*line)(float*, u32) = lineInput)
        line(mix.data(), frames);
    // Sums beyond full scale are clipped only here, after everything is added, so loud buffers can
    // still cancel out. With 32767 as the scale both extremes are symmetric: -1 becomes -32767.
    for (std::size_t i = 0; i < mix.size(); i++)
        out[i] = (i16)std::lround(std::clamp(mix[i], -1.0f, 1.0f) * 32767.0f);
}

void HostSoundSetLineInput(void (*mix)(float* stereo, u32 frames))
{
    lineInput = mix;
}

void HostSoundSetManualMix(int on)
{
    std::lock_guard<std::mutex> hold(outputMutex);
    manualMix = on;
}

// Called on SDL's audio thread. The length is in bytes and a frame is two 16-bit samples, so 4096
// bytes are 1024 frames.
static void SDLCALL FillAudio(void*, Uint8* stream, int length)
{
    HostSoundMix((i16*)stream, (u32)length / 4);
}

static SDL_AudioDeviceID OpenAudioDevice()
{
    // SDL counts subsystem starts. Each one is matched by a quit, here when opening fails or else
    // in HostSoundCloseOutput.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return 0;
    SDL_AudioSpec want{};
    want.freq = HSOUND_MIX_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = HSOUND_MIX_CHANNELS;
    want.samples = 1024;
    want.callback = FillAudio;
    // With no allowed changes, SDL converts to the hardware's format itself, so FillAudio can rely
    // on the format asked for. The device starts paused.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!device)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return device;
}

int HostSoundOpenOutput()
{
    std::lock_guard<std::mutex> hold(outputMutex);
    // The user is counted even under manual mixing, so that each successful open can be paired
    // with a close.
    if (outputUsers++ > 0 || manualMix)
        return 1;
    audioDevice = OpenAudioDevice();
    if (!audioDevice) {
        HostLog("HostSoundOpenOutput: no audio device, mixing to none\n");
        // SDL chooses its driver when the audio subsystem starts. The failed attempt has shut it
        // down again, so the hint takes effect in the second attempt.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        audioDevice = OpenAudioDevice();
    }
    if (!audioDevice) {
        // A failed open takes its count back, so the next caller tries again and no close is owed.
        outputUsers--;
        return 0;
    }
    SDL_PauseAudioDevice(audioDevice, 0);
    return 1;
}

void HostSoundCloseOutput()
{
    std::lock_guard<std::mutex> hold(outputMutex);
    // Nothing to do for a close without an open, while other users remain, or when manual mixing
    // opened no device.
    if (outputUsers == 0 || --outputUsers > 0 || !audioDevice)
        return;
    SDL_CloseAudioDevice(audioDevice);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioDevice = 0;
}

u32 HostSoundCreate(HostSoundType** sound)
{
    *sound = nullptr;
    if (!HostSoundOpenOutput())
        return HSERR_NODRIVER;
    // The output is opened before soundMutex is taken, so the two mutexes are not nested. The use
    // gained there is given back by HostSoundRelease.
    HostSoundType* device = new HostSoundType{};
    std::lock_guard<std::mutex> hold(soundMutex);
    devices.push_back(device);
    *sound = device;
    return HSOUND_OK;
}

u32 HostSoundSetCooperativeLevel(HostSoundType* sound, HostWindowType* window, u32 level)
{
    (void)window;
    if (!sound || level < 1 || level > 4)
        return HSERR_INVALIDPARAM;
    sound->cooperativeLevel = level;
    return HSOUND_OK;
}

// The caller holds soundMutex, so the mixer cannot be reading the data as it goes.
static void DropData(SoundDataType* data)
{
    if (--data->users == 0)
        delete data;
}

// Ignores the reference count and leaves the device's list alone; callers see to both.
static void DestroyBuffer(HostSoundBufferType* buffer)
{
    DropData(buffer->data);
    delete buffer;
}

void HostSoundRelease(HostSoundType* sound)
{
    if (!sound)
        return;
    {
        std::lock_guard<std::mutex> hold(soundMutex);
        devices.erase(std::remove(devices.begin(), devices.end(), sound), devices.end());
        // Buffers go whatever references they have, so handles to them and to their notifications
        // are dead afterwards. DropBuffer would not do here, as it erases from the list being
        // walked.
        for (HostSoundBufferType* buffer : sound->buffers)
            DestroyBuffer(buffer);
        for (HostSoundNotifyType* notify : sound->notifies)
            delete notify;
        delete sound;
    }
    // Outside the lock: closing waits for a running callback, which may itself be waiting for
    // soundMutex, and holding it here would deadlock.
    HostSoundCloseOutput();
}

static bool IsPlayableFormat(const HostWaveFormatType* format)
{
    // SampleAt relies on these limits to find a sample. The block size must match exactly: stereo
    // at 16 bits is 2 * 16 / 8 = 4. The average byte rate and extra size are not checked.
    return format->formatTag == HWAVE_FORMAT_PCM && (format->channels == 1 || format->channels == 2) &&
           (format->bitsPerSample == 8 || format->bitsPerSample == 16) &&
           format->blockAlign == format->channels * format->bitsPerSample / 8 &&
           format->samplesPerSec >= HSBFREQUENCY_MIN && format->samplesPerSec <= HSBFREQUENCY_MAX;
}

static HostSoundBufferType* NewBuffer(HostSoundType* sound, SoundDataType* data, const HostWaveFormatType& format,
                                      u32 flags)
{
    // Zeroed fields are the defaults: stopped at the start, full volume, centred, at the format's
    // rate. The caller holds soundMutex.
    HostSoundBufferType* buffer = new HostSoundBufferType{};
    buffer->device = sound;
    buffer->data = data;
    buffer->format = format;
    buffer->flags = flags;
    buffer->references = 1;
    data->users++;
    sound->buffers.push_back(buffer);
    return buffer;
}

u32 HostSoundCreateBuffer(HostSoundType* sound, const HostSoundBufferDescType* desc, HostSoundBufferType** buffer)
{
    *buffer = nullptr;
    if (!sound || !desc || desc->size != HSOUND_BUFFERDESC_SIZE || !desc->format)
        return HSERR_INVALIDPARAM;
    if (!IsPlayableFormat(desc->format))
        return HSERR_BADFORMAT;
    if (desc->bufferBytes < HSBSIZE_MIN || desc->bufferBytes > HSBSIZE_MAX)
        return HSERR_INVALIDPARAM;
    SoundDataType* data = new (std::nothrow) SoundDataType{};
    if (!data)
        return HSERR_OUTOFMEMORY;
    try {
        // Filled before the lock is taken, so a large allocation does not hold up the mixer. The
        // size is not changed afterwards, which keeps offsets checked against it valid.
        data->bytes.assign(desc->bufferBytes, 0);
    } catch (const std::bad_alloc&) {
        delete data;
        return HSERR_OUTOFMEMORY;
    }
    std::lock_guard<std::mutex> hold(soundMutex);
    *buffer = NewBuffer(sound, data, *desc->format, desc->flags);
    return HSOUND_OK;
}

u32 HostSoundDuplicateBuffer(HostSoundType* sound, HostSoundBufferType* original, HostSoundBufferType** duplicate)
{
    *duplicate = nullptr;
    if (!sound || !original)
        return HSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(soundMutex);
    // Samples written through either buffer are heard in both. Notification positions are not
    // carried over.
    HostSoundBufferType* copy = NewBuffer(sound, original->data, original->format, original->flags);
    copy->volume = original->volume;
    copy->pan = original->pan;
    copy->frequency = original->frequency;
    *duplicate = copy;
    return HSOUND_OK;
}

static void DropBuffer(HostSoundBufferType* buffer)
{
    if (--buffer->references > 0)
        return;
    // Takes the buffer off the device's list before freeing it, or the next mix would follow a
    // dead pointer. The caller holds soundMutex.
    std::vector<HostSoundBufferType*>& list = buffer->device->buffers;
    list.erase(std::remove(list.begin(), list.end(), buffer), list.end());
    DestroyBuffer(buffer);
}

void HostSoundBufferRelease(HostSoundBufferType* buffer)
{
    if (!buffer)
        return;
    std::lock_guard<std::mutex> hold(soundMutex);
    // Silences the buffer at once, even when a notification still keeps it alive.
    buffer->playing = false;
    DropBuffer(buffer);
}

u32 HostSoundBufferGetCaps(HostSoundBufferType* buffer, HostSoundBufferCapsType* caps)
{
    if (!buffer || !caps || caps->size != HSOUND_BUFFERCAPS_SIZE)
        return HSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(soundMutex);
    caps->flags = buffer->flags;
    caps->bufferBytes = (u32)buffer->data->bytes.size();
    caps->unlockTransferRate = 0;
    caps->playCpuOverhead = 0;
    return HSOUND_OK;
}

u32 HostSoundBufferLock(HostSoundBufferType* buffer, u32 offset, u32 bytes, void** first, u32* firstBytes,
                        void** second, u32* secondBytes, u32 flags)
{
    if (!buffer || !first || !firstBytes)
        return HSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(soundMutex);
    u32 size = (u32)buffer->data->bytes.size();
    if (flags & HSBLOCK_ENTIREBUFFER) {
        offset = 0;
        bytes = size;
    } else if (flags & HSBLOCK_FROMWRITECURSOR) {
        offset = BytePosition(buffer);
    }
    // Refusing an offset at or past the end keeps the subtraction below from wrapping around.
    if (offset >= size || bytes == 0 || bytes > size)
        return HSERR_INVALIDPARAM;
    // With 1000 bytes, a lock of 300 at 900 has a head of 100; the other 200 come from the start
    // of the data.
    u32 head = std::min(bytes, size - offset);
    if (bytes > head && (!second || !secondBytes))
        return HSERR_INVALIDPARAM;
    const u8* base = buffer->data->bytes.data();
    // The copy holds both regions back to back, the second starting at head. A new lock on the
    // same buffer replaces it, and pointers from the earlier one no longer count.
    buffer->lockedBytes.assign(base + offset, base + offset + head);
    buffer->lockedBytes.insert(buffer->lockedBytes.end(), base, base + (bytes - head));
    buffer->lockedOffset = offset;
    *first = buffer->lockedBytes.data();
    *firstBytes = head;
    if (second && secondBytes) {
        *second = bytes > head ? buffer->lockedBytes.data() + head : nullptr;
        *secondBytes = bytes - head;
    }
    return HSOUND_OK;
}

// Whether the span lies in the locked copy at the place the lock gave it.
static bool IsLockedSpan(const HostSoundBufferType* buffer, const void* start, u32 bytes, u32 at)
{
    const std::vector<u8>& locked = buffer->lockedBytes;
    // The pointer must be the very one the lock gave. The offset is compared with the size before
    // it is subtracted, as the difference is unsigned.
    return start == locked.data() + at && at <= locked.size() && bytes <= locked.size() - at;
}

u32 HostSoundBufferUnlock(HostSoundBufferType* buffer, void* first, u32 firstBytes, void* second, u32 secondBytes)
{
    if (!buffer || !first)
        return HSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(soundMutex);
    std::vector<u8>& locked = buffer->lockedBytes;
    // Works out the same split as the lock did: 300 locked bytes at 900 of 1000 give 100 again.
    u32 head = std::min((u32)locked.size(), (u32)buffer->data->bytes.size() - buffer->lockedOffset);
    if (locked.empty() || !IsLockedSpan(buffer, first, firstBytes, 0) ||
        (second && !IsLockedSpan(buffer, second, secondBytes, head)))
        return HSERR_INVALIDPARAM;
    u8* base = buffer->data->bytes.data();
    std::copy(locked.begin(), locked.begin() + firstBytes, base + buffer->lockedOffset);
    if (second)
        std::copy(locked.begin() + head, locked.begin() + head + secondBytes, base);
    // Swapping with an empty vector frees the memory, which clearing would not. The empty copy
    // also marks the buffer as unlocked, so a second unlock is refused.
    std::vector<u8>().swap(locked);
    return HSOUND_OK;
}

// Runs a setting on a buffer that has the control for it.
template <typename Setting>
static u32 Control(HostSoundBufferType* buffer, u32 control, Setting setting)
{
    if (!buffer)
        return HSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(soundMutex);
    // Checked before the value, so a missing control is reported even when the value is out of
    // range.
    if (!(buffer->flags & control))
        return HSERR_CONTROLUNAVAIL;
    // Runs with soundMutex held, so a setting must not call a function that locks it again.
    return setting();
}

u32 HostSoundBufferSetVolume(HostSoundBufferType* buffer, i32 volume)
{
    return Control(buffer, HSBCAPS_CTRLVOLUME, [&]() -> u32 {
        if (volume < HSBVOLUME_MIN || volume > HSBVOLUME_MAX)
            return HSERR_INVALIDPARAM;
        buffer->volume = volume;
        return HSOUND_OK;
    });
}

u32 HostSoundBufferGetVolume(HostSoundBufferType* buffer, i32* volume)
{
    return Control(buffer, HSBCAPS_CTRLVOLUME, [&]() -> u32 {
        *volume = buffer->volume;
        return HSOUND_OK;
    });
}

u32 HostSoundBufferSetPan(HostSoundBufferType* buffer, i32 pan)
{
    return Control(buffer, HSBCAPS_CTRLPAN, [&]() -> u32 {
        if (pan < HSBPAN_LEFT || pan > HSBPAN_RIGHT)
            return HSERR_INVALIDPARAM;
        buffer->pan = pan;
        return HSOUND_OK;
    });
}

u32 HostSoundBufferGetPan(HostSoundBufferType* buffer, i32* pan)
{
    return Control(buffer, HSBCAPS_CTRLPAN, [&]() -> u32 {
        *pan = buffer->pan;
        return HSOUND_OK;
    });
}

u32 HostSoundBufferSetFrequency(HostSoundBufferType* buffer, u32 frequency)
{
    return Control(buffer, HSBCAPS_CTRLFREQUENCY, [&]() -> u32 {
        if (frequency != HSBFREQUENCY_ORIGINAL && (frequency < HSBFREQUENCY_MIN || frequency > HSBFREQUENCY_MAX))
            return HSERR_INVALIDPARAM;
        // Heard from the next block on, as the step is worked out once per block. Setting 22050 on
        // an 11025 Hz buffer plays it twice as fast, an octave higher.
        buffer->frequency = frequency;
        return HSOUND_OK;
    });
}

u32 HostSoundBufferGetFrequency(HostSoundBufferType* buffer, u32* frequency)
{
    return Control(buffer, HSBCAPS_CTRLFREQUENCY, [&]() -> u32 {
        *frequency = PlayRate(buffer);
        return HSOUND_OK;
    });
}

u32 HostSoundBufferPlay(HostSoundBufferType* buffer, u32 flags)
{
    if (!buffer)
        return HSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(soundMutex);
    // The cursor stays where it is, so this resumes after a stop. On a buffer already playing it
    // changes only the looping.
    buffer->playing = true;
    buffer->looping = (flags & HSBPLAY_LOOPING) != 0;
    return HSOUND_OK;
}

u32 HostSoundBufferStop(HostSoundBufferType* buffer)
{
    if (!buffer)
        return HSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(soundMutex);
    buffer->playing = false;
    return HSOUND_OK;
}

u32 HostSoundBufferGetStatus(HostSoundBufferType* buffer, u32* status)
{
    if (!buffer || !status)
        return HSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(soundMutex);
    *status = buffer->playing ? (u32)HSBSTATUS_PLAYING | (buffer->looping ? (u32)HSBSTATUS_LOOPING : 0u) : 0u;
    return HSOUND_OK;
}

u32 HostSoundBufferGetCurrentPosition(HostSoundBufferType* buffer, u32* play, u32* write)
{
    if (!buffer)
        return HSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(soundMutex);
    // Play and write cursor are the same here, since the caller writes to a copy and needs no
    // distance from the mixer.
    u32 position = BytePosition(buffer);
    if (play)
        *play = position;
    if (write)
        *write = position;
    return HSOUND_OK;
}

u32 HostSoundBufferGetNotify(HostSoundBufferType* buffer, HostSoundNotifyType** notify)
{
    *notify = nullptr;
    if (!buffer)
        return HSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(soundMutex);
    if (!(buffer->flags & HSBCAPS_CTRLPOSITIONNOTIFY))
        return HSERR_NOINTERFACE;
    // The notification's own reference, given back by HostSoundNotifyRelease; the creator can
    // release the buffer first.
    buffer->references++;
    *notify = new HostSoundNotifyType{buffer};
    buffer->device->notifies.push_back(*notify);
    return HSOUND_OK;
}

u32 HostSoundNotifySetPositions(HostSoundNotifyType* notify, u32 count, const HostSoundNotifyPositionType* positions)
{
    if (!notify || (count && !positions))
        return HSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(soundMutex);
    HostSoundBufferType* buffer = notify->buffer;
    if (buffer->playing)
        return HSERR_INVALIDCALL;
    // All positions are checked before any is stored, so a refused call leaves the old list in
    // place. A count of 0 clears the list.
    for (u32 i = 0; i < count; i++)
        if (positions[i].offset >= buffer->data->bytes.size() || !positions[i].event)
            return HSERR_INVALIDPARAM;
    buffer->notifications.assign(positions, positions + count);
    return HSOUND_OK;
}

void HostSoundNotifyRelease(HostSoundNotifyType* notify)
{
    if (!notify)
        return;
    std::lock_guard<std::mutex> hold(soundMutex);
    // The list is reached through the buffer, so the notification is taken off it before
    // DropBuffer, which may free that buffer.
    std::vector<HostSoundNotifyType*>& list = notify->buffer->device->notifies;
    list.erase(std::remove(list.begin(), list.end(), notify), list.end());
    DropBuffer(notify->buffer);
    delete notify;
}

u32 HostWaveOutGetDeviceCount()
{
    return 1;
}

u32 HostWaveOutGetCaps(u32 device, HostWaveOutCapsType* caps)
{
    if (device != 0)
        return HMMSYSERR_BADDEVICEID;
    CopyString(caps->name, "Kestrune audio output", sizeof(caps->name));
    caps->support = HWAVECAPS_VOLUME;
    return HMMSYSERR_NOERROR;
}

u32 HostWaveOutGetVolume(u32 device, u32* volume)
{
    if (device != 0)
        return HMMSYSERR_BADDEVICEID;
    *volume = waveOutVolume;
    return HMMSYSERR_NOERROR;
}

u32 HostWaveOutSetVolume(u32 device, u32 volume)
{
    if (device != 0)
        return HMMSYSERR_BADDEVICEID;
    // Applies to all devices from the next mixed block; a block already under way keeps the volume
    // it read at its start.
    waveOutVolume = volume;
    return HMMSYSERR_NOERROR;
}
