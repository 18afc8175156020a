// Stand-in bodies until hits and damage are built: a hit does no damage,
// a blast damages nothing, no missile finds the unit it passed through and
// a damaged unit shows nothing.
#include "weapons/damage.h"

void Hit(UnitType*, WeaponSystemType*, i32, i32, UnitType*, MissileType*)
{
}

void PollUnitDamageEffects(UnitType*)
{
}

void AreaDamage(MissileType*, i32, i32, i32, i32)
{
}

void AreaDamageSubmarines(MissileType*, i32, i32, i32, i32)
{
}

void ExplodeAt(i32, i32, WeaponSystemType*, i32, i32, i32, i32, i32)
{
}

UnitType* FindMissileHitUnit(MissileType*, i32)
{
    return nullptr;
}
