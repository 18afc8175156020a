// A unit turning on the spot to face a point.
#pragma once

#include "platform/types.h"

struct UnitType;

// Turns the unit one step toward (x, y) at rateScale/256 of its type's turn
// rate: 1 when it faces the point after this call, 0 otherwise.
i32 TurnUnitToPoint(UnitType* unit, i32 x, i32 y, i32 rateScale);

// 1 when the heading to (x, y) lies within the type's turn rate of the
// unit's heading (snapping the heading to it when snap is non-zero).
i32 IsUnitFacingPoint(UnitType* unit, i32 x, i32 y, i32 snap);
