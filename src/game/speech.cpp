/*
 * Holds at most one waiting speech line per channel, -1 meaning none, and passes waiting lines on
 * to the speech channels.
 */
#include "game/speech.h"

#include "orders/actions.h"
#include "orders/speech.h"

i32 speechPending[SPEECH_CHANNELS] = {-1, -1, -1};
std::atomic<i32> lastAlertX{-1}, lastAlertY{-1};
i32 speechRequests[SPEECH_CHANNELS] = {-1, -1, -1};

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
        // Emptied once started, so the next call does not start the same line again.
        speechPending[channel] = -1;
    }
}
