/*
 * Advances a unit's topmost AI state by one step and then lets the unit answer whoever hit it.
 * UpdateAIState picks the step function from a table by the state code. Most states give an order
 * while their entry is fresh, clear the flag, and on later steps watch for the unit to fall idle
 * or the target to vanish; they then pop themselves or become fresh again. Popping refreshes the
 * state below, so interrupted work resumes by itself. Guards and patrols share one list of
 * candidates, and an attack can push a retaliation onto the victim and onto helpers nearby.
 */
#include "ai/aistate.h"

#include "ai/ai.h"
#include "session/aitargets.h"
#include "ai/ailists.h"
#include "ai/airules.h"
#include "ai/aistack.h"
#include "ai/aiunits.h"
#include "session/gamemsg.h"
#include "session/gameframe.h"
#include "session/globals.h"
#include "session/players.h"
#include "platform/debug.h"
#include "platform/trig.h"
#include "unitinfo/unitinfo.h"
#include "weapons/geometry.h"
#include "weapons/weapons.h"
#include "world/collide.h"
#include "world/freespots.h"
#include "world/hosting.h"
#include "world/sites.h"
#include "world/units.h"

#include <cstdlib>
#include <vector>

// The RANGE, DISTANCE and TOLERANCE values are limits per axis for IsWithinOnBothAxes, while the
// SCALE values go to GetWeaponsInRange and are not distances.
enum : i32 {
    GUARD_SCAN_RANGE = 30000,
    LONG_GUARD_SCAN_RANGE = 100000,
    SPYPLANE_SCAN_RANGE = 60000,
    SUBMARINE_SCAN_RANGE = 10000,
    AIRCRAFT_GUARD_FACTOR = 6,
    RETALIATE_IDLE_LIMIT = 6,
    HUNT_KEEP_DISTANCE = 7000,
    HUNT_ATTACKER_SCALE = 340,
    ATTACKER_RANGE_SCALE = 512,
    FIXED_GUARD_SCALE = 250,
    LONG_FIXED_GUARD_SCALE = 500,
    FIXED_RETALIATE_SCALE = 400,
    PATROL_FRAMES = 40,
    TRANSPORT_TOLERANCE = 1000,
    PATROL_TOLERANCE = 500,
};
// Two bits: either of them set in a type's flags keeps its patrol legs from scanning for targets.
enum : u16 { UNITFLAG_NOPATROLSCAN = 0x3 };

int InitAIStates()
{
    return 1;
}

// The Non-AI units that guards and patrols look at this frame: the human
// players' units outside carriers whose GUID falls on the frame, in list order.
// Nothing a state step does changes them, so the list is made once a frame.
struct ScanCandidatesType {
    std::vector<UnitType*> units;
    // Starts at -1 so that frame 0, with both counters still at 0, does not pass for a list
    // already made.
    i32 frame = -1;
    // The counters as they stood when the list was filled; a difference means the stored pointers
    // may be out of date.
    u32 listChanges = 0, unitChanges = 0;
};
static ScanCandidatesType scanCandidates;

static int IsScanCandidate(const UnitType* unit)
{
    return IsHumanOwned(unit) && !unit->inCarrier && IsCandidateFrame(unit);
}

// The reference is to the shared vector, so a caller must not cause a rebuild while it loops. Both
// users stop looping as soon as they have posted an attack.
static const std::vector<UnitType*>& ScanCandidates()
{
    ScanCandidatesType& c = scanCandidates;
    // The frame alone is not enough, since a unit added or removed within the frame would be
    // missing from the list or leave a stale pointer in it.
    if (c.frame == gframecount && c.listChanges == aiNonAIListChanges && c.unitChanges == unitListChanges)
        return c.units;
    c.frame = gframecount, c.listChanges = aiNonAIListChanges, c.unitChanges = unitListChanges;
    c.units.clear();
    FOR_EACH_AI_LIST_UNIT(aiNonAIList, unit)
    {
        if (IsScanCandidate(unit))
            c.units.push_back(unit);
    }
    return c.units;
}

