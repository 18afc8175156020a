/*
 * Exercises the cache that keeps ground tiles already shaded from four corner levels. A lookup
 * hashes the tile and its shades to a slot, probes onwards past slots in recent use, and builds
 * the tile if it meets no copy. framecount is the cache's clock, so the tests move it by hand to
 * age the slots, and the per-frame statistics roll over at the first lookup of a new frame. Other
 * tests cover the shading, the dither table, the log lines and a failed set-up.
 */
#include "render/lsfixture.h"

#include "platform/random.h"
#include "ui/console.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct TileCacheTest : LandscapeTest {
    // The cache hands out pointers into one array of records, so the difference is the slot
    // number.
    static i32 SlotOf(const TextureType* texture) { return (i32)(texture - tileCacheTextures); }
    // The texel of the source tile at a shade level, as the cache resolves it.
    u16 Shaded(int tile, int level, int at) const { return tiles[tile].shadeTable[level * 256 + texels[tile][at]]; }
    // Counts over the log so far, so a line logged earlier in a test is still part of later
    // counts.
    size_t Count(const std::string& line) const
    {
        std::string all = Logged();
        size_t n = 0;
        for (size_t at = all.find(line); at != std::string::npos; at = all.find(line, at + 1))
            n++;
        return n;
    }
};

TEST_F(TileCacheTest, ASetUpCacheIsEmptyAndPointsItsRecordsAtItsTexels)
{
    EXPECT_EQ(tileCacheSlotCount, 512);
    for (i32 slot = 0; slot < TILE_CACHE_SLOTS; slot++) {
        ASSERT_EQ(tileCacheKeys[slot], TILE_CACHE_EMPTY);
        ASSERT_EQ(tileCacheLastFrames[slot], -1);
        // 512 slots of 32 * 32 two-byte texels make up the 1024K that is logged.
        ASSERT_EQ(tileCacheTextures[slot].texels, (u8*)(tileCacheTexels + slot * TILE_TEXELS));
        ASSERT_EQ(tileCacheTextures[slot].sizeCode, 6);
        ASSERT_EQ(tileCacheTextures[slot].height, 32);
        ASSERT_EQ(tileCacheTextures[slot].shadeTable, nullptr);
    }
    EXPECT_EQ(tileShadeLevels[31], tiles[0].shadeTable + 31 * 256);
    EXPECT_EQ(Count("InitTileTextureCache: 1024K cache for 512 elements\n"), 1u);
}

TEST_F(TileCacheTest, ALookupIsBuiltOnceAndReusedWhileItIsDrawn)
{
    TextureType* first = GetTileTexture(1, 3, 4, 5, 6, 0);
    EXPECT_EQ(GetTileTexture(1, 3, 4, 5, 6, 0), first);
    EXPECT_EQ(tileCacheStats.frameMisses, 1);
    EXPECT_EQ(tileCacheStats.hits, 1);
    EXPECT_NE(GetTileTexture(0, 3, 4, 5, 6, 0), first) << "another tile";
    EXPECT_NE(GetTileTexture(1, 4, 3, 5, 6, 0), first) << "other shades";
    framecount++;
    EXPECT_EQ(GetTileTexture(1, 3, 4, 5, 6, 0), first);
    // The new frame starts from 0; the 3 misses and 3 slots of the last one now stand in
    // peakMisses and slotsUsedLastFrame. Its four lookups took 3 slots because two of them shared
    // one.
    EXPECT_EQ(tileCacheStats.frameMisses, 0);
    EXPECT_EQ(tileCacheStats.peakMisses, 3);
    EXPECT_EQ(tileCacheStats.slotsUsedLastFrame, 3);
    EXPECT_EQ(tileCacheStats.slotsUsed, 1);
    FlushTileTextureCache();
    GetTileTexture(1, 3, 4, 5, 6, 0);
    EXPECT_EQ(tileCacheStats.frameMisses, 1) << "a flush empties the cache";
}

