// The ground tiles of the demo terrain libraries, shared by the tile
// library writer and the map writer: a map's tile numbers are places in
// this table. Every tile is 32 x 32 texels of 8 bits, and all of them use
// the one palette of tile 0, 32 shades for each tile.
#pragma once

#include "platform/types.h"

#include <vector>

enum : int { DEMO_TILE_SIZE = 32, DEMO_TILE_SHADES = 32 };

enum DemoTileKind : int {
    DEMO_TILE_GRASS,
    DEMO_TILE_ROUGH,
    DEMO_TILE_ROCK,
    DEMO_TILE_SAND,
    DEMO_TILE_SHORE,
    DEMO_TILE_SHALLOW,
    DEMO_TILE_DEEP,
    DEMO_TILE_ROAD,
    DEMO_TILE_COUNT
};

struct DemoTileType {
    const char* name;    // the library's name of the texture, at most 12 characters
    u8 red, green, blue; // the middle shade of its colour ramp
};
extern const DemoTileType demoTiles[DEMO_TILE_COUNT];

enum : int { DEMO_TERRAIN_COUNT = 6 };
// The terrain names that fill "data\%s.tex", in terrain-type order.
extern const char* const demoTerrainNames[DEMO_TERRAIN_COUNT];

// The 256 red, green, blue entries every tile uses.
std::vector<u8> DemoTilePalette();
// The palette indices of one tile, top row first.
std::vector<u8> DemoTileTexels(int tile);
