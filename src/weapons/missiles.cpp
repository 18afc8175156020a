#include "weapons/missiles.h"

MissileType* missileListHead;

// Stand-in until the weapons are built.
void UpdateMissiles()
{
}

void PollWeaponSystems()
{
}

void ResetMissileList()
{
}
