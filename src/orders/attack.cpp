/*
 * Runs the attack action one poll at a time. PollAction_Attack picks the routine by unit type; the
 * gunship routine now and then starts a circling move and otherwise falls back to Attack_Normal,
 * the shared step. That step looks the target up afresh by GUID, measures it against the range
 * bands of the selected weapon slots, then either pursues or turns and fires. Ground units keep a
 * follow counter and their last relocation point in their parameters, which carries the pursuit
 * from poll to poll. The remaining code chooses targets for idle, patrolling or protecting units
 * and picks missiles to intercept.
 */
#include "orders/attack.h"

#include "ai/ai.h"
#include "session/aitargets.h"
#include "session/gamemsg.h"
#include "session/gameframe.h"
#include "session/globals.h"
#include "session/players.h"
#include "orders/actions.h"
#include "orders/aircraft.h"
#include "orders/orderrules.h"
#include "world/unitparams.h"
#include "platform/debug.h"
#include "platform/trig.h"
#include "render/qmt3d.h"
#include "world/walker.h"
#include "unitinfo/unitinfo.h"
#include "weapons/geometry.h"
#include "weapons/missiles.h"
#include "weapons/weapons.h"
#include "world/collide.h"
#include "world/freespots.h"
#include "world/sites.h"
#include "world/turning.h"
#include "world/unitaction.h"
#include "world/unitrow.h"
#include "world/units.h"

#include <cmath>
#include <cstdlib>

enum : i32 {
    // Scales a weapon's range and minRange to map distance: a range of 10 reaches 5120.
    RANGE_UNIT = 512,
    CLOAK_FULL = 100,
    CLOAK_REACH = 7000,
    // Counted polls, not elapsed time: CountFollowFrame decides which polls count.
    RELOCATION_FRAMES = 40,
    RELOCATION_SEARCH = 8192,
    RELOCATION_CLEARANCE = 1024,
    RELOCATION_STEP = 512,
    PLANNED_END_REACH = 512,
    CIRCLE_RADIUS = 3000,
    GUNSHIP_NEAR_RADIUS = 1000,
    // Turret steps are quarter degrees per call, so 28 is 7 degrees and 56 is 14.
    TURRET_STEP = 28,
    LAUNCHER_TURRET_STEP = 56,
    FULL_TURN_SCALE = 256,
};

// Reading the attack's parameters -------------------------------------------

static int IsAir(const UnitType* unit)
{
    return UnitRow(unit).category == CATEGORY_AIR;
}

// Pursuit raises this count, while firing an aimed weapon or relocating sets it back to 0.
static u8 RelocationCounter(const UnitType* unit)
{
    return GetUnitParamByte(unit, 1, 2);
}

static void SetRelocationCounter(UnitType* unit, u8 value)
{
    SetUnitParamByte(unit, 1, 2, value);
}

// Set once an aircraft has been sent to a point on the circle round its target; Attack_Normal then
// holds back until it arrives.
static int AttackPointFlag(const UnitType* unit)
{
    return GetUnitParamByte(unit, 3, 2);
}

static void SetAttackPoint(UnitType* unit)
{
    SetUnitParamByte(unit, 3, 2, 1);
}

static i32 Frame()
{
    return gframecount.load();
}

// r cos a and r sin a of a whole-degree angle.
static i32 CircleX(i32 r, i32 degrees)
{
    // The table takes quarter degrees and gives values scaled by 4096, hence the factor 4 and the
    // shift by 12. With r 3000 and 60 degrees the cosine is 2048 and the result 1500. The product
    // is formed in 64 bits so that a large radius cannot overflow.
    return (i32)(((i64)r * Cosine4096(4 * degrees)) >> 12);
}

static i32 CircleY(i32 r, i32 degrees)
{
    return (i32)(((i64)r * Sine4096(4 * degrees)) >> 12);
}

// Each slot is cleared only if it holds this very GUID, so losing one target leaves the other one
// standing. 0 means no target.
void ForgetComputerTarget(u32 guid)
{
    if (aiSubmarineTarget == guid)
        aiSubmarineTarget = 0;
    if (aiGunshipTarget == guid)
        aiGunshipTarget = 0;
}

