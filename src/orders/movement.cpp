/*
 * Plans a ground or sea unit's route and carries the unit along it frame by frame; aircraft are
 * passed on to their own routines. StartUnitMove sets the route and resets the progress fields,
 * after which MoveUnitStep is called once a frame. Each step is made first and tested for
 * collision afterwards, so BlockedStep has to put the unit back. The waypoint index ties the parts
 * together: it starts at 1, and -1 means that no route is left. The blocked frame count and the
 * detour state decide when a held-up unit waits, goes round or gives up.
 */
#include "orders/movement.h"

#include "ai/aiunits.h"
#include "session/gamemsg.h"
#include "session/gameframe.h"
#include "session/players.h"
#include "orders/actions.h"
#include "orders/aircraft.h"
#include "orders/attack.h"
#include "orders/orderrules.h"
#include "platform/debug.h"
#include "platform/dx_sound.h"
#include "platform/random.h"
#include "world/walker.h"
#include "ui/routetst.h"
#include "unitinfo/unitinfo.h"
#include "weapons/particles.h"
#include "weapons/weapons.h"
#include "world/collide.h"
#include "world/freespots.h"
#include "world/heading.h"
#include "world/heights.h"
#include "world/level.h"
#include "world/placement.h"
#include "world/unitaction.h"
#include "world/unitrow.h"
#include "world/units.h"
#include "world/vecroute.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

enum : u8 {
    TYPE_FIRST_MACHINE_TROOP = UTYPE_LIBADR,
};

enum : i32 {
    REPLAN_FLAG = 0x1,
    TURRET_RETURN_STEP = 28,
    SHARP_TURN = 199,
    CLIMB_PITCH = 1080,
    CLIMB_LIMIT = 180,
    CLIMB_SCALE = 205,
    SUBMERGED_DEPTH = 630,
    SUBMERGE_STEP = 10,
    STUCK_ROUNDS = 4,
    DETOUR_COST = 2,
    DETOUR_LIMIT = 12,
    ROCK_SPAN = 14,
    MAKE_WAY_DISTANCE = 5000,
    MAKE_WAY_START = 2000,
    MAKE_WAY_STEP = 512,
    CRUSH_VOLUME = 100,
    MACHINE_CRUSH_SAMPLE = 308,
    HUMAN_CRUSH_SAMPLE = 264,
};

enum : u8 { TROOP_WALK_ANIM = 5, LONG_STRIDE_WALK_ANIM = 2, TROOP_DYING_ANIM = 2 };

static u8 Category(const UnitType* unit)
{
    return UnitRow(unit).category;
}

static int IsWalker(const UnitType* unit)
{
    return (UnitRow(unit).flags & UNITFLAG_WALKER) != 0;
}

static int NeverMoves(const UnitType* unit)
{
    return unit->type == UTYPE_UNUSED || UnitRow(unit).maxspeed == 0;
}

static int IsSubmarine(const UnitType* unit)
{
    return unit->type == UTYPE_SUBMAR || unit->type == UTYPE_HUNTER;
}

// The step of the search for a clear point: finer near the goal.
static i32 ClearPointStep(const UnitType* unit, i32 x, i32 y)
{
    // The squares are compared in 64 bits because they outgrow 32 on a large map. A goal 3000
    // units away lies between 2048 and 4048 and gets a step of 256.
    i64 d2 = SquaredDistance(unit->x, unit->y, x, y);
    return d2 < (i64)2048 * 2048 ? 128 : d2 < (i64)4048 * 4048 ? 256 : 1024;
}

static void ReportPoint(i32* outX, i32* outY, i32 x, i32 y)
{
    // Either pointer may be null; ReplanRest passes null for both.
    if (outX)
        *outX = x;
    if (outY)
        *outY = y;
}

