/*
 * Keeps shaded 16-bit copies of tile textures in a fixed hash table, so a tile drawn again with
 * the same corner shades need not be rebuilt. A request packs tile and shades into a key, probes
 * for its slot, and on a miss shades the tile into that slot's texels. Parallel arrays indexed by
 * slot hold the keys, last-use frames, texture records and texels. Initialisation must succeed
 * before the first request, and tile texture 0 must be loaded before that, because its shade table
 * serves all tiles.
 */
#include "render/texcache.h"

#include "session/globals.h"
#include "session/mode.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/random.h"
#include "render/raster/pelvane.h"
#include "session/consoletext.h"
#include "world/level.h"

// The factor 2 is the bytes per texel: 512 slots of 1024 texels make 1024 kilobytes. The report
// interval must stay 1024, because CountRequest divides by it with a shift of 10.
enum : i32 { TILE_CACHE_KBYTES = TILE_CACHE_SLOTS * TILE_TEXELS * 2 / 1024, REQUESTS_PER_REPORT = 1024 };

i32 tileCacheSlotCount;
TextureType* tileCacheTextures;
u32* tileCacheKeys;
i32* tileCacheLastFrames;
u16* tileCacheTexels;
i32* tileDitherTable;
u16* tileShadeLevels[SHADE_LEVELS];
TileCacheStatsType tileCacheStats;

static void* AllocCacheBlock(u32 size, const char* tag, const char* failure)
{
    void* block = AllocMem(size, tag, __FILE__, __LINE__);
    if (!block)
        DebugPrintf(failure, TILE_CACHE_KBYTES);
    return block;
}

// Stops at the first failure and leaves the blocks already obtained in their globals, where
// FreeTileTextureCache can release them.
static int AllocCacheBlocks()
{
    tileDitherTable = (i32*)AllocCacheBlock(TILE_TEXELS * sizeof(i32), "Tile texture cache RND table",
                                            "InitTileTextureCache: Out of memory for RND\n");
    if (!tileDitherTable)
        return 0;
    tileCacheTexels = (u16*)AllocCacheBlock(TILE_CACHE_SLOTS * TILE_TEXELS * sizeof(u16), "Tile texture cache data",
                                            "InitTileTextureCache: Out of memory for cache (%dK)\n");
    if (!tileCacheTexels)
        return 0;
    tileCacheTextures = (TextureType*)AllocCacheBlock(TILE_CACHE_SLOTS * sizeof(TextureType),
                                                      "Tile texture cache index",
                                                      "InitTileTextureCache: Out of memory for cache index\n");
    if (!tileCacheTextures)
        return 0;
    tileCacheKeys = (u32*)AllocCacheBlock(TILE_CACHE_SLOTS * sizeof(u32), "Tile texture cache magics",
                                          "InitTileTextureCache: Out of memory for cache magics\n");
    if (!tileCacheKeys)
        return 0;
    tileCacheLastFrames = (i32*)AllocCacheBlock(TILE_CACHE_SLOTS * sizeof(i32), "Tile texture cache lastframes",
                                                "InitTileTextureCache: Out of memory for cache lastframes\n");
    return tileCacheLastFrames != nullptr;
}

int InitTileTextureCache()
{
    // The old pointers are dropped, not freed, so a cache already in place must go through
    // FreeTileTextureCache first.
    tileCacheTextures = nullptr;
    tileCacheTexels = nullptr;
    tileCacheKeys = nullptr;
    tileCacheLastFrames = nullptr;
    tileCacheSlotCount = TILE_CACHE_SLOTS;
    DebugPrintf("InitTileTextureCache: %dK cache for %d elements\n", TILE_CACHE_KBYTES, TILE_CACHE_SLOTS);
    if (!AllocCacheBlocks())
        return 0;
    if (!tileTextures[0] || !tileTextures[0]->shadeTable) {
        DebugPrintf("InitTileTextureCache: No shade table of tile texture 0\n");
        return 0;
    }
    // Each level spans 256 colours, so level 3 starts at entry 768 of the table.
    for (int level = 0; level < SHADE_LEVELS; level++)
        tileShadeLevels[level] = tileTextures[0]->shadeTable + level * 256;
    // Each texture record is tied here to its own stretch of texels, slot 2 to texel 2048 onwards;
    // later misses rewrite the texels and leave the record alone.
    for (int slot = 0; slot < TILE_CACHE_SLOTS; slot++)
        tileCacheTextures[slot] = {1, (u8)getTextureSizeCode(TILE_SIDE, 1),        TILE_SIDE,
                                   0, (u8*)(tileCacheTexels + slot * TILE_TEXELS), nullptr};
    SeedTileTextureCache();
    tileCacheStats = {};
    // Frame -1 means no frame has been counted yet, which keeps NoteFrame from working out a mean
    // for it.
    tileCacheStats.missFrame = -1;
    tileCacheStats.probeFrame = -1;
    return 1;
}

