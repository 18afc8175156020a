// Aircraft in flight: landing pads, the steps of flying, and the phases of
// a flight on an order (take-off, cruise, landing, orbits, attack runs).
#include "orders/aircraft.h"

#include "session/gameframe.h"
#include "session/players.h"
#include "orders/actions.h"
#include "orders/aircraft_flight.h"
#include "orders/orderrules.h"
#include "platform/debug.h"
#include "platform/dx_sound.h"
#include "platform/trig.h"
#include "unitinfo/unitinfo.h"
#include "weapons/geometry.h"
#include "weapons/particles.h"
#include "weapons/weapons.h"
#include "world/boundquery.h"
#include "world/freespots.h"
#include "world/heights.h"
#include "world/level.h"
#include "world/pads.h"
#include "world/placement.h"
#include "world/turning.h"
#include "world/unitaction.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Pads --------------------------------------------------------------------

int OwnPadPosition(const UnitType* aircraft, i32* x, i32* y, i32* z)
{
    // The outputs are left unwritten when there is no host or pad.
    if (!aircraft->host || aircraft->padSlot < 0)
        return 0;
    FindPadPosition(aircraft->host, aircraft->padSlot, x, y, z);
    return 1;
}

void SetPadBit(UnitType* aircraft)
{
    // Each pad has one bit in the host's byte: slot 3 sets 0x08. Slots from 8 up have no bit and
    // are skipped.
    if (aircraft->host && aircraft->padSlot >= 0 && aircraft->padSlot < 8)
        aircraft->host->padBits |= (u8)(1u << aircraft->padSlot);
}

void FreePadBit(UnitType* aircraft)
{
    if (aircraft->host && aircraft->padSlot >= 0 && aircraft->padSlot < 8)
        aircraft->host->padBits &= (u8) ~(1u << aircraft->padSlot);
}

// Kinds ---------------------------------------------------------------------

int IsJet(u8 type)
{
    // The ranges depend on the order of the type codes, so a type inserted between the ends would
    // become a jet too.
    return (type >= AIRCRAFT_FIGHTER && type <= AIRCRAFT_BOMBER) ||
           (type >= AIRCRAFT_QORN_FIGHTER && type <= AIRCRAFT_QORN_BOMBER);
}

int IsTransportAircraft(u8 type)
{
    return type == AIRCRAFT_TRANSPORT || type == AIRCRAFT_QORN_TRANSPORT;
}

int IsSpyPlane(u8 type)
{
    return type == AIRCRAFT_SPYPLANE || type == AIRCRAFT_QORN_SPYPLANE;
}

int IsHelicopter(u8 type)
{
    // The transports close both ranges, so they count as helicopters as well.
    return (type >= AIRCRAFT_SUBHUNTER && type <= AIRCRAFT_TRANSPORT) ||
           (type >= AIRCRAFT_QORN_SUBHUNTER && type <= AIRCRAFT_QORN_TRANSPORT);
}

static int HasGear(u8 type)
{
    // For other types LowerGear and RaiseGear leave animFrame alone.
    return type == AIRCRAFT_CHOPPER || type == AIRCRAFT_TRANSPORT;
}

int IsWithinOnAxes(const UnitType* unit, i32 x, i32 y, i32 reach)
{
    // Tests a square, not a circle: with reach 1024 an offset of (1000, 1000) is inside, though
    // about 1414 away. The 64-bit difference cannot overflow.
    return std::llabs((i64)unit->x - x) <= reach && std::llabs((i64)unit->y - y) <= reach;
}

UnitType* LiveTarget(const UnitType* unit)
{
    // The stored pointer is only tested for null; the unit itself is looked up by its GUID, so a
    // pointer to a unit that is gone is not followed.
    if (!unit->target)
        return nullptr;
    UnitType* target = FindUnitByGuid(unit->targetGuid);
    return target && target->hitPoints > 0 && !(target->flags & UNIT_DESTROYED) ? target : nullptr;
}

