/*
 * Takes a weapon slot from a target to its shots, one step per call of Fire. Fire checks that unit
 * and target allow a shot, PrepareType lets the type turn, dive or animate first, and StepSalvo
 * counts out the aiming delay and fires the salvo. The reload counter carries the state between
 * calls: it loads up to reloadTime - 1, aims up to reloadTime + aimDelay and stands at 255 while a
 * salvo is open. UpdateWeaponReload loads but also winds aiming back, so it must not run between
 * the Fire calls of one attack.
 */
#include "session/gameframe.h"
#include "session/globals.h"
#include "platform/debug.h"
#include "platform/dx_sound.h"
#include "unitinfo/unitinfo.h"
#include "weapons/geometry.h"
#include "weapons/weapons.h"
#include "world/heights.h"
#include "world/level.h"
#include "world/turning.h"
#include "world/units.h"

#include <algorithm>
#include <cstdlib>

enum : i32 {
    DECLOAK_SOUND = 272,
    FULL_CLOAK = 100,
    DECLOAK_STEP = 4,
    // Has to lie above a weapon's reloadTime + aimDelay, or StepSalvo would take an open salvo for
    // one still counting or just ready.
    SALVO_OPEN = 255,
    SHOT_BOX = 20000,
    TORPEDO_DEPTH = 630,
    DIVE_STEP = 10,
    TURN_FULL_RATE = 256,
    SILO_CHARGED = 200,
};

enum PrepareResult { PREPARE_FIRE, PREPARE_STOP };

// The slot's counter is kept as the signed 16-bit value the rules count with.
i32 GetReloadCounter(const UnitType* unit, i32 slot)
{
    return (i16)unit->reload[slot];
}

void SetReloadCounter(UnitType* unit, i32 slot, i32 value)
{
    unit->reload[slot] = (u16)(i16)value;
}

u8& SalvoShotCount(UnitType* unit, i32 slot)
{
    // typeState holds the shots fired for each slot first and the spacing counts right behind
    // them; both are handed out as references into the unit.
    return unit->typeState[slot];
}

u8& SalvoSpacingCount(UnitType* unit, i32 slot)
{
    return unit->typeState[WEAPON_SLOT_COUNT + slot];
}

void UpdateWeaponReload(UnitType* unit)
{
    if (unit->type == UTYPE_MOLE)
        return;
    for (i32 slot = 0; slot < WEAPON_SLOT_COUNT; slot++) {
        const WeaponSystemType* system = unitInfo[unit->type].weaponSystems[slot];
        if (!system)
            continue;
        // With reloadTime 40 and aimDelay 10, a count of 50 or more, an open salvo included, falls
        // to 0; 40 to 49 falls back to 39; below 39 it climbs by one; 39 rests as loaded.
        i32 c = GetReloadCounter(unit, slot), reload = system->reloadTime;
        if (c >= reload + system->aimDelay)
            SetReloadCounter(unit, slot, 0);
        else if (c >= reload)
            SetReloadCounter(unit, slot, reload - 1);
        else if (c < reload - 1)
            SetReloadCounter(unit, slot, c + 1);
    }
}

static PrepareResult Hold(UnitType* unit, const WeaponSystemType* system, i32 slot)
{
    // The slot counts as loaded whatever it held before, while aiming starts over and an open
    // salvo is dropped.
    SetReloadCounter(unit, slot, system->reloadTime - 1);
    return PREPARE_STOP;
}

// 0 while a stealthy unit is still decloaking.
static int Decloaked(UnitType* unit)
{
    if (!(unitInfo[unit->type].flags & UNITFLAG_STEALTHY) || unit->type == UTYPE_STLBMB)
        return 1;
    if (unit->cloak == FULL_CLOAK)
        PlaySoundEffect(DECLOAK_SOUND, 0, 100, unit->x, unit->y, 0);
    // From 100 the cloak needs 25 calls to reach 0, and the 25th already lets the unit go on. Fire
    // asks this before it looks for a target, so a unit decloaks even without one.
    if (unit->cloak)
        unit->cloak = (u8)std::max(0, unit->cloak - DECLOAK_STEP);
    return unit->cloak == 0;
}

static int IsAircraft(const UnitType* unit)
{
    return unitInfo[unit->type].category == CATEGORY_AIR;
}

// Landed aircraft are not attacked but by the three types that may.
static int AttacksLandedAircraft(u8 type)
{
    return type == UTYPE_ANTIMISB || type == UTYPE_SPGB || type == UTYPE_ASSLSRB;
}

static PrepareResult StepFrameWhile(UnitType* unit, const WeaponSystemType* system, i32 slot, int raise)
{
    // Steps on every third frame, so raising the guns from 0 to 7 takes about 21 frames at one
    // call a frame.
    if ((u32)gframecount % 3 == 0)
        unit->animCount = (u8)(unit->animCount + (raise ? 1 : -1));
    return Hold(unit, system, slot);
}

