// Aircraft under automatic action: returning to their pads, circling with
// no base, landing, falling, fuel, new aircraft flying in from the map's
// edge, and the craft that deliver ordered vehicles to their factory.
#include "ai/ai.h"
#include "session/gameframe.h"
#include "session/globals.h"
#include "session/handover.h"
#include "session/players.h"
#include "orders/aircraft.h"
#include "orders/aircraft_flight.h"
#include "orders/orderrules.h"
#include "orders/production.h"
#include "orders/units.h"
#include "platform/debug.h"
#include "platform/textstr.h"
#include "unitinfo/unitinfo.h"
#include "weapons/damage.h"
#include "weapons/geometry.h"
#include "weapons/particles.h"
#include "world/collide.h"
#include "world/freespots.h"
#include "world/heights.h"
#include "world/hosting.h"
#include "world/level.h"
#include "world/placement.h"
#include "world/sites.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Moves aircraft and delivery craft that are not following a player's order. A dispatcher reads
// the unit's flight byte and runs one step of that action; the steps rewrite the byte to pass
// control on, so a return becomes a landing, and a lost base leads to circling until another is
// found. The fuel poll works beside this and can switch an aircraft to returning or falling.
// Deliveries run a second chain of phases, kept with the ordered type and a countdown in other
// bytes of the same word. Host and pad slot tie the steps together, and the host is checked again
// before it is relied on.
enum : i32 {
    LANDING_ALERT = 162,
    QORN_LANDING_ALERT = 167,
    DELIVERY_ALERT = 161,
    QORN_DELIVERY_ALERT = 166,
    DELIVERY_HEIGHT = 2500,
    DROP_HEIGHT = 800,
    DELIVERY_FUEL = 100,
    FUEL_PERIOD = 48,
    HOMELESS_WORD = 0,
    HOMELESS_MARK = 100,
};

// The phases run approach, lowering, lifting, leaving; the no-factory phase goes back to approach
// once a factory is found. DELIVERY_SEARCHES is not a phase but the starting value of the
// countdown.
enum : u8 {
    DELIVERY_APPROACH = 0,
    DELIVERY_LOWERING = 1,
    DELIVERY_LIFTING = 2,
    DELIVERY_LEAVING = 3,
    DELIVERY_NO_FACTORY = 4,
    DELIVERY_SEARCHES = 10,
};

// A host that has changed owner counts as lost, just like a dead one, so callers look for another.
static int HasUsableHost(const UnitType* aircraft)
{
    const UnitType* host = aircraft->host;
    return host && host->hitPoints > 0 && !(host->flags & UNIT_DESTROYED) && host->owner == aircraft->owner;
}

// A new base and a free pad on it; 0 when there is none.
static int TakeReturnBase(UnitType* aircraft)
{
    UnitType* base = FindReturnBase(aircraft);
    if (!base)
        return 0;
    u8 slot = FindFreePadSlot(base);
    if (slot == NO_FREE_PAD)
        return 0;
    // Written only when both a base and a pad are known, so a failed search leaves the old host
    // and slot unchanged.
    aircraft->host = base;
    aircraft->padSlot = (i8)slot;
    return 1;
}

// Returning and landing -------------------------------------------------------

static i32 ReturnRate(const UnitType* aircraft, i32 x, i32 y)
{
    // The larger axis distance picks the turning rate, sharper when near so the aircraft can line
    // up with the pad. Offsets of 600 and 1500 give 1500 and so 128. The 64-bit subtraction avoids
    // overflow.
    i64 d = std::max(std::llabs((i64)aircraft->x - x), std::llabs((i64)aircraft->y - y));
    return d <= 1000 ? 256 : d <= 2000 ? 128 : 64;
}