i32 GetAircraftSpeed(const UnitType* unit)
{
    // Each speed level adds 20 percent: a maxspeed of 100 at level 2 gives 140. An owner outside
    // the player table counts as level 0.
    i64 level = unit->owner < MAX_PLAYERS ? players[unit->owner].speedLevel : 0;
    return (i32)((i64)unitInfo[unit->type].maxspeed * (level * 20 + 100) / 100);
}

// Flying ----------------------------------------------------------------------

void AircraftPitchStep(UnitType* unit, i32 speed, i32 climb)
{
    // Standing still levels the craft out. Moving jets pitch along their climb, the others lean by
    // a fixed 80 quarter degrees, which is 20 degrees.
    i32 wanted = 0;
    if (speed != 0)
        wanted = IsJet(unit->type) ? AtanQuarterDegrees(climb, speed, -4) : 80;
    // Adding and taking away half a turn around the wrap gives the shorter way round. With 1440
    // units to a turn, going from 1400 to 0 is a gap of 40, not -1400, and the pitch moves by 5.
    i32 gap = WrapAngle(wanted - unit->pitch + HALF_TURN) - HALF_TURN;
    unit->pitch = WrapAngle(unit->pitch + gap / 8);
}

static i32 WantedHeight(const UnitType* unit, i32 v, i32 altitude, i32 extra)
{
    i32 ax, ay, az;
    PolarToVector(2 * v, 0, unit->heading, &ax, &ay, &az);
    // Takes the higher of the ground below and the ground two frames of travel ahead, so the climb
    // begins before a slope is reached.
    i32 ground = std::max(GetGroundHeight(&level, unit->x, unit->y),
                          GetGroundHeight(&level, unit->x + ax, unit->y + ay));
    // Altitude 0 selects the type's own flying height.
    return (altitude ? altitude : (i32)unitInfo[unit->type].altitude) + extra + ground;
}

void FlyAhead(UnitType* unit, i32 v, i32 altitude, i32 extra)
{
    i32 dx, dy, dz;
    PolarToVector(v, 0, unit->heading, &dx, &dy, &dz);
    // The move comes first, so the height is judged from the new position.
    unit->x += dx, unit->y += dy;
    EmitEngineTrail(unit);
    i32 gap = WantedHeight(unit, v, altitude, extra) - unit->z;
    // Climbing is twice as quick as sinking: a gap of 160 gives 20 up, a gap of -160 gives 10
    // down. Smaller gaps than 8 up or 16 down change nothing.
    i32 change = gap > 0 ? gap / 8 : gap / 16;
    unit->z += change;
    AircraftPitchStep(unit, v, change);
}

void FlyTowards(UnitType* unit, i32 x, i32 y, i32 v, i32 rateScale, i32 altitude, i32 extra)
{
    // Turning first lets the step below already follow the new heading.
    TurnUnitToPoint(unit, x, y, rateScale);
    FlyAhead(unit, v, altitude, extra);
}

void DescendStep(UnitType* unit)
{
    // No ground test here; LandingStep compares with the floor afterwards and Touchdown sets the
    // exact height.
    unit->z -= CLIMB_STEP;
    TurnTowards(&unit->heading, 0, -8);
    TurnTowards(&unit->pitch, 0, 4);
    TurnTowards(&unit->roll, 0, 4);
}

int ClimbTo(UnitType* unit, i32 heightOverGround)
{
    i32 top = GetGroundHeight(&level, unit->x, unit->y) + heightOverGround;
    if (unit->z >= top)
        return 1;
    // The last step is cut short so the craft stops exactly at the top; one already higher is left
    // there.
    unit->z = std::min(unit->z + CLIMB_STEP, top);
    return unit->z >= top;
}

void LowerGear(UnitType* unit)
{
    if (HasGear(unit->type) && unit->animFrame < GEAR_DOWN)
        unit->animFrame++;
}

void RaiseGear(UnitType* unit)
{
    if (HasGear(unit->type) && unit->animFrame > 0)
        unit->animFrame--;
}

