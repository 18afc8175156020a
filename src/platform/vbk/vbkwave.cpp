/*
 * Converts the wave format record to and from bytes and finds the format and sample data in a WAV
 * image. Values are put together byte by byte, low byte first, so neither alignment nor the
 * machine's byte order matters. ParseWavImage copies the format out but leaves the data pointer
 * inside the image, so the image must outlive its use.
 */
#include "platform/vbk/vbkwave.h"

#include "platform/vbk/vbkdebug.h"

#include <cstring>

static u16 Read16(const u8* bytes)
{
    return (u16)(bytes[0] | bytes[1] << 8);
}

static u32 Read32(const u8* bytes)
{
    return (u32)bytes[0] | (u32)bytes[1] << 8 | (u32)bytes[2] << 16 | (u32)bytes[3] << 24;
}

static void Write16(u16 value, u8* bytes)
{
    bytes[0] = (u8)value;
    bytes[1] = (u8)(value >> 8);
}

static void Write32(u32 value, u8* bytes)
{
    Write16((u16)value, bytes);
    Write16((u16)(value >> 16), bytes + 2);
}

// Reads all 18 bytes, so a shorter record has to be padded first, as TakeFormat does.
void ReadWaveFormat(const u8* bytes, HostWaveFormatType* format)
{
    format->formatTag = Read16(bytes);
    format->channels = Read16(bytes + 2);
    format->samplesPerSec = Read32(bytes + 4);
    format->avgBytesPerSec = Read32(bytes + 8);
    format->blockAlign = Read16(bytes + 12);
    format->bitsPerSample = Read16(bytes + 14);
    format->extraSize = Read16(bytes + 16);
}

void WriteWaveFormat(const HostWaveFormatType* format, u8* bytes)
{
    Write16(format->formatTag, bytes);
    Write16(format->channels, bytes + 2);
    Write32(format->samplesPerSec, bytes + 4);
    Write32(format->avgBytesPerSec, bytes + 8);
    Write16(format->blockAlign, bytes + 12);
    Write16(format->bitsPerSample, bytes + 14);
    Write16(format->extraSize, bytes + 16);
}

// The format from a "fmt " chunk: the bytes it lacks of the 18 read as 0,
// except that the older 14-byte form's sample size follows from its block.
static void TakeFormat(const u8* chunk, u32 bytes, HostWaveFormatType* format)
{
    u8 record[WAVE_FORMAT_BYTES] = {};
    std::memcpy(record, chunk, bytes < WAVE_FORMAT_BYTES ? bytes : WAVE_FORMAT_BYTES);
    ReadWaveFormat(record, format);
    // A block of 4 bytes with 2 channels gives 4 * 8 / 2 = 16 bits. Zero channels are left out to
    // avoid dividing by zero.
    if (bytes < 16 && format->channels)
        format->bitsPerSample = (u16)(format->blockAlign * 8 / format->channels);
}

int ParseWavImage(const u8* image, u32 size, WavImageType* wav, const char* caller)
{
    // The size test comes first so that neither tag comparison reads past the image.
    if (size < 12 || std::memcmp(image, "RIFF", 4) != 0) {
        vbkPrintf("%s: File not RIFF format\n", caller);
        return 0;
    }
    if (std::memcmp(image + 8, "WAVE", 4) != 0) {
        vbkPrintf("%s: File not WAVE format\n", caller);
        return 0;
    }
    // The stored size leaves out the first 8 bytes, so 36 means an end at 44. An end beyond the
    // image is cut back to its size.
    u64 end = 8 + (u64)Read32(image + 4);
    if (end > size)
        end = size;
    bool haveFormat = false, haveData = false;
    for (u64 at = 12; at + 8 <= end;) {
        const u8* chunk = image + at;
        u32 bytes = Read32(chunk + 4);
        // The 64-bit sum cannot wrap, even for a huge chunk size.
        if (at + 8 + bytes > size) {
            vbkPrintf("%s: Chunk '%.4s' runs past the end of the file\n", caller, (const char*)chunk);
            return 0;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (bytes < WAV_FMT_MIN_BYTES) {
                vbkPrintf("%s: File does not appear to be a WAV\n", caller);
                return 0;
            }
            TakeFormat(chunk + 8, bytes, &wav->format);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            wav->data = chunk + 8;
            wav->dataBytes = bytes;
            haveData = true;
        }
        // Chunks start at even offsets: a 5-byte chunk advances by 8 + 5 + 1 = 14.
        at += 8 + (u64)bytes + (bytes & 1);
    }
    if (!haveFormat || !haveData) {
        vbkPrintf("%s: File lacks its '%s' chunk\n", caller, haveFormat ? "data" : "fmt ");
        return 0;
    }
    return 1;
}
