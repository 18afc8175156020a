// Weapon geometry: quarter-degree angles, and the model offsets of a unit
// turned into world offsets for muzzles and launch points. Pure functions
// of the records given, so the drawing of display copies uses them too.
#pragma once

#include "platform/trig.h"

struct UnitType;
struct WeaponSystemType;

// The integer part of atan2(y, x) in quarter degrees times scale / 4,
// so that a scale of -4 gives the pitch of a climb (negative upward).
i32 AtanQuarterDegrees(double y, double x, i32 scale);
// (90 degrees - atan2(dy, dx)) in quarter degrees: the heading from a
// point toward another dx, dy away, unwrapped.
i32 HeadingTowards(double dx, double dy);

// x = length cos(pitch) sin(heading), y = length cos(pitch) cos(heading),
// z = -length sin(pitch).
void PolarToVector(i32 length, i32 pitch, i32 heading, i32* x, i32* y, i32* z);

// A model offset of the unit turned into a world offset from its origin:
// by the slot's turret heading first when the slot's weapon has a turret
// (slot -1 for none), then by roll, pitch and heading.
void CalcUnitOffsetPoint(const UnitType* unit, i32 dx, i32 dy, i32 dz, i32* x, i32* y, i32* z, i32 slot);

// The carrier that lists the unit among its carried units, with the
// unit's place in it; null when it is gone.
UnitType* FindCarrier(const UnitType* unit, i32* place);

// The world offset of the weapon's muzzle from the unit's origin; without
// a weapon system the values given are the model offset to turn.
void CalcLaunchVector(const UnitType* unit, const WeaponSystemType* system, i32* x, i32* y, i32* z, i32 rocking);

// 1 when the line from the muzzle to the point stays above the terrain;
// out is where the line was stopped (the point itself when clear).
i32 CalcBeamStep(const UnitType* unit, const WeaponSystemType* system, i32 tx, i32 ty, i32 tz, i32* x, i32* y, i32* z);