void CloakUp(UnitType* unit)
{
    // Only stealthy types cloak, and a full cloak needs no further step.
    if (!(unitInfo[unit->type].flags & UNITFLAG_STEALTHY) || unit->cloak >= CLOAK_FULL_AIR)
        return;
    // The sound marks the start of cloaking, not each step.
    if (unit->cloak == 0)
        PlaySoundEffect(CLOAK_SOUND, 0, 100, unit->x, unit->y, 0);
    // Capped before the cast, so the value cannot pass the full cloak or wrap in its byte.
    unit->cloak = (u8)std::min(unit->cloak + CLOAK_STEP_AIR, (i32)CLOAK_FULL_AIR);
}

void Decloak(UnitType* unit, i32 step)
{
    if (unit->cloak == 0)
        return;
    // Sounds only when leaving the full cloak; a partial one fades silently.
    if (unit->cloak == CLOAK_FULL_AIR)
        PlaySoundEffect(CLOAK_SOUND, 0, 100, unit->x, unit->y, 0);
    unit->cloak = (u8)std::max(unit->cloak - step, 0);
}

void SendAircraftHome(UnitType* aircraft, u8 code)
{
    aircraft->action = ACTION_NONE;
    ClearSavedUnitAction(aircraft);
    // With this flag MoveAircraftStep stops flying the phases. The byte that held the phase now
    // takes the return code, so both must change together.
    aircraft->flags |= UNIT_AUTOCONTROL;
    SetFlightByte(aircraft, code);
    SetUnitParamByte(aircraft, FLIGHT_WORD, COUNTDOWN_BYTE, 0);
}

// Starting a flight ---------------------------------------------------------

static u8 StartingPhase(u8 action, const UnitType* aircraft, i32 x, i32 y, int* refused)
{
    int onPad = (aircraft->flags & UNIT_ONPAD) != 0;
    *refused = 0;
    if (IsJet(aircraft->type)) {
        // Jets take a plain move only from their pad; in the air it is refused. Other actions are
        // accepted in both places.
        if (action == ACTION_MOVE || action == ACTION_MOVEQ) {
            *refused = !onPad;
            return PHASE_TAKEOFF;
        }
        return onPad ? PHASE_TAKEOFF : IsWithinOnAxes(aircraft, x, y, 1424) ? PHASE_TURN : PHASE_CRUISE;
    }
    // A transport less than 64 above the ground has to climb first, even away from a pad.
    if (IsTransportAircraft(aircraft->type) && aircraft->z < GetGroundHeight(&level, aircraft->x, aircraft->y) + 64)
        return PHASE_TAKEOFF;
    // A goal close by starts with PHASE_TURN, which turns without moving ahead until the craft
    // faces it.
    return onPad ? PHASE_TAKEOFF : IsWithinOnAxes(aircraft, x, y, 1024) ? PHASE_TURN : PHASE_CRUISE;
}

i32 StartAirMove(u8 action, UnitType* aircraft, i32 x, i32 y)
{
    aircraft->flags &= ~UNIT_STOPPED;
    int refused;
    u8 phase = StartingPhase(action, aircraft, x, y, &refused);
    // A refused move returns before phase, goal, action and speed are touched.
    if (refused)
        return 0;
    SetFlightByte(aircraft, phase);
    aircraft->routeGoalX = x, aircraft->routeGoalY = y;
    aircraft->action = action;
    // The slow move flies at half speed, so 140 becomes 70.
    aircraft->speed = GetAircraftSpeed(aircraft) / (action == ACTION_MOVEQ ? 2 : 1);
    // Any value but -1 marks a flight in progress for MoveAircraftStep.
    aircraft->waypointIndex = 0;
    // The same byte holds the orbit's slot, so a new flight starts from slot 0.
    SetUnitParamByte(aircraft, FLIGHT_WORD, COUNTDOWN_BYTE, 0);
    return 1;
}

// Cruise ----------------------------------------------------------------------

