// A bucket grid over the units' places, for the searches of a game tick
// that ask which units stand near a point: what a moving unit runs into,
// what a missile's step passes through. The searches test the units it
// names in list order, so they choose as a walk over the whole list does.
//
// The grid is open only during a game tick; outside it the searches walk
// the whole list. It is made again when the list's membership changes and
// when the searches switch between collisions and missile contact; within
// a run of collision searches each searching unit, which has just stepped,
// is placed again, and so is the one before it, which may have stepped
// back; and each unit is placed again after its poll, which may have moved
// it. Carried units, which their carrier puts down, are always named.
#pragma once

#include "platform/types.h"

#include <vector>

struct UnitType;

enum UnitGridUseType : u8 { GRID_FOR_COLLISIONS = 1, GRID_FOR_MISSILES = 2 };

void OpenUnitGrid();
// After the unit's poll: it is placed again where the poll left it.
void PlaceUnitAgain(const UnitType* unit);
void CloseUnitGrid();
int IsUnitGridOpen();

// The live units in list order, made again when the list's membership
// changes.
const std::vector<UnitType*>& OrderedUnits();

// Brings the grid up to date for a search by the unit (null or a unit in
// no list for a search by none).
void PrepareUnitGrid(UnitGridUseType use, const UnitType* searcher);
// The farthest corner of any gridded unit's model box, grown by the
// building pad, from the unit's centre.
i64 UnitGridReach();
// 1 when a mine is among the gridded units.
int UnitGridHasMines();
// The positions in OrderedUnits, ascending, of every unit that may stand
// within the square of the half-side round the point, and of the always
// named units.
void GatherNearUnits(i32 x, i32 y, i64 halfSide, std::vector<i32>* found);
