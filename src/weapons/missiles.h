// The missile pool.
#pragma once

#include "platform/types.h"

enum : int { MAX_MISSILES = 256 };

struct UnitType;
struct WeaponSystemType;

struct MissileType {
    i32 x, y, z;
    i32 vx, vy, vz;
    UnitType* launcher;
    UnitType* target;
    WeaponSystemType* weaponSystem;
    MissileType* next;
};

// The dummy head of the live missiles, linked through next; null while
// the weapon systems are not set up.
extern MissileType* missileListHead;

void UpdateMissiles();
void PollWeaponSystems();

// Empties the missile list at the end of a game.
void ResetMissileList();
