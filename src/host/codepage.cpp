/*
 * Converts zero-terminated text between code page 1252 and UTF-8, one character at a time by way
 * of its code point. Both directions share one table for the bytes 0x80 to 0x9F, and both need an
 * output size of at least 1 for the terminator.
 */
#include "host/codepage.h"

#include "platform/types.h"

// Code points of the bytes 0x80 to 0x9F; the others equal their byte value.
static const u16 cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

static u32 CodePointOf(u8 byte)
{
    return byte >= 0x80 && byte < 0xA0 ? cp1252High[byte - 0x80] : byte;
}

static int ByteOf(u32 codePoint)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint < 0x100))
        return (int)codePoint;
    for (int i = 0; i < 32; i++)
        if (cp1252High[i] == codePoint)
            return 0x80 + i;
    // No byte stands for this code point, which includes the 0xFFFD that DecodeUtf8 gives for
    // malformed input.
    return -1;
}

void HostCp1252ToUtf8(const char* text, char* out, std::size_t size)
{
    std::size_t used = 0;
    for (const u8* p = (const u8*)text; *p; p++) {
        u32 c = CodePointOf(*p);
        char encoded[3];
        std::size_t length;
        if (c < 0x80) {
            encoded[0] = (char)c;
            length = 1;
        } else if (c < 0x800) {
            encoded[0] = (char)(0xC0 | (c >> 6));
            encoded[1] = (char)(0x80 | (c & 0x3F));
            length = 2;
        } else {
            // Three bytes are enough, as no table entry exceeds 0xFFFF. Byte 0x80 is 0x20AC and
            // becomes E2 82 AC.
            encoded[0] = (char)(0xE0 | (c >> 12));
            encoded[1] = (char)(0x80 | ((c >> 6) & 0x3F));
            encoded[2] = (char)(0x80 | (c & 0x3F));
            length = 3;
        }
        // Keeps room for the terminator and never writes part of a sequence.
        if (used + length >= size)
            break;
        std::memcpy(out + used, encoded, length);
        used += length;
    }
    out[used] = 0;
}

// Decodes one UTF-8 sequence; returns its length, 1 for a stray byte.
static std::size_t DecodeUtf8(const u8* p, u32* codePoint)
{
    if (p[0] < 0x80) {
        *codePoint = p[0];
        return 1;
    }
    std::size_t length = (p[0] & 0xE0) == 0xC0 ? 2 : (p[0] & 0xF0) == 0xE0 ? 3 : (p[0] & 0xF8) == 0xF0 ? 4 : 0;
    if (length == 0) {
        *codePoint = 0xFFFD;
        return 1;
    }
    // Strips the length marker from the lead byte: the mask is 0x1F, 0x0F or 0x07 for lengths 2, 3
    // and 4.
    u32 c = p[0] & (0x7F >> length);
    for (std::size_t i = 1; i < length; i++) {
        if ((p[i] & 0xC0) != 0x80) {
            *codePoint = 0xFFFD;
            // The offending byte is not consumed, so it is decoded afresh and a terminator inside
            // a cut-off sequence is not skipped.
            return i;
        }
        c = (c << 6) | (p[i] & 0x3F);
    }
    *codePoint = c;
    return length;
}

void HostUtf8ToCp1252(const char* text, char* out, std::size_t size)
{
    std::size_t used = 0;
    const u8* p = (const u8*)text;
    while (*p && used + 1 < size) {
        u32 c;
        p += DecodeUtf8(p, &c);
        int byte = ByteOf(c);
        // Drops unmappable characters, and also a decoded zero, which would end the output early.
        if (byte > 0)
            out[used++] = (char)byte;
    }
    out[used] = 0;
}
