// A sample library on any file, read where its own directory says: every
// in-game sample it indexes goes into the effect cache, and the first few
// of its entries stream through the mixer and end.
#include "fuzz_input_file.h"
#include "fuzz_setup.h"
#include "platform/datafile.h"
#include "platform/mem.h"
#include "platform/sfxcache.h"
#include "platform/sfxindex.h"
#include "platform/streamsample.h"
#include "platform/vbk/vbksound.h"

#include <cstring>
#include <vector>

// Writes each input as the sample library and reads it in two ways. CacheEverySample indexes it
// into the global sampleIndex and loads each sample with a size into the effect cache;
// StreamFirstEntries has a separate index allocated and plays its first entries through the
// manually driven mixer. The sound system and its memory pool are started once, before the first
// input.
enum : int { STREAMED_ENTRIES = 2, MIX_BLOCKS = 3 };
enum : u32 { MIX_FRAMES = 11025 };

static const char libraryName[] = "qdata\\english\\ingame.sfx";

static int StartSound()
{
    discSearchCount = DISC_SEARCH_LIMIT;
    HostSoundSetManualMix(1);
    return InitMem(MEM_SOFTWARE_POOL) && vbkInitSound(nullptr) && InitSfxCache();
}

static void CacheEverySample()
{
    // Clears the entries of the previous input, so that the size test below sees only this
    // library's samples.
    std::memset(sampleIndex, 0, sizeof(sampleIndex));
    SfxIndexEntryType* index = sampleIndex;
    if (!IndexSamples(libraryName, &index, 1))
        return;
    for (i32 sample = 0; sample < SAMPLE_COUNT; sample++) {
        HostSoundBufferType* buffer = nullptr;
        // A sample that fails to load is accepted, but success without a buffer traps.
        if (sampleIndex[sample].size && CacheSample(sample, &buffer) && !buffer)
            __builtin_trap();
    }
    // Empties the cache, so the next input cannot be served samples from this one.
    while (EvictCachedSample()) {
    }
}

static void StreamFirstEntries()
{
    SfxIndexEntryType* index = nullptr;
    if (!IndexSamples(libraryName, &index, 0))
        return;
    // Two 16-bit values for each mixed frame.
    std::vector<i16> mixed(MIX_FRAMES * 2);
    // An entry with an empty name ends the list, even before STREAMED_ENTRIES is reached.
    for (int i = 0; i < STREAMED_ENTRIES && index[i].name[0]; i++) {
        StreamingSampleType stream{};
        if (!StartStreamingSample(&index[i], &stream, i & 1))
            continue;
        for (int block = 0; block < MIX_BLOCKS; block++) {
            HostSoundMix(mixed.data(), MIX_FRAMES);
            PollStreamingSample(&stream, 0);
        }
        StopStreamingSample(&stream);
    }
    FreeMem(index);
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    QuietReports();
    return DefaultMaxLen(argc, argv, REAL_SIZE_MAX_LEN);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const int ready = StartSound();
    if (!ready)
        return 0;
    WriteFuzzFile("qdata/english/ingame.sfx", data, size);
    CacheEverySample();
    StreamFirstEntries();
    return 0;
}
