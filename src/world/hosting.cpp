/*
 * Removes units from play and finds the bases, pads and hosts that units use. Searches walk either
 * the live ring or the display copies through a pair of function pointers, so one body serves
 * both; host pointers are compared directly, which requires the host and the walked units to come
 * from the same source. DestroyUnit first recurses through the cargo, then clears what other
 * units, missiles and the AI hold, and marks the record last. It leaves the record linked, so
 * loops here can destroy the unit they stand on and still step to the next.
 */
#include "world/hosting.h"

#include "session/gamemsg.h"
#include "world/units.h"
#include "session/handover.h"
#include "session/players.h"
#include "platform/debug.h"
#include "unitinfo/unitinfo.h"
#include "world/craters.h"
#include "weapons/missiles.h"
#include "world/aihooks.h"
#include "world/buildbound.h"
#include "world/pads.h"
#include "world/unitaction.h"
#include "world/unitrow.h"

#include <cstdlib>

enum : i32 {
    UNIT_OFF_MAP = -100000,
    MOLE_HOLE_RADIUS = 3000,
    PARKED_DISTANCE = 64,
    NEAR_DISTANCE = 3000,
    HUMAN_AIRFIELD_PADS = 6,
    OTHER_PADS = 5,
};

// The units a search walks: the live list or the display copies.
struct UnitSourceType {
    UnitType* (*first)();
    UnitType* (*next)(const UnitType* unit);
};

// The list is a ring whose root is a sentinel: an empty ring has the root pointing at itself, and
// that or a missing root both give null.
static UnitType* FirstLiveUnit()
{
    return unitListRoot && unitListRoot->next != unitListRoot ? unitListRoot->next : nullptr;
}

// Runs after the loop body, so the body must leave this unit's record and its next pointer intact.
static UnitType* NextLiveUnit(const UnitType* unit)
{
    return unit->next != unitListRoot ? unit->next : nullptr;
}

static UnitType* FirstDisplayUnit()
{
    return displayUnitCount ? &displayUnits[0] : nullptr;
}

static UnitType* NextDisplayUnit(const UnitType* unit)
{
    // The index comes from pointer subtraction, so the unit must lie inside displayUnits; a live
    // unit would give a meaningless index.
    i32 next = (i32)(unit - displayUnits) + 1;
    return next < displayUnitCount ? &displayUnits[next] : nullptr;
}

static const UnitSourceType liveUnits = {FirstLiveUnit, NextLiveUnit};
static const UnitSourceType displayCopies = {FirstDisplayUnit, NextDisplayUnit};

#define FOR_EACH_UNIT(source, v) for (UnitType* v = (source).first(); v; v = (source).next(v))

// The chain of units whose destruction is under way, innermost first.
struct DestroyCallType {
    const UnitType* unit;
    const DestroyCallType* outer;
};

// Head of a chain whose links live on the stacks of the running DestroyUnit calls. It is restored
// as soon as the cargo is done, so no link outlives its frame.
static const DestroyCallType* destroyCalls;

// UNIT_DESTROYED cannot answer this, because it is set only after the cargo is gone. If A carries
// B and B carries A, destroying A reaches B, which finds A in the chain and stops there.
static int IsBeingDestroyed(const UnitType* unit)
{
    for (const DestroyCallType* call = destroyCalls; call; call = call->outer)
        if (call->unit == unit)
            return 1;
    return 0;
}

// A unit found again in the cargo of one being destroyed (a loop in the
// cargo of a map or a save) is passed over.
static void DestroyCargo(UnitType* carrier)
{
    for (u32 guid : carrier->cargo) {
        UnitType* carried = guid ? FindUnitByGuid(guid) : nullptr;
        if (carried && !IsBeingDestroyed(carried))
            DestroyUnit(carried);
    }
}

// The range test relies on the numeric order of the message codes from KRMSG_PICKUP to
// KRMSG_RETURN.
static int IsNonAttackAction(u8 action)
{
    return action == KRMSG_OCCUPY || (action >= KRMSG_PICKUP && action <= KRMSG_RETURN);
}

