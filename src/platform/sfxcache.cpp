/*
 * Keeps samples in playable buffers and gives up idle ones when slots or bytes run out.
 * CacheSample picks a free slot, then duplicates a cached buffer or reads the sample from its
 * library, and FillSlot links the slot in as the newest. A slot is free while its bytes field is
 * 0. The index entry's cacheUses counts the buffers sharing one sample's data, so that data enters
 * the byte total once. InitSfxCache must succeed before samples are cached or evicted.
 */
#include "platform/sfxcache.h"

#include "host/clock.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/sfxindex.h"
#include "platform/speech.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksound.h"

#include <cstdio>
#include <cstring>

SfxCacheSlotType* sfxCache;
SfxCacheSlotType* sfxCacheHead;
i32 sfxSlotsUsed;
u32 sfxCachedBytes;
u32 sfxPeakBytes;
i32 sfxNextSlot;
std::recursive_mutex sfxCacheMutex;
void (*sfxEvictListener)(HostSoundBufferType* buffer);

int InitSfxCache()
{
    u32 bytes = SFX_CACHE_SLOTS * sizeof(SfxCacheSlotType);
    sfxCache = (SfxCacheSlotType*)AllocMem(bytes, "SFXCacheBuffer", "sfxcache", __LINE__);
    if (!sfxCache) {
        DebugPrintf("InitSfxCache: Out of memory (%u bytes)\n", bytes);
        return 0;
    }
    std::memset(sfxCache, 0, bytes);
    sfxCacheHead = &sfxCache[0];
    // A nonzero size keeps FindFreeSlot from handing out the head, which also counts as the first
    // used slot below.
    sfxCacheHead->bytes = 1;
    sfxCacheHead->next = sfxCacheHead->prev = sfxCacheHead;
    sfxNextSlot = 1;
    sfxCachedBytes = sfxPeakBytes = 0;
    sfxSlotsUsed = 1;
    return 1;
}

void FreeSfxCache()
{
    FreeMem(sfxCache);
    sfxCache = sfxCacheHead = nullptr;
}

static bool IsPlaying(HostSoundBufferType* buffer)
{
    u32 status = 0;
    HostSoundBufferGetStatus(buffer, &status);
    return (status & HSBSTATUS_PLAYING) != 0;
}

static void Unlink(SfxCacheSlotType* slot)
{
    slot->prev->next = slot->next;
    slot->next->prev = slot->prev;
    slot->next = slot->prev = nullptr;
}

// The ring closes at the head, so head->prev is the newest slot and head->next the oldest.
static void LinkNewest(SfxCacheSlotType* slot)
{
    slot->prev = sfxCacheHead->prev;
    slot->next = sfxCacheHead;
    sfxCacheHead->prev->next = slot;
    sfxCacheHead->prev = slot;
}

// Walks from the oldest slot past playing buffers; reaching the head means that none is idle.
int EvictCachedSample()
{
    std::lock_guard<std::recursive_mutex> hold(sfxCacheMutex);
    SfxCacheSlotType* slot = sfxCacheHead->next;
    while (slot != sfxCacheHead && IsPlaying(slot->buffer))
        slot = slot->next;
    if (slot == sfxCacheHead)
        return 0;
    // Other holders drop the buffer before its release, while the pointer is still valid.
    DetachSpeechBuffer(slot->buffer);
    if (sfxEvictListener)
        sfxEvictListener(slot->buffer);
    HostSoundBufferRelease(slot->buffer);
    Unlink(slot);
    sfxSlotsUsed--;
    SfxIndexEntryType& entry = sampleIndex[slot->sample];
    // Bytes come off only with the last buffer of a sample: with two copies of a 1000-byte sample,
    // the first eviction changes nothing and the second subtracts 1000.
    if (--entry.cacheUses == 0)
        sfxCachedBytes -= entry.size;
    slot->buffer = nullptr;
    slot->bytes = 0;
    return 1;
}

static void ReportFull()
{
    DebugPrintf("CacheSample: Too many samples for cache (limit %d exceeded)\n", SFX_CACHE_SLOTS);
}

// Searches from just after the last filled slot and wraps from 255 to 1, passing over the head.
static SfxCacheSlotType* FindFreeSlot()
{
    i32 at = sfxNextSlot;
    for (int tried = 0; tried < SFX_CACHE_SLOTS; tried++) {
        if (sfxCache[at].bytes == 0)
            return &sfxCache[at];
        at = at + 1 < SFX_CACHE_SLOTS ? at + 1 : 1;
    }
    return nullptr;
}

// The newest slot that holds the sample, or null.
static SfxCacheSlotType* FindCachedCopy(i32 sample)
{
    if (sampleIndex[sample].cacheUses < 1)
        return nullptr;
    for (SfxCacheSlotType* slot = sfxCacheHead->prev; slot != sfxCacheHead; slot = slot->prev)
        if (slot->sample == sample)
            return slot;
    return nullptr;
}

