// Selection brackets over the chosen units and the building placement cursor.
#pragma once

#include "platform/types.h"

struct QmtClipType;
struct UnitType;

// The unit's brackets and bars into the locked view surface (pitch in bytes).
void DrawSelectionBrackets(u16* bits, i32 pitch, const QmtClipType* clip, UnitType* unit);
// Queues the placement footprint of the building type at a ground point.
void DrawBuildCursor(i32 x, i32 y, i32 buildingType);
