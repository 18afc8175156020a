// Weapon systems: the fixed description of one gun, launcher or beam that a
// unit type carries in one of its six slots, and the per-kind callbacks
// that make it behave.
#pragma once

#include "unitinfo/weapon_type.h"

// Start-up and shutdown of the weapon systems of every unit type.
int InitWeaponSystems();
void FreeWeaponSystems();

// The weapon kinds of each callback family.
// clang-format off
#define WEAPON_DAMAGE_KINDS(X)                                                                          \
    X(JEEP) X(HOVERTANK) X(SPG) X(STEALTHLASER) X(ROBOTURRET) X(GUNTUR) X(MK1WALKER) X(ATTACKDRONE)     \
    X(BANSHEE) X(DREADNOUGHT) X(BIRDOFPREY) X(PHOENIX) X(LASERTURRET)                                   \
    X(DRAGOON) X(SLAYER) X(MISTANK) X(MOBSAM) X(DESTROYER) X(BATTLE) X(MINESWEEPER) X(SUBMARINE)        \
    X(EAGLE) X(GUNSHIP) X(GATTACK) X(STBOMB) X(BAZOOKATROOP) X(GRENADIER) X(EMTROOP) X(SPECIALFORCES)   \
    X(ANTIMISSILE) X(SEABASE) X(MK3WALKER) X(ASSAULTLASER) X(HUNTER) X(HUNTERKILLER) X(DEVASTATOR)      \
    X(BATTLEDROID) X(HEAVYDROID) X(INFERNODROID) X(ELIMINATOR) X(SAMTURRET) X(MISSILESILO)
#define WEAPON_FIRE_KINDS(X)                                                                            \
    X(JEEP) X(SPG) X(STEALTHLASER) X(INFANTRY) X(ROBOTURRET) X(GUNTUR) X(QORNTRACER) X(BANSHEE)         \
    X(DREADNOUGHT) X(BIRDOFPREY) X(PHOENIX) X(LASERTURRET)                                              \
    X(DRAGOON) X(SLAYER) X(MISTANK) X(MOBSAM) X(DESTROYER) X(BATTLE) X(MINESWEEPER) X(SUBMARINE)        \
    X(EAGLE) X(GUNSHIP) X(GATTACK) X(STBOMB) X(BAZOOKATROOP) X(GRENADIER) X(EMTROOP) X(SPECIALFORCES)   \
    X(ANTIMISSILE) X(SEABASE) X(MK3WALKER) X(ASSAULTLASER) X(HUNTER) X(HUNTERKILLER) X(HEAVYDROID)      \
    X(INFERNODROID) X(ELIMINATOR) X(SAMTURRET) X(MISSILESILO)
#define MISSILE_UPDATE_KINDS(X)                                                                         \
    X(JEEP) X(SPG) X(STEALTHLASER) X(ROBOTURRET) X(BANSHEE) X(DREADNOUGHT) X(PHOENIX) X(LASERTURRET)    \
    X(DRAGOON) X(MISTANK) X(MOBSAM) X(DESTROYER) X(MINESWEEPER) X(SUBMARINE) X(EAGLE) X(GUNSHIP)        \
    X(GATTACK) X(STBOMB) X(BAZOOKATROOP) X(GRENADIER) X(EMTROOP) X(SPECIALFORCES) X(ANTIMISSILE)        \
    X(MK3WALKER) X(SEABASE) X(MISSILESILO) X(GUNTUR) X(ASSAULTLASER) X(HUNTER) X(HUNTERKILLER)          \
    X(DEVASTATOR) X(BATTLEDROID) X(HEAVYDROID) X(INFERNODROID) X(ELIMINATOR) X(SAMTURRET) X(BATTLE)
#define MISSILE_DRAW_KINDS(X)                                                                           \
    X(JEEP) X(SPG) X(STEALTHLASER) X(ROBOTURRET) X(QORNTRACER) X(BANSHEE) X(DREADNOUGHT) X(BIRDOFPREY)  \
    X(PHOENIX) X(LASERTURRET)                                                                           \
    X(DRAGOON) X(SLAYER) X(MISTANK) X(MOBSAM) X(BATTLE) X(MINESWEEPER) X(SUBMARINE) X(GUNSHIP)          \
    X(GATTACK) X(STBOMB) X(GRENADIER) X(EMTROOP) X(SPECIALFORCES) X(ANTIMISSILE) X(SEABASE) X(GUNTUR)   \
    X(MK4WALKER) X(MK3WALKER) X(ASSAULTLASER) X(HUNTER) X(HUNTERKILLER) X(DEVASTATOR) X(BATTLEDROID)    \
    X(INFERNODROID) X(ELIMINATOR) X(SAMTURRET) X(MISSILESILO)