static void ReturnToPad(UnitType* aircraft, u8 code)
{
    // A new base is sought only when the current host is unusable; if that fails too, the aircraft
    // circles.
    if (!HasUsableHost(aircraft) && !TakeReturnBase(aircraft)) {
        SetFlightByte(aircraft, AUTO_HOMELESS);
        SetUnitParam(aircraft, HOMELESS_WORD, HOMELESS_MARK);
        return;
    }
    CloakUp(aircraft);
    // Without this flag the fuel poll takes the aircraft as flying rather than parked for
    // refuelling.
    aircraft->flags &= ~UNIT_ONPAD;
    i32 px, py, pz;
    if (!OwnPadPosition(aircraft, &px, &py, &pz))
        return;
    i32 v = GetAircraftSpeed(aircraft);
    // The reach is one step's travel, so the aircraft snaps onto the pad instead of overshooting
    // it. It stays at least 1 when the speed is 0.
    if (IsWithinOnAxes(aircraft, px, py, std::max(v, 1))) {
        aircraft->x = px, aircraft->y = py;
        // The quiet form of the return leads to the quiet form of the landing, which ends without
        // an alert.
        SetFlightByte(aircraft, code == AUTO_RETURN ? AUTO_LANDING : AUTO_LANDING_QUIET);
        return;
    }
    // Near the base the pad's height above its host is added, so the aircraft comes in over the
    // pad and not at plain flying height.
    i32 extra = IsWithinOnAxes(aircraft, px, py, 7000) ? pz - aircraft->host->z : 0;
    FlyTowards(aircraft, px, py, v, ReturnRate(aircraft, px, py), 0, extra);
}

static void CircleHomeless(UnitType* aircraft)
{
    // Bit 32 is set for half of every 64 frames, so the search runs on frames 32 to 63, rests on
    // 64 to 95, and so on.
    if ((gframecount.load() & 32) && TakeReturnBase(aircraft)) {
        SetFlightByte(aircraft, AUTO_RETURN);
        return;
    }
    CloakUp(aircraft);
    aircraft->heading = WrapAngle(aircraft->heading - 16);
    FlyAhead(aircraft, GetAircraftSpeed(aircraft), 0, 0);
}

static void LandOnPad(UnitType* aircraft, u8 code)
{
    i32 px, py, pz;
    // Losing the host in mid-descent goes back to the return step, which finds another base or
    // starts the circling.
    if (!HasUsableHost(aircraft) || !OwnPadPosition(aircraft, &px, &py, &pz)) {
        SetFlightByte(aircraft, AUTO_RETURN);
        return;
    }
    LowerGear(aircraft);
    EmitEngineTrail(aircraft);
    Decloak(aircraft, CLOAK_STEP_AIR);
    aircraft->flags |= UNIT_ONPAD;
    // The pad's bit is held through the descent and released below at touchdown.
    SetPadBit(aircraft);
    DebugPrintf("AUTOACTION_AIRCRAFTRETURNLANDING %d vs %d / %d\n", aircraft->z,
                GetGroundHeight(&level, aircraft->x, aircraft->y), pz);
    DescendStep(aircraft);
    if (aircraft->z > pz)
        return;
    if (code == AUTO_LANDING)
        AlertLocalPlayer(aircraft, LANDING_ALERT, QORN_LANDING_ALERT);
    // The descent goes in fixed steps and may end below the pad, so the height is set exactly.
    aircraft->z = pz;
    aircraft->waypointIndex = -1;
    SetFlightByte(aircraft, AUTO_NONE);
    // UNIT_ONPAD is still set from above; together with UNIT_LANDED it makes the fuel poll refuel
    // the aircraft.
    aircraft->flags = (aircraft->flags | UNIT_LANDED) & ~UNIT_AUTOCONTROL;
    FreePadBit(aircraft);
}