static i32 RunReach(u8 type)
{
    return type == AIRCRAFT_FIGHTER ? 3000 : type == AIRCRAFT_BOMBER ? 4000 : 6000;
}

static int StartsRuns(u8 type)
{
    return type == AIRCRAFT_FIGHTER || type == AIRCRAFT_BOMBER || type == AIRCRAFT_QORN_FIGHTER;
}

static int IsOverHost(const UnitType* aircraft)
{
    return aircraft->host && IsWithinOnAxes(aircraft, aircraft->host->x, aircraft->host->y, 1024);
}

// Every weapon loaded and its salvo closed, for a run to come.
static void LoadEveryWeapon(UnitType* aircraft)
{
    for (i32 slot = 0; slot < UNIT_WEAPON_SLOTS; slot++)
        if (const WeaponSystemType* system = unitInfo[aircraft->type].weaponSystems[slot]) {
            SetReloadCounter(aircraft, slot, system->reloadTime);
            SalvoShotCount(aircraft, slot) = 0;
        }
}

// A jet near an enemy target turns onto it and starts its run; 1 while it
// deals with the target this frame.
static int StartAttackRun(UnitType* jet, const UnitType* target)
{
    if (!StartsRuns(jet->type) || target->owner == jet->owner ||
        !IsWithinOnAxes(jet, target->x, target->y, RunReach(jet->type)))
        return 0;
    // The jet keeps flying until it faces the target and is clear of its host; returning 1 keeps
    // CruiseStep from moving it a second time.
    if (!TurnUnitToPoint(jet, target->x, target->y, 48) || IsOverHost(jet)) {
        FlyAhead(jet, jet->speed, 0, 0);
        return 1;
    }
    LoadEveryWeapon(jet);
    // Both arrays share the index kind. The run state is the length of the first firing window in
    // ticks of eight frames, so 8 lasts about 64 frames.
    static const u8 runStates[] = {8, 12, 10}, phases[] = {PHASE_FIGHTER_RUN, PHASE_BOMBER_RUN, PHASE_QORN_FIGHTER_RUN};
    i32 kind = jet->type == AIRCRAFT_FIGHTER ? 0 : jet->type == AIRCRAFT_BOMBER ? 1 : 2;
    SetUnitParamByte(jet, RUN_STATE_WORD, RUN_STATE_BYTE, runStates[kind]);
    SetFlightByte(jet, phases[kind]);
    return 1;
}

static int ReturnsWithoutTarget(u8 type)
{
    return type == AIRCRAFT_FIGHTER || type == AIRCRAFT_BOMBER || type == AIRCRAFT_QORN_FIGHTER ||
           type == AIRCRAFT_QORN_BOMBER;
}

static i32 CruiseRate(const UnitType* aircraft, i32 x, i32 y)
{
    // The turn scale grows near the goal: 256 far off, 380 within 2000 and 512 within 1000.
    if (IsWithinOnAxes(aircraft, x, y, 1000))
        return 512;
    return IsWithinOnAxes(aircraft, x, y, 2000) ? 380 : 256;
}

static i32 ArriveAtGoal(UnitType* aircraft)
{
    // The goal is at most one frame's travel away on each axis, so the craft is set exactly on it.
    aircraft->x = aircraft->routeGoalX, aircraft->y = aircraft->routeGoalY;
    u8 action = aircraft->action;
    int moving = action == ACTION_MOVE || action == ACTION_MOVEQ;
    // A transport still has to come down, so the flight goes on with the landing and 0 is
    // returned.
    if (IsTransportAircraft(aircraft->type) && (moving || action == ACTION_PICKUP)) {
        SetFlightByte(aircraft, PHASE_LANDING);
        aircraft->speed = 0;
        return 0;
    }
    // Away from its host a spy plane circles the goal instead of finishing, unless it is to go
    // aboard.
    if (IsSpyPlane(aircraft->type) && !IsOverHost(aircraft) && action != ACTION_OCCUPY) {
        SetFlightByte(aircraft, PHASE_ORBIT);
        PickOrbitQuadrant(aircraft);
        return 0;
    }
    if (moving)
        aircraft->action = ACTION_NONE;
    // Ends the flight for helicopters, since MoveAircraftStep does nothing more at -1.
    if (IsHelicopter(aircraft->type))
        aircraft->waypointIndex = -1;
    SetUnitParamByte(aircraft, FLIGHT_WORD, ATTACK_POINT_BYTE, 0);
    aircraft->speed = 0;
    return 1;
}

