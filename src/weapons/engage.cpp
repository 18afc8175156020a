/*
 * Tells which weapon slots of a unit suit a target, as a mask with bit n for slot n.
 * CanWeaponsEngage judges by the target's kind and state, GetWeaponsInRange by distance alone, so
 * a caller that wants a usable weapon needs both. Garrison buildings differ: the first accepts any
 * target for them, and the second measures from their occupants instead.
 */
#include "unitinfo/unitinfo.h"
#include "weapons/weapons.h"
#include "world/units.h"

#include <cstdlib>

enum : i32 { RANGE_UNIT = 512, RANGE_BOX = 32000, CARRIED_RANGE_FACTOR = 2 };

static int IsGarrison(u8 type)
{
    return type == UTYPE_GUATWR || type == UTYPE_DEFPST || type == UTYPE_SPYBASE;
}

static int IsSubmarineType(u8 type)
{
    return type == UTYPE_SUBMAR || type == UTYPE_HUNTER;
}

static int IsSpyAircraft(u8 type)
{
    return type == UTYPE_SPYPNL || type == UTYPE_RECFLY;
}

// 0 when no weapon of the unit may engage the target at all.
static int MayEngage(const UnitType* unit, const UnitType* target)
{
    if (!target || target->type == UTYPE_HUMDEL || target->type == UTYPE_QORNDEL)
        return 0;
    if (target->flags & UNIT_LANDED)
        return 0;
    if (IsSpyAircraft(target->type) && unit->type != UTYPE_GUNSHP && unit->type != UTYPE_BIOFPR)
        return 0;
    return unit->type != UTYPE_DEVEST || unitInfo[target->type].category == CATEGORY_BUILDING;
}

// Weapons for submarines: some only while it dives, some always, the rest
// when the firer dives too or the target is up.
static int EngagesSubmarine(const UnitType* unit, int submerged)
{
    switch (unit->type) {
    case UTYPE_MINESW:
    case UTYPE_SEEKER:
        return submerged;
    case UTYPE_ANSUBH:
    case UTYPE_HUNKIL:
        return 1;
    default:
        return IsSubmarineType(unit->type) || !submerged;
    }
}

static int SlotEngages(const UnitType* unit, const UnitType* target, u8 targetClass)
{
    int submerged = (target->flags & UNIT_SUBMERGED) != 0;
    // A dived target rules out a slot without the submarine bit, even one whose sea bit would
    // match below.
    if (submerged && !(targetClass & TARGETCLASS_SUBMARINE))
        return 0;
    u8 category = unitInfo[target->type].category;
    int ground = category == CATEGORY_TROOP || category == CATEGORY_GROUND || category == CATEGORY_BUILDING;
    if (ground && (targetClass & TARGETCLASS_GROUND))
        return 1;
    // For a surfaced boat a failed test here is not final: if its category is sea, the slot's sea
    // bit can still accept it.
    if (IsSubmarineType(target->type) && (targetClass & TARGETCLASS_SUBMARINE) && EngagesSubmarine(unit, submerged))
        return 1;
    return (category == CATEGORY_SEA && (targetClass & TARGETCLASS_SEA)) ||
           (category == CATEGORY_AIR && (targetClass & TARGETCLASS_AIR));
}

u32 CanWeaponsEngage(const UnitType* unit, const UnitType* target)
{
    // Only zero or nonzero has a meaning here: bit 0 is set without a look at the slots or the
    // target.
    if (IsGarrison(unit->type))
        return 1;
    if (!MayEngage(unit, target))
        return 0;
    u32 mask = 0;
    for (i32 slot = 0; slot < WEAPON_SLOT_COUNT; slot++) {
        const WeaponSystemType* system = unitInfo[unit->type].weaponSystems[slot];
        if (system && SlotEngages(unit, target, system->targetClass))
            mask |= 1u << slot;
    }
    return mask;
}

u32 WeaponsInRangeMask(const UnitType* unit, const UnitType* target, u32 slotMask, i32 rangeScale)
{
    i64 dx = std::llabs((i64)target->x - unit->x), dy = std::llabs((i64)target->y - unit->y);
    int anyDistance = unit->type == UTYPE_SEABASEB || unit->type == UTYPE_CRMISI;
    if (!anyDistance && (dx >= RANGE_BOX || dy >= RANGE_BOX))
        return 0;
    double distance2 = (double)dx * (double)dx + (double)dy * (double)dy;
    i64 factor = unit->inCarrier ? CARRIED_RANGE_FACTOR : 1;
    u32 mask = 0;
    for (i32 slot = 0; slot < WEAPON_SLOT_COUNT; slot++) {
        const WeaponSystemType* system = unitInfo[unit->type].weaponSystems[slot];
        if (!system || !(slotMask & (1u << slot)))
            continue;
        // Ranges count in steps of 512 world units and rangeScale in 256ths: range 10 reaches 5120
        // at scale 256 and 10240 at 512, and twice as far from inside a carrier. The minimum range
        // is neither scaled nor doubled.
        double reach = (double)((((i64)system->range * rangeScale) >> 8) * RANGE_UNIT * factor);
        double least = (double)system->minRange * (double)RANGE_UNIT;
        if (reach * reach >= distance2 && least * least <= distance2)
            mask |= 1u << slot;
    }
    return mask;
}

u32 GetWeaponsInRange(const UnitType* unit, const UnitType* target, u32 slotMask, i32 rangeScale)
{
    if (!IsGarrison(unit->type))
        return WeaponsInRangeMask(unit, target, slotMask, rangeScale);
    u32 mask = 0;
    // Occupants are tested with all their slots at full scale, whatever the caller passed. Their
    // masks are merged, so a set bit says that some occupant's slot reaches, not whose. An empty
    // place (guid 0) or a guid that is not found is skipped.
    for (u32 guid : unit->cargo)
        if (UnitType* occupant = guid ? FindUnitByGuid(guid) : nullptr)
            mask |= WeaponsInRangeMask(occupant, target, (1u << WEAPON_SLOT_COUNT) - 1, FULL_RANGE_SCALE);
    return mask;
}