// PopUnitAction comes last so that an action it brings back is not overwritten by ACTION_NONE.
static void GiveUp(UnitType* unit)
{
    unit->action = ACTION_NONE;
    RequestWalkerStop(unit);
    PopUnitAction(unit);
}

// For computer players a UTYPE_COMCENT whose parameter 0 is zero counts as lost, even though the
// unit still exists. Human players may go on attacking it.
static int IsEmptyComputerCentre(const UnitType* unit, const UnitType* target)
{
    return IsComputerPlayer(unit->owner) && target->type == UTYPE_COMCENT && GetUnitParam(target, 0) == 0;
}

// The turrets ---------------------------------------------------------------

static i32 Wrap(i32 angle)
{
    // The remainder keeps the sign of a negative angle, so a full turn is added back: -20 becomes
    // 1420.
    angle %= FULL_TURN;
    return angle < 0 ? angle + FULL_TURN : angle;
}

// Keeps a turret heading, relative to the hull, out of the arc its mount cannot reach. The sign of
// the limit selects which arc is blocked, and 0 leaves the turret free.
static i32 LimitTraverse(i32 heading, i32 limit)
{
    if (limit > 0) {
        // A positive limit blocks an arc around the rear. For 45 the edges are 540 and 900, so 600
        // is pulled back to 540 and 800 pushed on to 900.
        i32 rear = 4 * limit + HALF_TURN / 2, front = 4 * (270 - limit);
        if (heading > rear && heading < HALF_TURN)
            return rear;
        if (heading > HALF_TURN && heading < front)
            return front;
        return heading;
    }
    if (limit < 0) {
        // A negative limit blocks the arc around the front instead. For -45 the heading is held
        // between 180 and 1260.
        i32 low = 4 * limit + HALF_TURN / 2, high = 4 * (270 - limit);
        return heading < low ? low : heading > high ? high : heading;
    }
    return heading;
}

// The heading is worked out from the turret's own pivot and not from the unit's centre, then made
// relative to the hull, because turretHeading is stored that way. An empty slot gives 0, so the
// caller does not fire it.
i32 TurnTurretToPoint(UnitType* unit, i32 slot, i32 x, i32 y)
{
    const WeaponSystemType* system = UnitRow(unit).weaponSystems[slot];
    if (!system)
        return 0;
    i64 c = Cosine4096(unit->heading), s = Sine4096(unit->heading);
    // Rotates the turret's mounting offset by the hull heading; the shift removes the 4096 scale
    // of the sine and cosine.
    i64 px = unit->x + ((c * system->turretX + s * system->turretY) >> 12);
    i64 py = unit->y + ((c * system->turretY - s * system->turretX) >> 12);
    // With the pivot exactly on the point there is no direction to turn to, so the turret counts
    // as aimed.
    if (px == x && py == y)
        return 1;
    i32 desired = Wrap(HeadingTowards((double)(x - px), (double)(y - py)) - unit->heading);
    i32 turret = unit->turretHeading[slot];
    // Brings the difference into the half turn either side of zero so that the turret takes the
    // shorter way. From 1430 to 10 this gives 20 rather than -1420.
    i32 diff = Wrap(desired - turret + HALF_TURN) - HALF_TURN;
    i32 step = unit->type == UTYPE_MOBSAMB ? LAUNCHER_TURRET_STEP : TURRET_STEP;
    // Within one step the turret snaps to the desired heading, which keeps it from swinging back
    // and forth across it.
    turret = std::abs(diff) > step ? Wrap(turret + (diff > 0 ? step : -step)) : desired;
    // The limit is applied after the step, so a heading inside the blocked arc leaves the turret
    // at the edge and the result stays 0.
    turret = LimitTraverse(turret, system->turretLimit);
    unit->turretHeading[slot] = (u16)turret;
    return turret == desired;
}

