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