// Unlike ClampedDistanceSquared this has no cut-off and no -1, so a distant point still compares
// as distant.
static i64 SquaredDistance64(i32 x1, i32 y1, i32 x2, i32 y2)
{
    i64 dx = (i64)x1 - x2, dy = (i64)y1 - y2;
    return dx * dx + dy * dy;
}

static i64 Squared(i64 value)
{
    return value * value;
}

// Picks the larger of two scales. It does not itself test that the unit is fixed; the callers do
// that by its speed.
static int IsLongFixedGun(const UnitType* unit)
{
    return unit->type == UTYPE_GUATWR || unit->type == UTYPE_DEFPST || unit->type == UTYPE_SPYBASE;
}

static int CannotMove(const UnitType* unit)
{
    return unitInfo[unit->type].maxspeed == 0;
}

static int IsGroundOrTroop(const UnitType* unit)
{
    u8 category = unitInfo[unit->type].category;
    return category == CATEGORY_TROOP || category == CATEGORY_GROUND;
}

static int HasWeapons(const UnitType* unit)
{
    return !(unitInfo[unit->type].flags & UNITFLAG_NOWEAPONS);
}

static int CanReachAttacker(const UnitType* unit, const UnitType* attacker, i32 scale)
{
    return CanWeaponsEngage(unit, attacker) && GetWeaponsInRange(unit, attacker, ALL_WEAPON_SLOTS, scale);
}

static void StepDefend(UnitType* unit, AIStateEntryType* e)
{
    UnitType* target = FindLiveUnit(e->target);
    UnitType* building = FindLiveUnit(e->building);
    if (e->fresh) {
        e->fresh = 0;
        if (!target || !building || !IsHumanOwned(target) || !IsVisibleToAI(target)) {
            PopAIState(unit);
            return;
        }
        i32 range = MaxWeaponRange(unit);
        // The unit may go beyond its weapon range by the factor's share of it: a range of 1000
        // with a factor of 0.5 gives 500 + 1000 = 1500. It is 64 bits wide because it is squared
        // next.
        i64 reach = (i32)(range * aiRules.defBuildRangeFac) + range;
        if (Squared(reach) < SquaredDistance64(target->x, target->y, unit->x, unit->y) ||
            !CanWeaponsEngage(unit, target))
            PopAIState(unit);
        else
            PostAttack(unit, target, 1);
        return;
    }
    // An idle unit has finished the attack posted on its fresh step, and without the building
    // there is nothing left to defend.
    if (IsIdle(unit) || !building) {
        PopAIState(unit);
        return;
    }
    // Pad-bound aircraft are exempt from the distance limit below and keep going while the target
    // lives.
    if (IsPadBoundAircraft(unit)) {
        if (!target)
            PopAIState(unit);
        return;
    }
    if (Squared(e->range) < ClampedDistanceSquared(unit->x, unit->y, e->x, e->y) || !target) {
        // PopAIState changes the stack alone, so the running attack has to be ended by an order of
        // its own.
        PostStop(unit);
        PopAIState(unit);
    }
}

