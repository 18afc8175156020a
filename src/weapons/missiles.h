// The missile pool.
#pragma once

#include "platform/types.h"

enum : int { MAX_MISSILES = 256, GLOBAL_FX_SYSTEMS = 4 };
// The effect systems by their index in globalFXSystems.
enum : int { FX_MUZZLE_FLASH = 0, FX_MUZZLE_FLASH2 = 1, FX_DEBRIS = 2, FX_SMOKING_DEBRIS = 3 };
// Missile flag: launched from or aimed at a unit on a deck or bridge.
enum : u8 { MISSILE_ON_DECK = 1 };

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
    u32 launcherGuid, targetGuid; // display copies only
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
// The record starts cleared: the fire callback sets what its kind uses.
MissileType* CreateMissile(i32 x, i32 y, i32 z, UnitType* launcher, UnitType* target, WeaponSystemType* weaponSystem);
// Unlinks the missile and frees its slot; the new count.
i32 RemoveMissile(MissileType* missile);

// Clears the launcher and target of every live missile that name the unit.
void ForgetUnitInMissiles(const UnitType* unit);

void UpdateMissiles();
void PollWeaponSystems();

// Frees every slot at the end of a game, so the next starts from an empty pool.
void ResetMissileList();

// The pool's whole state, for a process that runs several games in turn,
// each with its own pool, and swaps each one's game state in.
struct MissilePoolStateType {
    MissileType* pool;
    MissileType* listHead;
    i32 count, cursor;
};
MissilePoolStateType GetMissilePoolState();
// The pool given is the current one from now on; the one before is left
// as it is (a zeroed state leaves none).
void SetMissilePoolState(const MissilePoolStateType& state);

// The display copies of a missile copy's launcher and target, or null.
UnitType* FindMissileLauncherCopy(const MissileType* copy);
UnitType* FindMissileTargetCopy(const MissileType* copy);

// Calls the draw callback of every missile copy on a tile the local
// player sees.
void DrawMissiles();
// The missiles' light on the landscape vertex colours (3D device only),
// and its removal after the frame.
void LightMissiles();
void UnlightMissiles();

// Launches for the fire callbacks: 1 when the missile may fly, otherwise
// the missile is removed and 0 returned. A lobbed missile keeps its arc
// phase in speed.
i32 SetupShellArc(MissileType* missile, UnitType* target, UnitType* launcher, i32 x, i32 y, i32 z, i32 speed,
                  i32 arcDivisor, i32 scatter);
i32 SetupLobToPoint(MissileType* missile, i32 x, i32 y, i32 z, UnitType* launcher, i32 unused1, i32 unused2,
                    i32 unused3, i32 speed, i32 arcDivisor, i32 scatter);
i32 SetupDirectShot(MissileType* missile, UnitType* target, UnitType* launcher, i32 unused1, i32 unused2, i32 unused3,
                    i32 speed, i32 scatter);
// The same toward a point, aimed at the point itself.
i32 SetupDirectShotAtPoint(MissileType* missile, i32 x, i32 y, i32 z, UnitType* launcher, i32 speed, i32 scatter);
// The fixed offset that arc launches add to both axes of the aim point.
i32 ArcScatter(i32 scatter);

// Motion steps for the update callbacks.
void MoveLobbedMissile(MissileType* missile);
void MoveMissileLinear(MissileType* missile);
void HomeMissileOnTarget(MissileType* missile, i32 headingLimit, i32 pitchLimit, i32 steerHeading, i32 steerPitch,
                         i32* headingChange, i32* pitchChange, i32 headingBias, i32 pitchBias);
void MoveFallingBomb(MissileType* missile, i32 drag, i32 gravity, i32 lowest);
// Where an incoming missile will be when it could reach the unit.
void PredictMissilePosition(const UnitType* unit, const MissileType* missile, i32* x, i32* y, i32* z);

// The effect missiles: a muzzle flash of kind 0 or 1 at the weapon's
// muzzle, and a flying piece of debris.
void StartMuzzleFlash(UnitType* unit, WeaponSystemType* system, i32 pitch, i32 scale, i32 kind);
void SpawnDebris(i32 x, i32 y, i32 z, i32 spread, i32 smoking, i32 size);
void MissileUpdate_MUZZLEFLASH(MissileType* missile);
void MissileDraw_MUZZLEFLASH(MissileType* missile);
void MissileUpdate_MUZZLEFLASH2(MissileType* missile);
void MissileDraw_MUZZLEFLASH2(MissileType* missile);
void MissileUpdate_DEBRIS(MissileType* missile);
void MissileUpdate_SMOKINGDEBRIS(MissileType* missile);
void MissileDraw_DEBRIS(MissileType* missile);

// The display's copy of the live missiles (window thread only).
extern MissileType missileDisplayCopy[MAX_MISSILES];
extern i32 missileDisplayCount;
