/*
 * Unpacks an LZSS stream into the caller's buffer. LzssDecode runs LzssGroup until a step other
 * than LZSS_MORE comes back. Literals and the bytes of references both go through LzssPutByte,
 * which keeps the output and the ring in step.
 */
#include "platform/lzss.h"

#include "platform/debug.h"

namespace {

struct LzssDecoderType {
    const u8* in;
    const u8* inEnd;
    u8* out;
    u32 count;
    u32 capacity;
    u32 ringPos;
    u8 ring[LZSS_RING_SIZE];
};

enum LzssStep { LZSS_MORE, LZSS_END, LZSS_TRUNCATED, LZSS_OVERFLOW };

} // namespace

static bool LzssPutByte(LzssDecoderType& decoder, u8 byte)
{
    // A stream that fills the buffer exactly is accepted; only one byte more counts as overflow.
    if (decoder.count == decoder.capacity)
        return false;
    decoder.out[decoder.count++] = byte;
    decoder.ring[decoder.ringPos] = byte;
    decoder.ringPos = (decoder.ringPos + 1) % LZSS_RING_SIZE;
    return true;
}

static LzssStep LzssReference(LzssDecoderType& decoder)
{
    if (decoder.in == decoder.inEnd)
        return LZSS_TRUNCATED;
    u8 first = *decoder.in++;
    // The end marker is this one byte, so no second byte is looked for.
    if (first == 0)
        return LZSS_END;
    if (decoder.in == decoder.inEnd)
        return LZSS_TRUNCATED;
    u8 second = *decoder.in++;
    // Bytes 0x13 0x05 give distance 256 + 5 = 261 and length 3 + 2 = 5.
    u32 distance = (first & 0xF0u) * 16 + second;
    u32 length = (first & 0x0Fu) + LZSS_MIN_LENGTH;
    for (u32 i = 0; i < length; i++) {
        // ringPos moves with each byte put, so a reference may reach into its own output: distance
        // 1 repeats the last byte length times.
        u8 byte = decoder.ring[(decoder.ringPos + LZSS_RING_SIZE - distance) % LZSS_RING_SIZE];
        if (!LzssPutByte(decoder, byte))
            return LZSS_OVERFLOW;
    }
    return LZSS_MORE;
}

static LzssStep LzssGroup(LzssDecoderType& decoder)
{
    if (decoder.in == decoder.inEnd)
        return LZSS_TRUNCATED;
    u8 flags = *decoder.in++;
    for (u32 bit = 0x80; bit; bit >>= 1) {
        if (flags & bit) {
            LzssStep step = LzssReference(decoder);
            if (step != LZSS_MORE)
                return step;
        } else {
            if (decoder.in == decoder.inEnd)
                return LZSS_TRUNCATED;
            if (!LzssPutByte(decoder, *decoder.in++))
                return LZSS_OVERFLOW;
        }
    }
    return LZSS_MORE;
}

// On failure dest may already hold part of the output. Bytes after the end marker are ignored, and
// an empty source fails as truncated.
i32 LzssDecode(const u8* source, u32 sourceSize, u8* dest, u32 destSize)
{
    LzssDecoderType decoder = {};
    decoder.in = source;
    decoder.inEnd = source + sourceSize;
    decoder.out = dest;
    decoder.capacity = destSize;
    LzssStep step;
    do
        step = LzssGroup(decoder);
    while (step == LZSS_MORE);
    if (step == LZSS_TRUNCATED) {
        DebugPrintf("LzssDecode: Stream ends before its end marker (%u bytes read)\n", sourceSize);
        return -1;
    }
    if (step == LZSS_OVERFLOW) {
        DebugPrintf("LzssDecode: Stream produces more than %u bytes\n", destSize);
        return -1;
    }
    return (i32)decoder.count;
}