// The GLADIATOR raises its guns for aircraft and lowers them for the rest.
static PrepareResult PrepareGladiator(UnitType* unit, const WeaponSystemType* system, i32 slot)
{
    int air = IsAircraft(unit->target);
    if (air && unit->animCount < 7)
        return StepFrameWhile(unit, system, slot, 1);
    if (!air && unit->animCount > 0)
        return StepFrameWhile(unit, system, slot, 0);
    return PREPARE_FIRE;
}

// Torpedoes go from below the lowest water, the guns from the surface.
static PrepareResult PrepareSubmarine(UnitType* unit, const WeaponSystemType* system, i32 slot)
{
    if (slot < 2) {
        unit->flags |= UNIT_SUBMERGED;
        // A smaller z is deeper. With minHeight 0 the goal is -630, so a boat at 0 holds for 63
        // calls and may fire on the 64th.
        i32 depth = (i32)level.minHeight - TORPEDO_DEPTH;
        if (unit->z > depth) {
            unit->z = std::max(unit->z - DIVE_STEP, depth);
            return Hold(unit, system, slot);
        }
        unit->z = depth;
        return PREPARE_FIRE;
    }
    if (!(unit->flags & UNIT_SUBMERGED))
        return PREPARE_FIRE;
    i32 surface = GetGroundHeight(&level, unit->x, unit->y);
    unit->z = std::min(unit->z + DIVE_STEP, surface);
    // The call that reaches the surface still holds; the guns are free on the next one.
    if (unit->z >= surface)
        unit->flags &= ~UNIT_SUBMERGED;
    return Hold(unit, system, slot);
}

static PrepareResult PrepareMk4Walker(UnitType* unit, const WeaponSystemType* system, i32 slot)
{
    if (unit->animCount >= 35 && unit->animCount <= 45)
        return PREPARE_FIRE;
    // Sets slots 0, 1 and 2 back to 5, 9 and 23 counts before reloadTime, so that they come ready
    // one after another once the frame is in its window. A short reloadTime can make the value
    // negative, which the signed counter allows.
    SetReloadCounter(unit, slot, system->reloadTime - 5 - 4 * slot - (slot >= 2 ? 10 : 0));
    return PREPARE_STOP;
}

// Raises the frame toward its firing value while the slot drives it; holds.
static PrepareResult RaiseFrameTo(UnitType* unit, const WeaponSystemType* system, i32 slot, u8 frame, i32 drivingSlot)
{
    if (unit->animCount >= frame)
        return PREPARE_FIRE;
    // One slot alone moves the frame, so a second slot waiting for the same animation does not
    // speed it up.
    if (slot == drivingSlot)
        unit->animCount++;
    return Hold(unit, system, slot);
}

static PrepareResult PrepareSilo(UnitType* unit)
{
    // Neither wait touches the reload counter, so the slot goes on from where it stood.
    if (unit->fuel < SILO_CHARGED)
        return PREPARE_STOP;
    if (unit->animCount < 9) {
        unit->animCount++;
        return PREPARE_STOP;
    }
    return PREPARE_FIRE;
}

static PrepareResult PrepareSeaBase(UnitType* unit, i32 slot)
{
    // Up to 180 StepSalvo keeps counting. At 181 the count pauses while the frame climbs to 14,
    // one step a call, and then goes on.
    if (slot == 0 && unit->animCount < 14 && GetReloadCounter(unit, 0) > 180) {
        unit->animCount++;
        return PREPARE_STOP;
    }
    return PREPARE_FIRE;
}

static PrepareResult HoldUnlessFrameIn(UnitType* unit, const WeaponSystemType* system, i32 slot, u8 low, u8 high)
{
    if (unit->animCount >= low && unit->animCount <= high)
        return PREPARE_FIRE;
    return Hold(unit, system, slot);
}

// The holds of the types that must turn, dive or animate before a shot.
static PrepareResult PrepareType(UnitType* unit, const WeaponSystemType* system, i32 slot)
{
    u8 frame = unit->animCount;
    // Types that go through Hold lose their aiming progress; those that return PREPARE_STOP
    // directly keep the counter as it was.
    switch (unit->type) {
    case UTYPE_SPGB:
        return PrepareGladiator(unit, system, slot);
    case UTYPE_LASCARB:
        return frame ? PREPARE_STOP : PREPARE_FIRE;
    case UTYPE_MOLE:
        return PREPARE_STOP;
    case UTYPE_SUBMAR:
    case UTYPE_HUNTER:
        return PrepareSubmarine(unit, system, slot);
    case UTYPE_MK1WKR:
        return HoldUnlessFrameIn(unit, system, slot, 51, 57);
    case UTYPE_MK4WKR:
        return PrepareMk4Walker(unit, system, slot);
    case UTYPE_MK3WKR:
        return frame >= 53 ? PREPARE_FIRE : PREPARE_STOP;
    case UTYPE_MK5WKR:
        return HoldUnlessFrameIn(unit, system, slot, 57, 61);
    case UTYPE_DREADNB:
        return slot == 0 && frame ? PREPARE_STOP : PREPARE_FIRE;
    case UTYPE_SEEKER:
        return RaiseFrameTo(unit, system, slot, 26, 1);
    case UTYPE_LASTRTB:
        return frame ? Hold(unit, system, slot) : PREPARE_FIRE;
    case UTYPE_SAMTRT:
        return RaiseFrameTo(unit, system, slot, 9, 0);
    case UTYPE_CRMISI:
        return PrepareSilo(unit);
    case UTYPE_SEABASEB:
        return PrepareSeaBase(unit, slot);
    case UTYPE_GUNTUR:
        return TurnUnitToPoint(unit, unit->target->x, unit->target->y, TURN_FULL_RATE) ? PREPARE_FIRE : PREPARE_STOP;
    default:
        return PREPARE_FIRE;
    }
}

