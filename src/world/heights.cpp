/*
 * Gives the height of the ground at a point by blending the four corners of its tile, either
 * still, with waves on water, or on top of a bridge deck. The waves need two things prepared: the
 * sine table, and the water bits that FillWaveBits puts into the level's lighting bytes beside the
 * shade. They move with the frame counter, so the same point changes height from frame to frame.
 */
#include "world/heights.h"

#include "session/gameframe.h"
#include "platform/debug.h"
#include "platform/trig.h"
#include "world/boundquery.h"
#include "world/boxtests.h"
#include "world/level.h"

#include <cmath>

i32 waveTable[WAVE_TABLE_SIZE];

void FillWaveTable()
{
    // One full wave over 256 entries, rounded down: entry 32 is 45 and entry 160 is -46.
    for (int i = 0; i < WAVE_TABLE_SIZE; i++)
        waveTable[i] = (i32)std::floor(TrigSine(i * 360.0 / 256.0 * 0.017453292) * 64.0);
}

namespace {

// A point's tile and its place in it; off the map the nearest edge point.
struct TilePointType {
    i32 tx, ty;
    i32 fx, fy; // 0..1024
};

i32 Clamp(i32 value, i32 low, i32 high)
{
    return value < low ? low : value > high ? high : value;
}

TilePointType TilePoint(const LevelType* record, i32 x, i32 y)
{
    x = Clamp(x, 0, record->width << 10);
    y = Clamp(y, 0, record->height << 10);
    TilePointType point;
    // The far edge belongs to the last tile, so that the corners at tx + 1 and ty + 1 exist: with
    // a width of 64, x = 65536 gives tx 63 and fx 1024.
    point.tx = Clamp(x >> 10, 0, record->width - 1);
    point.ty = Clamp(y >> 10, 0, record->height - 1);
    point.fx = x - (point.tx << 10);
    point.fy = y - (point.ty << 10);
    return point;
}

// Blends along y on both sides of the tile, then along x. Each product is rounded down by itself:
// corners of 5 at fy 512 and fx 0 give 2 + 2 = 4.
i32 Interpolate(const TilePointType& p, i32 h00, i32 h01, i32 h10, i32 h11)
{
    i32 a = ((h00 * (1024 - p.fy)) >> 10) + ((h01 * p.fy) >> 10);
    i32 b = ((h10 * (1024 - p.fy)) >> 10) + ((h11 * p.fy) >> 10);
    return ((a * (1024 - p.fx)) >> 10) + ((b * p.fx) >> 10);
}

u32 VertexIndex(const LevelType* record, i32 vx, i32 vy)
{
    // A row has one vertex more than tiles. With 64 tiles and a shift of 6, vertex (3, 2) is 128 +
    // 2 + 3 = 133.
    return (u32)((vy << record->widthShift) + vy + vx);
}

// The corner's height, with its wave when its lighting marks water.
i32 WavedHeight(const LevelType* record, i32 vx, i32 vy)
{
    u32 index = VertexIndex(record, vx, vy);
    i32 height = record->heights[index];
    if (record->lighting[index] & (LIGHTING_WATER_EDGE | LIGHTING_OPEN_WATER))
        height += waveTable[((u32)gframecount * 4 + (u32)vx * 32 + (u32)vy * 64) & 255];
    return height;
}

} // namespace

i32 GetTerrainHeight(const LevelType* record, i32 x, i32 y)
{
    if (!record->heights)
        return 0;
    TilePointType p = TilePoint(record, x, y);
    const u16* row = record->heights + VertexIndex(record, p.tx, p.ty);
    const u16* next = row + record->width + 1;
    return Interpolate(p, row[0], next[0], row[1], next[1]);
}

i32 GetGroundHeight(const LevelType* record, i32 x, i32 y)
{
    if (!record->heights || !record->lighting)
        return GetTerrainHeight(record, x, y);
    TilePointType p = TilePoint(record, x, y);
    return Interpolate(p, WavedHeight(record, p.tx, p.ty), WavedHeight(record, p.tx, p.ty + 1),
                       WavedHeight(record, p.tx + 1, p.ty), WavedHeight(record, p.tx + 1, p.ty + 1));
}

i32 GetSurfaceHeight(const LevelType* record, i32 x, i32 y, u32* deckGuid)
{
    i32 deck = GetDeckHeight(x, y, deckGuid);
    // -1 stands for no deck; a deck otherwise wins over the terrain below it.
    if (deck != -1)
        return deck;
    *deckGuid = 0;
    return GetTerrainHeight(record, x, y);
}

// A vertex whose own byte and four neighbours all carry the edge bit.
static int SurroundedByWater(const u8* lighting, u32 index, u32 stride)
{
    const u8 edge = LIGHTING_WATER_EDGE;
    return (lighting[index] & edge) && (lighting[index - 1] & edge) && (lighting[index + 1] & edge) &&
           (lighting[index - stride] & edge) && (lighting[index + stride] & edge);
}

// Peels one ring off the water. Survivors are first marked with the other bit, so that the
// neighbour tests still see the untouched edge bits; then the mark is cleared and all other
// vertices lose their edge bit. A block of 5 by 5 shrinks to 3 by 3.
static void ErodeWater(u8* lighting, i32 width, i32 height)
{
    u32 stride = (u32)width + 1;
    for (i32 vy = 1; vy <= height - 2; vy++)
        for (i32 vx = 1; vx <= width - 2; vx++)
            if (SurroundedByWater(lighting, vy * stride + vx, stride))
                lighting[vy * stride + vx] |= LIGHTING_OPEN_WATER;
    u32 vertices = stride * (u32)(height + 1);
    for (u32 i = 0; i < vertices; i++) {
        if (lighting[i] & LIGHTING_OPEN_WATER)
            lighting[i] &= (u8)~LIGHTING_OPEN_WATER;
        else
            lighting[i] &= (u8)~LIGHTING_WATER_EDGE;
    }
}

void FillWaveBits()
{
    i32 width = level.width, height = level.height;
    u32 stride = (u32)width + 1;
    u32 vertices = stride * (u32)(height + 1);
    u8* lighting = level.lighting;
    // Keeps the shade and drops the water bits of an earlier run. The lighting array must already
    // exist.
    for (u32 i = 0; i < vertices; i++)
        lighting[i] &= LIGHTING_SHADE_MASK;
    DebugPrintf("Filling wave bits...\n");
    for (i32 ty = 0; ty < height; ty++)
        for (i32 tx = 0; tx < width; tx++)
            if (GetWaterBits(tx * 1024, ty * 1024))
                lighting[ty * stride + tx] |= LIGHTING_WATER_EDGE;
    // Two rounds keep the waves away from the shore.
    ErodeWater(lighting, width, height);
    ErodeWater(lighting, width, height);
    // WavedHeight accepts either bit, so this change of bits does not alter any height.
    for (i32 vy = 1; vy <= height - 2; vy++)
        for (i32 vx = 1; vx <= width - 2; vx++) {
            u32 index = vy * stride + vx;
            if (SurroundedByWater(lighting, index, stride))
                lighting[index] = (u8)((lighting[index] & ~LIGHTING_WATER_EDGE) | LIGHTING_OPEN_WATER);
        }
}