// The attack a guard answers to on its first look at a candidate; 0 for none.
static int GuardAttack(UnitType* unit, UnitType* candidate, i32 reachFactor, i32 scanRange, float guardFactor,
                       u32* mode)
{
    *mode = 1;
    // This pairing and the next one come before the general test and skip its visibility and
    // weapon checks. Here the candidate must be off its pad and not landed.
    if ((candidate->type == UTYPE_SPYPNL || candidate->type == UTYPE_RECFLY) &&
        (unit->type == UTYPE_GUNSHP || unit->type == UTYPE_BIOFPR) &&
        !(candidate->flags & (UNIT_ONPAD | UNIT_LANDED)) &&
        IsWithinOnBothAxes(candidate->x, candidate->y, unit->x, unit->y, SPYPLANE_SCAN_RANGE))
        return 1;
    if (IsHuntedSubmarine(candidate) &&
        (unit->type == UTYPE_MINESW || unit->type == UTYPE_SEEKER || unit->type == UTYPE_ANSUBH ||
         unit->type == UTYPE_HUNKIL) &&
        IsWithinOnBothAxes(candidate->x, candidate->y, unit->x, unit->y, SUBMARINE_SCAN_RANGE))
        return 1;
    if (!IsWithinOnBothAxes(candidate->x, candidate->y, unit->x, unit->y, scanRange) || !IsVisibleToAI(candidate))
        return 0;
    // A unit that cannot move cannot close the distance, so the candidate has to be within weapon
    // range already, and the attack is posted with mode 0 instead of 1.
    if (CannotMove(unit)) {
        *mode = 0;
        i32 scale = IsLongFixedGun(unit) ? LONG_FIXED_GUARD_SCALE : FIXED_GUARD_SCALE;
        return GetWeaponsInRange(unit, candidate, ALL_WEAPON_SLOTS, scale) && CanWeaponsEngage(unit, candidate);
    }
    i32 d = ClampedDistanceSquared(unit->x, unit->y, candidate->x, candidate->y);
    // A weapon range of 2000 with a guard factor of 1.5 gives a reach of 3000, or 18000 for
    // aircraft, whose reachFactor is 6.
    i64 reach = (i32)(MaxWeaponRange(unit) * (guardFactor * reachFactor));
    // d is -1 for a candidate 20481 or more away on an axis, so such a one is refused however long
    // the reach.
    return d > 0 && d <= Squared(reach) && CanWeaponsEngage(unit, candidate);
}

// Wider than the list in GuardAttack: SUBMAR and HUNTER answer the shared submarine target but get
// no special treatment in the scan.
static int IsSubmarineHunter(const UnitType* unit)
{
    switch (unit->type) {
    case UTYPE_MINESW:
    case UTYPE_SEEKER:
    case UTYPE_ANSUBH:
    case UTYPE_SUBMAR:
    case UTYPE_HUNTER:
    case UTYPE_HUNKIL:
        return 1;
    default:
        return 0;
    }
}

// With a maxfuel of 300, an aircraft on the ground takes no guard target while its fuel is below
// 100.
static int IsGroundedLowOnFuel(const UnitType* unit)
{
    return IsAIAircraft(unit) && (unit->flags & (UNIT_ONPAD | UNIT_LANDED)) &&
           unit->fuel < unitInfo[unit->type].maxfuel / 3;
}

static void StepFreshGuard(UnitType* unit, AIStateEntryType* e)
{
    if (IsGroundedLowOnFuel(unit))
        return;
    if (IsSubmarineHunter(unit)) {
        // The shared target goes before the scan and is taken without a range test. When it no
        // longer lives, the unit goes on to the ordinary scan.
        if (UnitType* submarine = FindLiveUnit(aiSubmarineTarget)) {
            PostAttack(unit, submarine, 0);
            e->target = submarine->guid;
            e->fresh = 0;
            return;
        }
    }
    i32 reachFactor = IsAIAircraft(unit) ? AIRCRAFT_GUARD_FACTOR : 1;
    i32 scanRange = unit->type == UTYPE_SEABASEB ? LONG_GUARD_SCAN_RANGE : GUARD_SCAN_RANGE;
    // The first candidate that qualifies is taken, not the nearest. When none does, the entry
    // stays fresh and the guard looks again on its next step.
    for (UnitType* candidate : ScanCandidates()) {
        u32 mode;
        if (GuardAttack(unit, candidate, reachFactor, scanRange, aiRules.guardRangeFac, &mode)) {
            PostAttack(unit, candidate, mode);
            e->target = candidate->guid;
            e->fresh = 0;
            return;
        }
    }
}

static void StepGuard(UnitType* unit, AIStateEntryType* e)
{
    if (!aiStateSwitch || unit->inCarrier)
        return;
    if (!e->fresh) {
        // Clearing the target matters as well as the flag: AnswerAttack ignores an attacker that
        // equals it, so an old value would keep the unit from answering the same enemy later.
        if (IsIdle(unit))
            e->target = 0, e->fresh = 1;
        return;
    }
    StepFreshGuard(unit, e);
}

