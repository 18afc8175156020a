// What the aircraft modules share: the flight byte of the action words,
// the types' kinds, the pads' bits and the steps of flying.
#pragma once

#include "world/unitparams.h"
#include "world/units.h"

enum : u8 {
    AIRCRAFT_SUBHUNTER = 19,
    AIRCRAFT_CHOPPER = 20,
    AIRCRAFT_TRANSPORT = 21,
    AIRCRAFT_FIGHTER = 22,
    AIRCRAFT_SPYPLANE = 23,
    AIRCRAFT_BOMBER = 24,
    AIRCRAFT_QORN_SUBHUNTER = 64,
    AIRCRAFT_QORN_CHOPPER = 65,
    AIRCRAFT_QORN_TRANSPORT = 66,
    AIRCRAFT_QORN_FIGHTER = 67,
    AIRCRAFT_QORN_SPYPLANE = 68,
    AIRCRAFT_QORN_BOMBER = 69,
};

// The automatic actions (with UNIT_AUTOCONTROL) and the flight phases
// (without it) share the flight byte.
enum : u8 {
    AUTO_NONE = 0,
    AUTO_RETURN = 1,
    AUTO_HOMELESS = 2,
    AUTO_LANDING = 4,
    AUTO_FALLING = 6,
    AUTO_DELIVERY = 8,
    AUTO_RETURN_QUIET = 9,
    AUTO_LANDING_QUIET = 10,
};

enum : u8 {
    PHASE_CRUISE = 0,
    PHASE_TAKEOFF = 1,
    PHASE_LANDING = 2,
    PHASE_RESTART = 3,
    PHASE_TURN = 4,
    PHASE_ORBIT = 5,
    PHASE_FIGHTER_RUN = 6,
    PHASE_BOMBER_RUN = 7,
    PHASE_QORN_FIGHTER_RUN = 8,
    PHASE_LOITER = 9,
};

enum : i32 {
    FLIGHT_WORD = 3,
    FLIGHT_BYTE = 3,
    ATTACK_POINT_BYTE = 2, // a delivery's ordered type
    DELIVERY_PHASE_BYTE = 1,
    COUNTDOWN_BYTE = 0, // the orbit slot of an orbiting aircraft
    RUN_STATE_WORD = 2,
    RUN_STATE_BYTE = 3,
    CLIMB_STEP = 32,
    GEAR_DOWN = 7,
    CLOAK_STEP_AIR = 4,
    CLOAK_FULL_AIR = 100,
    CLOAK_SOUND = 272,
};

inline u8 FlightByte(const UnitType* unit)
{
    return GetUnitParamByte(unit, FLIGHT_WORD, FLIGHT_BYTE);
}

inline void SetFlightByte(UnitType* unit, u8 value)
{
    SetUnitParamByte(unit, FLIGHT_WORD, FLIGHT_BYTE, value);
}

int IsJet(u8 type);
int IsTransportAircraft(u8 type);
int IsSpyPlane(u8 type);
int IsHelicopter(u8 type);
// 1 when the unit lies within reach of (x, y) on both axes.
int IsWithinOnAxes(const UnitType* unit, i32 x, i32 y, i32 reach);
// The live unit the aircraft's target GUID names, or null.
UnitType* LiveTarget(const UnitType* unit);

void SetPadBit(UnitType* aircraft);
void FreePadBit(UnitType* aircraft);
// The world position of the aircraft's own pad; 0 without a host or slot.
int OwnPadPosition(const UnitType* aircraft, i32* x, i32* y, i32* z);

// One step toward (x, y) at speed v, turning at rateScale, the height
// easing toward the ground plus the altitude (the type's when 0) plus the
// extra height.
void FlyTowards(UnitType* unit, i32 x, i32 y, i32 v, i32 rateScale, i32 altitude, i32 extra);
// One step along the heading, the height as above.
void FlyAhead(UnitType* unit, i32 v, i32 altitude, i32 extra);
// The landing's descent: down 32, heading to 0, pitch and roll level.
void DescendStep(UnitType* unit);
// Climbs 32 up to the height over the ground; 1 when it is there.
int ClimbTo(UnitType* unit, i32 heightOverGround);
// Gear down (types 20 and 21).
void LowerGear(UnitType* unit);
void RaiseGear(UnitType* unit);
void CloakUp(UnitType* unit);
void Decloak(UnitType* unit, i32 step);
// The aircraft goes home under automatic action with the code given.
void SendAircraftHome(UnitType* aircraft, u8 code);
