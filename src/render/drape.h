// Polygons draped over the ground: unit shadows, the placement footprint
// and the harbour markers, cut along the tile grid and queued just above
// the tiles drawn this frame.
#pragma once

#include "platform/types.h"

struct TextureType;
struct UnitType;

enum : int { DRAPE_INPUT_POINTS = 4, DRAPE_PIECE_POINTS = 8 };
// The height that makes a shadow follow the terrain.
enum : i32 { DRAPE_FOLLOW_TERRAIN = -1 };

// Black pieces on the terrain (height DRAPE_FOLLOW_TERRAIN) or at a fixed
// height; 3 or 4 points.
void DrawShadowPolygons(const i32* xs, const i32* ys, i32 n, i32 key, i32 heightOffset, i32 height);
// Pieces on the surface (decks and bridges included) with float texture
// coordinates; without a texture they are red.
void DrawTerrainOverlay(const i32* xs, const i32* ys, const float* us, const float* vs, i32 n, i32 key,
                        i32 heightOffset, TextureType* texture);
// The unit type's shadow model, shrunk by the unit's tilt, on the ground
// or on the deck the unit stands on.
void DrawUnitShadow(const UnitType* unit, i32 key, i32 heightOffset);
