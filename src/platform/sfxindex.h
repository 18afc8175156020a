// Sample libraries (".sfx" files) and their indexes.
//
// A library: a u32 count n, then n entries 46 bytes apart from offset 4,
// each {name[16], wave format (18 bytes), u32 size, u32 offset, u32 extra},
// and the PCM data of each sample at its offset.
#pragma once

#include "host/sound.h"
#include "platform/datafile.h"
#include "platform/types.h"

#include <cstdio>

// A sample names its library by the whole path the file layer can open.
enum : int { SAMPLE_COUNT = 359, SFX_NAME_BYTES = 16, SFX_LIBRARY_BYTES = FOUND_PATH_SIZE };
enum : u32 { SFX_ENTRY_BYTES = 46 };

struct SfxIndexEntryType {
    char name[SFX_NAME_BYTES];
    char library[SFX_LIBRARY_BYTES];
    u32 size;
    u32 offset;
    HostWaveFormatType format;
    i32 cacheUses;
    u32 extra;
};

struct SampleNameType {
    const char* fileName;
    i32 sample;
};

extern const SampleNameType sampleNames[SAMPLE_COUNT];
// The in-game samples by number; a row of size 0 has no sample.
extern SfxIndexEntryType sampleIndex[SAMPLE_COUNT];
extern i32 sfxSampleCount;
extern u32 sfxTotalBytes;

// The number of a sample file name, ignoring case; -1 when it has none.
i32 FindSampleNumber(const char* fileName);

// Reads a library's directory: with global 0 into a new index of n + 1 rows
// from the pool, stored through index, whose last row has an empty name;
// otherwise into sampleIndex by sample number. 1 read, 0 not found or
// refused as damaged.
int IndexSamples(const char* path, SfxIndexEntryType** index, int global);
// The row of a per-library index with that name, ignoring case; null if none.
SfxIndexEntryType* FindSampleIndexEntry(const char* name, SfxIndexEntryType* index);

// Opens a library file for reading.
std::FILE* OpenSampleLibrary(const char* path);
