// The weapon-system record of a unit type's slot and its callbacks, without
// the functions that make them (unitinfo/weaponsystem.h) or fire and judge
// them (weapons/weapons.h).
#pragma once

#include "platform/types.h"

struct QmtObjectType;
struct UnitType;
struct MissileType;
struct WeaponSystemType;

enum : u8 { TARGETCLASS_GROUND = 1, TARGETCLASS_AIR = 2, TARGETCLASS_SEA = 4, TARGETCLASS_SUBMARINE = 8 };
enum : int { WEAPON_SLOT_COUNT = 6 };

typedef i32 (*WeaponDamageCallback)(WeaponSystemType* system, UnitType* target, MissileType* missile);
typedef i32 (*WeaponFireCallback)(UnitType* unit, WeaponSystemType* system);
typedef void (*MissileUpdateCallback)(MissileType* missile);
typedef void (*MissileDrawCallback)(MissileType* missile);
typedef void (*LauncherDrawCallback)(WeaponSystemType* system, UnitType* unit, i32 depth);
typedef i32 (*LauncherPanelDrawCallback)(WeaponSystemType* system, i32 face, i32 distance, i32 heading);

// The six callbacks of a weapon system, in the order they are registered.
struct WeaponCallbacksType {
    WeaponDamageCallback damage;
    WeaponFireCallback fire;
    MissileUpdateCallback missileUpdate;
    MissileDrawCallback missileDraw;
    LauncherDrawCallback launcherDraw;
    LauncherPanelDrawCallback launcherPanelDraw;
};

struct WeaponSystemType {
    u8 targetClass;
    u8 range;    // units of 512 world units
    u8 minRange; // units of 512 world units
    u8 slot;
    i16 reloadTime;
    i16 aimDelay; // the reload restart value
    u8 unitType;
    u8 salvoSize;
    u8 salvoSpacing;
    u8 interceptable;
    i32 muzzleX, muzzleY, muzzleZ;
    i32 madeMuzzleX; // the kinds that change sides shot by shot start each game from it
    QmtObjectType* turretObject;
    i32 turretX, turretY, turretZ;
    u8 creationByte;
    u8 aimMode;
    u16 panelTurretHeading; // rest heading, degrees
    i16 turretLimit;        // traverse limit, degrees
    WeaponDamageCallback damageCallback;
    WeaponFireCallback fireCallback;
    MissileUpdateCallback missileUpdateCallback;
    MissileDrawCallback missileDrawCallback;
    LauncherDrawCallback launcherDrawCallback;
    LauncherPanelDrawCallback launcherPanelDrawCallback;
};

// Model units to world units, truncated toward zero.
inline i32 ModelToWorld(i32 value)
{
    return value * 16 / 10;
}