static void LogShot(const UnitType* unit, i32 slot)
{
    const char* model = unitInfo[unit->type].modelName;
    if (unit->type == UTYPE_ANTIMISB) {
        DebugPrintf("Fire: #0x%x %s, sys %d, targ 0x%x %s\n", unit->guid, model, slot, 0x55555555u, "<NULL>");
        return;
    }
    const UnitType* target = unit->target;
    DebugPrintf("Fire: #0x%x %s (%d,%d), sys %d, targ 0x%x %s (%d,%d)\n", unit->guid, model, unit->x, unit->y, slot,
                target->guid, unitInfo[target->type].modelName, target->x, target->y);
}

// The types that fire at any distance; the rest only within 20000 on each axis.
static int WithinShotBox(const UnitType* unit)
{
    u8 type = unit->type;
    if (type == UTYPE_ANTIMISB || type == UTYPE_MOLE || type == UTYPE_CRMISI || type == UTYPE_SEABASEB)
        return 1;
    return std::abs(unit->target->x - unit->x) <= SHOT_BOX && std::abs(unit->target->y - unit->y) <= SHOT_BOX;
}

static void StepSalvo(UnitType* unit, WeaponSystemType* system, i32 slot)
{
    i32 c = GetReloadCounter(unit, slot), ready = system->reloadTime + system->aimDelay;
    if (c < ready) {
        SetReloadCounter(unit, slot, c + 1);
        return;
    }
    u8& shots = SalvoShotCount(unit, slot);
    u8& spacing = SalvoSpacingCount(unit, slot);
    if (c == ready) {
        SetReloadCounter(unit, slot, SALVO_OPEN);
        shots = 0;
        // Starting at the full spacing lets the first shot go at once. After that a salvoSpacing
        // of 3 lets three calls pass and fires on the fourth.
        spacing = system->salvoSpacing;
    }
    if (spacing < system->salvoSpacing) {
        spacing++;
        return;
    }
    spacing = 0;
    if (messageLog)
        LogShot(unit, slot);
    // Outside the box the shot is skipped but not counted: the salvo stays open and the spacing
    // runs again.
    if (!WithinShotBox(unit))
        return;
    if (system->fireCallback)
        system->fireCallback(unit, system);
    shots++;
    // Restarting at aimDelay instead of 0 makes the way back to ready exactly reloadTime steps:
    // with 40 and 10 the counter runs from 10 to 50.
    if (shots == system->salvoSize)
        SetReloadCounter(unit, slot, system->aimDelay);
}

// 0 when the unit has nothing it may fire at this frame.
static int HasTarget(UnitType* unit)
{
    if (unit->target)
        return 1;
    if (unitInfo[unit->type].flags & UNITFLAG_WALKER)
        unit->animNext = 0;
    return 0;
}

void Fire(UnitType* unit, i32 slot)
{
    if (slot < 0 || slot >= WEAPON_SLOT_COUNT)
        return;
    WeaponSystemType* system = unitInfo[unit->type].weaponSystems[slot];
    if (!system || !Decloaked(unit) || !HasTarget(unit))
        return;
    if (IsAircraft(unit) && (unit->flags & (UNIT_ONPAD | UNIT_LANDED)))
        return;
    // An anti-missile unit's target is a missile: its record is not a unit's.
    if (!AttacksLandedAircraft(unit->type) && IsAircraft(unit->target) && (unit->target->flags & UNIT_LANDED)) {
        unit->action = 0;
        return;
    }
    i32 place = 0;
    // A unit marked as carried does not fire when its carrier cannot be found.
    if (unit->inCarrier && !FindCarrier(unit, &place))
        return;
    // PrepareType may dive, turn or animate the unit, so it comes after the tests that can refuse
    // the shot, and it relies on HasTarget for a target that is not null.
    if (PrepareType(unit, system, slot) == PREPARE_FIRE)
        StepSalvo(unit, system, slot);
}
