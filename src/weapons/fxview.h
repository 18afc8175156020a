// What the window thread asks before it draws a missile or an effect: is
// its tile seen by the local player, and how deep does its point lie.
#pragma once

#include "platform/types.h"

struct LevelTileType;

// 1 when the point's tile lies on the map and one of its corners is
// visible to the local player; a tile off the map is never seen.
int IsTileSeen(i32 x, i32 y);
// The depth of the world point in the current view.
i32 ViewPointDepth(i32 x, i32 y, i32 z);
// The tile under the point when it was drawn in this display frame, else null.
const LevelTileType* TileDrawnThisFrame(i32 x, i32 y);
