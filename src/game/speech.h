// The game thread's speech lines: order replies on channel 0, under-attack
// alerts on channel 1. The channels themselves are the sound module's.
#pragma once

#include "platform/speech.h"

// Game thread: the line each channel is to play next (-1 none).
extern i32 speechPending[SPEECH_CHANNELS];
// Game thread: where the latest spoken alert came from; -1 for none.
extern i32 lastAlertX, lastAlertY;
// Window thread: lines asked for on the display side, handed over with the
// display state.
extern i32 speechRequests[SPEECH_CHANNELS];

// Forgets every pending and requested line and stops following the channels.
void ResetSpeechLines();
// Starts the pending lines of channels 2, 1 and 0.
void ServeSpeechChannels();