// The route to (x, y), or to the clear point nearest it on the way when it
// lies inside a boundary.
static int PlanRoute(UnitType* unit, i32 x, i32 y, const UnitType* ignore, i32* outX, i32* outY)
{
    int planned = FindVecRoute(unit, unit->x, unit->y, x, y, 1, ignore);
    if (planned == 1)
        return 1;
    // Only -1 leads to the second try with a clear point; any other failure ends the planning.
    if (planned != -1)
        return 0;
    i32 cx, cy;
    if (!FindClearPointOnLine(unit->x, unit->y, x, y, &cx, &cy, ClearPointStep(unit, x, y), unit->type))
        return 0;
    ReportPoint(outX, outY, cx, cy);
    return FindVecRoute(unit, unit->x, unit->y, cx, cy, 1, ignore) == 1;
}

void StartTroopWalk(UnitType* unit)
{
    unit->animFrame = 1;
    unit->animCount = 1;
    unit->animSeq = unit->type == UTYPE_CSTBOT ? LONG_STRIDE_WALK_ANIM : TROOP_WALK_ANIM;
    unit->animDelay = 3;
    unit->animNext = WALKERANIM_START;
}

// Returns 1 once the unit is under way and 0 when it can't move or no route is found. On a failed
// plan the action, speed and waypoint index are not set here, but the repair and stopped flags are
// already cleared.
int StartUnitMove(u8 action, UnitType* unit, i32 x, i32 y, u32 destinationGuid, i32* plannedX, i32* plannedY)
{
    if (NeverMoves(unit))
        return 0;
    unit->flags &= ~(UNIT_SHIPREPAIR | UNIT_STOPPED);
    if (Category(unit) == CATEGORY_AIR)
        return StartAirMove(action, unit, x, y);
    UnstickUnit(unit);
    u32 ignoreGuid = action == KRMSG_ATTACK ? unit->targetGuid : 0;
    // The value -1 stands for no destination unit and keeps an attack's target as the unit to
    // ignore. Any other value replaces it, and 0 means that nothing is ignored.
    if (destinationGuid != (u32)-1)
        ignoreGuid = destinationGuid;
    const UnitType* ignore = ignoreGuid ? FindUnitByGuid(ignoreGuid) : nullptr;
    // The requested point is reported first; PlanRoute overwrites it if it has to settle for a
    // clear point nearby.
    ReportPoint(plannedX, plannedY, x, y);
    if (!PlanRoute(unit, x, y, ignore, plannedX, plannedY))
        return 0;
    // Stored as passed in, -1 included, so that ReplanRest can hand the same value back.
    unit->routeTargetGuid = destinationGuid;
    if (unit->owner == 1)
        StoreRouteForDisplay(unit);
    unit->waypointIndex = 1;
    unit->action = action;
    unit->speed = 0;
    unit->detourSide = unit->detourState = 0;
    if (Category(unit) == CATEGORY_TROOP)
        StartTroopWalk(unit);
    return 1;
}

// Where the unit stood before this frame's step, for the undo of a blocked step.
struct StepStartType {
    i32 x, y, z, heading, waypointIndex;
};

static i32 SpeedLevelFactor(const UnitType* unit)
{
    return players[unit->owner].speedLevel * 20 + 100;
}

static i32 TopSpeed(const UnitType* unit)
{
    // A maxspeed of 50 at speed level 1 gives 50 * 120 / 100 = 60, and a third of that, 20, under
    // ACTION_MOVEQ.
    i32 top = (i32)((i64)UnitRow(unit).maxspeed * SpeedLevelFactor(unit) / 100);
    return unit->action == ACTION_MOVEQ ? top / 3 : top;
}

// Ground vehicles lose speed on steep climbs.
static i32 ClimbingSpeed(const UnitType* unit, i32 s)
{
    if (Category(unit) != CATEGORY_GROUND || unit->pitch <= CLIMB_PITCH)
        return s;
    // A climb is a pitch a little below a full turn, and k is how far below. At k = 100 a speed of
    // 41 drops to 41 * 105 / 205 = 21. The cap of 180 leaves 25/205 of the speed, so the factor
    // can't reach zero or turn negative.
    i32 k = FULL_TURN - unit->pitch;
    if (k > CLIMB_LIMIT)
        k = CLIMB_LIMIT;
    return (i32)((i64)s * (CLIMB_SCALE - k) / CLIMB_SCALE);
}

