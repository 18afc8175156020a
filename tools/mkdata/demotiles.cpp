/*
 * Makes the palette and the texels of the demo ground tiles. Both rest on one layout, entry = tile
 * * DEMO_TILE_SHADES + shade, so the palette's order and the texel writer must change together.
 * The pattern is computed from tile and position alone, so each run gives the same picture.
 */
#include "demotiles.h"

const DemoTileType demoTiles[DEMO_TILE_COUNT] = {
    {"grass", 70, 130, 50},   {"rough", 115, 100, 60},   {"rock", 120, 115, 110}, {"sand", 205, 185, 125},
    {"shore", 170, 160, 120}, {"shallow", 60, 130, 160}, {"deep", 25, 60, 120},   {"road", 95, 90, 85},
};

const char* const demoTerrainNames[DEMO_TERRAIN_COUNT] = {"alpine",   "far_east", "desert",
                                                          "lowlands", "pacific",  "urban"};

// Shade 16 gives the colour itself, shade 0 a third of it, and shade 31 39/24 of it, cut off at
// 255: sand's red of 205 would reach 333.
static u8 Shaded(int value, int shade)
{
    int scaled = value * (shade + 8) / (DEMO_TILE_SHADES / 2 + 8);
    return (u8)(scaled > 255 ? 255 : scaled);
}

std::vector<u8> DemoTilePalette()
{
    std::vector<u8> palette;
    for (const DemoTileType& tile : demoTiles) {
        for (int shade = 0; shade < DEMO_TILE_SHADES; shade++) {
            palette.push_back(Shaded(tile.red, shade));
            palette.push_back(Shaded(tile.green, shade));
            palette.push_back(Shaded(tile.blue, shade));
        }
    }
    return palette;
}

// A fixed speckle, the same on every run.
static int Speckle(int x, int y, int tile)
{
    // The mask in the return keeps the result from 0 to 65535, so callers can use % without
    // negative remainders.
    unsigned hash = (unsigned)x * 73856093u ^ (unsigned)y * 19349663u ^ (unsigned)tile * 83492791u;
    hash ^= hash >> 13;
    hash *= 0x5bd1e995u;
    hash ^= hash >> 15;
    return (int)(hash & 0xFFFF);
}

// The shade of one texel, 0 to 31, by the kind of ground.
static int ShadeAt(int tile, int x, int y)
{
    int noise = Speckle(x, y, tile);
    // The cases give 6 to 25. A shade beyond 31 would spill into the next tile's colours.
    switch (tile) {
    case DEMO_TILE_GRASS:
        return 12 + noise % 9;
    case DEMO_TILE_ROUGH:
        return 6 + noise % 20;
    case DEMO_TILE_ROCK:
        return ((x / 8 + y / 6) % 2 ? 10 : 18) + noise % 6;
    case DEMO_TILE_SAND:
        return 14 + noise % 5 + ((x + y) % 8 == 0 ? 3 : 0);
    case DEMO_TILE_SHALLOW:
    case DEMO_TILE_DEEP:
        return 12 + ((x + 2 * y) % 11 < 2 ? 6 : 0) + noise % 3;
    case DEMO_TILE_ROAD:
        return (x < 3 || x >= DEMO_TILE_SIZE - 3) ? 24 : 13 + noise % 4;
    default:
        return 14 + noise % 6;
    }
}

std::vector<u8> DemoTileTexels(int tile)
{
    std::vector<u8> texels;
    for (int y = 0; y < DEMO_TILE_SIZE; y++) {
        for (int x = 0; x < DEMO_TILE_SIZE; x++) {
            // The shore is wet sand above a line of surf.
            int ramp = tile;
            // The top 10 to 12 rows, varying by column for a ragged edge, take both the colours
            // and the pattern of shallow water.
            if (tile == DEMO_TILE_SHORE && y < DEMO_TILE_SIZE / 3 + Speckle(x, 0, tile) % 3)
                ramp = DEMO_TILE_SHALLOW;
            texels.push_back((u8)(ramp * DEMO_TILE_SHADES + ShadeAt(ramp, x, y)));
        }
    }
    return texels;
}
