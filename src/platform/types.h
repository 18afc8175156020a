// Fixed-width integer names used throughout the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

typedef std::uint8_t u8;
typedef std::int8_t i8;
typedef std::uint16_t u16;
typedef std::int16_t i16;
typedef std::uint32_t u32;
typedef std::int32_t i32;
typedef std::uint64_t u64;
typedef std::int64_t i64;

// Copies at most size - 1 characters and always terminates (size > 0).
inline void CopyString(char* dest, const char* source, std::size_t size)
{
    std::size_t length = std::strlen(source);
    if (length >= size)
        length = size - 1;
    std::memmove(dest, source, length);
    dest[length] = 0;
}

#define ARRAY_COUNT(a) (sizeof(a) / sizeof((a)[0]))