static i32 CruiseStep(UnitType* aircraft)
{
    UnitType* target = LiveTarget(aircraft);
    // The goal follows a living target frame by frame. An attack on a fixed point keeps its goal,
    // and so do transports.
    if (target && !GetUnitParamByte(aircraft, FLIGHT_WORD, ATTACK_POINT_BYTE) && !IsTransportAircraft(aircraft->type))
        aircraft->routeGoalX = target->x, aircraft->routeGoalY = target->y;
    aircraft->flags &= ~UNIT_ONPAD;
    FreePadBit(aircraft);
    RaiseGear(aircraft);
    // A target was set but is no longer alive, so these types turn home instead of flying on to
    // its last place.
    if (ReturnsWithoutTarget(aircraft->type) && aircraft->target && !target) {
        SendAircraftHome(aircraft, AUTO_RETURN_QUIET);
        return 0;
    }
    if (target && StartAttackRun(aircraft, target))
        return 0;
    i32 gx = aircraft->routeGoalX, gy = aircraft->routeGoalY;
    // The tolerance is one frame's travel, so the goal cannot be stepped over. At least 1 is kept
    // for a craft with speed 0.
    if (IsWithinOnAxes(aircraft, gx, gy, std::max(aircraft->speed, 1)))
        return ArriveAtGoal(aircraft);
    FlyTowards(aircraft, gx, gy, aircraft->speed, CruiseRate(aircraft, gx, gy), 0, 0);
    return 0;
}

// Take-off and landing ------------------------------------------------------

static i32 TakeOffStep(UnitType* aircraft)
{
    // The pad flag and bit are held during the climb and given up once the flying height is
    // reached.
    aircraft->flags = (aircraft->flags & ~UNIT_LANDED) | UNIT_ONPAD;
    RaiseGear(aircraft);
    if (IsSpyPlane(aircraft->type))
        aircraft->flags &= ~UNIT_INVULNERABLE;
    SetPadBit(aircraft);
    i32 top = GetGroundHeight(&level, aircraft->x, aircraft->y) + unitInfo[aircraft->type].altitude;
    if (aircraft->z < top) {
        // Turns towards the goal during the climb, so the cruise starts off better aligned.
        TurnUnitToPoint(aircraft, aircraft->routeGoalX, aircraft->routeGoalY, 64);
        aircraft->z += CLIMB_STEP;
        return 0;
    }
    SetFlightByte(aircraft, PHASE_CRUISE);
    aircraft->flags &= ~UNIT_ONPAD;
    FreePadBit(aircraft);
    return 0;
}

static int MayDescend(UnitType* aircraft, int overPad)
{
    // Only a transport away from its pad needs valid, free ground below; the rest may come down at
    // once.
    if (overPad || !IsTransportAircraft(aircraft->type))
        return 1;
    return IsValidRoutePoint(1, aircraft->x, aircraft->y) && IsSpotFree(aircraft->x, aircraft->y, 512, aircraft);
}

static i32 Touchdown(UnitType* aircraft, i32 floor)
{
    aircraft->z = floor;
    // Kept in a local because the field may be cleared before the pickup test below needs it.
    u8 action = aircraft->action;
    if (action == ACTION_MOVE || action == ACTION_MOVEQ)
        aircraft->action = ACTION_NONE;
    aircraft->waypointIndex = -1;
    aircraft->flags |= UNIT_LANDED;
    FreePadBit(aircraft);
    if (IsTransportAircraft(aircraft->type) && action == ACTION_PICKUP) {
        // Cleared before the message runs, so an action the message sets is not wiped out
        // afterwards.
        aircraft->action = ACTION_NONE;
        ExecuteLocalMessage(KRMSG_OCCUPY, aircraft->targetGuid, aircraft->guid);
    }
    return 1;
}