// The duplicate shares the original's sample data, so the byte total is left alone.
static HostSoundBufferType* DuplicateCached(const SfxIndexEntryType& entry, SfxCacheSlotType* copy)
{
    HostSoundBufferType* buffer = nullptr;
    u32 result = HostSoundDuplicateBuffer(directSound, copy->buffer, &buffer);
    vbkResult = result;
    if (result) {
        DebugPrintf("CacheSample: DuplicateSoundBuffer failure on '%s' : '%s'\n", entry.name,
                    vbkSoundErrorString(result));
        return nullptr;
    }
    return buffer;
}

// Evicts until the sample fits. One eviction may free no bytes when a duplicate remains, hence the
// loop. With 500000 bytes cached 24288 are left, so a 30000-byte sample forces evictions. A sample
// larger than the whole budget drops the idle buffers and still fails.
static bool MakeRoomFor(const SfxIndexEntryType& entry)
{
    while (SFX_CACHE_BUDGET - sfxCachedBytes < entry.size && sfxCacheHead->next != sfxCacheHead)
        if (!EvictCachedSample())
            break;
    if (SFX_CACHE_BUDGET - sfxCachedBytes < entry.size) {
        DebugPrintf("CacheSample: Sample cache out of space for '%s'\n", entry.name);
        return false;
    }
    return true;
}

// A new buffer holding the sample, read straight from its library.
static HostSoundBufferType* LoadSample(const SfxIndexEntryType& entry)
{
    if (!MakeRoomFor(entry))
        return nullptr;
    std::FILE* file = OpenSampleLibrary(entry.library);
    if (!file) {
        DebugPrintf("CacheSample: Could not open library '%s'\n", entry.library);
        return nullptr;
    }
    void* memory = nullptr;
    HostSoundBufferType* buffer = nullptr;
    // A failed seek leaves buffer null and so shares the path that closes the file and returns
    // null.
    if (std::fseek(file, (long)entry.offset, SEEK_SET) == 0)
        buffer = vbkCreateLockedBuffer(VBK_SAMPLE_BUFFER_FLAGS, entry.size, &entry.format, &memory, DebugPrintf,
                                       "CacheSample", entry.name);
    if (buffer && std::fread(memory, 1, entry.size, file) != entry.size) {
        DebugPrintf("CacheSample: Could not read '%s' from library '%s'\n", entry.name, entry.library);
        HostSoundBufferUnlock(buffer, memory, entry.size, nullptr, 0);
        HostSoundBufferRelease(buffer);
        buffer = nullptr;
    }
    std::fclose(file);
    if (!buffer)
        return nullptr;
    HostSoundBufferUnlock(buffer, memory, entry.size, nullptr, 0);
    // Called only when no copy is cached, so the size is added once per sample; FillSlot raises
    // the matching cacheUses.
    sfxCachedBytes += entry.size;
    if (sfxCachedBytes > sfxPeakBytes)
        sfxPeakBytes = sfxCachedBytes;
    return buffer;
}

static void FillSlot(SfxCacheSlotType* slot, i32 sample, HostSoundBufferType* buffer)
{
    LinkNewest(slot);
    sampleIndex[sample].cacheUses++;
    slot->sample = sample;
    slot->bytes = sampleIndex[sample].size;
    slot->cachedAt = HostGetTicks();
    slot->buffer = buffer;
    i32 index = (i32)(slot - sfxCache);
    sfxNextSlot = index + 1 < SFX_CACHE_SLOTS ? index + 1 : 1;
    sfxSlotsUsed++;
}

SfxCacheSlotType* CacheSample(i32 sample, HostSoundBufferType** buffer)
{
    std::lock_guard<std::recursive_mutex> hold(sfxCacheMutex);
    *buffer = nullptr;
    // Size 0 is refused because a slot filled with it would look free.
    if (sample < 0 || sample >= SAMPLE_COUNT || sampleIndex[sample].size == 0) {
        DebugPrintf("CacheSample: No sample %d\n", sample);
        return nullptr;
    }
    // Runs before the search for a copy, since the eviction may release the sample's last buffer
    // and leave a found slot stale.
    if (sfxSlotsUsed == SFX_CACHE_SLOTS && !EvictCachedSample()) {
        ReportFull();
        return nullptr;
    }
    SfxCacheSlotType* slot = FindFreeSlot();
    if (!slot) {
        ReportFull();
        return nullptr;
    }
    const SfxIndexEntryType& entry = sampleIndex[sample];
    SfxCacheSlotType* copy = FindCachedCopy(sample);
    HostSoundBufferType* made = copy ? DuplicateCached(entry, copy) : LoadSample(entry);
    // The slot has not been touched yet, so a failed load or duplication leaves nothing to undo.
    if (!made)
        return nullptr;
    FillSlot(slot, sample, made);
    *buffer = made;
    return slot;
}

void GetSfxCacheStats(i32* slots, u32* bytes, u32* peak)
{
    *slots = sfxSlotsUsed;
    *bytes = sfxCachedBytes;
    *peak = sfxPeakBytes;
}

// Gives 0 when the capabilities cannot be read.
u32 GetSoundBufferBytes(HostSoundBufferType** buffer)
{
    HostSoundBufferCapsType caps = {};
    caps.size = HSOUND_BUFFERCAPS_SIZE;
    if (HostSoundBufferGetCaps(*buffer, &caps) != HSOUND_OK)
        return 0;
    return caps.bufferBytes;
}
