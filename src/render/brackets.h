// Selection brackets over the chosen units, with their health bar and
// their fuel or charge bar, drawn into the locked view after rendering;
// and the building placement cursor.
#pragma once

#include "platform/types.h"

struct QmtClipType;
struct UnitType;

// Nothing for a unit not drawn this frame, without hit points or outside
// the clip, nor for an unselected (hovered) one while a hint is shown;
// a hovered unit gets grey brackets.
void DrawSelectionBrackets(u16* bits, i32 pitch, const QmtClipType* clip, UnitType* unit, int hintShown);
// Queues the placement footprint of the building type at a ground point
// for the builder: white where it may stand, red where it may not; a
// harbour snaps to a harbour site near it and the sites are marked.
void DrawBuildCursor(i32 x, i32 y, i32 buildingType, u32 builderGuid);
// Marks every harbour site the local player has seen.
void DrawHarbourMarkers();
