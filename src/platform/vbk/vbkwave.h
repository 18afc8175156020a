// WAV files and the 18-byte wave format record of WAV and sample-library files.
#pragma once

#include "host/sound.h"
#include "platform/types.h"

enum : u32 { WAVE_FORMAT_BYTES = 18, WAV_FMT_MIN_BYTES = 14 };

void ReadWaveFormat(const u8* bytes, HostWaveFormatType* format);
void WriteWaveFormat(const HostWaveFormatType* format, u8* bytes);

// The parts of a RIFF WAVE image that a sample needs.
struct WavImageType {
    HostWaveFormatType format;
    const u8* data;
    u32 dataBytes;
};

// Walks the chunks of a WAV file image (in any order, odd sizes padded);
// 1 with the format and the data chunk found, else 0 after a log line that
// starts with the caller's name.
int ParseWavImage(const u8* image, u32 size, WavImageType* wav, const char* caller);
