// Missiles that steer toward their target: surface-to-air missiles,
// air-to-ground rockets, ship and helicopter missiles, the anti-missile
// turret's interceptors, and the MOBILESAM's loaded missile on its launcher.
#pragma once

#include "platform/types.h"

struct UnitType;
struct MissileType;
struct WeaponSystemType;

enum : i32 { INTERCEPT_DAMAGE = 8 };

// The DESTROYER's side missiles of slots 2 and 3.
i32 FireDestroyerMissile(UnitType* unit, WeaponSystemType* system);
// The GUNTUR's vertical air launcher of slot 3.
i32 FireGunturMissile(UnitType* unit, WeaponSystemType* system);
// The SEABASEB's SAM cells of slots 1 to 3.
i32 FireSeaBaseMissile(UnitType* unit, WeaponSystemType* system);
