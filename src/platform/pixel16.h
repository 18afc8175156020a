// 16-bit pixels from 8-bit red, green and blue components.
#pragma once

#include "platform/types.h"

// The colour as a 5:5:5 pixel when is555 is set, else 5:6:5; only the
// low eight bits of each component count, the bits below the field dropped.
inline u16 PackPixel16(i32 red, i32 green, i32 blue, int is555)
{
    if (is555)
        return (u16)((red & 0xF8) << 7 | (green & 0xF8) << 2 | (blue & 0xF8) >> 3);
    return (u16)((red & 0xF8) << 8 | (green & 0xFC) << 3 | (blue & 0xF8) >> 3);
}
