// Stand-in bodies until attack execution is built: no unit attacks,
// targets itself or intercepts a missile, turrets face their target at
// once and no protector retaliates.
#include "orders/attack.h"

void PollAction_Attack(UnitType*, i32)
{
}

void MoleAttackPoll(UnitType*, i32)
{
}

void AutoTargetUnit(UnitType*)
{
}

void AnticipateMissiles(UnitType*)
{
}

i32 AttackFromPad(UnitType*, UnitType*)
{
    return -1;
}

i32 TurnTurretToPoint(UnitType*, i32, i32, i32)
{
    return 1;
}

void RetaliateForProtected(UnitType*, UnitType*)
{
}