// Elevation lives in the launcher's padBits and moves by 2 per call without passing the wanted
// value: from 10 towards 13 it goes 12, then 13.
i32 MatchElevationToTarget(UnitType* launcher, const UnitType* target)
{
    const UnitInfoType& row = UnitRow(target);
    i32 aim = target->z + 65;
    // With a model and no altObject, aim at the middle of the model's height instead of the fixed
    // offset of 65.
    if (row.object && !row.altObject)
        aim = target->z + (row.object->minZ + row.object->maxZ) / 2;
    double dx = (double)target->x - launcher->x, dy = (double)target->y - launcher->y;
    i32 e = AtanQuarterDegrees((double)aim - launcher->z, std::sqrt(dx * dx + dy * dy), 2);
    // The clamp to 0..180 also keeps the value within the byte it is stored in.
    e = e < 0 ? 0 : e > 180 ? 180 : e;
    i32 now = launcher->padBits;
    if (now < e)
        now = now + 2 > e ? e : now + 2;
    else if (now > e)
        now = now - 2 < e ? e : now - 2;
    launcher->padBits = (u8)now;
    return now == e;
}

// The ordinary attack -------------------------------------------------------

static int CanAttackSubmerged(u8 type)
{
    return type == UTYPE_MINESW || type == UTYPE_SUBMAR || type == UTYPE_ANSUBH || type == UTYPE_SEEKER ||
           type == UTYPE_HUNTER || type == UTYPE_HUNKIL;
}

// Checks on each poll that the attack may go on, and returns null when it may not, which makes
// Attack_Normal give up. The GUID is the authority: the stored pointer is refreshed from it, so a
// pointer left from an earlier poll is not relied on here.
static UnitType* KeptTarget(UnitType* unit)
{
    UnitType* target = FindUnitByGuid(unit->targetGuid);
    if (!target || IsEmptyComputerCentre(unit, target)) {
        DebugPrintf("Attack_Normal: '%s' (0x%x) lost it's target (guid %d)\n", GetUnitName(unit), unit->guid,
                    unit->targetGuid);
        ForgetComputerTarget(unit->targetGuid);
        return nullptr;
    }
    unit->target = target;
    // A unit's own side is no target, except for UTYPE_ANTIMISB and for berserkers.
    if (target->owner == unit->owner && unit->type != UTYPE_ANTIMISB && !(unit->flags & UNIT_BERSERKER))
        return nullptr;
    if (target->hitPoints < 1 || (target->flags & UNIT_HIDDEN))
        return nullptr;
    // A carried unit can fight on only if it is a troop, and a target that has entered a carrier
    // is out of reach for everyone.
    if ((unit->inCarrier && UnitRow(unit).category != CATEGORY_TROOP) || target->inCarrier)
        return nullptr;
    if ((target->flags & UNIT_SUBMERGED) && !CanAttackSubmerged(unit->type))
        return nullptr;
    i64 dx = std::llabs((i64)target->x - unit->x), dy = std::llabs((i64)target->y - unit->y);
    // A fully cloaked target is lost once it is more than 7000 away along either axis;
    // UTYPE_HUNTER keeps it at any distance.
    if (target->cloak == CLOAK_FULL && (dx > CLOAK_REACH || dy > CLOAK_REACH) && unit->type != UTYPE_HUNTER)
        return nullptr;
    return target;
}

static int IsSelected(const UnitType* unit, i32 slot)
{
    return unit->params[slot] != 0;
}

// The selected slots whose range band holds the target; the least range
// of a slot that is too close, or 0.
static u32 SlotsInRange(const UnitType* unit, const UnitType* target, i32* tooClose)
{
    i64 dx = (i64)target->x - unit->x, dy = (i64)target->y - unit->y, d2 = dx * dx + dy * dy;
    u32 slots = 0;
    for (i32 slot = 0; slot < WEAPON_SLOT_COUNT; slot++) {
        const WeaponSystemType* system = UnitRow(unit).weaponSystems[slot];
        if (!IsSelected(unit, slot) || !system)
            continue;
        // Being carried doubles the reach. Distances are compared as 64-bit squares, which needs
        // no root and does not overflow.
        i64 reach = (i64)system->range * RANGE_UNIT * (unit->inCarrier ? 2 : 1);
        if (reach * reach < d2)
            continue;
        i64 least = (i64)system->minRange * RANGE_UNIT;
        // With minRange 2 the least distance is 1024, so a target 900 away leaves the slot out and
        // reports 1024 in tooClose. The caller uses tooClose only when no slot is in range.
        if (least * least < d2) {
            slots |= 1u << slot;
            *tooClose = 0;
        } else {
            *tooClose = (i32)least;
        }
    }
    return slots;
}

