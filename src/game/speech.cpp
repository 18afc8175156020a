#include "game/speech.h"

#include "orders/speech.h"
#include "platform/sfx.h"

i32 speechPending[SPEECH_CHANNELS] = {-1, -1, -1};
i32 speechPlaying[SPEECH_CHANNELS] = {-1, -1, -1};
HostSoundBufferType* speechBuffers[SPEECH_CHANNELS];
i32 speechRequests[SPEECH_CHANNELS] = {-1, -1, -1};

void ResetSpeechChannels()
{
    for (int channel = 0; channel < SPEECH_CHANNELS; channel++) {
        speechPending[channel] = speechPlaying[channel] = speechRequests[channel] = -1;
        speechBuffers[channel] = nullptr;
    }
}

static u8 SpeechGroup(i32 sample)
{
    return sample >= 0 && sample < SPEECH_GROUP_ENTRIES ? speechGroups[sample] : (u8)SPEECH_GROUP_NONE;
}

int IsSpeechLineDropped(i32 pending, i32 playing)
{
    u8 group = SpeechGroup(pending);
    return group != SPEECH_GROUP_NONE && group == SpeechGroup(playing);
}

// A new line interrupts the playing one unless that one is of its group.
static void ServeSpeechChannel(int channel)
{
    i32 sample = speechPending[channel];
    if (sample == -1)
        return;
    if (speechBuffers[channel]) {
        int playing = IsSoundEffectPlaying(speechBuffers[channel]);
        if (playing && IsSpeechLineDropped(sample, speechPlaying[channel])) {
            speechPending[channel] = -1;
            return;
        }
        if (playing)
            StopSoundEffect(speechBuffers[channel]);
        speechBuffers[channel] = nullptr;
        speechPlaying[channel] = -1;
    }
    HostSoundBufferType* buffer = PlaySoundEffect(sample, 0, SPEECH_VOLUME, SFX_NO_POSITION, 0, 0);
    if (buffer) {
        speechBuffers[channel] = buffer;
        speechPlaying[channel] = sample;
    }
    speechPending[channel] = -1;
}

void ServeSpeechChannels()
{
    for (int channel = SPEECH_CHANNELS - 1; channel >= 0; channel--)
        ServeSpeechChannel(channel);
}
