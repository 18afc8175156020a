/*
 * Builds one zeroed weapon-system record from the caller's values and enters it in the unit-type
 * table, so that the slot and the caller hold the same pointer. Positions arrive in model units
 * and are converted on the way in, and the turret name is resolved to its object at once.
 * FreeWeaponSystem releases the record only: whoever calls it must also drop the table's pointer.
 */
#include "unitinfo/weaponsystem.h"

#include "platform/debug.h"
#include "platform/mem.h"
#include "unitinfo/rowlook.h"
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
    // 7 model units become 7 * 16 / 10 = 11 and -7 becomes -11, so muzzles mirrored about the
    // centre stay mirrored.
    system->muzzleX = system->madeMuzzleX = ModelToWorld(muzzleX);
    system->muzzleY = ModelToWorld(muzzleY);
    system->muzzleZ = ModelToWorld(muzzleZ);
    system->turretObject = turretName ? unitRowLook.findObject(turretName) : nullptr;
    system->turretX = ModelToWorld(turretX);
    system->turretY = ModelToWorld(turretY);
    system->turretZ = ModelToWorld(turretZ);
    system->creationByte = creationByte;
    system->aimMode = aimMode;
    // aimDelay and turretLimit are not parameters; they stay 0 from the clearing above until the
    // caller writes them.
    system->panelTurretHeading = restHeading;
    system->damageCallback = callbacks.damage;
    system->fireCallback = callbacks.fire;
    system->missileUpdateCallback = callbacks.missileUpdate;
    system->missileDrawCallback = callbacks.missileDraw;
    system->launcherDrawCallback = callbacks.launcherDraw;
    system->launcherPanelDrawCallback = callbacks.launcherPanelDraw;
    // A slot or unit type out of range still yields a record, but then the caller holds the only
    // pointer to it.
    if (slot >= 0 && slot < WEAPON_SLOT_COUNT && unitType >= 0 && unitType < UNIT_TYPE_COUNT)
        unitInfo[unitType].weaponSystems[slot] = system;
    return system;
}

void FreeWeaponSystem(WeaponSystemType* system)
{
    FreeMem(system);
}