static void ForgetTarget(UnitType* v, const UnitType* gone)
{
    // Pointer and GUID must both match, so a pointer paired with another unit's GUID is left
    // alone.
    if (v->target != gone || v->targetGuid != gone->guid)
        return;
    if (v->action == KRMSG_ATTACK) {
        PopUnitAction(v);
    } else if (IsNonAttackAction(v->action)) {
        DebugPrintf("DestroyUnit: Clearing non-attack action\n");
        v->action = 0;
        v->target = nullptr;
        v->targetGuid = 0;
    }
}

static void ForgetUnit(UnitType* v, const UnitType* gone)
{
    if (v->host == gone)
        v->host = nullptr;
    // Taken by reference so that the slot itself is zeroed; HasFreeCargoSlot reads a zero as a
    // free place.
    for (u32& guid : v->cargo)
        if (guid == gone->guid)
            guid = 0;
    if (v->attackerGuid == gone->guid) {
        v->attackerGuid = 0;
        v->flags &= ~UNIT_BEINGATTACKED;
    }
    // The saved protection goes first, so that an attack on the same unit
    // does not resume it against the unit.
    if (v->savedAction == KRMSG_PROTECT && v->savedTarget == gone && v->savedTargetGuid == gone->guid) {
        v->savedAction = 0;
        v->savedTarget = nullptr;
        v->savedTargetGuid = 0;
    }
    ForgetTarget(v, gone);
}

// The calls that are handed the unit come before its x is overwritten, and the flags are set at
// the end. A second call on the same unit would run all the steps again, so DestroyPlayerUnits
// tests the flag first.
void DestroyUnit(UnitType* unit)
{
    if (!unit)
        return;
    if (unit->action == KRMSG_HACK && unitActionHooks.stopHack)
        unitActionHooks.stopHack(unit);
    // Pushed before the cargo and popped after it, so nested calls see this unit as already being
    // destroyed.
    DestroyCallType call = {unit, destroyCalls};
    destroyCalls = &call;
    DestroyCargo(unit);
    destroyCalls = call.outer;
    if (unit->type == UTYPE_MOLE && GetMoleHole(unit))
        MakeCrater(GetMoleHoleX(unit), GetMoleHoleY(unit), MOLE_HOLE_RADIUS, 0);
    FOR_EACH_UNIT(liveUnits, v)
    if (v != unit)
        ForgetUnit(v, unit);
    ForgetUnitInMissiles(unit);
    if (aiUnitHooks.unitDestroyed)
        aiUnitHooks.unitDestroyed(unit);
    if (UnitRow(unit).category == CATEGORY_BUILDING)
        RemoveBuildingBoundary(FindBuildingBoundary(unit));
    unit->flags |= UNIT_DESTROYED | UNIT_AUTOCONTROL;
    // Moving x alone is enough for IsAnyUnitNear: at -100000 the unit is at least 100000 away from
    // an x of 0 or more, far beyond 3000.
    unit->x = UNIT_OFF_MAP;
    viewEvents |= VIEWEVENT_UNITSCHANGED;
    sidebarEvents |= SIDEBAREVENT_UNITSCHANGED;
}

// For the two mine types fuel holds the number of the player who laid the mine, which is compared
// here instead of the owner.
static int IsMineLaidBy(const UnitType* unit, i32 player)
{
    return (unit->type == UTYPE_SEAMINE || unit->type == UTYPE_LANDMINE) && unit->fuel == player;
}

void DestroyPlayerUnits(i32 player)
{
    if (!unitListRoot)
        return;
    // The flag test also passes over units that were destroyed as cargo earlier in this same walk.
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        if (!(unit->flags & UNIT_DESTROYED) && (unit->owner == player || IsMineLaidBy(unit, player)))
            DestroyUnit(unit);
}

static i32 CountHostedIn(const UnitSourceType& source, const UnitType* host)
{
    i32 count = 0;
    FOR_EACH_UNIT(source, v)
    if (v->host == host)
        count++;
    return count;
}

i32 CountHostedUnits(const UnitType* host)
{
    return CountHostedIn(liveUnits, host);
}