#define LAUNCHER_DRAW_KINDS(X) X(SLAYER) X(MOBSAM) X(MISSILESILO)
#define LAUNCHER_PANEL_DRAW_KINDS(X) X(SLAYER) X(MOBSAM)
// clang-format on

#define DECLARE_WEAPON_DAMAGE(K) i32 WeaponDamage_##K(WeaponSystemType*, UnitType*, MissileType*);
#define DECLARE_WEAPON_FIRE(K) i32 WeaponFire_##K(UnitType*, WeaponSystemType*);
#define DECLARE_MISSILE_UPDATE(K) void MissileUpdate_##K(MissileType*);
#define DECLARE_MISSILE_DRAW(K) void MissileDraw_##K(MissileType*);
#define DECLARE_LAUNCHER_DRAW(K) void LauncherDraw_##K(WeaponSystemType*, UnitType*, i32);
#define DECLARE_LAUNCHER_PANEL_DRAW(K) i32 LauncherPanelDraw_##K(WeaponSystemType*, i32, i32, i32);
WEAPON_DAMAGE_KINDS(DECLARE_WEAPON_DAMAGE)
WEAPON_FIRE_KINDS(DECLARE_WEAPON_FIRE)
MISSILE_UPDATE_KINDS(DECLARE_MISSILE_UPDATE)
MISSILE_DRAW_KINDS(DECLARE_MISSILE_DRAW)
LAUNCHER_DRAW_KINDS(DECLARE_LAUNCHER_DRAW)
LAUNCHER_PANEL_DRAW_KINDS(DECLARE_LAUNCHER_PANEL_DRAW)

// The four callbacks of one kind, without launcher callbacks.
#define WEAPON_KIND(K)                                                                                                 \
    WeaponCallbacksType                                                                                                \
    {                                                                                                                  \
        WeaponDamage_##K, WeaponFire_##K, MissileUpdate_##K, MissileDraw_##K, nullptr, nullptr                         \
    }
// The damage, fire, missile-update and missile-draw callbacks of four kinds.
#define WEAPON_KINDS(D, F, U, M)                                                                                       \
    WeaponCallbacksType                                                                                                \
    {                                                                                                                  \
        WeaponDamage_##D, WeaponFire_##F, MissileUpdate_##U, MissileDraw_##M, nullptr, nullptr                         \
    }

// The name of a registered callback ("WeaponFire_JEEP"), or null.
const char* WeaponCallbackName(void (*callback)());
template <typename Callback>
const char* WeaponCallbackName(Callback callback)
{
    return WeaponCallbackName(reinterpret_cast<void (*)()>(callback));
}

// The idle reload step of a unit's weapons, once a frame for a unit in play
// that is not attacking: a loaded weapon rests at its reload time - 1.
void UpdateWeaponReload(UnitType* unit);

// One frame of firing of the slot at the unit's target: reloading, the
// salvo's rhythm and the shot through the kind's fire callback.
void Fire(UnitType* unit, i32 slot);

enum : i32 { FULL_RANGE_SCALE = 256 };
// The slots whose weapons may engage the target (bit s for slot s).
u32 CanWeaponsEngage(const UnitType* unit, const UnitType* target);
// The slots of the mask whose range band holds the target; a scale of 256
// is the weapon's own range.
u32 WeaponsInRangeMask(const UnitType* unit, const UnitType* target, u32 slotMask, i32 rangeScale);
// The same, for the garrisons the union over their occupants.
u32 GetWeaponsInRange(const UnitType* unit, const UnitType* target, u32 slotMask, i32 rangeScale);

// Per-slot firing state of a unit: the reload counter (255 while a salvo
// is open), the shots of the open salvo and the frames since its last shot.
i32 GetReloadCounter(const UnitType* unit, i32 slot);
void SetReloadCounter(UnitType* unit, i32 slot, i32 value);
u8& SalvoShotCount(UnitType* unit, i32 slot);
u8& SalvoSpacingCount(UnitType* unit, i32 slot);
