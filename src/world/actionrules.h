// What a unit may do to a target, as the interface asks it on the window
// thread with the display copies of the units.
#pragma once

#include "unitinfo/unitinfo.h"

struct UnitType;

enum : int { NO_OWNER = -1, NO_TARGET_TYPE = -1 };

// The allowed ActionCode bits of a unit of type t against target type tt
// (NO_TARGET_TYPE: against anything) owned by targetOwner. With owner
// NO_OWNER the whole set of the type is given, as its own panel shows it;
// otherwise it is cut to what may be done to an own, a neutral (0) or any
// other target. The target unit is not read.
u32 GetAllowedActions(const UnitType* unit, int type, int owner, int targetType, const UnitType* target,
                      int targetOwner);

// The action a click on the target means: the first of the type's four
// codes for the target type that is allowed, or ACTION_NONE.
ActionCode GetDefaultAction(const UnitType* unit, int type, int owner, int targetType, const UnitType* target,
                            int targetOwner);
