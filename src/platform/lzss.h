// The LZSS stream of packed ".fla" files.
//
// A 4096-byte ring, zero at the start, receives every byte produced. Groups
// begin with a flag byte read from its top bit down: 0 a literal byte, 1 a
// reference of two bytes b1 b2. b1 = 0 ends the stream; otherwise the
// reference copies (b1 & 15) + 2 bytes, one at a time, from the ring
// position (b1 & 0xF0) * 16 + b2 behind the write position (0 meaning 4096).
#pragma once

#include "platform/types.h"

enum : u32 { LZSS_RING_SIZE = 4096, LZSS_MIN_LENGTH = 2, LZSS_MAX_LENGTH = 17 };

// Unpacks source into at most destSize bytes of dest. Returns the number of
// bytes produced, or -1 (with its log line) when the stream would produce
// more than destSize or runs out before its end marker.
i32 LzssDecode(const u8* source, u32 sourceSize, u8* dest, u32 destSize);
