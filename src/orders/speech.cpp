#include "orders/speech.h"

#include "platform/speech.h"
#include "session/speech.h"
#include "ui/replies.h"

#include <cstring>

u8 speechGroups[SPEECH_GROUP_ENTRIES];

struct SpeechGroupPairType {
    i16 sample;
    u8 group;
};

// Lines that say the same thing in other words share a group, so that a
// channel does not say it twice over.
static const SpeechGroupPairType speechGroupPairs[] = {
    {254, 0}, {256, 0}, {255, 1}, {257, 1}, {79, 2}, {81, 2}, {80, 3}, {82, 3}, {154, 4}, {156, 4}, {158, 4}, {155, 5},
};

// Every other sample belongs to no group and is never dropped as a repeat.
void InitSpeechPriorities()
{
    std::memset(speechGroups, SPEECH_GROUP_NONE, sizeof(speechGroups));
    for (const SpeechGroupPairType& pair : speechGroupPairs)
        speechGroups[pair.sample] = pair.group;
}

void ResetSpeechLines()
{
    for (int channel = 0; channel < SPEECH_CHANNELS; channel++)
        speechPending[channel] = speechRequests[channel] = -1;
    lastAlertX = lastAlertY = -1;
    ResetSpeechChannels();
    ResetOrderReplies();
}

void ServeSpeechChannels()
{
    for (int channel = SPEECH_CHANNELS - 1; channel >= 0; channel--) {
        if (speechPending[channel] == -1)
            continue;
        StartSpeechLine(channel, speechPending[channel], speechGroups);
        speechPending[channel] = -1;
    }
}