static void PursueInAir(UnitType* unit, const UnitType* target)
{
    if (unit->type == UTYPE_GUNSHP) {
        // The angle advances one degree per frame, so each new approach aims at a different point
        // of the circle.
        i32 a = Frame() % 360;
        StartAirMove(ACTION_ATTACK, unit, target->x + CircleX(CIRCLE_RADIUS, a), target->y + CircleY(CIRCLE_RADIUS, a));
        SetAttackPoint(unit);
        return;
    }
    // Start a new move only when the route no longer ends at the target's position; otherwise the
    // current flight goes on undisturbed.
    if (unit->routeGoalX != target->x || unit->routeGoalY != target->y)
        StartAirMove(ACTION_ATTACK, unit, target->x, target->y);
}

static int IsHarbourType(u8 type)
{
    return type == UTYPE_HARBOR || type == UTYPE_DOCKS;
}

// Gives the target's position by default, or the point ahead of it when a sea unit goes for a
// harbour type. If the unit stands inside its minimum range, a free spot beyond that range
// replaces either one; if none is found, the default stays.
static void RelocationPoint(UnitType* unit, const UnitType* target, i32 tooClose, i32* x, i32* y)
{
    *x = target->x, *y = target->y;
    if (UnitRow(unit).category == CATEGORY_SEA && IsHarbourType(target->type))
        GetPointAheadOfUnit(target, x, y);
    if (!tooClose)
        return;
    DebugPrintf("In minimum range (%d): @(%d,%d) NME@(%d,%d)\n", tooClose, unit->x, unit->y, target->x, target->y);
    i32 sx, sy;
    // The clearance is added to the least range, so a least range of 1024 asks for a spot 2048
    // from the target.
    if (FindSpotTowards(target, target->x, target->y, unit->type, &sx, &sy, RELOCATION_SEARCH,
                        tooClose + RELOCATION_CLEARANCE, RELOCATION_STEP)) {
        *x = sx, *y = sy;
        double fx = (double)sx - target->x, fy = (double)sy - target->y;
        DebugPrintf("Relocating to (%d,%d) [%f from NME]\n", sx, sy, std::sqrt(fx * fx + fy * fy));
    } else {
        DebugPrintf("Didn't find relocation point sticking with (%d,%d)\n", *x, *y);
    }
}

static void Relocate(UnitType* unit, const UnitType* target, i32 tooClose)
{
    i32 x, y, ox = 0, oy = 0;
    RelocationPoint(unit, target, tooClose, &x, &y);
    // Reset before the move is tried, so a failed attempt also has to wait out a full count before
    // the next.
    SetRelocationCounter(unit, 0);
    if (!StartUnitMove(ACTION_ATTACK, unit, x, y, (u32)-1, &ox, &oy)) {
        ClearUnitRoute(unit);
        unit->action = ACTION_NONE;
        return;
    }
    // A planned end that misses the requested point by no more than 512 on both axes drops the
    // route and ends the attack. With x at 10000, an end at 10300 on the same y is dropped, while
    // one at 11000 is accepted.
    if ((ox != x || oy != y) && std::abs(ox - x) <= PLANNED_END_REACH && std::abs(oy - y) <= PLANNED_END_REACH) {
        ClearUnitRoute(unit);
        unit->action = ACTION_NONE;
        return;
    }
    SetUnitParam(unit, 2, x);
    SetUnitParam(unit, 3, y);
}

static int HasTargetMoved(const UnitType* unit, const UnitType* target)
{
    return target->x != GetUnitParam(unit, 2) && target->y != GetUnitParam(unit, 3);
}

static void CountFollowFrame(UnitType* unit, const UnitType* target, i32 arrived)
{
    if (HasTargetMoved(unit, target) || arrived)
        SetRelocationCounter(unit, (u8)(RelocationCounter(unit) + 1));
}

