// Little-endian fields of files and packets, read and written byte by byte.
#pragma once

#include "platform/types.h"

inline u16 GetU16(const u8* at)
{
    return (u16)(at[0] | at[1] << 8);
}

inline u32 GetU32(const u8* at)
{
    return (u32)at[0] | (u32)at[1] << 8 | (u32)at[2] << 16 | (u32)at[3] << 24;
}

inline void PutU16(u8* at, u32 value)
{
    at[0] = (u8)value;
    at[1] = (u8)(value >> 8);
}

inline void PutU32(u8* at, u32 value)
{
    PutU16(at, value);
    PutU16(at + 2, value >> 16);
}
