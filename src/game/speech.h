// The game thread's three speech channels: order replies on channel 0,
// under-attack alerts on channel 1.
#pragma once

#include "platform/types.h"

struct HostSoundBufferType;

enum : int { SPEECH_CHANNELS = 3, SPEECH_VOLUME = 80 };

// Game thread: the line each channel is to play next (-1 none), the one
// playing and its buffer.
extern i32 speechPending[SPEECH_CHANNELS];
extern i32 speechPlaying[SPEECH_CHANNELS];
extern HostSoundBufferType* speechBuffers[SPEECH_CHANNELS];
// Window thread: lines asked for on the display side, handed over with the
// display state.
extern i32 speechRequests[SPEECH_CHANNELS];

void ResetSpeechChannels();
// 1 when a new line is dropped because a line of its group plays.
int IsSpeechLineDropped(i32 pending, i32 playing);
// Plays the pending lines of channels 2, 1 and 0.
void ServeSpeechChannels();
