// Stand-in bodies until hits and damage are built: a hit does no damage
// and a damaged unit shows nothing.
#include "weapons/damage.h"

void Hit(UnitType*, WeaponSystemType*, i32, i32, UnitType*, MissileType*)
{
}

void PollUnitDamageEffects(UnitType*)
{
}