// The compass bearing from the unit toward the point in quarter degrees.
static i32 BearingTowards(const UnitType* unit, i32 x, i32 y)
{
    double dx = (double)x - unit->x, dy = (double)y - unit->y;
    // Atan2 turns from the x axis toward y and a compass bearing from y toward x, hence the
    // subtraction. A point straight along +x gives about 360 quarter degrees, one along +y about
    // 0. A point with negative dx and positive dy gives a negative value, which needs the wrap.
    i32 bearing = (i32)((TRIG_HALF_PI - TrigAtan2(dy, dx)) * 57.29577951 * 4);
    return WrapAngle(bearing);
}

static void RunAwayFrom(UnitType* unit, const UnitType* target)
{
    if (unit->type == UTYPE_CRMISI)
        DebugPrintf("SILO is running away\n");
    PopAIState(unit);
    // The return beneath the retaliation would lead the unit back to where it was hit, so it has
    // to go too.
    if (TopAIStateCode(unit) == AISTATE_RETURN && unit->aiStackDepth > 0)
        PopAIState(unit);
    i32 vx, vy, vz;
    PolarToVector(aiRules.runawayDist, 0, BearingTowards(unit, target->x, target->y), &vx, &vy, &vz);
    // The vector points at the target and is therefore subtracted: a unit at x 5000 with its
    // target along +x and a distance of 3000 heads for about x 2000.
    PushAIState(unit, AISTATE_MOVEQ, unit->x - vx, unit->y - vy);
}

static void StartRetaliation(UnitType* unit, AIStateEntryType* e)
{
    e->fresh = 0;
    UnitType* target = FindLiveUnit(e->target);
    if (!target || !IsVisibleToAI(target)) {
        PopAIState(unit);
        return;
    }
    float dist2 = DistanceSquared((float)target->x, (float)target->y, (float)unit->x, (float)unit->y);
    // The range given at the push is added to the unit's own weapon range: 2000 and 1000 reach
    // 3000, or 6000 when both sides are sea units.
    float reach = (float)e->range + (float)MaxWeaponRange(unit);
    if (IsSea(unit) && IsSea(target))
        reach *= 2;
    if (reach * reach >= dist2 && CanWeaponsEngage(unit, target)) {
        i32 scale = IsLongFixedGun(unit) ? FIXED_RETALIATE_SCALE : FIXED_GUARD_SCALE;
        // A fixed unit without a weapon in range returns with the flag already cleared, so
        // StepRetaliate counts its idle steps and pops the state in the end.
        if (unitInfo[unit->type].maxspeed < 1 && !GetWeaponsInRange(unit, target, ALL_WEAPON_SLOTS, scale))
            return;
        PostAttack(unit, target, 1);
        e->idleSteps = 0;
        return;
    }
    RunAwayFrom(unit, target);
}

static void StepRetaliate(UnitType* unit, AIStateEntryType* e)
{
    if (!aiStateSwitch || unit->inCarrier)
        return;
    // A fresh entry on a busy unit is not started yet. It goes through the checks below and may be
    // dropped there before its attack is posted.
    if (e->fresh && IsIdle(unit)) {
        StartRetaliation(unit, e);
        return;
    }
    if (!IsIdle(unit)) {
        UnitType* target = FindLiveUnit(e->target);
        if (IsPadBoundAircraft(unit)) {
            // For other units e->x and e->y hold the place where they stood when the retaliation
            // was pushed, and e->range is how far from it they may chase.
            if (!target)
                PopAIState(unit);
        } else if (Squared(e->range) < SquaredDistance64(unit->x, unit->y, e->x, e->y) || !target) {
            PostStop(unit);
            PopAIState(unit);
        }
        return;
    }
    // Six idle steps are counted and the seventh pops the state. Busy steps in between do not
    // reset the count; a new attack does.
    if (e->idleSteps >= RETALIATE_IDLE_LIMIT)
        PopAIState(unit);
    else
        e->idleSteps++;
}

