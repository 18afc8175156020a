/*
 * Answers sound requests without doing anything: a play request yields no buffer and a playing
 * query says 0, so callers must accept null.
 */
#include "platform/sfx.h"

// Stand-ins until sound is built: nothing plays.
HostSoundBufferType* PlaySoundEffect(i32 sample, i32 loop, i32 volumePercent, i32 x, i32 y, u32 frequency)
{
    (void)sample, (void)loop, (void)volumePercent, (void)x, (void)y, (void)frequency;
    return nullptr;
}

int IsSoundEffectPlaying(HostSoundBufferType* buffer)
{
    (void)buffer;
    return 0;
}

void StopSoundEffect(HostSoundBufferType* buffer)
{
    (void)buffer;
}

void PollAttackWarningTimers()
{
}