// Handles a target that no selected slot can reach. Aircraft fly after it at once. Ground units
// wait until they have arrived and the counter has reached 40, which keeps them from planning a
// new route on every poll.
static void Pursue(UnitType* unit, const UnitType* target, i32 arrived, i32 tooClose)
{
    // Following needs a nonzero parameter byte here, a unit outside any carrier and a type that
    // can move; otherwise the attack ends.
    if (!GetUnitParamByte(unit, 1, 3) || unit->inCarrier || UnitRow(unit).maxspeed == 0) {
        GiveUp(unit);
        return;
    }
    if (IsAir(unit)) {
        PursueInAir(unit, target);
        return;
    }
    CountFollowFrame(unit, target, arrived);
    if (!arrived)
        return;
    if (RelocationCounter(unit) >= RELOCATION_FRAMES)
        Relocate(unit, target, tooClose);
}

// 0 while a walker must first come to a stop before firing.
static int ReadyWalker(UnitType* unit)
{
    if (!(UnitRow(unit).flags & UNITFLAG_WALKER))
        return 1;
    // The stop is already under way, so it is not requested again.
    if (unit->animSeq == WALKERANIM_STOP)
        return 0;
    if (unit->animSeq != WALKERANIM_FIRE) {
        RequestWalkerStop(unit);
        return 0;
    }
    // Queues the firing sequence again so that the walker stays in it while the attack lasts.
    unit->animNext = WALKERANIM_FIRE;
    return 1;
}

static void FireWhenAimed(UnitType* unit, i32 slot)
{
    // Firing starts the wait for relocation afresh. Aircraft do not use this counter in their
    // pursuit, so theirs is left alone.
    if (!IsAir(unit))
        SetRelocationCounter(unit, 0);
    Fire(unit, slot);
}

// Halts the unit and works through its selected slots. Turrets aim independently, hull weapons
// share one turn of the hull, and the remaining weapons fire without aiming.
static void Engage(UnitType* unit, UnitType* target)
{
    ClearUnitRoute(unit);
    unit->flags |= UNIT_ATTACKING;
    if (!ReadyWalker(unit))
        return;
    int turned = 0;
    for (i32 slot = 0; slot < WEAPON_SLOT_COUNT; slot++) {
        if (!IsSelected(unit, slot))
            continue;
        const WeaponSystemType* system = UnitRow(unit).weaponSystems[slot];
        if (!system) {
            // The type has no weapon in this slot, so it is deselected and later polls skip it.
            unit->params[slot] = 0;
            continue;
        }
        if (system->turretObject) {
            // The launcher raises its elevation only after the turret is in line, because the
            // second test runs only when the first succeeds.
            if (TurnTurretToPoint(unit, slot, target->x, target->y) &&
                (unit->type != UTYPE_MOBSAMB || MatchElevationToTarget(unit, target)))
                FireWhenAimed(unit, slot);
        } else if (UnitRow(unit).maxspeed != 0 && system->aimMode != 3) {
            // The hull turns at most once per poll. Further hull weapons only check the facing;
            // otherwise a unit with two of them would turn twice as fast.
            i32 facing = turned ? IsUnitFacingPoint(unit, target->x, target->y, 1)
                                : TurnUnitToPoint(unit, target->x, target->y, FULL_TURN_SCALE);
            turned = 1;
            if (facing)
                FireWhenAimed(unit, slot);
        } else {
            Fire(unit, slot);
        }
    }
}

void Attack_Normal(UnitType* unit, i32 arrived)
{
    UnitType* target = KeptTarget(unit);
    if (!target) {
        GiveUp(unit);
        return;
    }
    i32 tooClose = 0;
    u32 slots = SlotsInRange(unit, target, &tooClose);
    // An aircraft on its way to an attack point finishes that leg first. The target check stands
    // before this, so a lost target still ends the attack in flight.
    if (IsAir(unit) && AttackPointFlag(unit) == 1 && !arrived)
        return;
    if (!slots)
        Pursue(unit, target, arrived, tooClose);
    else
        Engage(unit, target);
}

// Gunships, pads and the devastator ----------------------------------------

static int IsGunship(u8 type)
{
    return type == UTYPE_ANSUBH || type == UTYPE_GUNSHP || type == UTYPE_HUNKIL || type == UTYPE_BIOFPR;
}

