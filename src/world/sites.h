// Building sites and harbours.
#pragma once

// Moves every harbour the map placed onto its nearest harbour point.
void SnapHarbours();

#include "platform/types.h"

struct HarbourLocationType;
struct UnitType;
// 1 when the building type may stand at the point, tested against the
// display copies, for the builder (or null). Stand-in until building
// sites are built: every site is allowed.
int CanPlaceBuilding(i32 x, i32 y, i32 buildingType, const UnitType* builder);
// The level's harbour point nearest the point, or null. Stand-in until
// harbours are built: the first harbour point of the level.
HarbourLocationType* FindNearestHarbourPoint(i32 x, i32 y);
