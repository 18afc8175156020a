// A unit's action parameters: four 32-bit words, also read bytewise
// (byte 0 is a word's low byte).
#pragma once

#include "world/units.h"

#include <cstring>

inline i32 GetUnitParam(const UnitType* unit, int word)
{
    i32 value;
    std::memcpy(&value, unit->params + 4 * word, sizeof(value));
    return value;
}

inline void SetUnitParam(UnitType* unit, int word, i32 value)
{
    std::memcpy(unit->params + 4 * word, &value, sizeof(value));
}

inline u8 GetUnitParamByte(const UnitType* unit, int word, int byte)
{
    return unit->params[4 * word + byte];
}

inline void SetUnitParamByte(UnitType* unit, int word, int byte, u8 value)
{
    unit->params[4 * word + byte] = value;
}