void SeedTileTextureCache()
{
    if (!tileDitherTable)
        return;
    // BuildShadedTile raises a texel's shade when its entry is below the shade's fraction, 0 to
    // 255. An entry of 255 therefore never raises it, and a negative one does so at any fraction.
    // The flush afterwards is needed because cached tiles were built with the old table.
    for (int i = 0; i < TILE_TEXELS; i++)
        tileDitherTable[i] = dither ? (i32)VisualRandom(384) - 64 : 255;
    FlushTileTextureCache();
}

void FlushTileTextureCache()
{
    if (!tileCacheKeys || !tileCacheLastFrames)
        return;
    for (int slot = 0; slot < TILE_CACHE_SLOTS; slot++) {
        tileCacheKeys[slot] = TILE_CACHE_EMPTY;
        tileCacheLastFrames[slot] = -1;
    }
}

void FreeTileTextureCache()
{
    FreeMem(tileCacheTextures);
    tileCacheTextures = nullptr;
    FreeMem(tileCacheTexels);
    tileCacheTexels = nullptr;
    FreeMem(tileCacheKeys);
    tileCacheKeys = nullptr;
    FreeMem(tileCacheLastFrames);
    tileCacheLastFrames = nullptr;
    FreeMem(tileDitherTable);
    tileDitherTable = nullptr;
}
static i32 ClampShade(i32 shade)
{
    return shade < 0 ? 0 : shade > TILE_FULL_FOG ? TILE_FULL_FOG : shade;
}

// A new display frame starts the per-frame counts afresh.
static void NoteFrame()
{
    TileCacheStatsType& stats = tileCacheStats;
    if (framecount != stats.missFrame) {
        // The peak takes in a frame's misses when the next frame makes its first request, so the
        // running frame is not yet in it.
        if (stats.frameMisses > stats.peakMisses)
            stats.peakMisses = stats.frameMisses;
        stats.missFrame = framecount;
        stats.frameMisses = 0;
    }
    if (framecount != stats.probeFrame) {
        if (stats.probeFrame != -1 && stats.lookups > 0)
            stats.meanProbes = stats.probes / stats.lookups;
        stats.slotsUsedLastFrame = stats.slotsUsed;
        stats.probeFrame = framecount;
        stats.probes = stats.lookups = stats.slotsUsed = 0;
    }
}

// A slot may be taken when it is empty or went unused this frame and the last.
static int IsSlotFree(i32 slot)
{
    // At frame 10 a slot last used in frame 9 or 10 is kept, and one last used in frame 8 may be
    // taken.
    return tileCacheKeys[slot] == TILE_CACHE_EMPTY || tileCacheLastFrames[slot] < framecount - 1;
}

// The slot holding the key, or the first free one after its hash; with
// none free, the hash's own slot, reported by *full.
static i32 ProbeSlot(u32 key, u32 hash, int* full)
{
    // Masking works as a modulo because the slot count is a power of two; the same mask wraps slot
    // 511 round to 0.
    i32 slot = (i32)(hash & (TILE_CACHE_SLOTS - 1));
    i32 n = 0;
    while (n < TILE_CACHE_SLOTS) {
        tileCacheStats.probes++;
        // The search ends at the first free slot even if the key sits further on; the tile is then
        // simply built again in the nearer slot.
        if (tileCacheKeys[slot] == key || IsSlotFree(slot))
            break;
        slot = (slot + 1) & (TILE_CACHE_SLOTS - 1);
        n++;
    }
    tileCacheStats.lookups++;
    *full = n == TILE_CACHE_SLOTS;
    return slot;
}