static void FallStep(UnitType* aircraft)
{
    TurnTowards(&aircraft->pitch, 240, -8);
    aircraft->roll = WrapAngle(aircraft->roll - 16);
    // Speed builds only while the pitch is in the first half turn, by an eighth of it: 240 adds 30
    // a step, and anything under 16 adds 1.
    if (aircraft->pitch >= 0 && aircraft->pitch < HALF_TURN)
        aircraft->speed += std::max(aircraft->pitch / 8, 1);
    i32 dx, dy, dz;
    PolarToVector(aircraft->speed, aircraft->pitch, aircraft->heading, &dx, &dy, &dz);
    aircraft->x += dx, aircraft->y += dy, aircraft->z += dz;
    if (aircraft->z > GetTerrainHeight(&level, aircraft->x, aircraft->y))
        return;
    // Reaching the terrain ends the fall by taking all hit points; the unit is not removed here,
    // so its position can still place the explosion.
    aircraft->hitPoints = 0;
    ExplodeAt(aircraft->x, aircraft->y, nullptr, 100, 1500, 256, 32, -1);
}

void PollAutoAction(UnitType* unit)
{
    // The byte is read once, so an action set by a step first runs on the next call.
    u8 code = FlightByte(unit);
    switch (code) {
    case AUTO_RETURN:
    case AUTO_RETURN_QUIET:
        ReturnToPad(unit, code);
        break;
    case AUTO_HOMELESS:
        CircleHomeless(unit);
        break;
    case AUTO_LANDING:
    case AUTO_LANDING_QUIET:
        LandOnPad(unit, code);
        break;
    case AUTO_FALLING:
        FallStep(unit);
        break;
    case AUTO_DELIVERY:
        GroundArriving(unit);
        break;
    default:
        break;
    }
}

// Fuel ------------------------------------------------------------------------

// The fuel the trip home takes; 0 for an aircraft that cannot fly.
static i32 FuelToGetHome(const UnitType* aircraft)
{
    i32 v = GetAircraftSpeed(aircraft);
    // Also keeps the division below from dividing by zero. The host must not be null; UseFuel
    // checks that before calling.
    if (v <= 0)
        return 0;
    i64 d = (i64)std::sqrt((double)SquaredDistance(aircraft->x, aircraft->y, aircraft->host->x, aircraft->host->y));
    // Counts the fuel polls on the way, scales them by 650/256 and adds a reserve of 4. With d
    // 48000 and v 100 that is 480 frames, 10 polls, 25 after scaling, 29 in all. Trips under 48
    // frames need just the 4.
    return (i32)(d / v / FUEL_PERIOD * 650 / 256 + 4);
}

// Apart from the case at 69, a poll adds 3 and stops at the type's maximum: with a maximum of 100,
// both 97 and 98 go to 100.
static void Refuel(UnitType* aircraft)
{
    i32 most = unitInfo[aircraft->type].maxfuel;
    if (aircraft->fuel == 69)
        aircraft->fuel = 70;
    else if (aircraft->fuel < most - 2)
        aircraft->fuel = (u8)(aircraft->fuel + 3);
    else
        aircraft->fuel = (u8)most;
    // The caller runs only on frames divisible by 48, so this repairs one point at every other
    // poll: on frame 48 and 144, but not on 96.
    if (aircraft->hitPoints < (i32)unitInfo[aircraft->type].maxhealth && CurrentFrame() % 96 != 0)
        aircraft->hitPoints++;
}

static void UseFuel(UnitType* aircraft)
{
    // A transport within 64 of the ground burns nothing, whether or not it is on a pad.
    if (IsTransportAircraft(aircraft->type) && aircraft->z <= GetGroundHeight(&level, aircraft->x, aircraft->y) + 64)
        return;
    // Only AUTO_RETURN flies free of fuel; the quiet return started below keeps burning it.
    int returning = (aircraft->flags & UNIT_AUTOCONTROL) && FlightByte(aircraft) == AUTO_RETURN;
    if (returning)
        return;
    // The poll has already dealt with an empty tank, so this cannot wrap below zero.
    aircraft->fuel--;
    sidebarEvents |= SIDEBAREVENT_CARGOCHANGED;
    // The host test protects the distance calculation, and an aircraft already under automatic
    // action is not sent home again.
    if (!aircraft->host || (aircraft->flags & UNIT_AUTOCONTROL) || GetAircraftSpeed(aircraft) <= 0)
        return;
    if (aircraft->fuel > FuelToGetHome(aircraft))
        return;
    SendAircraftHome(aircraft, AUTO_RETURN_QUIET);
    ShowLocalText(aircraft, TEXSTR_ERROR6);
}

