// The game thread's speech lines: order replies on channel 0, under-attack
// alerts on channel 1. The channels themselves are the sound module's.
#pragma once

#include "platform/speech.h"

#include <atomic>

// Game thread: the line each channel is to play next (-1 none).
extern i32 speechPending[SPEECH_CHANNELS];
// Where the latest spoken alert or reply came from; -1 for none. Both
// threads write it: the game thread's order replies and alerts, the window
// thread's selection replies.
extern std::atomic<i32> lastAlertX, lastAlertY;
// Window thread: lines asked for on the display side, handed over with the
// display state.
extern i32 speechRequests[SPEECH_CHANNELS];
