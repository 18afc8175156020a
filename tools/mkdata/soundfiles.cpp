/*
 * Synthesises tones and packs samples into WAV files or into a library of named sounds. PcmFormat
 * describes the samples, MakeTone fills them in, and a builder wraps the two, so the format given
 * to the builder must be the one the data was made with. Results are built in memory and returned.
 */
#include "soundfiles.h"

#include "platform/sfxindex.h"
#include "platform/vbk/vbkwave.h"

#include <cmath>
#include <cstring>

static void Put16(std::vector<u8>& out, u16 value)
{
    out.push_back((u8)value);
    out.push_back((u8)(value >> 8));
}

static void Put32(std::vector<u8>& out, u32 value)
{
    Put16(out, (u16)value);
    Put16(out, (u16)(value >> 16));
}

// Fills exactly the given number of bytes: short text is padded with zeros, long text is cut
// without a terminator.
static void PutText(std::vector<u8>& out, const char* text, std::size_t bytes)
{
    std::size_t length = std::strlen(text);
    for (std::size_t i = 0; i < bytes; i++)
        out.push_back(i < length ? (u8)text[i] : 0);
}

HostWaveFormatType PcmFormat(u32 rate, u16 channels, u16 bits)
{
    u16 align = (u16)(channels * bits / 8);
    return {HWAVE_FORMAT_PCM, channels, rate, rate * align, align, bits, 0};
}

// A pitch of zero or less gives noise. Its generator starts from a fixed value, so repeated runs
// yield the same bytes.
std::vector<u8> MakeTone(const HostWaveFormatType& format, double hertz, double seconds, double amplitude)
{
    std::vector<u8> data;
    u32 frames = (u32)(format.samplesPerSec * seconds);
    u32 noise = 0x12345678;
    for (u32 i = 0; i < frames; i++) {
        double value;
        if (hertz > 0) {
            value = amplitude * std::sin(2 * M_PI * hertz * i / format.samplesPerSec);
        } else {
            noise = noise * 1103515245 + 12345;
            value = amplitude * ((double)(noise >> 16 & 0x7FFF) / 16384.0 - 1.0);
        }
        for (u16 channel = 0; channel < format.channels; channel++) {
            // Eight-bit samples are unsigned around 128: amplitude 0.4 spans 77 to 179. Amplitudes
            // above 1 would overflow either width.
            if (format.bitsPerSample == 8)
                data.push_back((u8)std::lround(128 + value * 127));
            else
                Put16(data, (u16)(i16)std::lround(value * 32767));
        }
    }
    return data;
}

std::vector<u8> BuildWavFile(const HostWaveFormatType& format, const std::vector<u8>& data)
{
    std::vector<u8> out;
    PutText(out, "RIFF", 4);
    // Counts everything after this field, padding included: 5 data bytes give 36 + 5 + 1 = 42.
    Put32(out, (u32)(4 + 8 + 16 + 8 + data.size() + (data.size() & 1)));
    PutText(out, "WAVE", 4);
    PutText(out, "fmt ", 4);
    Put32(out, 16);
    u8 record[WAVE_FORMAT_BYTES];
    WriteWaveFormat(&format, record);
    out.insert(out.end(), record, record + 16);
    PutText(out, "data", 4);
    Put32(out, (u32)data.size());
    out.insert(out.end(), data.begin(), data.end());
    // RIFF chunks start on even offsets; the pad byte is left out of the data chunk's own size.
    if (data.size() & 1)
        out.push_back(0);
    return out;
}

std::vector<u8> BuildSfxLibrary(const std::vector<SfxSampleType>& samples)
{
    std::vector<u8> out;
    Put32(out, (u32)samples.size());
    // Offsets count from the start of the library, past the count and all entries. The data loop
    // below must keep the same sample order.
    u32 offset = (u32)(4 + SFX_ENTRY_BYTES * samples.size());
    for (const SfxSampleType& sample : samples) {
        PutText(out, sample.name.c_str(), SFX_NAME_BYTES);
        u8 record[WAVE_FORMAT_BYTES];
        WriteWaveFormat(&sample.format, record);
        out.insert(out.end(), record, record + WAVE_FORMAT_BYTES);
        Put32(out, (u32)sample.data.size());
        Put32(out, offset);
        Put32(out, sample.extra);
        offset += (u32)sample.data.size();
    }
    for (const SfxSampleType& sample : samples)
        out.insert(out.end(), sample.data.begin(), sample.data.end());
    return out;
}