void AircraftFuelPoll(UnitType* aircraft)
{
    if (CurrentFrame() % FUEL_PERIOD != 0)
        return;
    // Gives an empty aircraft on a pad one unit, so that it refuels instead of starting to fall.
    if ((aircraft->flags & UNIT_ONPAD) && aircraft->fuel == 0 && aircraft->host)
        aircraft->fuel = 1;
    if (aircraft->fuel == 0) {
        int falling = (aircraft->flags & UNIT_AUTOCONTROL) && FlightByte(aircraft) == AUTO_FALLING;
        // The fall is started once; later polls find it under way and do not repeat the message.
        if (!falling) {
            ShowLocalText(aircraft, TEXTSTR_ERROR5);
            aircraft->flags |= UNIT_AUTOCONTROL;
            SetFlightByte(aircraft, AUTO_FALLING);
        }
        return;
    }
    // Both flags are needed to refuel. An aircraft still descending has only UNIT_ONPAD and goes
    // on using fuel.
    if ((aircraft->flags & (UNIT_ONPAD | UNIT_LANDED)) != (UNIT_ONPAD | UNIT_LANDED))
        UseFuel(aircraft);
    else
        Refuel(aircraft);
}

// Arrivals --------------------------------------------------------------------

void AirUnitArrival(UnitType* airfield, u8 type)
{
    i32 x, y;
    i32 edge = GetNearestMapEdgePoint(airfield->x, airfield->y, &x, &y);
    // The new unit starts at the type's altitude above the ground there, with a heading of 360 for
    // each step of the edge number.
    UnitType* aircraft = AddNewUnit(type, airfield->owner, x, y,
                                    GetGroundHeight(&level, x, y) + unitInfo[type].altitude, 0, 0, 360 * edge);
    if (!aircraft) {
        DebugPrintf("AirUnitArrival: Could not create new unit\n");
        return;
    }
    if (messageLog)
        DebugPrintf("NetAction@%d: Air unit 0x%x arrived\n", CurrentFrame(), aircraft->guid);
    aircraft->fuel = (u8)(unitInfo[type].maxfuel * 75 / 100);
    aircraft->animFrame = aircraft->animCount = aircraft->animSeq = aircraft->animNext = 0;
    aircraft->flags |= UNIT_AUTOCONTROL;
    u8 slot = FindFreePadSlot(airfield);
    // Without a pad the host stays null, yet the return still starts: its first step then looks
    // for another base or begins circling.
    if (slot == NO_FREE_PAD) {
        DebugPrintf("Aircraft has arrived but has no pad!\n");
        aircraft->host = nullptr;
    } else {
        DebugPrintf("Aircraft arriving at pad #%d\n", (i32)slot);
        aircraft->host = airfield;
        aircraft->padSlot = (i8)slot;
    }
    SetFlightByte(aircraft, AUTO_RETURN);
    SetUnitParam(airfield, FLIGHT_WORD, 0);
    AddNewUnitToAI(aircraft);
}

// Deliveries ------------------------------------------------------------------

static u8 DeliveryPhase(const UnitType* craft)
{
    return GetUnitParamByte(craft, FLIGHT_WORD, DELIVERY_PHASE_BYTE);
}

static void SetDeliveryPhase(UnitType* craft, u8 phase)
{
    SetUnitParamByte(craft, FLIGHT_WORD, DELIVERY_PHASE_BYTE, phase);
}

static u8 DeliveredType(const UnitType* craft)
{
    return GetUnitParamByte(craft, FLIGHT_WORD, ATTACK_POINT_BYTE);
}

// Neither the host nor UNIT_AUTOCONTROL is set here. The approach finds a factory itself if the
// craft has no usable host.
void SetDeliveryOrder(UnitType* craft, u8 type, i32 x, i32 y)
{
    SetFlightByte(craft, AUTO_DELIVERY);
    SetUnitParamByte(craft, FLIGHT_WORD, ATTACK_POINT_BYTE, type);
    SetDeliveryPhase(craft, DELIVERY_APPROACH);
    craft->routeGoalX = x, craft->routeGoalY = y;
}

