// The tile texture cache of the level view: 16-bit copies of the 32 x 32
// tile textures, shaded from four corner levels, kept while they are drawn.
#pragma once

#include "platform/types.h"

struct TextureType;

enum : int {
    TILE_CACHE_SLOTS = 512,
    TILE_SIDE = 32,
    TILE_TEXELS = TILE_SIDE * TILE_SIDE,
    TILE_FULL_FOG = 31,
};

enum : u32 { TILE_CACHE_EMPTY = 0x7FFFFFFF };

struct TileCacheStatsType {
    i32 hits, requests, hitRatio;
    i32 missFrame, frameMisses, peakMisses;
    i32 meanProbes, slotsUsedLastFrame, slotsUsed;
    i32 probes, lookups, probeFrame;
};

extern i32 tileCacheSlotCount;
extern TextureType* tileCacheTextures;
extern u32* tileCacheKeys;
extern i32* tileCacheLastFrames;
extern u16* tileCacheTexels;
extern i32* tileDitherTable;
extern u16* tileShadeLevels[32];
extern TileCacheStatsType tileCacheStats;

// 0 when out of memory or no tile texture 0 with its shade table is loaded.
int InitTileTextureCache();
// Fills the cache's dither table from the dither switch, then flushes.
void SeedTileTextureCache();
void FlushTileTextureCache();
void FreeTileTextureCache();
// The cached copy of the tile texture shaded s0..s3 at its corners
// (u, v) = (0, 0), (0, 31), (31, 31), (31, 0).
TextureType* GetTileTexture(i32 tile, i32 s0, i32 s1, i32 s2, i32 s3, i32 dither);
// Row 0 runs from a towards b; the left edge from a towards d, the right
// edge from b towards c.
void BuildShadedTile(u16* dst, const u8* src, i32 a, i32 b, i32 c, i32 d, i32 dither);
