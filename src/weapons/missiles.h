// The missile pool.
#pragma once

#include "platform/types.h"

enum : int { MAX_MISSILES = 256, GLOBAL_FX_SYSTEMS = 4 };

struct UnitType;
struct WeaponSystemType;

struct MissileType {
    i32 x, y, z;
    i32 vx, vy, vz;
    i32 pitch, roll, heading;
    i16 timer;
    u16 maxFlight;
    i16 arcSpeed;
    UnitType* launcher;
    UnitType* target;
    WeaponSystemType* weaponSystem;
    i32 speed;
    i32 arcPhaseStep;
    i32 arcBaseZ;
    i32 arcBaseStep;
    i32 arcHeight;
    u8 salvoIndex;
    u8 flags;
    u8 lightRadius;
    u8 lightRed, lightGreen, lightBlue;
    u16 life;
    i16 hitPoints;
    MissileType* next;
    MissileType* prev;
};

// The dummy head of the live missiles, linked through next in creation
// order and ended by null; null while the weapon systems are not set up.
extern MissileType* missileListHead;
extern i32 missileCount;
// Muzzle flash, second muzzle flash, debris and smoking debris.
extern WeaponSystemType* globalFXSystems[GLOBAL_FX_SYSTEMS];

// The pool of 256 missiles; 0 when out of memory.
int InitMissilePool();
void FreeMissilePool();
// Frees every slot and empties the list.
void ClearMissilePool();
// Null when all 256 are live, without a pool or without a weapon system.
MissileType* CreateMissile(i32 x, i32 y, i32 z, UnitType* launcher, UnitType* target, WeaponSystemType* weaponSystem);

// Clears the launcher and target of every live missile that name the unit.
void ForgetUnitInMissiles(const UnitType* unit);

void UpdateMissiles();
void PollWeaponSystems();

// Empties the missile list at the end of a game.
void ResetMissileList();

// Queues the faces of the missiles.
void DrawMissiles();
// The missiles' light on the landscape vertex colours (3D device only),
// and its removal after the frame.
void LightMissiles();
void UnlightMissiles();