void GunshipAttack(UnitType* unit, i32 arrived)
{
    // Read once, so the timing test and the angle below use the same frame.
    u32 frame = (u32)Frame();
    UnitType* target = unit->target ? FindUnitByGuid(unit->targetGuid) : nullptr;
    // For a hovering unit the low byte of the frame matches once in 256 frames. Mixing in the
    // position makes gunships at different places start their moves at different times.
    if (target && !IsAir(target) && (((u32)unit->x ^ (u32)unit->y ^ frame) & 255) == 0) {
        i32 r = unit->type == UTYPE_ANSUBH || unit->type == UTYPE_HUNKIL ? GUNSHIP_NEAR_RADIUS : CIRCLE_RADIUS;
        // The GUID shifts the angle: in the same frame, units 5 and 95 get points 90 degrees
        // apart.
        i32 a = (i32)((frame + unit->guid) % 360);
        StartAirMove(ACTION_ATTACK, unit, target->x + CircleX(r, a), target->y + CircleY(r, a));
        SetAttackPoint(unit);
        return;
    }
    Attack_Normal(unit, arrived);
}

// Stores the target but sets the action to ACTION_MOVE, so the run begins as a flight. The result
// of StartAirMove is not looked at: 1 means that the unit was landed and took the order.
i32 AttackFromPad(UnitType* unit, UnitType* target)
{
    if (!(unit->flags & UNIT_LANDED))
        return 0;
    unit->target = target;
    unit->targetGuid = target->guid;
    StartAirMove(KRMSG_MOVE, unit, target->x, target->y);
    unit->action = ACTION_MOVE;
    SetUnitParamByte(unit, 3, 1, 0);
    return 1;
}

void PollAction_Attack(UnitType* unit, i32 arrived)
{
    // A computer player's aircraft stays on its pad until it is fully fuelled.
    if (IsComputerPlayer(unit->owner) && IsAir(unit) && (unit->flags & UNIT_LANDED) && (unit->flags & UNIT_ONPAD) &&
        unit->fuel < UnitRow(unit).maxfuel)
        return;
    // These types take no part in the ordinary attack; the mole has its own poll, MoleAttackPoll.
    if (unit->type == UTYPE_MOLE || unit->type == UTYPE_GRATAR || unit->type == UTYPE_PHOENX)
        return;
    if (IsGunship(unit->type)) {
        GunshipAttack(unit, arrived);
        return;
    }
    if (unit->type == UTYPE_DEVEST) {
        DevastatorAttack(unit, arrived);
        return;
    }
    // A walker at rest goes into its firing sequence, which ReadyWalker requires before it lets a
    // shot go.
    if ((UnitRow(unit).flags & UNITFLAG_WALKER) && unit->animSeq == WALKERANIM_NONE)
        unit->animNext = WALKERANIM_FIRE;
    Attack_Normal(unit, arrived);
}

// Automatic targets, protection and missiles --------------------------------

static int IsSubmarineType(u8 type)
{
    return type == UTYPE_SUBMAR || type == UTYPE_HUNTER;
}

// The value handed to GetWeaponsInRange for an automatic target: 255 for the listed types,
// otherwise 240 against a computer player's unit and 128 against a human's.
static i32 AutoTargetFraction(const UnitType* unit, const UnitType* candidate)
{
    u8 type = unit->type;
    if (type == UTYPE_MOBSAMB || type == UTYPE_LASOUTB || type == UTYPE_LASTRTB || type == UTYPE_SAMTRT ||
        (type == UTYPE_SPGB && IsAir(candidate)))
        return 255;
    i32 fraction = IsComputerPlayer(candidate->owner) ? 240 : 128;
    if (IsSubmarineType(type) && UnitRow(candidate).category == CATEGORY_BUILDING)
        fraction /= 2;
    return fraction;
}

static int IsAllied(const UnitType* unit, const UnitType* candidate)
{
    // Alliances count only in network games and are read from the attacker's side. The owner check
    // keeps the index within the player table.
    return networkGame && unit->owner < MAX_PLAYERS && players[unit->owner].allies[candidate->owner];
}

