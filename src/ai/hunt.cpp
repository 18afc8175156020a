// The hunters' choice of target: the nearest fitting unit of the local
// player on the Non-AI list, by the hunter's kind.
#include "ai/ailists.h"
#include "ai/aistack.h"
#include "ai/aistate.h"
#include "ai/aiunits.h"
#include "session/players.h"
#include "unitinfo/unitinfo.h"
#include "weapons/weapons.h"
#include "world/sites.h"
#include "world/units.h"

enum : i32 { LOW_CENTRE_MONEY = 51 };
enum : i32 { COMPUTER_CENTRE_PENALTY = 8000 };

typedef int (*HuntFilterType)(UnitType* hunter, const UnitType* candidate);

// Keeps the best candidate offered so far. The distance means nothing until unit is set, hence the
// test for null before comparing; on a tie the earlier candidate stays.
struct NearestType {
    UnitType* unit = nullptr;
    float distance = 0;
    // The extra is added to a squared distance, so it must be given in squared units.
    void Offer(UnitType* hunter, UnitType* candidate, float extra)
    {
        float d = DistanceSquared((float)candidate->x, (float)candidate->y, (float)hunter->x, (float)hunter->y) + extra;
        if (!unit || d < distance)
            unit = candidate, distance = d;
    }
};

// The human players' units not hidden and in sight of the computer.
static int IsOpenTarget(const UnitType* candidate)
{
    return IsHumanOwned(candidate) && !(candidate->flags & UNIT_HIDDEN) && IsVisibleToAI(candidate);
}

// Only a unit of type UTYPE_UNUSED qualifies, judged by the category of its model instead of its
// own type; without a model the answer is 0.
static int IsDummyForSea(const UnitType* unit)
{
    const UnitInfoType* model = unit->type == UTYPE_UNUSED ? GetModelInfo(unit) : nullptr;
    return model && model->category == CATEGORY_SEA;
}

static UnitType* NearestOf(UnitType* hunter, HuntFilterType filter)
{
    NearestType nearest;
    FOR_EACH_AI_LIST_UNIT(aiNonAIList, candidate)
    {
        if (filter(hunter, candidate))
            nearest.Offer(hunter, candidate, 0);
    }
    return nearest.unit;
}

static int IsGroundHuntTarget(UnitType* hunter, const UnitType* k)
{
    if ((k->flags & UNIT_DESTROYED) || !IsOpenTarget(k) || k->inCarrier || !CanWeaponsEngage(hunter, k))
        return 0;
    // A centre holding 50 or less is passed over; from 51 on it is a target.
    if (k->type == UTYPE_COMCENT && k->special[0] < LOW_CENTRE_MONEY)
        return 0;
    // Sea units are left out, but UTYPE_UNUSED is let through whatever its category.
    return !IsSea(k) || k->type == UTYPE_UNUSED;
}

UnitType* FindGroundHuntTarget(UnitType* hunter)
{
    return NearestOf(hunter, IsGroundHuntTarget);
}

static int IsSweeper(const UnitType* unit)
{
    return unit->type == UTYPE_MINESW || unit->type == UTYPE_SEEKER;
}

static int IsSeaHuntTarget(UnitType* hunter, const UnitType* k)
{
    if (!IsOpenTarget(k) || k->inCarrier)
        return 0;
    if (IsSea(k))
        return CanWeaponsEngage(hunter, k) != 0;
    // These targets are accepted without asking CanWeaponsEngage, which decides only for sea units
    // above. Sweepers get none of them.
    return !IsSweeper(hunter) && (k->type == UTYPE_HARBOR || k->type == UTYPE_DOCKS || IsDummyForSea(k));
}

// Wider than the first filter: it takes land units and units inside carriers, provided the weapons
// can engage them.
static int IsSeaHuntFallback(UnitType* hunter, const UnitType* k)
{
    return IsOpenTarget(k) && CanWeaponsEngage(hunter, k);
}

UnitType* FindSeaHuntTarget(UnitType* hunter)
{
    if (IsTransport(hunter))
        return nullptr;
    UnitType* target = NearestOf(hunter, IsSeaHuntTarget);
    // The second pass runs only when the first found nothing, so a near land unit cannot displace
    // a distant ship.
    if (!target && !IsSweeper(hunter))
        target = NearestOf(hunter, IsSeaHuntFallback);
    return target;
}

static int IsAirHuntTarget(UnitType* hunter, const UnitType* k)
{
    return IsOpenTarget(k) && !k->inCarrier && !(k->flags & (UNIT_LANDED | UNIT_ONPAD | UNIT_SUBMERGED)) &&
           CanWeaponsEngage(hunter, k);
}

UnitType* FindAirHuntTarget(UnitType* hunter)
{
    // Hunters of these types get no target at all.
    if (hunter->type == UTYPE_SPYPNL || hunter->type == UTYPE_RECFLY || hunter->type == UTYPE_ANSUBH ||
        hunter->type == UTYPE_HUNKIL)
        return nullptr;
    NearestType nearest;
    FOR_EACH_AI_LIST_UNIT(aiNonAIList, candidate)
    {
        // The penalty makes a centre look farther away without ruling it out: at squared distance
        // 1000 it scores 9000 and loses to another unit at 8500, but it is still chosen when
        // nothing else fits.
        if (IsAirHuntTarget(hunter, candidate))
            nearest.Offer(hunter, candidate, candidate->type == UTYPE_COMCENT ? COMPUTER_CENTRE_PENALTY : 0);
    }
    return nearest.unit;
}