static i32 FirstStepLength(UnitType* unit)
{
    if (IsWalker(unit))
        return (i32)((i64)GetWalkerSpeed(unit) * SpeedLevelFactor(unit) / 100);
    // Half the top speed is the least reach used to test whether a waypoint is within the step. A
    // wheeled or floating unit that doesn't reach it then moves by its real speed from
    // UpdateSpeed, so one starting from rest still accelerates gradually.
    i32 s = TopSpeed(unit) / 2;
    if (unit->speed > s)
        s = unit->speed;
    return ClimbingSpeed(unit, s);
}

static int IsLastWaypoint(const UnitType* unit)
{
    return unit->waypointIndex == unit->waypointCount - 1;
}

// Brakes to stop on the last waypoint, else accelerates to the top speed.
static void UpdateSpeed(UnitType* unit, i64 d2)
{
    i32 a = UnitRow(unit).acceleration;
    if (IsLastWaypoint(unit) && unit->speed > 0 && a > 0) {
        // This is the distance covered while slowing by a each frame. At speed 30 and a = 5 it is
        // 35 * 30 / 10 = 105, the same as 30 + 25 + 20 + 15 + 10 + 5. The test for a > 0 above
        // also guards the division.
        i64 braking = (i64)(a + unit->speed) * unit->speed / (2 * a);
        if (d2 < braking * braking) {
            unit->speed -= a;
            // A speed of at least 1 keeps the unit creeping on, so it can't stop short of the last
            // waypoint.
            if (unit->speed < 1)
                unit->speed = 1;
            return;
        }
    }
    i32 top = TopSpeed(unit);
    unit->speed += a;
    if (unit->speed > top)
        unit->speed = top;
}

static void MoveAlongHeading(UnitType* unit, i32 distance)
{
    i32 dx, dy;
    StepAlongHeading(unit->heading, distance, &dx, &dy);
    unit->x += dx;
    unit->y += dy;
}

// Turns toward the waypoint; 0 when the unit turns on the spot this frame.
static int SteerToWaypoint(UnitType* unit, const WaypointType& waypoint, i32* s)
{
    i32 desired = HeadingTowards(unit->x, unit->y, waypoint.x, waypoint.y);
    i32 diff = HeadingDifference(desired, unit->heading);
    i32 rate = UnitRow(unit).turnrate;
    if (std::abs(diff) <= rate) {
        unit->heading = desired;
        return 1;
    }
    // Turns by at most the turn rate. With rate 40 and a difference of 150 the unit turns 40 and
    // keeps moving on a later leg, but turns on the spot on the first leg, where the index is 1.
    // Differences above 199 mean a turn on the spot on any leg.
    unit->heading = WrapAngle(unit->heading + (diff > 0 ? rate : -rate));
    *s /= 2;
    return unit->waypointIndex != 1 && std::abs(diff) <= SHARP_TURN;
}

// The rest of a partial route is planned from its last waypoint.
static void ReplanRest(UnitType* unit)
{
    // The goal is copied before the route is cleared, so the new plan doesn't depend on what the
    // clearing leaves in those fields.
    i32 goalX = unit->routeGoalX, goalY = unit->routeGoalY;
    u32 goalGuid = unit->routeTargetGuid;
    ClearUnitRoute(unit);
    StartUnitMove(unit->action, unit, goalX, goalY, goalGuid, nullptr, nullptr);
}