static int IsOwnHuntFrame(const UnitType* unit)
{
    // Spreads the target searches over 32 frames: a unit with GUID 37 has 37 & 31 = 5 and searches
    // on frames 5, 37, 69 and so on.
    return (unit->guid & 31) == ((u32)gframecount & 31);
}

static UnitType* ChooseHuntTarget(UnitType* unit)
{
    switch (unitInfo[unit->type].category) {
    case CATEGORY_TROOP:
    case CATEGORY_GROUND:
        return FindGroundHuntTarget(unit);
    case CATEGORY_SEA:
        return FindSeaHuntTarget(unit);
    case CATEGORY_AIR:
        // A grounded aircraft waits until it is nearly full: with a maxfuel of 300 it takes no
        // target below 290.
        if ((unit->flags & (UNIT_ONPAD | UNIT_LANDED)) && unit->fuel < unitInfo[unit->type].maxfuel - 10)
            return nullptr;
        return FindAirHuntTarget(unit);
    default:
        return nullptr;
    }
}

// A hunter at work keeps a near, armed target, or turns on what hit it.
static void KeepOrSwitchHuntTarget(UnitType* unit)
{
    // unit->target must not be null here; StepHunt tests it before the call.
    const UnitType* target = unit->target;
    if (IsWithinOnBothAxes(target->x, target->y, unit->x, unit->y, HUNT_KEEP_DISTANCE + 1) && HasWeapons(target))
        return;
    UnitType* attacker = LastAttacker(unit);
    // With inCarrier at 1 the scale doubles from 340 to 680, and the attack is then posted on what
    // OutsideUnit returns for the attacker.
    if (attacker && attacker != target &&
        CanReachAttacker(unit, attacker, (attacker->inCarrier + 1) * HUNT_ATTACKER_SCALE))
        PostAttack(unit, OutsideUnit(attacker), 1);
}

static void StepHunt(UnitType* unit, AIStateEntryType* e)
{
    if (unit->inCarrier)
        return;
    if (!e->fresh) {
        if (IsIdle(unit) || !unit->target) {
            // The period runs from 20 to 51 frames by GUID, so idle hunters do not all start over
            // together: a GUID with low bits 5 does so on multiples of 25.
            if (gframecount % (i32)((unit->guid & 31) + 20) == 0)
                e->target = 0, e->fresh = 1;
        } else if (IsAttacking(unit)) {
            KeepOrSwitchHuntTarget(unit);
        }
        return;
    }
    if (!IsOwnHuntFrame(unit))
        return;
    UnitType* target = ChooseHuntTarget(unit);
    if (!target)
        return;
    if (messageLog)
        DebugPrintf("Unit %s 0x%x attacking 0x%x within hunt\n", GetUnitName(unit), unit->guid, target->guid);
    PostAttack(unit, target, 1);
    // The target is noted so that AnswerAttack does not push a retaliation against the unit
    // already being hunted.
    e->target = target->guid;
    e->fresh = 0;
}

// MOVE, MOVEQ and RETURN: go to the point, turning on an attacker in reach.
static void StepMove(UnitType* unit, AIStateEntryType* e)
{
    if (e->fresh) {
        e->fresh = 0;
        PostMove(unit, e->x, e->y);
        return;
    }
    UnitType* attacker = LastAttacker(unit);
    if (!IsAttacking(unit) && attacker && CanReachAttacker(unit, attacker, ATTACKER_RANGE_SCALE)) {
        // The move is replaced and not just covered, so the unit does not take it up again after
        // the attack.
        PopAIState(unit);
        PushAIState(unit, AISTATE_ATTACK, attacker->guid);
    } else if (IsIdle(unit)) {
        PopAIState(unit);
    }
}

