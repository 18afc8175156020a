// Attack execution: turrets, retaliation and the attack step.
#pragma once

#include "platform/types.h"

struct UnitType;

// Turns the slot's turret one step toward (x, y); 1 when it faces it.
i32 TurnTurretToPoint(UnitType* unit, i32 slot, i32 x, i32 y);
// The protector attacks the first standing enemy that attacks the
// protected unit.
void RetaliateForProtected(UnitType* protector, UnitType* guarded);
