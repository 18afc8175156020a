// Datagrams on a serial byte stream: each frame is a flag byte, then the
// length (u16), the datagram and its CRC-32 (u32), little-endian and
// byte-stuffed, then a flag byte. A frame damaged or cut on the line is
// dropped whole, as a lost datagram; the next flag starts afresh.
#pragma once

#include "host/net_link.h"

enum : u32 {
    SERIAL_FRAME_FLAG = 0x7E,
    SERIAL_FRAME_ESCAPE = 0x7D,
    SERIAL_FRAME_BODY_MAX = 2 + NET_DATAGRAM_MAX + 4,
    SERIAL_FRAME_MAX = 2 + 2 * SERIAL_FRAME_BODY_MAX, // every body byte stuffed
};

struct SerialFrameReaderType {
    u8 body[SERIAL_FRAME_BODY_MAX];
    u32 size;
    int escaped;
    int overflow;
};

u32 SerialCrc32(const u8* data, u32 size);

// Frames size bytes (at most NET_DATAGRAM_MAX) into out, which holds
// SERIAL_FRAME_MAX bytes; returns the frame's size, 0 for an overlong datagram.
u32 WriteSerialFrame(const u8* data, u32 size, u8* out);

void ResetSerialFrameReader(SerialFrameReaderType* reader);
// Takes one byte off the line. When it ends a sound frame, the datagram is
// copied into out (NET_DATAGRAM_MAX bytes) and its size returned; else 0.
u32 TakeSerialFrameByte(SerialFrameReaderType* reader, u8 byte, u8* out);