// Covers this frame's step length along the route, waypoint by waypoint.
static void StepAlongRoute(UnitType* unit)
{
    i32 s = FirstStepLength(unit);
    int first = 1;
    while (s > 0 && unit->waypointIndex >= 0 && unit->waypointIndex < unit->waypointCount) {
        WaypointType waypoint = unit->waypoints[unit->waypointIndex];
        i64 d2 = SquaredDistance(unit->x, unit->y, waypoint.x, waypoint.y);
        // A waypoint within the whole step is reached however sharp the
        // turn: one inside the turning circle would be circled for ever.
        int withinStep = (i64)s * s > d2;
        // At distance 0 there is no direction to steer in, so the turn is skipped. The reach test
        // above was made before steering could halve s, so that halving doesn't cancel it.
        if (d2 != 0 && !SteerToWaypoint(unit, waypoint, &s) && !withinStep)
            return;
        if (!withinStep) {
            // The speed changes at most once a frame, and not at all on a frame that has already
            // passed a waypoint. Setting s again here also replaces the halved value from
            // steering; a walker keeps the halved one.
            if (first && !IsWalker(unit)) {
                UpdateSpeed(unit, d2);
                s = ClimbingSpeed(unit, unit->speed);
            }
            MoveAlongHeading(unit, s);
            return;
        }
        unit->x = waypoint.x;
        unit->y = waypoint.y;
        if (waypoint.flags & REPLAN_FLAG) {
            ReplanRest(unit);
            return;
        }
        // Each waypoint reached pays back one point of the detour cost, so detours spread over a
        // long route don't add up to the limit.
        if (unit->detourState > 0)
            unit->detourState--;
        if (IsLastWaypoint(unit)) {
            unit->waypointIndex = -1;
            return;
        }
        unit->waypointIndex++;
        // What is left of the step goes into the next leg: a step of 50 with the waypoint 30 away
        // leaves 20. If s was halved in the turn it may fall to zero or below, which ends the
        // loop.
        s -= (i32)std::sqrt((double)d2);
        first = 0;
    }
}

static void ReturnTurretToRest(UnitType* unit, i32 slot, const WeaponSystemType* system)
{
    i32 rest = WrapAngle(4 * system->panelTurretHeading);
    i32 d = HeadingDifference(rest, unit->turretHeading[slot]);
    if (std::abs(d) <= TURRET_RETURN_STEP)
        unit->turretHeading[slot] = (u16)rest;
    else
        unit->turretHeading[slot] = (u16)WrapAngle(unit->turretHeading[slot] +
                                                   (d > 0 ? TURRET_RETURN_STEP : -TURRET_RETURN_STEP));
}

// Turrets that follow the target keep on it while attacking; the others
// come back to rest.
static void UpdateTurrets(UnitType* unit)
{
    for (i32 slot = 0; slot < UNIT_WEAPON_SLOTS; slot++) {
        const WeaponSystemType* system = UnitRow(unit).weaponSystems[slot];
        if (!system || !system->turretObject)
            continue;
        if (system->aimMode == 2 && unit->action == KRMSG_ATTACK) {
            // If the target is gone the turret stays as it is for this frame and does not turn to
            // rest.
            if (UnitType* target = FindActionTarget(unit))
                TurnTurretToPoint(unit, slot, target->x, target->y);
        } else {
            ReturnTurretToRest(unit, slot, system);
        }
    }
}

static void SetDeck(UnitType* unit, u32 deckGuid)
{
    unit->deckGuid = deckGuid;
    if (deckGuid)
        unit->flags |= UNIT_ONBRIDGE;
    else
        unit->flags &= ~UNIT_ONBRIDGE;
}

static void FollowGround(UnitType* unit)
{
    if (IsSubmarine(unit)) {
        // Sinks 10 units a frame until it is 630 below the level's lowest height. With minHeight
        // 1000 it goes down while z is above 370. A submarine takes neither height nor tilt from
        // the ground.
        if (unit->z > (i32)level.minHeight - SUBMERGED_DEPTH) {
            unit->z -= SUBMERGE_STEP;
            unit->flags |= UNIT_SUBMERGED;
        }
        return;
    }
    if (Category(unit) == CATEGORY_SEA) {
        unit->z = GetGroundHeight(&level, unit->x, unit->y);
        SetDeck(unit, 0);
        return;
    }
    u32 deckGuid = 0;
    unit->z = GetSurfaceHeight(&level, unit->x, unit->y, &deckGuid);
    SetDeck(unit, deckGuid);
    SetUnitGroundTilt(unit);
}

