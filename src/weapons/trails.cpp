// The wakes of ships and the exhaust trails of aircraft: purely visual
// particles the game thread emits on tiles the local player sees, drawn
// from the game thread's own visual generator.
#include "session/gameframe.h"
#include "session/players.h"
#include "platform/random.h"
#include "platform/trig.h"
#include "unitinfo/unittypes.h"
#include "weapons/particles.h"
#include "world/fog.h"
#include "world/level.h"
#include "world/units.h"

#include <cstdlib>

namespace {

enum : i32 { TRAIL_PARTICLES = 4, WAKE_PARTICLES = 2, FLIGHT_STATE_BYTE = 15, BIRDOFPREY_STATE = 4 };

const double DEGREES = TRIG_PI / 180.0;

// The two points where a ship type's wake starts, in the ship's own axes at heading 0. Every y is
// negative, which is astern; a type with no entry leaves no wake.
struct WakePointsType {
    u8 type;
    i16 x1, y1, x2, y2;
};

const WakePointsType wakePoints[] = {
    {13, -200, -618, 200, -618},   {14, -42, -429, 42, -429},   {15, -64, -1068, 64, -1068},
    {16, -94, -1461, 94, -1461},   {17, -116, -972, 101, -972}, {18, -104, -1111, 104, -1111},
    {58, -522, -794, 522, -794},   {59, -274, -649, 270, -649}, {60, -481, -1149, 481, -1149},
    {61, -560, -1556, 550, -1556}, {62, -377, -837, 399, -837}, {63, -182, -1130, 196, -1130},
};

struct EnginePointType {
    i16 x, y, z;
};

// Two engine points in flight, and two while the aircraft is on its pad.
struct EnginePointsType {
    u8 type;
    EnginePointType flying[2], onPad[2];
};

const EnginePointsType enginePoints[] = {
    {UTYPE_GRATAR, {{-178, -354, 78}, {178, -354, 78}}, {{-142, -101, -42}, {130, -101, -42}}},
    {UTYPE_SPYPNL, {{-136, -498, 2}, {126, -498, 2}}, {{-183, -42, -28}, {183, -42, -28}}},
    {UTYPE_STLBMB, {{-100, -356, 30}, {100, -356, 30}}, {{-181, 156, -85}, {181, 156, -85}}},
    {UTYPE_BIOFPR, {{-552, -72, 0}, {560, -72, 0}}, {{-552, -72, 0}, {560, -72, 0}}},
    {UTYPE_PHOENX, {{-10, -335, 60}, {10, -335, 60}}, {{-228, -30, 10}, {228, -30, 10}}},
    {UTYPE_RECFLY, {{-158, -140, 122}, {158, -140, 122}}, {{-158, 0, 40}, {158, 0, 40}}},
};

// A tile off the map is never seen and its fog is not looked up.
int IsSeenByLocalPlayer(const UnitType* unit)
{
    // The signs are tested before the shifts because -1 >> 10 is still -1, which would pass as
    // less than the width. A tile is 1024 units wide, so x = 5000 lies in column 4.
    if (unit->x < 0 || unit->y < 0 || (unit->x >> 10) >= level.width || (unit->y >> 10) >= level.height)
        return 0;
    return TileFogState(unit->x, unit->y, FOG_VISIBLE) != 0;
}

i32 Draw(u32 n)
{
    // What is emitted depends on the local player's view, so a draw from the game generator here
    // would make its sequence differ between machines.
    return (i32)GameVisualRandom(n);
}

void SprayWake(u16 kind, i32 x, i32 y, i32 z, double angle, double speed, double spread)
{
    for (i32 i = 0; i < WAKE_PARTICLES; i++) {
        // The deviation runs from -1000 to 999 times spread, in radians: a spread of 0.001 allows
        // about one radian to either side. The two components draw separately, so the particles
        // differ in speed as well as direction.
        i32 vx = (i32)(TrigCosine(angle + (Draw(2000) - 1000) * spread) * speed);
        i32 vy = (i32)(TrigSine(angle + (Draw(2000) - 1000) * spread) * speed);
        AddParticle(kind, x, y, z, vx, vy, 0, PARTICLE_FULL_LIFE);
    }
}

void Exhaust(i32 state, i32 x, i32 y, i32 z)
{
    for (i32 i = 0; i < TRAIL_PARTICLES; i++) {
        i32 vx, vy, vz;
        // In these flight states the exhaust streams downward; in the others it stays level and
        // only drifts a little sideways.
        if (state == 1 || state == 2 || state == 4 || state == 10) {
            // State 1 gives a fall of 1 to 40, the other three a stronger one of 41 to 90.
            vz = state == 1 ? Draw(40) - 40 : Draw(50) - 90;
            vy = Draw(12) - 6;
            vx = Draw(12) - 6;
        } else {
            vz = 0;
            vy = Draw(16) - 8;
            vx = Draw(16) - 8;
        }
        AddParticle(PARTICLE_TRAIL, x, y, z, vx, vy, vz, PARTICLE_FULL_LIFE);
    }
}

// Null means no trail: the type has no entry, or it is a UTYPE_GRATAR whose animFrame is neither 0
// nor 9.
const EnginePointsType* EnginePointsOf(const UnitType* unit)
{
    for (const EnginePointsType& points : enginePoints)
        if (points.type == unit->type)
            return unit->type != UTYPE_GRATAR || unit->animFrame == 0 || unit->animFrame == 9 ? &points : nullptr;
    return nullptr;
}

// An engine point turned by roll, pitch and heading into the world.
void PlaceEnginePoint(const UnitType* unit, const EnginePointType& point, i32* x, i32* y, i32* z)
{
    // Angles are kept in quarter degrees, so a heading of 360 means 90 degrees. The turns must run
    // in the order roll, pitch, heading, as each works on the result of the one before.
    double r = unit->roll / 4.0 * DEGREES, p = unit->pitch / 4.0 * DEGREES, h = unit->heading / 4.0 * DEGREES;
    double px = point.x * TrigCosine(r) - point.z * TrigSine(r);
    double pz = point.x * TrigSine(r) + point.z * TrigCosine(r);
    double py = point.y * TrigCosine(p) + pz * TrigSine(p);
    // Must follow py, which still needs pz as it was before the pitch.
    pz = pz * TrigCosine(p) - point.y * TrigSine(p);
    *x = unit->x + (i32)(px * TrigCosine(h) + py * TrigSine(h));
    *y = unit->y + (i32)(py * TrigCosine(h) - px * TrigSine(h));
    *z = unit->z + (i32)pz;
}

} // namespace

