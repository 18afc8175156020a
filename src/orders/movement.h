// A unit's movement along its route.
#pragma once

#include "platform/types.h"

struct UnitType;

// One frame of the unit's move: 1 no route left (arrived, stopped or never
// moving), 0 still moving, 2 blocked this frame and detouring or waiting.
i32 MoveUnitStep(UnitType* unit);

// A troop sets off in its walking animation.
void StartTroopWalk(UnitType* unit);

// 1 when the vehicle runs the troop over.
i32 CrushTroop(UnitType* vehicle, UnitType* troop);
