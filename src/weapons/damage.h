// Hits and damage: the one way damage is applied, and a damaged unit's
// smoke, sinking and collapse.
#pragma once

#include "platform/types.h"

struct UnitType;
struct WeaponSystemType;
struct MissileType;

// One hit on the target: from the weapon system, or without one the plain
// damage, at the fraction (256 = full), from the launcher and missile
// (each may be null).
void Hit(UnitType* target, WeaponSystemType* weapon, i32 plainDamage, i32 fraction, UnitType* launcher,
         MissileType* missile);
// A unit's damage effects of this frame.
void PollUnitDamageEffects(UnitType* unit);
