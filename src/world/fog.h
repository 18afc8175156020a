// Fog of war: which vertices the local player sees, and the fog shade of
// every vertex that the tile pass draws with.
#pragma once

#include "platform/types.h"

// The fog state of a vertex.
enum : u8 { FOG_UNEXPLORED = 0, FOG_EXPLORED = 4, FOG_VISIBLE = 8 };

// Once per drawn frame, before UpdateFogShade.
void UpdateVisibility();
// Refreshes fogShade from the visibility.
void UpdateFogShade();

struct UnitType;
// 1 when the local player cannot see the unit; mode 1 asks for the
// drawing, mode 0 for its underwater part. Stand-in until the fog of war
// is built: no unit is hidden.
int IsUnitHidden(const UnitType* unit, int mode);
