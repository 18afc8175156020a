// What the sound-effect cache was asked to play: each play takes a buffer
// of its own, so its slots count the plays of each sample.
#pragma once

#include "platform/sfxcache.h"

#include <mutex>

inline int CachedPlays(i32 sample)
{
    std::lock_guard<std::recursive_mutex> hold(sfxCacheMutex);
    int plays = 0;
    for (SfxCacheSlotType* slot = sfxCacheHead->next; slot != sfxCacheHead; slot = slot->next)
        plays += slot->sample == sample;
    return plays;
}

inline int CachedPlays(i32 first, i32 last)
{
    int plays = 0;
    for (i32 sample = first; sample <= last; sample++)
        plays += CachedPlays(sample);
    return plays;
}
