// The sound-effect cache: buffers of the numbered samples, each read from
// its library once and played again through duplicates that share its data.
//
// 256 slots, the first the dummy head of a list in order of filling, so at
// most 255 buffers; at most 512 KB of distinct sample data. A slot is freed
// oldest first among those whose buffer is not playing.
#pragma once

#include "host/sound.h"
#include "platform/types.h"

#include <mutex>

enum : int { SFX_CACHE_SLOTS = 256 };
enum : u32 { SFX_CACHE_BUDGET = 0x80000 };

struct SfxCacheSlotType {
    i32 sample;
    u32 bytes;
    u32 cachedAt;
    HostSoundBufferType* buffer;
    SfxCacheSlotType* next;
    SfxCacheSlotType* prev;
};

extern SfxCacheSlotType* sfxCache;
extern SfxCacheSlotType* sfxCacheHead;
extern i32 sfxSlotsUsed;
extern u32 sfxCachedBytes;
extern u32 sfxPeakBytes;
extern i32 sfxNextSlot;
// Guards the cache, the cacheUses counts and the speech channels' buffers.
// Recursive, so that a caller can hold it across CacheSample and the
// playing of what it returns.
extern std::recursive_mutex sfxCacheMutex;

// Called under sfxCacheMutex with each buffer the cache is about to evict,
// so that a holder other than the speech channels lets go of it first;
// null while there is no such holder.
extern void (*sfxEvictListener)(HostSoundBufferType* buffer);

int InitSfxCache();
void FreeSfxCache();

// The slot that now holds a playable buffer of the sample (set through
// buffer), or null with buffer null after a log line.
SfxCacheSlotType* CacheSample(i32 sample, HostSoundBufferType** buffer);
// Frees the oldest slot whose buffer is not playing; 0 when there is none.
int EvictCachedSample();
void GetSfxCacheStats(i32* slots, u32* bytes, u32* peak);
u32 GetSoundBufferBytes(HostSoundBufferType** buffer);
