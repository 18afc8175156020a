// The level's tile textures: the terrain's texture library, the textures
// the map lists found in it by name, and their shade table.
#pragma once

#include "platform/types.h"

struct TileTextureNameType;

// Loads the library of the terrain type and fills tileTextures, slot by
// slot, from the names; a missing or unfit texture takes the first one's
// place. The number of textures in the library; 0 (logged) when the
// library or its first texture cannot be used.
i32 LoadTileTextures(i32 terrainType, const TileTextureNameType* names, u32 count);
// Frees the library and the shade table, and empties tileTextures.
void FreeTileTextures();