// The base type by category (troop, ground, sea, air) and side; -1 when
// the unit has none.
static int ReturnBaseType(const UnitType* unit)
{
    // Rows follow the category codes from troop to air, columns the side. An air unit of the
    // machine side reads row 3, column 1: UTYPE_AIRHGR.
    static const u8 baseTypes[4][2] = {{UTYPE_CLONING, UTYPE_ROMAFA},
                                       {UTYPE_REPDEP, UTYPE_QVERDE},
                                       {UTYPE_HARBOR, UTYPE_DOCKS},
                                       {UTYPE_AIRFLD, UTYPE_AIRHGR}};
    u8 side = players[unit->owner].hardwareType;
    u8 category = UnitRow(unit).category;
    // Keeps both table indexes in range: two sides and four categories; buildings, for one, have
    // no base.
    if (side > SIDE_MACHINE || category < CATEGORY_TROOP || category > CATEGORY_AIR)
        return -1;
    return baseTypes[category - CATEGORY_TROOP][side];
}

static int HasFreeCargoSlot(const UnitType* base)
{
    for (u32 guid : base->cargo)
        if (!guid)
            return 1;
    return 0;
}

// Troop and ground units need a free cargo slot, aircraft a pad, counted by the units that name
// the base as host. Bases for sea units are never full.
static int IsFullBase(const UnitSourceType& source, const UnitType* unit, const UnitType* base)
{
    u8 category = UnitRow(unit).category;
    if (category == CATEGORY_TROOP || category == CATEGORY_GROUND)
        return !HasFreeCargoSlot(base);
    if (base->type == UTYPE_AIRFLD)
        return CountHostedIn(source, base) == HUMAN_AIRFIELD_PADS;
    if (base->type == UTYPE_AIRHGR)
        return CountHostedIn(source, base) == OTHER_PADS;
    return 0;
}

static float PlaneDistanceSquared(const UnitType* a, const UnitType* b)
{
    // Squared as floats because an integer square could overflow: 50000 squared is 2500000000,
    // more than an i32 holds. The root is left out, as the result is only compared.
    float dx = (float)(a->x - b->x);
    float dy = (float)(a->y - b->y);
    return dx * dx + dy * dy;
}

// Of equally near bases the first in list order is taken.
static UnitType* FindReturnBaseIn(const UnitSourceType& source, const UnitType* unit)
{
    int baseType = ReturnBaseType(unit);
    if (baseType < 0)
        return nullptr;
    UnitType* best = nullptr;
    float bestDistance = 0;
    FOR_EACH_UNIT(source, base)
    {
        if (base->type != baseType || base->owner != unit->owner || base->hitPoints < 1)
            continue;
        if (IsFullBase(source, unit, base))
            continue;
        float distance = PlaneDistanceSquared(base, unit);
        // The null test lets the first candidate in, whatever the starting value of bestDistance.
        if (!best || distance < bestDistance)
            best = base, bestDistance = distance;
    }
    return best;
}

UnitType* FindReturnBase(const UnitType* unit)
{
    return FindReturnBaseIn(liveUnits, unit);
}

UnitType* FindDisplayReturnBase(const UnitType* unit)
{
    return FindReturnBaseIn(displayCopies, unit);
}

static i32 PadCount(const UnitType* host)
{
    return host->type == UTYPE_AIRFLD ? HUMAN_AIRFIELD_PADS : OTHER_PADS;
}

// Marks the slots of the units hosted here, then takes the lowest unmarked one: with 0, 1 and 3
// taken the answer is 2. The array has room for the larger pad count, and the range test keeps
// other slot numbers from indexing it.
static u8 FindFreePadSlotIn(const UnitSourceType& source, const UnitType* host)
{
    i32 slots = PadCount(host);
    u8 taken[HUMAN_AIRFIELD_PADS] = {};
    FOR_EACH_UNIT(source, v)
    if (v->host == host && v->padSlot >= 0 && v->padSlot < slots)
        taken[v->padSlot] = 1;
    for (i32 slot = 0; slot < slots; slot++)
        if (!taken[slot])
            return (u8)slot;
    return NO_FREE_PAD;
}

u8 FindFreePadSlot(const UnitType* host)
{
    return FindFreePadSlotIn(liveUnits, host);
}

u8 FindFreeDisplayPadSlot(const UnitType* host)
{
    return FindFreePadSlotIn(displayCopies, host);
}

static int IsOnItsPad(const UnitType* aircraft, const UnitType* host)
{
    i32 x, y, z;
    FindPadPosition(host, aircraft->padSlot, &x, &y, &z);
    // A square of 63 units each way around the pad's centre, height ignored. The subtraction is
    // done in 64 bits so that distant coordinates cannot overflow.
    return std::llabs((i64)aircraft->x - x) < PARKED_DISTANCE && std::llabs((i64)aircraft->y - y) < PARKED_DISTANCE;
}

