// Effect colours and baked lighting of the level's vertices around a world
// point: the square of tiles the radius spans, clipped to the map.
#pragma once

#include "platform/types.h"

// Sets the effect colour of each vertex within the radius, fading outwards.
void LightLandscapeArea(i32 x, i32 y, i32 radius, i32 r, i32 g, i32 b);
void ClearLandscapeColour(i32 x, i32 y, i32 radius);
// Takes up to the amount from each vertex's lighting, never below 0.
void DarkenLandscapeArea(i32 x, i32 y, i32 radius, i32 amount);