static i32 LandingStep(UnitType* aircraft)
{
    aircraft->speed = 0;
    LowerGear(aircraft);
    i32 px, py, pz;
    // The pad's coordinates are read only if OwnPadPosition filled them, which the order of the
    // two tests ensures.
    int overPad = OwnPadPosition(aircraft, &px, &py, &pz) && IsWithinOnAxes(aircraft, px, py, 32);
    if (overPad) {
        SetPadBit(aircraft);
        aircraft->flags |= UNIT_ONPAD;
    }
    if (!MayDescend(aircraft, overPad)) {
        // Over blocked ground the transport rises back towards its flying height and tries again
        // in the next frame.
        ClimbTo(aircraft, unitInfo[aircraft->type].altitude);
        return 0;
    }
    DebugPrintf("Landing 3\n");
    DescendStep(aircraft);
    i32 floor = overPad ? pz : GetGroundHeight(&level, aircraft->x, aircraft->y);
    return aircraft->z <= floor ? Touchdown(aircraft, floor) : 0;
}

// Orbits and attack runs ----------------------------------------------------

static const i32 orbitBearings[6] = {315, 0, 135, 45, 0, 225};
// Used when clockwise is zero. From slot 0 it goes to 1, 3, 2, 5 and back, at bearings 0, 45, 135,
// 225 and 315 degrees; slot 4 leads into slot 0.
static const u8 orbitNext[6] = {1, 3, 5, 2, 0, 0};

void OrbitStep(UnitType* unit, i32 x, i32 y, i32 radius, i32 speed, i32 clockwise, i32 altitude)
{
    u8 byte = GetUnitParamByte(unit, FLIGHT_WORD, COUNTDOWN_BYTE);
    // The low seven bits hold the slot and the top bit is carried through unchanged. The remainder
    // keeps the index inside the tables.
    u8 slot = (u8)((byte & 0x7F) % 6);
    // Degrees become quarter degrees: 315 is 1260.
    i32 bearing = orbitBearings[slot] * 4;
    i32 ax = x + (i32)((i64)radius * Cosine4096(bearing) / 4096),
        ay = y + (i32)((i64)radius * Sine4096(bearing) / 4096);
    // Within two frames' travel of the corner the next slot is stored; the new corner is aimed at
    // from the next call on.
    if (IsWithinOnAxes(unit, ax, ay, 2 * speed)) {
        slot = clockwise ? (u8)((slot + 1) % 6) : orbitNext[slot];
        SetUnitParamByte(unit, FLIGHT_WORD, COUNTDOWN_BYTE, (u8)((byte & 0x80) | slot));
    }
    unit->speed = speed;
    FlyTowards(unit, ax, ay, speed, 48, altitude, 0);
}

void PickOrbitQuadrant(UnitType* unit)
{
    // Bearing of the unit as seen from the goal, in whole degrees. At 200 degrees slot 2 is chosen
    // as the first corner.
    i32 degrees = WrapAngle(HeadingTowards((double)unit->x - unit->routeGoalX, (double)unit->y - unit->routeGoalY)) / 4;
    u8 slot = degrees < 91 ? 0 : degrees < 181 ? 1 : degrees < 271 ? 2 : 3;
    u8 byte = GetUnitParamByte(unit, FLIGHT_WORD, COUNTDOWN_BYTE);
    SetUnitParamByte(unit, FLIGHT_WORD, COUNTDOWN_BYTE, (u8)((byte & 0x80) | slot));
}

// Values of the run's state byte. Below 128 it counts the firing window down, 128 turns about, 246
// waits for range, and the values after that count up to the end of the run.
enum : u8 { RUN_TURNING = 128, RUN_AWAY = 129, RUN_WAITING = 246, RUN_LAST = 255 };

