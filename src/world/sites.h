// Building sites and harbours.
#pragma once

#include "platform/types.h"

struct HarbourLocationType;
struct UnitType;

// Moves every harbour the map placed onto its nearest harbour point.
void SnapHarbours();
// 1 when the building type may stand at the point, tested against the
// display copies, for the builder (or null).
int CanPlaceBuilding(i32 x, i32 y, i32 buildingType, const UnitType* builder);
// The level's harbour point nearest the point, or null when it has none.
HarbourLocationType* FindNearestHarbourPoint(i32 x, i32 y);
