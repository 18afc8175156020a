// A unit's row of the unit-type table.
#pragma once

#include "unitinfo/unitinfo.h"
#include "world/units.h"

inline const UnitInfoType& UnitRow(const UnitType* unit)
{
    return unitInfo[unit->type];
}
