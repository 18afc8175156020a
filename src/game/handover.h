// The display copies of the game state, which the window thread reads.
//
// Stand-in: the copies are filled by whoever sets them (the tests); the
// hand-over from the game thread is not built yet.
#pragma once

#include "world/units.h"

enum : int { MAX_DISPLAY_UNITS = 900 };

extern UnitType displayUnits[MAX_DISPLAY_UNITS];
extern i32 displayUnitCount;

// The display copy of the unit with that GUID, or null.
UnitType* FindDisplayUnit(u32 guid);