static u8 RunState(const UnitType* unit)
{
    return GetUnitParamByte(unit, RUN_STATE_WORD, RUN_STATE_BYTE);
}

static void SetRunState(UnitType* unit, u8 state)
{
    SetUnitParamByte(unit, RUN_STATE_WORD, RUN_STATE_BYTE, state);
}

// The run's firing window, its turn about and its count-up back in.
static i32 StepRunState(UnitType* unit, i32 x, i32 y)
{
    u8 s = RunState(unit);
    int tick = (gframecount.load() & 7) == 0;
    if (s < RUN_TURNING) {
        // The last tick leads from 1 into the turn, so the countdown does not reach 0.
        if (tick)
            SetRunState(unit, s <= 1 ? (u8)RUN_TURNING : (u8)(s - 1));
        return 1;
    }
    // Holds this state until the craft faces the point again; no firing meanwhile.
    if (s == RUN_TURNING) {
        if (TurnUnitToPoint(unit, x, y, 40))
            SetRunState(unit, RUN_WAITING);
        return 0;
    }
    if (s == RUN_WAITING && !IsWithinOnAxes(unit, x, y, RunReach(unit->type)))
        return 0;
    if (tick) {
        // From 246 the state takes eight ticks to 254, and the next one ends the run. With the
        // target gone, AttackRunPhase sends the craft home in the following frame.
        if (s + 1 >= RUN_LAST) {
            SetRunState(unit, RUN_AWAY);
            unit->targetGuid = (u32)-1;
            unit->target = nullptr;
            return 0;
        }
        SetRunState(unit, (u8)(s + 1));
    }
    // The state read at the start decides, so the frame that leaves RUN_WAITING still holds fire.
    // During the count-up the run fires whenever the craft faces the point.
    return s == RUN_WAITING ? 0 : TurnUnitToPoint(unit, x, y, 40);
}

static i32 RunAltitude(const UnitType* unit, i32 distance)
{
    i32 altitude = unitInfo[unit->type].altitude;
    // Only the Qorn fighter dives, and only at a target closer than 6000.
    if (unit->type != AIRCRAFT_QORN_FIGHTER || !unit->target || distance >= 6000)
        return altitude;
    if (distance <= 2000)
        return altitude / 2;
    i32 quarter = altitude / 4;
    // Height falls with distance: for a flying height of 400, a distance of 4000 gives 100 + 2000
    // * 100 * 3 / 4000 = 250. At 2000 or less it is half, 200.
    return quarter + (i32)((i64)(distance - 2000) * quarter * 3 / 4000);
}

i32 AttackRunStep(UnitType* unit, i32 x, i32 y, i32 speed)
{
    i32 fire = StepRunState(unit, x, y);
    i32 dx, dy, dz;
    PolarToVector(speed, 0, unit->heading, &dx, &dy, &dz);
    unit->x += dx, unit->y += dy;
    EmitEngineTrail(unit);
    i32 distance = (i32)std::sqrt((double)SquaredDistance(unit->x, unit->y, x, y));
    i32 gap = WantedHeight(unit, speed, RunAltitude(unit, distance), 0) - unit->z;
    AircraftPitchStep(unit, speed, gap / 8);
    // Here the pitch changes the height, unlike in FlyAhead, so the pitch step has to come first.
    // A negative pitch climbs.
    unit->z -= (i32)((i64)speed * Sine4096(unit->pitch) / 4096);
    // Facing the point, this type returns its distance so that RunFires can judge the range. At
    // least 1 is returned, since 0 means no firing.
    if (unit->type == AIRCRAFT_QORN_FIGHTER && IsUnitFacingPoint(unit, x, y, 0))
        return fire ? std::max(distance, 1) : 0;
    return fire;
}