static void StepAttack(UnitType* unit, AIStateEntryType* e)
{
    if (e->fresh) {
        DebugPrintf("0x%x AISTATE_ATTACK[%d] '%s'\n", (u32)(uintptr_t)unit, (i32)e->target, GetUnitName(unit));
        e->fresh = 0;
        PostAttackOn(unit, e->target, 1u);
        return;
    }
    UnitType* target = FindLiveUnit(e->target);
    if (!target) {
        PopAIState(unit);
        DebugPrintf("0x%x AISTATE_ATTACK COMPLETE\n", (u32)(uintptr_t)unit);
        return;
    }
    UnitType* attacker = LastAttacker(unit);
    // Changes over when the present target is unarmed and something else in reach is shooting; a
    // target with weapons is fought to the end.
    if (attacker && attacker != target && !HasWeapons(target) && attacker->type != UTYPE_MOLE &&
        attacker->type != UTYPE_CRMISI && CanReachAttacker(unit, attacker, ATTACKER_RANGE_SCALE)) {
        // PushAIState leaves an attack at the bottom of the stack in place, so it takes this pop
        // to remove the old one there.
        PopAIState(unit);
        PushAIState(unit, AISTATE_ATTACK, attacker->guid);
    }
}

static i32 CountCargo(const UnitType* unit)
{
    i32 count = 0;
    for (u32 cargo : unit->cargo)
        count += cargo != 0;
    return count;
}

static int IsPatrolFrame()
{
    // The same frame for all units, one in 40; it limits how often transports are given new
    // orders.
    return gframecount % PATROL_FRAMES == 0;
}

static void UnloadCargo(const UnitType* unit)
{
    for (u32 cargo : unit->cargo)
        if (cargo)
            PostLeave(unit, cargo);
}

// An empty transport leaves the battle by the nearest map exit.
static void LeaveByMapExit(UnitType* unit)
{
    i32 x, y;
    FindNearestMapExitPoint(unit, &x, &y);
    // The unit may be destroyed here, in the middle of its own step, which is why UpdateAIState
    // looks at the flag again afterwards.
    if (IsWithinOnBothAxes(unit->x, unit->y, x, y, TRANSPORT_TOLERANCE))
        DestroyUnit(unit);
    else if (IsPatrolFrame())
        PushAIState(unit, AISTATE_PATROLLEG, x, y);
}

// 1 when the transport's patrol step is done for this frame.
static int StepTransportPatrol(UnitType* unit, const AIStateEntryType* e)
{
    // The patrol entry stays fresh after unloading, so the cargo is counted again on later steps
    // and an empty transport then turns for the exit.
    if (CountCargo(unit) == 0) {
        LeaveByMapExit(unit);
        return 1;
    }
    if (IsWithinOnBothAxes(unit->x, unit->y, e->x, e->y, TRANSPORT_TOLERANCE) && IsPatrolFrame()) {
        UnloadCargo(unit);
        return 1;
    }
    // Off the patrol frame the step counts as done, so a loaded transport starts a new leg on one
    // frame in 40 at most.
    return !IsPatrolFrame();
}

static void StepPatrol(UnitType* unit, AIStateEntryType* e)
{
    if (!aiStateSwitch || !e->fresh)
        return;
    if (IsTransport(unit) && StepTransportPatrol(unit, e))
        return;
    i32 x = e->x, y = e->y;
    // The ends are swapped to make the patrol go back and forth: a unit at (100, 100) with the
    // point (900, 900) leaves for the latter and keeps (100, 100) for the next leg. A transport
    // keeps its point, as it goes there to unload.
    if (!IsTransport(unit))
        e->x = unit->x, e->y = unit->y;
    // Cleared before the push so that the patrol rests under its leg; popping the leg sets the
    // flag again and starts the next one.
    e->fresh = 0;
    PushAIState(unit, AISTATE_PATROLLEG, x, y);
}