static void CountRequest()
{
    if (++tileCacheStats.requests >= REQUESTS_PER_REPORT) {
        tileCacheStats.requests = 0;
        // The hits of 1024 requests become a percentage: 768 hits give 76800 >> 10 = 75.
        tileCacheStats.hitRatio = tileCacheStats.hits * 100 >> 10;
        tileCacheStats.hits = 0;
    }
}

// The returned record belongs to the cache. Its texels stay valid until the slot is taken for
// another key, so callers should ask again each frame instead of keeping the pointer.
TextureType* GetTileTexture(i32 tile, i32 s0, i32 s1, i32 s2, i32 s3, i32 ditherOn)
{
    NoteFrame();
    s0 = ClampShade(s0), s1 = ClampShade(s1), s2 = ClampShade(s2), s3 = ClampShade(s3);
    // Clamped shades fit in 5 bits each, so the fields cannot overlap: tile 3 with shades 1, 2, 0,
    // 0 gives 3145728 + 64 + 1 = 3145793. Its hash is 3 ^ 1 ^ 8 = 10, so probing starts at slot
    // 10.
    u32 key = (u32)s0 | (u32)s1 << 5 | (u32)s2 << 10 | (u32)s3 << 15 | (u32)tile << 20;
    u32 hash = (u32)tile ^ (u32)s0 ^ (u32)s1 << 2 ^ (u32)s2 << 4 ^ (u32)s3 << 6;
    int full = 0;
    i32 slot = ProbeSlot(key, hash, &full);
    if (tileCacheKeys[slot] == key) {
        tileCacheStats.hits++;
        // Repeated hits in one frame count the slot as used once.
        if (tileCacheLastFrames[slot] != framecount) {
            tileCacheStats.slotsUsed++;
            tileCacheLastFrames[slot] = framecount;
        }
    } else {
        if (full && !consoleOpen)
            DebugPrintf("Texture cache overflow\n");
        tileCacheKeys[slot] = key;
        tileCacheLastFrames[slot] = framecount;
        tileCacheStats.slotsUsed++;
        // The corners are reordered here: s0 to s3 becomes the top edge and s0 to s1 the left
        // edge.
        BuildShadedTile(tileCacheTexels + slot * TILE_TEXELS, tileTextures[tile]->texels, s0, s3, s2, s1, ditherOn);
        tileCacheStats.frameMisses++;
    }
    CountRequest();
    return &tileCacheTextures[slot];
}

// Converts to 16.16 fixed point and adds a half, so that the later shift by 16 rounds to the
// nearest level.
static i32 Fixed(i32 shade)
{
    return shade * 65536 + 32768;
}

// Steps both side edges down the rows and interpolates between them along each row. With a = 0 and
// b = 16, row 0 starts at 0.5 and gains 0.5 per texel, so its shades run 0, 1, 1, 2 and reach 16
// at column 31.
void BuildShadedTile(u16* dst, const u8* src, i32 a, i32 b, i32 c, i32 d, i32 ditherOn)
{
    i32 left = Fixed(a), leftStep = (Fixed(d) - left) >> 5;
    i32 right = Fixed(b), rightStep = (Fixed(c) - right) >> 5;
    for (int row = 0; row < TILE_SIDE; row++) {
        i32 x = left, xStep = (right - left) >> 5;
        for (int column = 0; column < TILE_SIDE; column++) {
            i32 shade = x >> 16;
            int at = row * TILE_SIDE + column;
            // With a fraction of 128, a table entry of 100 raises the shade and one of 200 does
            // not. The full fog test keeps the raised shade within the table of levels.
            if (ditherOn && shade < TILE_FULL_FOG && tileDitherTable[at] < ((x >> 8) & 255))
                shade++;
            dst[at] = tileShadeLevels[shade][src[at]];
            x += xStep;
        }
        left += leftStep;
        right += rightStep;
    }
}
