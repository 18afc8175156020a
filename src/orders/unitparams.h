// The four words of a unit's action parameters and of their saved copy,
// kept little-endian in the record's bytes, which are also read bytewise.
#pragma once

#include "platform/types.h"
#include "world/units.h"

#include <cstring>

inline i32 GetUnitParam(const UnitType* unit, int word)
{
    i32 value;
    std::memcpy(&value, unit->params + word * 4, sizeof(value));
    return value;
}

inline void SetUnitParam(UnitType* unit, int word, i32 value)
{
    std::memcpy(unit->params + word * 4, &value, sizeof(value));
}
