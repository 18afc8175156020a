// Hits and damage: the one way damage is applied, and a damaged unit's
// smoke, sinking and collapse.
#pragma once

#include "platform/types.h"

struct UnitType;
struct WeaponSystemType;
struct MissileType;

// The fraction of a full hit.
enum : i32 { FULL_HIT = 256 };

// One hit on the target: from the weapon system, or without one the plain
// damage, at the fraction (256 = full), from the launcher and missile
// (each may be null).
void Hit(UnitType* target, WeaponSystemType* weapon, i32 plainDamage, i32 fraction, UnitType* launcher,
         MissileType* missile);
// A unit's damage effects of this frame.
void PollUnitDamageEffects(UnitType* unit);
// A dead ship's frame of sinking, and a collapsing building's frame.
void SinkUnit(UnitType* unit);
void DestroyBuilding(UnitType* unit);

// Area damage round the missile's position: every unit not in the air
// within the radius, at a fraction falling from the centre's to the edge's;
// own-side units only when hitOwnSide is nonzero.
void AreaDamage(MissileType* missile, i32 radius, i32 centreFraction, i32 edgeFraction, i32 hitOwnSide);
// The same for submarines alone (depth charges).
void AreaDamageSubmarines(MissileType* missile, i32 radius, i32 centreFraction, i32 edgeFraction, i32 hitOwnSide);
// The same round a point, from the launcher (or null) with the weapon or
// without one the plain damage.
void AreaDamageAt(i32 x, i32 y, UnitType* launcher, WeaponSystemType* weapon, i32 plainDamage, i32 radius,
                  i32 centreFraction, i32 edgeFraction, i32 hitOwnSide);
// A blast at a point that belongs to no missile, from the weapon or
// without one the plain damage, on behalf of a player (-1 for none; a
// player outside the table counts as none).
void ExplodeAt(i32 x, i32 y, WeaponSystemType* weapon, i32 plainDamage, i32 radius, i32 centreFraction,
               i32 edgeFraction, i32 player);
// The first unit the missile's last step passed through, within the
// margin, or null.
UnitType* FindMissileHitUnit(MissileType* missile, i32 margin);

// The player a launcher fights for, or -1 for a blast that belongs to
// nobody.
i32 LauncherPlayer(const UnitType* launcher);

// The colour index of the unit's owner, for the fragments it breaks into.
u8 FragmentColour(const UnitType* unit);