// A transport that cannot reach its point takes a free spot near it, for
// this leg and the patrol below.
static void MoveTransportLeg(UnitType* unit, AIStateEntryType* e)
{
    i32 x, y, z;
    // Without a free spot the point stays as it is, and the leg is tried again.
    if (!FindSpotNearPoint(e->x, e->y, unit->type, &x, &y, &z, 0.0f))
        return;
    e->x = x, e->y = y;
    if (unit->aiStackTop > 0) {
        AIStateEntryType* below = &unit->aiStack[unit->aiStackTop - 1];
        // The patrol must learn the new point, or StepTransportPatrol would go on measuring
        // against the old one and not unload.
        if (below->state == AISTATE_PATROL)
            below->x = x, below->y = y;
    }
}

static void ScanPatrolLeg(UnitType* unit, AIStateEntryType* e)
{
    i64 reach = (i32)(MaxWeaponRange(unit) * aiRules.guardRangeFac);
    if (unit->inCarrier)
        reach *= 2;
    for (UnitType* candidate : ScanCandidates()) {
        if (!IsWithinOnBothAxes(candidate->x, candidate->y, unit->x, unit->y, GUARD_SCAN_RANGE) ||
            !IsVisibleToAI(candidate))
            continue;
        i32 d = ClampedDistanceSquared(unit->x, unit->y, candidate->x, candidate->y);
        if (d > 0 && d <= Squared(reach) && CanWeaponsEngage(unit, candidate)) {
            PostAttack(unit, candidate, 0);
            // Noting the target stops further scans on this leg, as StepPatrolLeg scans while it
            // is 0.
            e->target = candidate->guid;
            return;
        }
    }
}

static void StepPatrolLeg(UnitType* unit, AIStateEntryType* e)
{
    i32 tolerance = IsTransport(unit) ? TRANSPORT_TOLERANCE : PATROL_TOLERANCE;
    if (e->fresh) {
        e->fresh = 0;
        e->target = 0;
        // The flag is already cleared at this point, so a busy unit gets its move later, once it
        // falls idle and the entry is made fresh again.
        if (!IsIdle(unit))
            return;
        if (!IsWithinOnBothAxes(unit->x, unit->y, e->x, e->y, tolerance + 1))
            PostMove(unit, e->x, e->y);
        else
            PopAIState(unit);
        return;
    }
    if (IsIdle(unit)) {
        if (IsTransport(unit) && !IsWithinOnBothAxes(unit->x, unit->y, e->x, e->y, TRANSPORT_TOLERANCE + 1))
            MoveTransportLeg(unit, e);
        // An idle unit may have arrived, been stopped or ended a fight. The fresh step on the next
        // call tells these apart by distance and either pops the leg or posts the move again.
        e->fresh = 1;
        return;
    }
    if (e->target == 0 && !(unitInfo[unit->type].flags & UNITFLAG_NOPATROLSCAN))
        ScanPatrolLeg(unit, e);
}

typedef void (*AIStateStepType)(UnitType* unit, AIStateEntryType* entry);

static void StepNothing(UnitType*, AIStateEntryType*)
{
}

// Gives no order and stays on the stack; the defence itself comes from ReactToAttack, which
// answers in this state as it does in AISTATE_FREE.
static void StepPassiveDefence(UnitType*, AIStateEntryType* e)
{
    e->fresh = 0;
}

// The rows must follow the numeric order of the AISTATE codes that index them. A row left out at
// the end would be a null pointer, which UpdateAIState does not test for.
static const AIStateStepType stateSteps[AISTATE_COUNT] = {
    StepNothing, StepPassiveDefence, StepDefend, StepGuard,  StepRetaliate, StepHunt,
    StepMove,    StepMove,           StepMove,   StepAttack, StepPatrol,    StepPatrolLeg,
};

static i32 RetaliateRange(const UnitType* unit)
{
    return (i32)(MaxWeaponRange(unit) * aiRules.retaliateRangeFac);
}

static void PushRetaliation(UnitType* unit, const UnitType* attacker, i32 range, int withReturn)
{
    // The return is pushed first so that it lies below; when the retaliation pops, the unit goes
    // back to where it was hit. States that already have a destination pass 0.
    if (withReturn)
        PushAIState(unit, AISTATE_RETURN, unit->x, unit->y);
    PushAIState(unit, AISTATE_RETALIATE, attacker->guid, unit->x, unit->y, range);
}

