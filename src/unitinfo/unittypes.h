// The unit-type numbers: the rows of the unit-type table, by name.
#pragma once

enum UnitTypeNumber : int {
#define UNIT_TYPE(name, number) name = number,
#include "unitinfo/unittype_names.h"
#undef UNIT_TYPE
};
