// Box tests on units: rectangles, decks and bridges under a point, random
// points on a building, picking at a point, and the spiral that spreads
// units round one spot.
#pragma once

#include "platform/types.h"

struct UnitType;

// 1 when the unit's turned model box (grown by 350 for a building)
// overlaps the rectangle (x1 <= x2, y1 <= y2).
int UnitBlocksRect(i32 x1, i32 y1, i32 x2, i32 y2, const UnitType* unit);
// The first live unit, other than the excepted one and those carried,
// that blocks the rectangle; null when none.
UnitType* FindUnitBlockingRect(i32 x1, i32 y1, i32 x2, i32 y2, const UnitType* except);
// The same over the display copies, for the window thread.
UnitType* FindDisplayUnitBlockingRect(i32 x1, i32 y1, i32 x2, i32 y2, const UnitType* except);
// The height of the deck top under the point, with its unit's GUID; -1
// when no deck holds the point.
i32 GetDeckHeight(i32 x, i32 y, u32* deckGuid);
// The same over the display copies, for the window thread.
i32 GetDisplayDeckHeight(i32 x, i32 y);
// A random point on the first sub-box of the unit's model; the unit's own
// position when its model has none.
void RandomPointInUnitBox(const UnitType* unit, i32* x, i32* y);
// The two ends of the bridge's first sub-box along its model x axis.
void BridgeEndpoints(const UnitType* bridge, i32* x1, i32* y1, i32* x2, i32* y2);
// The first live unit whose turned box, grown by the margin, holds the
// point; null when none.
UnitType* FindUnitAtPoint(i32 x, i32 y, const UnitType* except, i32 margin);
// The same over the display copies, for the window thread.
UnitType* FindDisplayUnitAtPoint(i32 x, i32 y, const UnitType* except, i32 margin);
// The n-th point on the map of a square spiral round (x, y), step apart;
// the centre for n = 0, a step of 0 or less, or when the spiral runs past
// the whole map.
void GetSpiralPoint(i32 x, i32 y, i32 n, i32* outX, i32* outY, i32 step);
