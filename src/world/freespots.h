// Free spots for units placed rather than driven, units stuck inside
// boundaries, and the reachable point on a line.
#pragma once

#include "platform/types.h"

struct UnitType;

// 1 when the unit's turned model box overlaps the rectangle (corners in
// either order).
int UnitBoxOverlapsRect(const UnitType* unit, i32 x1, i32 y1, i32 x2, i32 y2);
// 1 when no unit but the excepted one overlaps the square round (x, y).
int IsSpotFree(i32 x, i32 y, i32 halfSize, const UnitType* except);
// 1 when the point is open for the type and no unit overlaps the type's
// square there; 0 for a type without a model.
int IsSpotClearForType(u8 type, i32 x, i32 y);
// 1 and a free spot for a unit of the type beside the unit; 0 when there
// is none or the unit has no model.
int FindSpotNearUnit(const UnitType* unit, u8 type, i32* spotX, i32* spotY, i32* spotZ, float extra);
// 1 and a free spot for a unit of the type around the point, searched
// from the start distance out; 0 when there is none.
int FindSpotNearPoint(i32 x, i32 y, u8 type, i32* spotX, i32* spotY, i32* spotZ, float start);
// 1 and a spot round the unit that a unit of the type can reach, the
// direction of (tx, ty) preferred; start -1 starts clear of the unit's
// box. 0 when there is none, for a step of 0 or less, or without models.
int FindSpotTowards(const UnitType* unit, i32 tx, i32 ty, u8 type, i32* spotX, i32* spotY, float maxDistance, i32 start,
                    i32 step);
// 1 and the point nearest the goal on the line from (x0, y0) to (x1, y1)
// that the start reaches without crossing a boundary of the type's class;
// 0 when there is none or for a step of 0 or less.
int FindClearPointOnLine(i32 x0, i32 y0, i32 x1, i32 y1, i32* outX, i32* outY, i32 stepLength, u8 type);
// Puts a unit stuck in a boundary or building back on open ground; 1 when
// it moved it.
int UnstickUnit(UnitType* unit);
// Removes every unit the map placed inside a boundary of its class.
void RemoveTrappedUnits();
