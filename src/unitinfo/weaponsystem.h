// Making and freeing a weapon-system record, and the unit type's slot it
// goes into.
#pragma once

#include "unitinfo/weapon_type.h"

// Muzzle and pivot in model units, stored times 16 / 10; the record goes
// into the unit type's slot when the slot is below 6.
WeaponSystemType* CreateWeaponSystem(i32 unitType, i32 slot, u8 targetClass, u8 range, u8 minRange, u16 reloadTime,
                                     u8 salvoSize, u8 salvoSpacing, i32 muzzleX, i32 muzzleY, i32 muzzleZ,
                                     const char* turretName, i32 turretX, i32 turretY, i32 turretZ, u8 creationByte,
                                     u8 aimMode, u16 restHeading, const WeaponCallbacksType& callbacks);

void FreeWeaponSystem(WeaponSystemType* system);