void EmitShipWake(UnitType* ship)
{
    if (!IsSeenByLocalPlayer(ship))
        return;
    int submarine = ship->type == UTYPE_SUBMAR || ship->type == UTYPE_HUNTER;
    // Another player's hidden submarine leaves no wake that would betray it, while the local
    // player's own keeps its wake.
    if (submarine && ship->owner != localPlayer && IsUnitHidden(ship, 1))
        return;
    for (const WakePointsType& points : wakePoints) {
        if (points.type != ship->type)
            continue;
        double h = ship->heading / 4.0 * DEGREES, c = TrigCosine(h), s = TrigSine(h);
        // The middle term swings from 20 to 0 and back over 40 frames, so the wake pulses: at ship
        // speed 80 the result is 30 in frame 0 and 20 in frame 20.
        double speed = ((ship->speed >> 2) + std::abs(20 - gframecount % 40) + 20) * 0.5;
        // Faster ships throw a narrower wake: 0.0015 at rest, 0.001 at speed 100.
        double spread = 0.0015 - ship->speed * 0.000005;
        // Points to the ship's side where the first point lies: at heading 0 this is -180 degrees,
        // towards negative x.
        double angle = ((-90 - ship->heading / 4) - 90) * DEGREES;
        u16 kind = submarine ? PARTICLE_SUBWAKE : PARTICLE_SHIPWAKE;
        SprayWake(kind, ship->x + (i32)(points.x1 * c + points.y1 * s), ship->y + (i32)(points.y1 * c - points.x1 * s),
                  ship->z, angle, speed, spread);
        // Half a turn from the first spray, so the two spread outward on opposite sides; at
        // heading 0 this one goes towards positive x.
        SprayWake(kind, ship->x + (i32)(points.x2 * c + points.y2 * s), ship->y + (i32)(points.y2 * c - points.x2 * s),
                  ship->z, angle + TRIG_PI, speed, spread);
        return;
    }
}

// One call asks for eight particles, four at each of the two engine points.
void EmitEngineTrail(UnitType* aircraft)
{
    if (!IsSeenByLocalPlayer(aircraft))
        return;
    const EnginePointsType* points = EnginePointsOf(aircraft);
    if (!points)
        return;
    const EnginePointType* set = aircraft->flags & UNIT_ONPAD ? points->onPad : points->flying;
    // UTYPE_BIOFPR does not use its params byte: the fixed state 4 makes its exhaust always stream
    // downward.
    i32 state = aircraft->type == UTYPE_BIOFPR ? (i32)BIRDOFPREY_STATE : aircraft->params[FLIGHT_STATE_BYTE];
    for (i32 i = 0; i < 2; i++) {
        i32 x, y, z;
        PlaceEnginePoint(aircraft, set[i], &x, &y, &z);
        Exhaust(state, x, y, z);
    }
}
