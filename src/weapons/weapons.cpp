#include "weapons/weapons.h"

#include "platform/debug.h"
#include "platform/mem.h"
#include "render/qmt3d.h"
#include "unitinfo/unitinfo.h"

WeaponSystemType* CreateWeaponSystem(i32 unitType, i32 slot, u8 targetClass, u8 range, u8 minRange, u16 reloadTime,
                                     u8 salvoSize, u8 salvoSpacing, i32 muzzleX, i32 muzzleY, i32 muzzleZ,
                                     const char* turretName, i32 turretX, i32 turretY, i32 turretZ, u8 creationByte,
                                     u8 aimMode, u16 restHeading, const WeaponCallbacksType& callbacks)
{
    WeaponSystemType* system = (WeaponSystemType*)AllocMem(sizeof(WeaponSystemType), "Weapon system", "weapons",
                                                           __LINE__);
    if (!system) {
        DebugPrintf("CreateWeaponSystem: WARNING - could not create weapon system for utype %d\n", unitType);
        return nullptr;
    }
    *system = WeaponSystemType{};
    system->targetClass = targetClass;
    system->range = range;
    system->minRange = minRange;
    system->slot = (u8)slot;
    system->reloadTime = (i16)reloadTime;
    system->unitType = (u8)unitType;
    system->salvoSize = salvoSize;
    system->salvoSpacing = salvoSpacing;
    system->muzzleX = system->madeMuzzleX = ModelToWorld(muzzleX);
    system->muzzleY = ModelToWorld(muzzleY);
    system->muzzleZ = ModelToWorld(muzzleZ);
    system->turretObject = turretName ? qmtFindObject(turretName) : nullptr;
    system->turretX = ModelToWorld(turretX);
    system->turretY = ModelToWorld(turretY);
    system->turretZ = ModelToWorld(turretZ);
    system->creationByte = creationByte;
    system->aimMode = aimMode;
    system->panelTurretHeading = restHeading;
    system->damageCallback = callbacks.damage;
    system->fireCallback = callbacks.fire;
    system->missileUpdateCallback = callbacks.missileUpdate;
    system->missileDrawCallback = callbacks.missileDraw;
    system->launcherDrawCallback = callbacks.launcherDraw;
    system->launcherPanelDrawCallback = callbacks.launcherPanelDraw;
    if (slot >= 0 && slot < WEAPON_SLOT_COUNT && unitType >= 0 && unitType < UNIT_TYPE_COUNT)
        unitInfo[unitType].weaponSystems[slot] = system;
    return system;
}

void FreeWeaponSystem(WeaponSystemType* system)
{
    FreeMem(system);
}

struct WeaponCallbackNameType {
    void (*callback)();
    const char* name;
};

#define NAME_ENTRY(family, K) {reinterpret_cast<void (*)()>(family##K), #family #K},
#define NAME_WEAPON_DAMAGE(K) NAME_ENTRY(WeaponDamage_, K)
#define NAME_WEAPON_FIRE(K) NAME_ENTRY(WeaponFire_, K)
#define NAME_MISSILE_UPDATE(K) NAME_ENTRY(MissileUpdate_, K)
#define NAME_MISSILE_DRAW(K) NAME_ENTRY(MissileDraw_, K)
#define NAME_LAUNCHER_DRAW(K) NAME_ENTRY(LauncherDraw_, K)
#define NAME_LAUNCHER_PANEL_DRAW(K) NAME_ENTRY(LauncherPanelDraw_, K)
static const WeaponCallbackNameType weaponCallbackNames[] = {
    WEAPON_DAMAGE_KINDS(NAME_WEAPON_DAMAGE) WEAPON_FIRE_KINDS(NAME_WEAPON_FIRE)
        MISSILE_UPDATE_KINDS(NAME_MISSILE_UPDATE) MISSILE_DRAW_KINDS(NAME_MISSILE_DRAW)
            LAUNCHER_DRAW_KINDS(NAME_LAUNCHER_DRAW) LAUNCHER_PANEL_DRAW_KINDS(NAME_LAUNCHER_PANEL_DRAW)};

const char* WeaponCallbackName(void (*callback)())
{
    for (const WeaponCallbackNameType& entry : weaponCallbackNames)
        if (entry.callback == callback)
            return entry.name;
    return nullptr;
}
