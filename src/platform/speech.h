// The game thread's three speech channels: the sample each is playing and
// its buffer, which belongs to the sound-effect cache. Both are written
// only under the cache mutex.
#pragma once

#include "host/sound.h"
#include "platform/types.h"

enum : int { SPEECH_CHANNELS = 3 };
enum : u8 { SPEECH_PRIORITY_ALWAYS = 255 };

extern i32 speechPlaying[SPEECH_CHANNELS];
extern HostSoundBufferType* speechBuffers[SPEECH_CHANNELS];

void ResetSpeechChannels();
// 1 when a new line is dropped because the channel plays a line of the same
// priority (255 belongs to none: such a line always interrupts).
int IsSpeechLineDropped(i32 sample, i32 playing, const u8* priorities);
// Starts a line on a channel: while the channel's line still plays, a line
// of the same priority (other than 255) is dropped and any other stops it.
// Runs under the cache mutex, so the channel's buffer cannot be evicted in
// between.
void StartSpeechLine(int channel, i32 sample, const u8* priorities);
// Takes a buffer that the cache is releasing off every channel.
void DetachSpeechBuffer(HostSoundBufferType* buffer);