// A computer player's blocker of its own side that stands idle is asked
// to make way, on the second block in a row.
static void ApplyBlockerRule(UnitType* unit, UnitType* blocker)
{
    // A new blocker is only noted, with the frame, so the request to make way needs the same
    // blocker again.
    if (blocker->guid != unit->blockerGuid) {
        unit->blockerGuid = blocker->guid;
        unit->blockerFrame = gframecount;
        return;
    }
    if (!players[unit->owner].aiControlled || blocker->owner != unit->owner || blocker->action == KRMSG_ATTACK)
        return;
    // The blocker is sent towards the unit's mirror image on its far side: with the unit at 60 and
    // the blocker at 100, the aim is 140.
    i32 awayX = (i32)(2 * (i64)blocker->x - unit->x), awayY = (i32)(2 * (i64)blocker->y - unit->y), spotX, spotY;
    if (FindSpotTowards(blocker, awayX, awayY, blocker->type, &spotX, &spotY, MAKE_WAY_DISTANCE, MAKE_WAY_START,
                        MAKE_WAY_STEP))
        PostMove(blocker, spotX, spotY);
}

static void GiveUpRoute(UnitType* unit, UnitType* blocker, const char* format)
{
    DebugPrintf(format, unit->guid, GetUnitName(unit));
    ClearUnitRoute(unit);
    ApplyBlockerRule(unit, blocker);
}

// Every 10 to 17 frames of being blocked (by GUID) the unit tries a
// detour, and gives up after too many or after being stuck too long.
static i32 TryDetour(UnitType* unit, UnitType* blocker)
{
    // The wait depends on the GUID so that units held up together don't all try on the same frame.
    // A GUID with remainder 3 gives k = 13: tries at 13, 26 and 39 blocked frames, and giving up
    // at 52.
    i32 k = (i32)(unit->guid % 8) + 10;
    if (unit->blockedFrames == STUCK_ROUNDS * k) {
        GiveUpRoute(unit, blocker, "Unit 0x%x ('%s') is stuck\n");
        return 1;
    }
    // Three tries in one unbroken block cost only 6, so the limit of 12 is met by a unit that gets
    // free and is blocked again without passing enough waypoints in between.
    unit->detourState += DETOUR_COST;
    if (unit->detourState > DETOUR_LIMIT) {
        GiveUpRoute(unit, blocker, "Unit 0x%x ('%s') has given up avoiding\n");
        return 1;
    }
    // Close to the end a detour isn't worth making, so the unit counts as arrived where it stands.
    if (IsNearRouteEnd(unit)) {
        ClearUnitRoute(unit);
        return 1;
    }
    InsertDetourWaypoint(unit, blocker);
    return 2;
}

static i32 BlockedStep(UnitType* unit, UnitType* blocker, const StepStartType& start)
{
    unit->x = start.x, unit->y = start.y, unit->z = start.z;
    unit->heading = start.heading;
    // The step may have finished the route and cleared it. The old index must not come back
    // without waypoints behind it, so it becomes -1, and the unit is later reported as having no
    // route left.
    unit->waypointIndex = unit->waypoints ? start.waypointIndex : -1;
    // A troop stopped by a fence drops its route at once, with no waiting and no detour.
    if (Category(unit) == CATEGORY_TROOP && blocker->type == UTYPE_FENCE) {
        ClearUnitRoute(unit);
        return 1;
    }
    unit->blockedFrames++;
    if (IsWalker(unit) && unit->animSeq != WALKERANIM_STOP && unit->animSeq != WALKERANIM_NONE)
        StopWalkerAnim(unit);
    if (unit->blockedFrames % ((i32)(unit->guid % 8) + 10) == 0)
        return TryDetour(unit, blocker);
    if (unit->waypointIndex == -1) {
        unit->detourSide = unit->detourState = 0;
        return 1;
    }
    return 2;
}

static i32 RockAngle(i32 angle, i64 phase)
{
    // For a phase of zero or more the offset runs from +7 down to -6 and starts again every 14.
    return WrapAngle(angle + 7 - (i32)(phase % ROCK_SPAN));
}