static int IsHostedAircraft(const UnitType* v, const UnitType* host)
{
    return v->owner == host->owner && UnitRow(v).category == CATEGORY_AIR && v->host == host;
}

void DestroyParkedAircraft(const UnitType* host)
{
    FOR_EACH_UNIT(liveUnits, v)
    {
        if (!IsHostedAircraft(v, host) || !(v->flags & UNIT_LANDED) || !IsOnItsPad(v, host))
            continue;
        // Searches that ask for at least one hit point then pass over the aircraft while its
        // record is still in the list.
        v->hitPoints = 0;
        DestroyUnit(v);
    }
}

// Aircraft are matched by the host's present owner, so call this before the host itself changes
// hands.
void TransferHostedAircraft(const UnitType* host, const UnitType* newOwner)
{
    FOR_EACH_UNIT(liveUnits, v)
    {
        if (!IsHostedAircraft(v, host))
            continue;
        // Set before the hook and the return order, so that both see the aircraft under its new
        // owner.
        v->owner = newOwner->owner;
        v->selected = 0;
        if (aiUnitHooks.unitCaptured)
            aiUnitHooks.unitCaptured(v);
        v->flags |= UNIT_CAPTURED;
        ExecuteLocalMessage(KRMSG_RETURN, v->guid, 0u);
    }
}

static int IsStandingUnitOf(const UnitType* v, u8 type, u8 player)
{
    return v->type == type && v->owner == player && v->hitPoints >= 1;
}

UnitType* FindGroundFactory(u8 type, u8 player)
{
    if (type >= UNIT_TYPE_COUNT)
        return nullptr;
    const UnitInfoType& info = unitInfo[type];
    if (info.category != CATEGORY_GROUND || (info.ordercategory != 2 && info.ordercategory != 3))
        return nullptr;
    u8 padType;
    // The type's side picks the pad family and ordercategory the plain or advanced pad: a machine
    // type with ordercategory 3 needs UTYPE_ADVLPAD.
    if (info.side == SIDE_HUMAN)
        padType = info.ordercategory == 2 ? UTYPE_HELPAD : UTYPE_ADVHPAD;
    else
        padType = info.ordercategory == 2 ? UTYPE_LANPAD : UTYPE_ADVLPAD;
    FOR_EACH_UNIT(liveUnits, v)
    if (IsStandingUnitOf(v, padType, player))
        return v;
    return nullptr;
}

UnitType* FindNearestUnitOfType(i32 x, i32 y, u8 type, u8 player)
{
    UnitType* best = nullptr;
    i64 bestDistance = 0;
    FOR_EACH_UNIT(liveUnits, v)
    {
        if (!IsStandingUnitOf(v, type, player))
            continue;
        // In this mode y is ignored and distance plays no part; null comes back when all matching
        // units are carrying out an order.
        if (x == -1) {
            if (v->action != KRMSG_ORDER)
                return v;
            continue;
        }
        // Kept in 64 bits: a difference of 100000 squares to 10000000000.
        i64 dx = (i64)v->x - x, dy = (i64)v->y - y;
        i64 distance = dx * dx + dy * dy;
        if (!best || distance < bestDistance)
            best = v, bestDistance = distance;
    }
    return best;
}

// Unlike FindNearestUnitOfType this does not ask for hit points.
UnitType* FindUnitOfTypeAndOwner(u8 type, u8 owner)
{
    FOR_EACH_UNIT(liveUnits, v)
    if (v->type == type && v->owner == owner)
        return v;
    return nullptr;
}

int IsAnyUnitNear(i32 x, i32 y, const UnitType* except)
{
    FOR_EACH_UNIT(liveUnits, v)
    if (v != except && std::llabs((i64)v->x - x) < NEAR_DISTANCE && std::llabs((i64)v->y - y) < NEAR_DISTANCE)
        return 1;
    return 0;
}

void SetSidesFromUnits()
{
    FOR_EACH_UNIT(liveUnits, v)
    players[v->owner].hardwareType = UnitRow(v).side == SIDE_HUMAN ? SIDE_HUMAN : SIDE_MACHINE;
}
