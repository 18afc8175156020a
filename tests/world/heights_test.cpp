/*
 * Checks the heights read from the vertex grid, the waves added on water, and the marking of water
 * vertices. A level of w by h tiles has (w + 1) x (h + 1) vertices, stored row by row, and a tile
 * is 1024 units wide. The height tests share a sloped 4 x 4 level whose result can be worked out
 * by hand; the lake tests throw it away and build a larger one. In the lighting grid the top two
 * bits of a byte hold the water state and the rest the shade, so marking water must leave the
 * shade alone.
 */
#include "world/map_fixture.h"

#include "game/gamethread.h"
#include "world/boundary.h"

namespace {

// A 4 x 4 level whose vertex (vx, vy) stands 100 vx + 1000 vy high.
struct HeightsTest : MapTest {
    void SetUp() override
    {
        MapTest::SetUp();
        MakeLevel(4, 4);
        for (i32 vy = 0; vy <= 4; vy++)
            for (i32 vx = 0; vx <= 4; vx++)
                level.heights[vy * 5 + vx] = (u16)(100 * vx + 1000 * vy);
        // The wave depends on the frame count, so it starts from a known value in each test.
        gframecount = 0;
    }
    static void MakeLevel(i32 width, i32 height)
    {
        level.width = width, level.height = height;
        // The shift is the base-2 logarithm of the width, and the last branch stands for 32. Only
        // widths of 4, 8 and 32 are therefore valid here.
        level.widthShift = width == 4 ? 2 : width == 8 ? 3 : 5;
        ASSERT_EQ(AllocLevelGrids(&level), 1);
    }
};

TEST_F(HeightsTest, TheTerrainIsInterpolatedAndClampedToTheMap)
{
    struct {
        i32 x, y, expected;
    } cases[] = {
        {0, 0, 0},          {2048, 1024, 1200}, // a vertex
        {4096, 4096, 4400},                     // the far corner
        {512, 0, 50},                           // along the top edge
        {4096, 2560, 2900},                     // along the right edge
        {1536, 2560, 2650},                     // inside a tile
        {1023, 1023, 1096},                     // each term truncated on its own
        {-5000, -20, 0},                        // off the map: the nearest edge point
        {9000, 2048, 2400}, {1024, 99999, 4100},
    };
    // At (1536, 2560) the slope gives 1.5 x 100 + 2.5 x 1000 = 2650. At (1023, 1023) the exact
    // value would be about 1098.9, and the expected 1096 shows how much the repeated truncation
    // takes away. Off the map, x 9000 is read as 4096, so the height is 400 + 2000 = 2400.
    for (const auto& c : cases)
        EXPECT_EQ(GetTerrainHeight(&level, c.x, c.y), c.expected) << c.x << ", " << c.y;
}

TEST_F(HeightsTest, WaterCornersCarryTheWholeWaveWhateverTheirBit)
{
    gframecount = 5;
    // The low bits are filled with a shade of 7 to show that they do not disturb the water test.
    level.lighting[1 * 5 + 1] = LIGHTING_OPEN_WATER | 7;
    level.lighting[1 * 5 + 2] = LIGHTING_WATER_EDGE;
    // The phase moves 4 entries a frame, 32 a vertex along x and 64 along y, wrapping at 256. At
    // frame 5 this vertex reads entry 20 + 32 + 64 = 116 and its right neighbour entry 148.
    i32 wave11 = waveTable[(5 * 4 + 1 * 32 + 1 * 64) & 255];
    i32 wave21 = waveTable[(5 * 4 + 2 * 32 + 1 * 64) & 255];
    EXPECT_EQ(GetGroundHeight(&level, 1024, 1024), 1100 + wave11);
    EXPECT_EQ(GetGroundHeight(&level, 2048, 1024), 1200 + wave21);
    // A dry tile beside the water: only its water corners move.
    EXPECT_EQ(GetGroundHeight(&level, 512, 1024), 1050 + (wave11 >> 1));
    EXPECT_EQ(GetGroundHeight(&level, 3072, 3072), GetTerrainHeight(&level, 3072, 3072));
    u32 deck = 99;
    // The surface height leaves the wave out, and the deck value is overwritten with 0 when there
    // is no deck, so the 99 must vanish.
    EXPECT_EQ(GetSurfaceHeight(&level, 1024, 1024, &deck), 1100);
    EXPECT_EQ(deck, 0u);
}

TEST_F(HeightsTest, TheWaveTableIsTheSineOfItsPlace)
{
    const struct {
        int index;
        i32 value;
    } cases[] = {{0, 0}, {32, 45}, {64, 63}, {100, 40}, {128, 0}, {160, -46}, {192, -64}, {255, -2}};
    // The table is 64 times the sine over 256 entries, rounded down rather than toward zero: 45.25
    // becomes 45 at entry 32, but -45.25 becomes -46 at entry 160.
    for (const auto& c : cases)
        EXPECT_EQ(waveTable[c.index], c.value) << c.index;
}

// A lake: the vertices at the water level, the lowest non-zero height,
// inside the ships' boundary.
void FillLake(i32 width, i32 x0, i32 y0, i32 x1, i32 y1)
{
    u32 vertices = LevelVertexCount();
    for (u32 i = 0; i < vertices; i++)
        level.heights[i] = 3000;
    for (i32 vy = y0; vy <= y1; vy++)
        for (i32 vx = x0; vx <= x1; vx++)
            level.heights[vy * (width + 1) + vx] = 500;
    level.minHeight = 500;
    // The outline runs half a tile outside the outermost lake vertices, so that they lie clearly
    // inside it and not on an edge.
    float left = x0 * 1024.0f - 512, right = x1 * 1024.0f + 512, bottom = y0 * 1024.0f - 512, top = y1 * 1024.0f + 512;
    for (int c : {MOVEMENT_SHIP, MOVEMENT_BOAT}) {
        BoundaryListType* water = AddBoundaryPolygon(level.boundaries[c], 4);
        const float corners[4][2] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
        for (int i = 0; i < 4; i++)
            water->vertices[i].x = corners[i][0], water->vertices[i].y = corners[i][1];
        // The edges are derived from the corners, so they are calculated only after the four
        // corners are set.
        CalculateBoundaryEdges(water);
    }
}

std::string WaterPicture(i32 width, i32 height)
{
    std::string picture;
    for (i32 vy = 0; vy <= height; vy++) {
        for (i32 vx = 0; vx <= width; vx++) {
            // Only the water bits are drawn. A '!' stands for a mix that is neither open water nor
            // edge, which the tests treat as an error.
            u8 bits = level.lighting[vy * (width + 1) + vx] & 0xC0;
            picture += bits == LIGHTING_OPEN_WATER ? 'O' : bits == LIGHTING_WATER_EDGE ? 'e' : bits ? '!' : '.';
        }
        picture += '\n';
    }
    return picture;
}

TEST_F(HeightsTest, WaveBitsErodeTheShoreAndMixOpenWater)
{
    // SetUp has already allocated a 4 x 4 level, which must be freed before the larger grids are
    // made.
    FreeLevel(&level);
    StartLevel();
    MakeLevel(8, 8);
    FillLake(8, 1, 1, 7, 7);
    // Both water bits are set beforehand, with a shade of 9, to prove that old marks are cleared
    // and the shade survives. The lake of vertices 1..7 then shrinks by two on each side to 3..5,
    // with a single open vertex in the middle.
    for (u32 i = 0; i < LevelVertexCount(); i++)
        level.lighting[i] = 0xC0 | 9;
    FillWaveBits();
    EXPECT_EQ(WaterPicture(8, 8), ".........\n"
                                  ".........\n"
                                  ".........\n"
                                  "...eee...\n"
                                  "...eOe...\n"
                                  "...eee...\n"
                                  ".........\n"
                                  ".........\n"
                                  ".........\n")
        << WaterPicture(8, 8);
    EXPECT_EQ(level.lighting[0] & LIGHTING_SHADE_MASK, 9);
}

TEST_F(HeightsTest, ALargerLakeKeepsEdgesAndOpenWaterWithoutTheBorder)
{
    FreeLevel(&level);
    StartLevel();
    MakeLevel(32, 32);
    FillLake(32, 0, 0, 20, 20);
    FillWaveBits();
    std::string picture = WaterPicture(32, 32);
    EXPECT_EQ(picture.find('!'), std::string::npos);
    // The lake begins at vertex 0, yet the two outermost rows and columns on that side must stay
    // dry. A row is 33 vertices long.
    for (i32 i = 0; i <= 32; i++) {
        for (i32 edge : {0, 1}) {
            EXPECT_EQ(level.lighting[edge * 33 + i] & 0xC0, 0) << "row " << edge << " vertex " << i;
            EXPECT_EQ(level.lighting[i * 33 + edge] & 0xC0, 0) << "column " << edge << " vertex " << i;
        }
    }
    EXPECT_NE(picture.find('O'), std::string::npos) << picture;
    EXPECT_NE(picture.find('e'), std::string::npos) << picture;
    // Open water alternates with edge vertices where it was converted in place.
    EXPECT_EQ(level.lighting[5 * 33 + 5] & 0xC0, LIGHTING_OPEN_WATER) << picture;
    EXPECT_EQ(level.lighting[5 * 33 + 6] & 0xC0, LIGHTING_WATER_EDGE) << picture;
}

} // namespace
