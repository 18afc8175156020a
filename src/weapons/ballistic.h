// Shells and rockets thrown on an arc: tank and ship shells, unguided
// rockets, bazooka rockets and grenades, and the loaded rocket tips that
// the SLAYER's pods show on its turret.
#pragma once

#include "platform/types.h"

struct UnitType;
struct MissileType;
struct WeaponSystemType;

// The lobbed missiles of the DREADNOUGHT's slots 1 to 4.
i32 FireDreadnoughtMissile(UnitType* unit, WeaponSystemType* system);
void UpdateDreadnoughtMissile(MissileType* missile);
// The SUBMARINE's deck rockets of slots 2 and 3.
i32 FireSubmarineRocket(UnitType* unit, WeaponSystemType* system);
void UpdateSubmarineRocket(MissileType* missile);
void DrawSubmarineRocket(MissileType* missile);
