/*
 * Plays spoken lines on a few channels, each holding one line at a time. StartSpeechLine decides
 * whether the running line or the new one wins, then asks the sound-effect code for a buffer and
 * remembers it with its sample number. The two arrays change together under the cache mutex, and
 * DetachSpeechBuffer clears a channel whose buffer is going away.
 */
#include "platform/speech.h"

#include "platform/dx_sound.h"
#include "platform/sfxcache.h"
#include "platform/sfxindex.h"

// -1 marks a channel without a line; it goes with a null buffer.
i32 speechPlaying[SPEECH_CHANNELS] = {-1, -1, -1};
HostSoundBufferType* speechBuffers[SPEECH_CHANNELS];

enum : i32 { SPEECH_VOLUME = 80 };

void ResetSpeechChannels()
{
    std::lock_guard<std::recursive_mutex> hold(sfxCacheMutex);
    for (int channel = 0; channel < SPEECH_CHANNELS; channel++) {
        speechPlaying[channel] = -1;
        speechBuffers[channel] = nullptr;
    }
}

// A status query that fails counts as not playing, so the channel is free for a new line.
static bool StillPlaying(HostSoundBufferType* buffer)
{
    u32 status = 0;
    return HostSoundBufferGetStatus(buffer, &status) == HSOUND_OK && (status & HSBSTATUS_PLAYING);
}

static bool IsSampleNumber(i32 sample)
{
    return sample >= 0 && sample < SAMPLE_COUNT;
}

// Both numbers are checked before they index priorities, which needs SAMPLE_COUNT entries. An idle
// channel's -1 therefore drops nothing.
int IsSpeechLineDropped(i32 sample, i32 playing, const u8* priorities)
{
    return IsSampleNumber(sample) && IsSampleNumber(playing) && priorities[sample] == priorities[playing] &&
           priorities[sample] != SPEECH_PRIORITY_ALWAYS;
}

void StartSpeechLine(int channel, i32 sample, const u8* priorities)
{
    std::lock_guard<std::recursive_mutex> hold(sfxCacheMutex);
    if (HostSoundBufferType* buffer = speechBuffers[channel]) {
        if (StillPlaying(buffer)) {
            if (IsSpeechLineDropped(sample, speechPlaying[channel], priorities))
                return;
            HostSoundBufferStop(buffer);
        }
        // Cleared before the new start, so if PlaySoundEffect gives no buffer the channel reads as
        // idle.
        speechBuffers[channel] = nullptr;
        speechPlaying[channel] = -1;
    }
    if (HostSoundBufferType* buffer = PlaySoundEffect(sample, 0, SPEECH_VOLUME, SOUND_UNPLACED, 0, 0)) {
        speechBuffers[channel] = buffer;
        speechPlaying[channel] = sample;
    }
}

void DetachSpeechBuffer(HostSoundBufferType* buffer)
{
    for (int channel = 0; channel < SPEECH_CHANNELS; channel++) {
        if (speechBuffers[channel] == buffer) {
            speechBuffers[channel] = nullptr;
            speechPlaying[channel] = -1;
        }
    }
}
