// Stand-ins until the weapon systems' targeting is built: every weapon a
// unit's type carries may engage any target, and a weapon's range is a
// plain distance from the unit's origin.
#include "platform/trig.h"
#include "unitinfo/unitinfo.h"
#include "weapons/geometry.h"
#include "weapons/weapons.h"
#include "world/units.h"

enum : i32 { RANGE_UNIT = 512, QUARTER_DEGREES = 1440 };

u32 CanWeaponsEngage(const UnitType* unit, const UnitType* target)
{
    if (!unit || !target || (unitInfo[unit->type].flags & UNITFLAG_NOWEAPONS))
        return 0;
    u32 slots = 0;
    for (i32 slot = 0; slot < UNIT_WEAPON_SLOTS; slot++)
        if (unitInfo[unit->type].weaponSystems[slot])
            slots |= 1u << slot;
    return slots;
}

u32 GetWeaponsInRange(const UnitType* unit, const UnitType* target, u32 slotMask, i32 rangeScale)
{
    i64 dx = (i64)target->x - unit->x, dy = (i64)target->y - unit->y;
    u32 slots = 0;
    for (i32 slot = 0; slot < UNIT_WEAPON_SLOTS; slot++) {
        const WeaponSystemType* system = unitInfo[unit->type].weaponSystems[slot];
        if (!system || !(slotMask & (1u << slot)))
            continue;
        i64 reach = (i64)system->range * RANGE_UNIT * rangeScale / FULL_RANGE_SCALE;
        if (dx * dx + dy * dy <= reach * reach)
            slots |= 1u << slot;
    }
    return slots;
}

void PolarToVector(i32 length, i32 pitch, i32 heading, i32* x, i32* y, i32* z)
{
    double toRadians = 2 * TRIG_PI / (double)QUARTER_DEGREES;
    double flat = length * TrigCosine(pitch * toRadians);
    *x = (i32)(flat * TrigSine(heading * toRadians));
    *y = (i32)(flat * TrigCosine(heading * toRadians));
    *z = (i32)(-length * TrigSine(pitch * toRadians));
}
