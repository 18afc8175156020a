// Hosting: the bases, pads and carriers that units return to and leave.
#pragma once

#include "world/units.h"

// The nearest base of the unit's own player that it can return to, or null.
//
// Stand-in: answers from the display copies (the window thread asks), with
// the first base of the right type of the unit's owner that still stands;
// the side is that of the unit's type, and how full a base is is not known.
UnitType* FindReturnBase(const UnitType* unit);
