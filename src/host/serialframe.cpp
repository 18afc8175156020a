/*
 * Carries datagrams over a raw byte line. WriteSerialFrame lays out length, data and CRC in a
 * plain body, then stuffs it between two flags; TakeSerialFrameByte undoes the stuffing a byte at
 * a time and has CheckedFrame judge the body at each flag. The reader holds the partial frame
 * between calls and must be reset before its first byte.
 */
#include "host/serialframe.h"

#include <cstring>

enum : u32 { SERIAL_XON = 0x11, SERIAL_XOFF = 0x13, SERIAL_STUFF_BIT = 0x20, SERIAL_CRC_POLY = 0xEDB88320 };

u32 SerialCrc32(const u8* data, u32 size)
{
    static u32 table[256];
    // A static initialiser runs once even when several threads arrive together, so the table is
    // complete before its first use.
    static const bool built = [] {
        for (u32 i = 0; i < 256; i++) {
            u32 value = i;
            for (int bit = 0; bit < 8; bit++)
                value = value & 1 ? (value >> 1) ^ SERIAL_CRC_POLY : value >> 1;
            table[i] = value;
        }
        return true;
    }();
    (void)built;
    u32 crc = 0xFFFFFFFF;
    for (u32 i = 0; i < size; i++)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// The flag, the escape and the software flow-control bytes never travel bare.
static int NeedsStuffing(u8 byte)
{
    return byte == SERIAL_FRAME_FLAG || byte == SERIAL_FRAME_ESCAPE || byte == SERIAL_XON || byte == SERIAL_XOFF;
}

static u32 PutStuffed(u8* out, u32 at, u8 byte)
{
    // The flipped bit turns each special byte into a plain one: 0x7E travels as 7D 5E, 0x11 as 7D
    // 31.
    if (NeedsStuffing(byte)) {
        out[at++] = SERIAL_FRAME_ESCAPE;
        byte ^= SERIAL_STUFF_BIT;
    }
    out[at++] = byte;
    return at;
}

u32 WriteSerialFrame(const u8* data, u32 size, u8* out)
{
    if (size > NET_DATAGRAM_MAX)
        return 0;
    u8 body[SERIAL_FRAME_BODY_MAX];
    body[0] = (u8)size;
    body[1] = (u8)(size >> 8);
    if (size)
        std::memcpy(body + 2, data, size);
    // The CRC covers the length bytes too, so damage to them is also caught.
    u32 crc = SerialCrc32(body, size + 2);
    for (int i = 0; i < 4; i++)
        body[size + 2 + i] = (u8)(crc >> (8 * i));
    u32 at = 0;
    out[at++] = SERIAL_FRAME_FLAG;
    for (u32 i = 0; i < size + 6; i++)
        at = PutStuffed(out, at, body[i]);
    out[at++] = SERIAL_FRAME_FLAG;
    return at;
}

void ResetSerialFrameReader(SerialFrameReaderType* reader)
{
    reader->size = 0;
    reader->escaped = 0;
    reader->overflow = 0;
}

static u32 CheckedFrame(const SerialFrameReaderType* reader, u8* out)
{
    // Six bytes are the length and the CRC alone. Back-to-back flags leave an empty body that ends
    // here, and a pending escape means the frame was cut.
    if (reader->overflow || reader->escaped || reader->size < 6)
        return 0;
    const u8* body = reader->body;
    u32 length = body[0] | (u32)body[1] << 8;
    if (length != reader->size - 6)
        return 0;
    u32 crc = 0;
    for (int i = 0; i < 4; i++)
        crc |= (u32)body[length + 2 + i] << (8 * i);
    if (crc != SerialCrc32(body, length + 2))
        return 0;
    if (length)
        std::memcpy(out, body + 2, length);
    return length;
}

u32 TakeSerialFrameByte(SerialFrameReaderType* reader, u8 byte, u8* out)
{
    // The flag is tested before the escape state: it never travels inside a body, so it ends the
    // frame even right after an escape.
    if (byte == SERIAL_FRAME_FLAG) {
        u32 size = CheckedFrame(reader, out);
        ResetSerialFrameReader(reader);
        return size;
    }
    if (byte == SERIAL_FRAME_ESCAPE) {
        reader->escaped = 1;
        return 0;
    }
    if (reader->escaped) {
        byte ^= SERIAL_STUFF_BIT;
        reader->escaped = 0;
    }
    // An overlong body is swallowed up to the next flag and then dropped, not cut to size.
    if (reader->size < SERIAL_FRAME_BODY_MAX)
        reader->body[reader->size++] = byte;
    else
        reader->overflow = 1;
    return 0;
}