static int IsAutoTarget(const UnitType* unit, const UnitType* candidate)
{
    if (IsAllied(unit, candidate) || candidate->inCarrier || candidate->cloak == CLOAK_FULL)
        return 0;
    if (candidate->owner == 0 || unit->owner == 0)
        return 0;
    // A player's own units are spared unless they have gone berserk.
    if (candidate->owner == unit->owner && !(candidate->flags & UNIT_BERSERKER))
        return 0;
    if (IsSubmarineType(unit->type) && UnitRow(candidate).category != CATEGORY_SEA)
        return 0;
    if ((unit->type == UTYPE_SPEFCS || unit->type == UTYPE_ELIMIN) && UnitRow(candidate).category == CATEGORY_BUILDING)
        return 0;
    if (IsAir(unit) && (UnitRow(candidate).flags & UNITFLAG_ANTIAIR))
        return 0;
    // The weapon tests come last, after the plain field checks have ruled out most candidates.
    u32 mask = CanWeaponsEngage(unit, candidate);
    return mask && GetWeaponsInRange(unit, candidate, mask, AutoTargetFraction(unit, candidate));
}

static int MayAutoTarget(const UnitType* unit)
{
    if (unit->type == UTYPE_CRMISI || unit->type == UTYPE_MOLE)
        return 0;
    // Only idle or patrolling units look for targets, so an order in progress is not interrupted.
    if (unit->action != ACTION_NONE && unit->action != ACTION_PATROL)
        return 0;
    if ((unit->flags & (UNIT_AUTOCONTROL | UNIT_STOPPED)) || (UnitRow(unit).flags & UNITFLAG_NOWEAPONS))
        return 0;
    return !unit->inCarrier && unit->cloak != CLOAK_FULL;
}

void AutoTargetUnit(UnitType* unit)
{
    if (!MayAutoTarget(unit))
        return;
    // The unit list is a ring with unitListRoot as its marker. The first match in list order is
    // taken, not the nearest.
    for (UnitType* candidate = unitListRoot->next; candidate != unitListRoot; candidate = candidate->next)
        if (IsAutoTarget(unit, candidate)) {
            ExecuteLocalMessage(KRMSG_ATTACK, unit->guid, candidate->guid, 0, 0);
            return;
        }
}

void RetaliateForProtected(UnitType* protector, UnitType* guarded)
{
    // Attackers that are following waypoints are passed over, as are those the protector's weapons
    // cannot engage.
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        if (unit->owner != protector->owner && unit->action == ACTION_ATTACK && unit->target == guarded &&
            (unit->waypointIndex == -1 || !unit->waypoints) && CanWeaponsEngage(protector, unit)) {
            ExecuteLocalMessage(KRMSG_ATTACK, protector->guid, unit->guid, 1, 0);
            return;
        }
}

static int IsIncoming(const MissileType* missile, const UnitType* unit, i32 reach)
{
    if (!missile->weaponSystem || missile->weaponSystem->interceptable != 1)
        return 0;
    // Tests a square around the unit, not a circle, so a missile near a corner counts although it
    // is farther away than reach.
    if (std::abs(missile->x - unit->x) > reach || std::abs(missile->y - unit->y) > reach)
        return 0;
    // A missile with no launcher is treated as hostile.
    return !missile->launcher || missile->launcher->owner != unit->owner;
}

void AnticipateMissiles(UnitType* unit)
{
    // Looks only on every fourth frame, at 2, 6, 10 and so on, and only while the unit is idle.
    if (unit->action != ACTION_NONE || (Frame() & 3) != 2 || !missileListHead)
        return;
    const WeaponSystemType* system = UnitRow(unit).weaponSystems[0];
    i32 reach = system ? system->range * RANGE_UNIT : 0;
    // The head is a marker without a missile of its own, and this list ends in null, unlike the
    // ring of units.
    for (MissileType* missile = missileListHead->next; missile; missile = missile->next)
        if (IsIncoming(missile, unit, reach)) {
            // The target field holds a missile here. Code that reads it must check for
            // ACTION_INTERCEPTMISSILE before treating it as a unit.
            unit->target = reinterpret_cast<UnitType*>(missile);
            unit->action = ACTION_INTERCEPTMISSILE;
            return;
        }
}