TEST_F(TileCacheTest, ASlotIsKeptForTwoFramesThenTakenByTheNextProbeThatReachesIt)
{
    // Tile 0 shaded (1, 0, 0, 0) and tile 1 shaded (0, 0, 0, 0) both hash to slot 1.
    TextureType* a = GetTileTexture(0, 1, 0, 0, 0, 0);
    ASSERT_EQ(SlotOf(a), 1);
    framecount++;
    TextureType* b = GetTileTexture(1, 0, 0, 0, 0, 0);
    EXPECT_EQ(SlotOf(b), 2) << "slot 1 was used last frame";
    // This lookup also renews slot 1, so the slot has to age again from this frame.
    EXPECT_EQ(GetTileTexture(0, 1, 0, 0, 0, 0), a) << "used last frame, still cached";
    framecount += 2;
    // Neither was used in the last frame: b's probe stops at slot 1 at once.
    EXPECT_EQ(SlotOf(GetTileTexture(1, 0, 0, 0, 0, 0)), 1);
    // Slot 2 still held b's tile, but the probe ended before reaching it, so the tile is built
    // again.
    EXPECT_EQ(tileCacheStats.frameMisses, 1);
    EXPECT_NE(tileCacheKeys[1], 1u) << "a's copy is gone";
}

TEST_F(TileCacheTest, AnEmptySlotIsFreeInTheFirstDisplayFrames)
{
    for (i32 frame : {0, 1}) {
        FlushTileTextureCache();
        // An empty slot has -1 as its last frame, which in frame 0 is the frame before. By age
        // alone the whole cache would look in use and the first lookup would overflow.
        framecount = frame;
        TextureType* texture = GetTileTexture(0, 5, 6, 7, 8, 0);
        // 5 ^ 24 ^ 112 ^ 512 = 621, whose low nine bits give slot 109. The tile is 0 and adds
        // nothing.
        EXPECT_EQ(SlotOf(texture), (5 ^ 6 << 2 ^ 7 << 4 ^ 8 << 6) & 511) << frame;
        EXPECT_EQ(GetTileTexture(0, 5, 6, 7, 8, 0), texture) << frame;
    }
    EXPECT_EQ(Count("Texture cache overflow\n"), 0u);
}

TEST_F(TileCacheTest, AFullCacheLogsItsOverflowAndEvictsTheFirstSlotProbed)
{
    // 32 first shades times 16 second ones give 512 different keys. Some hash to the same slot,
    // and probing spreads them until each slot is taken.
    for (i32 i = 0; i < TILE_CACHE_SLOTS; i++)
        GetTileTexture(0, i & 31, (i >> 5) & 15, 0, 0, 0);
    EXPECT_EQ(Count("Texture cache overflow\n"), 0u);
    EXPECT_EQ(tileCacheStats.frameMisses, 512);
    TextureType* evicted = GetTileTexture(1, 2, 0, 0, 0, 0);
    EXPECT_EQ(SlotOf(evicted), (1 ^ 2) & 511);
    EXPECT_EQ(Count("Texture cache overflow\n"), 1u);
    // Texels are stored low byte first; the first one lies at the corner that was given level 2.
    EXPECT_EQ(evicted->texels[0] | evicted->texels[1] << 8, Shaded(1, 2, 0));
    consoleOpen = 1;
    GetTileTexture(1, 3, 0, 0, 0, 0);
    consoleOpen = 0;
    EXPECT_EQ(Count("Texture cache overflow\n"), 1u) << "the console silences it";
    // In the next frame every slot is still taken from this one.
    framecount++;
    GetTileTexture(1, 4, 0, 0, 0, 0);
    EXPECT_EQ(Count("Texture cache overflow\n"), 2u);
}

TEST_F(TileCacheTest, ShadesOutsideTheLevelsAreHeldToThem)
{
    TextureType* clamped = GetTileTexture(1, -5, 40, 31, 0, 0);
    // Shades are clamped before the key is made, so this finds the copy built for -5 and 40 and
    // counts as a hit.
    EXPECT_EQ(GetTileTexture(1, 0, 31, 31, 0, 0), clamped);
    EXPECT_EQ(tileCacheStats.frameMisses, 1);
    const u16* texels = (const u16*)clamped->texels;
    EXPECT_EQ(texels[0], Shaded(1, 0, 0)) << "corner (0, 0) at level 0";
}