static void AnswerAttack(UnitType* unit, i32 state, const AIStateEntryType* e, const UnitType* attacker)
{
    switch (state) {
    case AISTATE_FREE:
    case AISTATE_PASSIVEDEFENCE:
        if (CanWeaponsEngage(unit, attacker))
            PushRetaliation(unit, attacker, RetaliateRange(unit), 1);
        break;
    case AISTATE_GUARD:
    case AISTATE_HUNT:
    case AISTATE_ATTACK:
        // The unit being fought already is no reason for a retaliation; another attacker is.
        if (!e || e->target != attacker->guid)
            PushRetaliation(unit, attacker, RetaliateRange(unit), 1);
        break;
    case AISTATE_MOVE:
    case AISTATE_RETURN:
    case AISTATE_PATROLLEG:
        if (IsGroundOrTroop(unit)) {
            // A retaliation starts when the unit is idle, so a ground unit's route and action are
            // dropped here instead of being carried through first.
            ClearUnitRoute(unit);
            unit->action = 0;
        }
        PushRetaliation(unit, attacker, RetaliateRange(unit), 0);
        break;
    // The remaining states are not interrupted, among them AISTATE_MOVEQ, so a unit running away
    // keeps running when it is hit.
    default:
        break;
    }
}

static void OfferHelp(UnitType* helper, const UnitType* attacker, i32 range)
{
    switch (TopAIStateCode(helper)) {
    case AISTATE_FREE:
    case AISTATE_PASSIVEDEFENCE:
    case AISTATE_GUARD:
        PushRetaliation(helper, attacker, range, 1);
        break;
    case AISTATE_MOVE:
    case AISTATE_RETURN:
        PushRetaliation(helper, attacker, range, 0);
        break;
    // Helpers that are hunting, attacking or already retaliating are left to their work.
    default:
        break;
    }
}

static void CallHelpFromList(AIListEntryType* root, const UnitType* unit, const UnitType* attacker)
{
    float helperReach = MaxWeaponRange(unit) * aiRules.helperRangeFac;
    FOR_EACH_AI_LIST_UNIT(root, helper)
    {
        i32 d = ClampedDistanceSquared(attacker->x, attacker->y, helper->x, helper->y);
        // The distance is taken from the attacker to the helper, not to the victim. A victim's
        // range of 2000 with a factor of 0.5 adds 1000 to the helper's own range, so a helper with
        // 1500 comes from up to 2500 away.
        i64 reach = (i32)(MaxWeaponRange(helper) + helperReach);
        if (d > 0 && d <= Squared(reach) && CanWeaponsEngage(helper, attacker))
            OfferHelp(helper, attacker, (i32)helperReach);
    }
}

static void ReactToAttack(UnitType* unit, i32 state, const AIStateEntryType* e)
{
    UnitType* attacker = LastAttacker(unit);
    // A unit busy with an attack neither retaliates nor calls for help, which also keeps repeated
    // hits from stacking up retaliations.
    if (!HasWeapons(unit) || !attacker || IsAttacking(unit))
        return;
    attacker = OutsideUnit(attacker);
    AnswerAttack(unit, state, e, attacker);
    CallHelpFromList(aiFreeList, unit, attacker);
    CallHelpFromList(aiDefenceList, unit, attacker);
}

void UpdateAIState(UnitType* unit)
{
    if (!unit || (unit->flags & UNIT_DESTROYED))
        return;
    AIStateEntryType* e = TopAIState(unit);
    // Taken before the step, so the answer to an attack is chosen by the state the unit was in
    // when the step began. An empty stack has no step but can still react, as AISTATE_FREE.
    i32 state = e ? e->state : (i32)AISTATE_FREE;
    if (e && state < AISTATE_COUNT)
        stateSteps[state](unit, e);
    if (!(unit->flags & UNIT_DESTROYED))
        ReactToAttack(unit, state, e);
}