static void FreeStep(UnitType* unit)
{
    // Clearing the count here makes it a count of blocked frames in a row, which the wait and
    // give-up rules in TryDetour rely on.
    unit->blockedFrames = 0;
    unit->detourCounter = -5;
    if (IsWalker(unit)) {
        if (unit->animNext == WALKERANIM_STOP)
            unit->animNext = WALKERANIM_START;
        return;
    }
    if (Category(unit) != CATEGORY_GROUND || (UnitRow(unit).flags & UNITFLAG_ANTIGRAV) ||
        UnitRow(unit).movementClass == MOVEMENT_HOVER)
        return;
    i64 place = (i64)unit->x + unit->y;
    // The frame count is added for the pitch and subtracted for the roll, so the two don't rock in
    // step.
    unit->pitch = RockAngle(unit->pitch, place + gframecount);
    unit->roll = RockAngle(unit->roll, place - gframecount);
}

// The unit in the way of this frame's step; a troop that a ground vehicle
// runs over is not in the way.
static UnitType* FindBlocker(UnitType* unit)
{
    UnitType* other = FindCollidingUnit(unit, nullptr, 0);
    // CrushTroop kills the troop as it answers, so it is placed last, after both categories have
    // been checked.
    if (other && Category(unit) == CATEGORY_GROUND && Category(other) == CATEGORY_TROOP && CrushTroop(unit, other))
        return nullptr;
    return other;
}

// A deployed vehicle folds up, a frame at a time, before it drives.
static int IsFoldingUp(UnitType* unit)
{
    // While the count runs down MoveUnitStep returns 0, so the unit counts as still moving
    // although it stands.
    if (unit->type != UTYPE_MASH && unit->type != UTYPE_MAIVEH)
        return 0;
    if (unit->animCount != 0) {
        unit->animCount--;
        return 1;
    }
    unit->animSeq = 0;
    return 0;
}

i32 MoveUnitStep(UnitType* unit)
{
    if (NeverMoves(unit))
        return 0;
    if (Category(unit) == CATEGORY_AIR)
        return MoveAircraftStep(unit);
    if (unit->waypointIndex < 0 || !unit->waypoints)
        return 1;
    if (unit->waypointIndex >= unit->waypointCount) {
        ClearUnitRoute(unit);
        return 1;
    }
    if (IsFoldingUp(unit))
        return 0;
    // Must be taken before the step: BlockedStep restores these values, and the comparison below
    // shows whether the unit has moved.
    StepStartType start = {unit->x, unit->y, unit->z, unit->heading, unit->waypointIndex};
    UpdateTurrets(unit);
    if (Category(unit) == CATEGORY_SEA)
        EmitShipWake(unit);
    StepAlongRoute(unit);
    FollowGround(unit);
    if (unit->waypointIndex == -1)
        ClearUnitRoute(unit);
    // A unit that only turned on the spot keeps its position, skips the collision test and goes
    // through FreeStep, which also resets its blocked count.
    if (unit->x != start.x || unit->y != start.y) {
        if (UnitType* blocker = FindBlocker(unit))
            return BlockedStep(unit, blocker, start);
    }
    FreeStep(unit);
    if (unit->waypointIndex == -1) {
        unit->detourSide = unit->detourState = 0;
        return 1;
    }
    return 0;
}

static int IsCrushingType(u8 type)
{
    // These are raw unit type numbers, so renumbering the types means changing this list too. A
    // type that isn't listed can't run troops over.
    static const u8 crushing[] = {2, 3, 5, 6, 7, 9, 10, 12, 49, 50, 52, 53, 54, 56};
    return std::find(std::begin(crushing), std::end(crushing), type) != std::end(crushing);
}

i32 CrushTroop(UnitType* vehicle, UnitType* troop)
{
    // A troop without hit points is refused, so one already run over doesn't set off the sound and
    // the dying animation again. Own troops are spared, and a cloaked vehicle crushes nobody.
    if (vehicle->owner == troop->owner || troop->hitPoints <= 0 || vehicle->cloak != 0 ||
        !IsCrushingType(vehicle->type))
        return 0;
    i32 sample = troop->type >= TYPE_FIRST_MACHINE_TROOP ? MACHINE_CRUSH_SAMPLE
                                                         : HUMAN_CRUSH_SAMPLE + (i32)GameRandom(3);
    PlaySoundEffect(sample, 0, CRUSH_VOLUME, vehicle->x, vehicle->y, 0);
    troop->hitPoints = -1;
    troop->animSeq = TROOP_DYING_ANIM;
    return 1;
}
