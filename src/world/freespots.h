// Free spots for units, and units stuck inside boundaries.
#pragma once

#include "platform/types.h"

// Removes every unit the map placed inside a boundary of its class.
void RemoveTrappedUnits();
// 1 and a free spot for a unit of the type around the point, searched
// from the start distance out; 0 when there is none.
int FindSpotNearPoint(i32 x, i32 y, u8 type, i32* spotX, i32* spotY, i32* spotZ, float start);