static int IsDeliveryCraft(const UnitType* unit)
{
    return unit->type == UTYPE_HUMDEL || unit->type == UTYPE_QORNDEL;
}

static int IsDropPointTaken(const UnitType* craft, i32 x, i32 y)
{
    // The unit list is a ring whose root only marks the end. Other craft count by their exact
    // present position, so one still on its way to the point does not.
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        if (unit != craft && IsDeliveryCraft(unit) && unit->x == x && unit->y == y)
            return 1;
    return 0;
}

static int SeekDropPoint(UnitType* craft)
{
    i32 x, y, z;
    if (!FindSpotNearUnit(craft->host, DeliveredType(craft), &x, &y, &z, 0.0f))
        return 0;
    // If another craft occupies the first spot, a second search starts from that spot. The goal
    // changes only on success.
    if (IsDropPointTaken(craft, x, y) && !FindSpotNearPoint(x, y, DeliveredType(craft), &x, &y, &z, 1024.0f))
        return 0;
    craft->routeGoalX = x, craft->routeGoalY = y;
    return 1;
}

static void StartSearching(UnitType* craft)
{
    SetDeliveryPhase(craft, DELIVERY_NO_FACTORY);
    SetUnitParamByte(craft, FLIGHT_WORD, COUNTDOWN_BYTE, DELIVERY_SEARCHES);
}

static void Approach(UnitType* craft)
{
    if (!HasUsableHost(craft)) {
        craft->host = FindGroundFactory(DeliveredType(craft), craft->owner);
        if (!craft->host) {
            StartSearching(craft);
            return;
        }
        // The factory's own position serves as a provisional goal until a drop point is chosen
        // near it.
        craft->routeGoalX = craft->host->x, craft->routeGoalY = craft->host->y;
    }
    UnitType* host = craft->host;
    int aimsAtHost = craft->routeGoalX == host->x && craft->routeGoalY == host->y;
    // The drop point is picked only within 2000 of the factory, and picked again if another craft
    // has since taken it.
    if (IsWithinOnAxes(craft, host->x, host->y, 2000) &&
        (aimsAtHost || IsDropPointTaken(craft, craft->routeGoalX, craft->routeGoalY)))
        SeekDropPoint(craft);
    i32 gx = craft->routeGoalX, gy = craft->routeGoalY, v = (i32)unitInfo[craft->type].maxspeed;
    if (IsWithinOnAxes(craft, gx, gy, std::max(v, 1))) {
        craft->x = gx, craft->y = gy;
        SetDeliveryPhase(craft, DELIVERY_LOWERING);
        // Marks the factory while the craft is over its drop point; Lift clears the mark.
        host->padBits |= 1;
        return;
    }
    FlyTowards(craft, gx, gy, v, IsWithinOnAxes(craft, gx, gy, 1000) ? 512 : 256, DELIVERY_HEIGHT, 0);
}

static int IsDropPointClear(UnitType* craft)
{
    // A temporary unit of the ordered type, placed at ground level, lets the collision test use
    // the vehicle instead of the hovering craft.
    UnitType trial;
    std::memset(&trial, 0, sizeof(trial));
    trial.type = DeliveredType(craft);
    trial.info = &unitInfo[trial.type];
    trial.owner = craft->owner;
    trial.x = craft->x, trial.y = craft->y;
    trial.z = GetGroundHeight(&level, craft->x, craft->y);
    return FindCollidingUnit(&trial, craft, 0) == nullptr;
}

