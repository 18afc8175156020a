// Geometry of one unit: turning, tilting to the ground, floating on the
// waves, rocking, overlaps, the footprint and the hot spot.
//
// Angles are quarter degrees, 0..1439. A point (px, py) of the unit's own
// frame lies in the world at (x + ((c px + s py) >> 12), y + ((c py - s px)
// >> 12)), with c and s the cosine and sine of the heading times 4096.
#pragma once

#include "platform/types.h"

struct UnitType;

// Steps the angle towards the target the short way round: by |d| >> shift
// (at least 1) when shift >= 1, else by |shift|. 1 when it got there.
int TurnTowards(i32* angle, i32 target, i32 shift);
// Pitch and roll from the terrain under the model box's corners; 0 on a deck.
void SetUnitGroundTilt(UnitType* unit);
// The same from the ground with its waves.
void SetUnitWaveTilt(UnitType* unit);
// Sets z to the ground (or deck) under the unit plus half the wave there.
void FloatUnit(UnitType* unit);
// Rocks a ground vehicle from a blow coming from (dx, dy).
void JoltUnit(UnitType* unit, i32 dx, i32 dy, i32 strength);
int UnitsOverlap(const UnitType* a, const UnitType* b);
// Visits the points of the unit's turned footprint, step apart along rows
// step apart, each row's ends and the last row included; a step of 0 or
// less visits nothing.
void CalcUnitFootprint(const UnitType* unit, i32 step, void (*callback)(void* context, i32 x, i32 y), void* context);
// The world position of the type's hot spot.
void GetUnitHotSpot(const UnitType* unit, i32* x, i32* y);
