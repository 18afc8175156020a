// A unit's movement along its route, and turning to face a point.
#pragma once

#include "platform/types.h"

struct UnitType;

// One frame of the unit's move: 1 no route left (arrived, stopped or never
// moving), 0 still moving, 2 blocked this frame and detouring or waiting.
i32 MoveUnitStep(UnitType* unit);

// Turns the unit one step toward (x, y) at rateScale/256 of its type's turn
// rate: 1 when it faces the point after this call, 0 otherwise.
i32 TurnUnitToPoint(UnitType* unit, i32 x, i32 y, i32 rateScale);

// 1 when the heading to (x, y) lies within the type's turn rate of the
// unit's heading (snapping the heading to it when snap is non-zero).
i32 IsUnitFacingPoint(UnitType* unit, i32 x, i32 y, i32 snap);

// A troop sets off in its walking animation.
void StartTroopWalk(UnitType* unit);

// 1 when the vehicle runs the troop over.
i32 CrushTroop(UnitType* vehicle, UnitType* troop);
