// WAV files and ".sfx" sample libraries, built in memory (the tests use
// these builders too).
#pragma once

#include "host/sound.h"
#include "platform/types.h"

#include <string>
#include <vector>

struct SfxSampleType {
    std::string name;
    HostWaveFormatType format;
    std::vector<u8> data;
    u32 extra;
};

HostWaveFormatType PcmFormat(u32 rate, u16 channels, u16 bits);
// A sine tone (or white noise for frequency 0) in the format.
std::vector<u8> MakeTone(const HostWaveFormatType& format, double hertz, double seconds, double amplitude);
// "RIFF" with a "fmt " chunk of 16 bytes and the "data" chunk.
std::vector<u8> BuildWavFile(const HostWaveFormatType& format, const std::vector<u8>& data);
// The directory, then each sample's data in order.
std::vector<u8> BuildSfxLibrary(const std::vector<SfxSampleType>& samples);