static void DropVehicle(UnitType* craft)
{
    // The phase changes before the vehicle is created, so the craft lifts off and leaves even if
    // creation fails, with no second try.
    SetDeliveryPhase(craft, DELIVERY_LIFTING);
    craft->waypointIndex = -1;
    UnitType* vehicle = AddNewUnit(DeliveredType(craft), craft->host->owner, craft->x, craft->y,
                                   GetGroundHeight(&level, craft->x, craft->y), 0, 0, 0);
    if (!vehicle) {
        DebugPrintf("GroundArriving: Could not allocate unit\n");
        return;
    }
    AlertLocalPlayer(vehicle, DELIVERY_ALERT, QORN_DELIVERY_ALERT);
    AnnounceArrival(vehicle, "Unit ");
}

static void Lower(UnitType* craft)
{
    if (!HasUsableHost(craft)) {
        // With the factory gone the craft gives up by dropping its hit points to zero, as it does
        // when no other drop point exists.
        craft->hitPoints = 0;
        return;
    }
    // Tested on every step down. While blocked, the craft picks a new point and climbs, returning
    // to the approach only at full height; if the spot clears first, it resumes lowering.
    if (!IsDropPointClear(craft)) {
        if (!SeekDropPoint(craft))
            craft->hitPoints = 0;
        else if (ClimbTo(craft, DELIVERY_HEIGHT))
            SetDeliveryPhase(craft, DELIVERY_APPROACH);
        return;
    }
    DebugPrintf("Landing 2\n");
    DescendStep(craft);
    if (craft->z <= GetGroundHeight(&level, craft->x, craft->y) + DROP_HEIGHT)
        DropVehicle(craft);
}

static void Lift(UnitType* craft)
{
    if (!HasUsableHost(craft)) {
        craft->hitPoints = 0;
        return;
    }
    if (!ClimbTo(craft, DELIVERY_HEIGHT))
        return;
    SetDeliveryPhase(craft, DELIVERY_LEAVING);
    craft->host->padBits = 0;
    // The goal is reused for the way out, so the factory position or drop point it held is lost.
    GetOppositeMapEdgePoint(craft->x, craft->y, &craft->routeGoalX, &craft->routeGoalY);
}

static void Leave(UnitType* craft)
{
    i32 gx = craft->routeGoalX, gy = craft->routeGoalY, v = (i32)unitInfo[craft->type].maxspeed;
    if (IsWithinOnAxes(craft, gx, gy, std::max(v, 1))) {
        DestroyUnit(craft);
        return;
    }
    FlyTowards(craft, gx, gy, v, 128, DELIVERY_HEIGHT, 0);
}

static void SearchForFactory(UnitType* craft)
{
    // Searches every 20th frame. The countdown starts at 10, so the tenth failed search reads 1
    // and starts the fall.
    if (CurrentFrame() % 20 == 0) {
        craft->host = FindGroundFactory(DeliveredType(craft), craft->owner);
        if (craft->host) {
            craft->routeGoalX = craft->host->x, craft->routeGoalY = craft->host->y;
            SetDeliveryPhase(craft, DELIVERY_APPROACH);
            return;
        }
        u8 left = GetUnitParamByte(craft, FLIGHT_WORD, COUNTDOWN_BYTE);
        SetUnitParamByte(craft, FLIGHT_WORD, COUNTDOWN_BYTE, (u8)(left > 0 ? left - 1 : 0));
        if (left <= 1) {
            SetFlightByte(craft, AUTO_FALLING);
            return;
        }
    }
    // Between searches the craft keeps turning by the same amount, which holds it in a circle.
    craft->heading = WrapAngle(craft->heading - 12);
    FlyAhead(craft, (i32)unitInfo[craft->type].maxspeed, DELIVERY_HEIGHT, 0);
}

void GroundArriving(UnitType* craft)
{
    // Refilled on every step, so the fuel poll cannot bring the craft down during a delivery.
    craft->fuel = DELIVERY_FUEL;
    switch (DeliveryPhase(craft)) {
    case DELIVERY_APPROACH:
        Approach(craft);
        break;
    case DELIVERY_LOWERING:
        Lower(craft);
        break;
    case DELIVERY_LIFTING:
        Lift(craft);
        break;
    case DELIVERY_LEAVING:
        Leave(craft);
        break;
    default:
        SearchForFactory(craft);
        break;
    }
}