TEST_F(TileCacheTest, EqualCornersBumpATexelByItsDitherEntryAgainstOneHalf)
{
    dither = 1;
    SeedTileTextureCache();
    int bumped = 0;
    std::vector<u16> tile(TILE_TEXELS);
    for (i32 level : {0, 10, 30, 31}) {
        BuildShadedTile(tile.data(), texels[0].data(), level, level, level, level, 1);
        for (int i = 0; i < TILE_TEXELS; i++) {
            // With equal corners the dither entry alone decides: below 128 the texel goes one
            // level up. Level 31 has none above it and stays.
            int up = level < 31 && tileDitherTable[i] < 128;
            bumped += up;
            ASSERT_EQ(tile[i], Shaded(0, level + up, i)) << level << " at " << i;
        }
        BuildShadedTile(tile.data(), texels[0].data(), level, level, level, level, 0);
        for (int i = 0; i < TILE_TEXELS; i++)
            ASSERT_EQ(tile[i], Shaded(0, level, i)) << "undithered " << level << " at " << i;
    }
    EXPECT_GT(bumped, 0);
    // Three of the four levels can be bumped, so this bound shows that some of their texels were
    // not.
    EXPECT_LT(bumped, 3 * TILE_TEXELS);
}

TEST_F(TileCacheTest, TheDitherTableComesFromTheDisplaysGeneratorAndTheSwitch)
{
    u32 gameSeed = randomSeed;
    dither = 1;
    SeedTileTextureCache();
    EXPECT_EQ(randomSeed, gameSeed) << "display work never moves the simulation";
    bool varied = false;
    for (int i = 0; i < TILE_TEXELS; i++) {
        ASSERT_GE(tileDitherTable[i], -64);
        ASSERT_LE(tileDitherTable[i], 320);
        varied |= tileDitherTable[i] != tileDitherTable[0];
    }
    EXPECT_TRUE(varied);
    // With the switch off the entries are a constant 255, above one half, so equal corners get no
    // bump.
    dither = 0;
    SeedTileTextureCache();
    for (int i = 0; i < TILE_TEXELS; i++)
        ASSERT_EQ(tileDitherTable[i], 255);
}

TEST_F(TileCacheTest, OpposedCornerShadesMakeAGradientAlongU)
{
    const u16* texels0 = (const u16*)GetTileTexture(0, 0, 0, 31, 31, 0)->texels;
    for (int row = 0; row < TILE_SIDE; row++)
        for (int column = 0; column < TILE_SIDE; column++) {
            // 63488 is 31 * 65536 / 32, the step for one texel, and 32768 rounds to the nearest
            // level: column 16 gets level 16 and column 31 gets 30. Level 31 would come one texel
            // past the tile.
            int level = (32768 + column * 63488) >> 16;
            int at = row * TILE_SIDE + column;
            ASSERT_EQ(texels0[at], Shaded(0, level, at)) << row << "," << column;
        }
}

TEST_F(TileCacheTest, TheHitRatioIsReportedEvery1024Requests)
{
    GetTileTexture(0, 1, 1, 1, 1, 0);
    for (int i = 1; i < 1024; i++)
        GetTileTexture(0, 1, 1, 1, 1, 0);
    // One miss and 1023 hits: 102300 >> 10 = 99 per cent. The counts then start again from 0.
    EXPECT_EQ(tileCacheStats.hitRatio, 1023 * 100 >> 10);
    EXPECT_EQ(tileCacheStats.requests, 0);
    EXPECT_EQ(tileCacheStats.hits, 0);
}

TEST_F(TileCacheTest, ACacheWithoutMemoryOrTileTexturesFailsAndFreesWhatItMade)
{
    FreeTileTextureCache();
    // Leave the pool less than the texel block needs.
    std::vector<void*> blocks;
    for (void* block; (block = AllocMem(65536, "filler", __FILE__, __LINE__));)
        blocks.push_back(block);
    // Eight blocks go back, 512K in all: room for the smaller tables, too little for the 1024K of
    // texels.
    for (int i = 0; i < 8 && !blocks.empty(); i++) {
        FreeMem(blocks.back());
        blocks.pop_back();
    }
    EXPECT_EQ(InitTileTextureCache(), 0);
    EXPECT_EQ(Count("InitTileTextureCache: Out of memory for cache (1024K)\n"), 1u);
    // The failed set-up leaves the dither table allocated, so the cache still has to be freed
    // afterwards.
    EXPECT_NE(tileDitherTable, nullptr);
    FreeTileTextureCache();
    EXPECT_EQ(tileDitherTable, nullptr);
    for (void* block : blocks)
        FreeMem(block);
    // The memory is back by now, so what fails this time is tile texture 0, whose shade table the
    // levels point into.
    tileTextures[0] = nullptr;
    EXPECT_EQ(InitTileTextureCache(), 0);
    EXPECT_EQ(Count("InitTileTextureCache: No shade table of tile texture 0\n"), 1u);
}

} // namespace