static int RunFires(u8 phase, const UnitType* unit, i32 value)
{
    // A bomber may fire only once its cloak is completely gone.
    if (phase == PHASE_BOMBER_RUN)
        return value != 0 && unit->cloak == 0;
    if (phase == PHASE_QORN_FIGHTER_RUN)
        return value >= 1 && value <= 4000;
    return value != 0;
}

static i32 AttackRunPhase(UnitType* aircraft, u8 phase)
{
    UnitType* target = LiveTarget(aircraft);
    // Checked before the step, because the target's position is read below. A Qorn fighter also
    // gives up on a submerged target.
    if (!target || (phase == PHASE_QORN_FIGHTER_RUN && (target->flags & UNIT_SUBMERGED))) {
        SendAircraftHome(aircraft, AUTO_RETURN_QUIET);
        return 0;
    }
    i32 speed = phase == PHASE_BOMBER_RUN ? 100 : 166;
    // The cloak falls by twice the step at which CloakUp raises it.
    if (phase == PHASE_BOMBER_RUN)
        Decloak(aircraft, 2 * CLOAK_STEP_AIR);
    i32 value = AttackRunStep(aircraft, target->x, target->y, speed);
    if (!RunFires(phase, aircraft, value)) {
        // Outside the firing window the weapons are kept loaded, so the next window opens with
        // full salvos.
        LoadEveryWeapon(aircraft);
        return 0;
    }
    for (i32 slot = 0; slot < UNIT_WEAPON_SLOTS; slot++)
        if (unitInfo[aircraft->type].weaponSystems[slot])
            Fire(aircraft, slot);
    return 0;
}

static i32 LoiterPhase(UnitType* aircraft)
{
    // Counted from 0, the state reaches 13 after 13 ticks of 16 frames, about 208 frames, if the
    // target does not go first.
    if (!aircraft->target || RunState(aircraft) == 13) {
        SendAircraftHome(aircraft, AUTO_RETURN_QUIET);
        return 0;
    }
    if ((gframecount.load() & 15) == 0)
        SetRunState(aircraft, (u8)(RunState(aircraft) + 1));
    return 0;
}

i32 MoveAircraftStep(UnitType* aircraft)
{
    // The result 1 means that no flight is in progress. While a phase is flown the result is 0,
    // until ArriveAtGoal or Touchdown returns 1.
    if (aircraft->waypointIndex == -1 || (aircraft->flags & UNIT_AUTOCONTROL)) {
        if (aircraft->type == AIRCRAFT_QORN_CHOPPER && !(aircraft->flags & UNIT_LANDED))
            EmitEngineTrail(aircraft);
        return 1;
    }
    u8 phase = FlightByte(aircraft);
    switch (phase) {
    case PHASE_CRUISE:
        return CruiseStep(aircraft);
    case PHASE_TAKEOFF:
        return TakeOffStep(aircraft);
    case PHASE_LANDING:
        return LandingStep(aircraft);
    // Joins the cruise directly, leaving the pad without the climb of the take-off.
    case PHASE_RESTART:
        aircraft->speed = 76;
        aircraft->flags &= ~UNIT_ONPAD;
        FreePadBit(aircraft);
        SetFlightByte(aircraft, PHASE_CRUISE);
        return 0;
    case PHASE_TURN:
        if (TurnUnitToPoint(aircraft, aircraft->routeGoalX, aircraft->routeGoalY, 256))
            SetFlightByte(aircraft, PHASE_CRUISE);
        return 0;
    case PHASE_ORBIT:
        // Circles the goal at radius 8000 and speed 133. This phase has no end of its own, so the
        // orbit lasts until something else sets the flight byte.
        OrbitStep(aircraft, aircraft->routeGoalX, aircraft->routeGoalY, 8000, 133, 1, 0);
        return 0;
    case PHASE_FIGHTER_RUN:
    case PHASE_BOMBER_RUN:
    case PHASE_QORN_FIGHTER_RUN:
        return AttackRunPhase(aircraft, phase);
    case PHASE_LOITER:
        return LoiterPhase(aircraft);
    default:
        EmitEngineTrail(aircraft);
        return 0;
    }
}
