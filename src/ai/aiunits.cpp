/*
 * Answers questions about a unit from its own fields and its type's unitInfo record, resolves
 * GUIDs to units still in play, and turns the computer's decisions into game messages. The queries
 * change nothing, so their order is free. The posting functions touch no unit either: each asks
 * PostsOrdersFor about an owner and, if that agrees, hands the order to PostGameMessage.
 */
#include "ai/aiunits.h"

#include "session/gamemsg.h"
#include "session/gameframe.h"
#include "session/players.h"
#include "unitinfo/unitinfo.h"
#include "world/units.h"

#include <cstdlib>

enum : u8 { FULLY_CLOAKED = 100 };
// A unit's action is compared with message numbers here: one under an attack order holds the
// number of KRMSG_ATTACK.
enum : u8 { ACTION_ATTACK_ORDER = KRMSG_ATTACK };

int IsHumanOwned(const UnitType* unit)
{
    // Owner 0 counts as nobody's, and the upper bound must be tested before the owner indexes
    // players.
    return unit->owner > 0 && unit->owner < MAX_PLAYERS && !players[unit->owner].aiControlled;
}

UnitType* FindLiveUnit(u32 guid)
{
    if (!guid)
        return nullptr;
    UnitType* unit = FindUnitByGuid(guid);
    return unit && !(unit->flags & UNIT_DESTROYED) ? unit : nullptr;
}

int IsVisibleToAI(const UnitType* unit)
{
    return unit->cloak != FULLY_CLOAKED;
}

int IsIdle(const UnitType* unit)
{
    return unit->action == 0;
}

int IsAttacking(const UnitType* unit)
{
    return unit->action == ACTION_ATTACK_ORDER;
}

int IsAIAircraft(const UnitType* unit)
{
    return unitInfo[unit->type].category == CATEGORY_AIR;
}

int IsSea(const UnitType* unit)
{
    return unitInfo[unit->type].category == CATEGORY_SEA;
}

int IsPadBoundAircraft(const UnitType* unit)
{
    switch (unit->type) {
    case UTYPE_GRATAR:
    case UTYPE_SPYPNL:
    case UTYPE_STLBMB:
    case UTYPE_PHOENX:
    case UTYPE_RECFLY:
    case UTYPE_DEVEST:
        return 1;
    default:
        return 0;
    }
}

int IsTransport(const UnitType* unit)
{
    return unit->type == UTYPE_LANDCR || unit->type == UTYPE_HYDTRN;
}

int IsHuntedSubmarine(const UnitType* unit)
{
    return unit->type == UTYPE_SUBMAR || unit->type == UTYPE_HUNTER;
}

int IsWithinOnBothAxes(i32 x1, i32 y1, i32 x2, i32 y2, i32 distance)
{
    // Widening to 64 bits before subtracting keeps coordinates far apart from overflowing. The
    // comparison is strict: for distance 10, a gap of 9 passes and 10 fails.
    return std::llabs((i64)x1 - x2) < distance && std::llabs((i64)y1 - y2) < distance;
}

int IsCandidateFrame(const UnitType* candidate)
{
    // The low two bits of the GUID pick the frame: GUID 6 gives 2, so it is due on frames 2, 6, 10
    // and so on, which spreads costly checks over four frames.
    return (candidate->guid & 3) == ((u32)gframecount & 3);
}

i32 MaxWeaponRange(const UnitType* unit)
{
    return unitInfo[unit->type].maxRange;
}

UnitType* LastAttacker(const UnitType* unit)
{
    // The stored GUID counts only while the flag is set.
    if (!(unit->flags & UNIT_BEINGATTACKED) || !unit->attackerGuid)
        return nullptr;
    UnitType* attacker = FindUnitByGuid(unit->attackerGuid);
    return attacker && !(attacker->flags & UNIT_DESTROYED) ? attacker : nullptr;
}

static int CarriesGuid(const UnitType* carrier, u32 guid)
{
    for (u32 cargo : carrier->cargo)
        if (cargo == guid)
            return 1;
    return 0;
}

UnitType* FindCarrierOf(const UnitType* unit)
{
    // A GUID of 0 would match a cargo slot that holds 0.
    if (!unit->guid)
        return nullptr;
    // The list is a ring whose root is no unit, so the walk starts behind the root and ends on
    // coming back to it.
    for (UnitType* other = unitListRoot ? unitListRoot->next : nullptr; other && other != unitListRoot;
         other = other->next)
        if (other != unit && CarriesGuid(other, unit->guid))
            return other;
    return nullptr;
}

UnitType* OutsideUnit(UnitType* unit)
{
    if (!unit->inCarrier)
        return unit;
    UnitType* carrier = FindCarrierOf(unit);
    // Falls back to the unit itself when no carrier is found, so the result is not null.
    return carrier ? carrier : unit;
}

void PostAttackOn(const UnitType* unit, u32 targetGuid, u32 mode)
{
    if (PostsOrdersFor(unit->owner))
        PostGameMessage(KRMSG_ATTACK, unit->guid, targetGuid, mode, 0u);
}

void PostAttack(const UnitType* unit, const UnitType* target, u32 mode)
{
    PostAttackOn(unit, target->guid, mode);
}

void PostMove(const UnitType* unit, i32 x, i32 y)
{
    if (PostsOrdersFor(unit->owner))
        PostGameMessage(KRMSG_MOVE, unit->guid, (u32)x, (u32)y, ~0u);
}

void PostStop(const UnitType* unit)
{
    if (PostsOrdersFor(unit->owner))
        PostGameMessage(KRMSG_STOP, unit->guid);
}

void PostLeave(const UnitType* carrier, u32 cargoGuid)
{
    // The carrier's owner decides who posts, though the message names only the cargo.
    if (PostsOrdersFor(carrier->owner))
        PostGameMessage(KRMSG_LEAVE, cargoGuid);
}
