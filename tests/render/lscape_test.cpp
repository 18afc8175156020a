/*
 * Pins the landscape's projection, water movement, clipping, window limits and start-up to fixed
 * numbers. The state is global: a test sets the camera, has BuildView turn it into viewMatrix or
 * QueueFrame queue a whole frame, then calls projections that use that matrix or transforms that
 * fill landVerts and landVertMask. A camera change does not reach the results until the view is
 * built again. The last test does without the small level and starts the engine in pools too small
 * for those two buffers.
 */
#include "render/lsfixture.h"

#include "session/globals.h"
#include "world/heights.h"

#include <string>

#include <gtest/gtest.h>
#include <climits>
#include <cmath>

namespace {

// The view of the fixture's camera from its parameters, without drawing.
void BuildView()
{
    // Zoom 60 puts the eye 6000 units from the focus, and the full 486-pixel view gives a scale of
    // 2048. An offset of 1000 on the focus plane then spans 1000 * 2048 / 6000 = 341 pixels.
    cameraDistance = (float)cameraZoom * 100.0f;
    focalScale = ((float)viewWidth / 486.0f) * 2048.0f;
    // A window of one vertex and no tile builds the matrix and queues nothing.
    SetupLandscapeView(0, 0, -1, -1);
}

TEST_F(LandscapeTest, KnownPointsProjectWhereTheFormulasPutThem)
{
    const float cx = 8192, cy = 8192, cz = GROUND;
    struct {
        const char* what;
        i32 zoom;
        i32 yaw;
        // Offsets from the focus: x runs east, y south and z up. Depth grows towards the eye, so
        // 6000 north is depth -6000 and 12000 from the eye, where 600 east is 600 * 2048 / 12000 =
        // 102 pixels: 242 + 102 = 344.
        float dx, dy, dz;
        i32 sx, sy, depth;
    } cases[] = {
        {"the focus is the view centre on the focus plane", 60, 0, 0, 0, 0, 242, 239, 1},
        {"east is right", 60, 0, 1000, 0, 0, 583, 239, 1},
        {"up is up", 60, 0, 0, 0, 600, 242, 35, 1},
        {"north is away from the eye", 60, 0, 600, -6000, 300, 344, 188, -6000},
        {"south is nearer", 60, 0, 0, 3000, 0, 242, 239, 3000},
        {"just off the focus plane is depth 1", 60, 0, 0, 0.5f, 0, 242, 239, 1},
        {"a quarter turn brings north to the left", 60, 360, 0, -1000, 0, -99, 239, 1},
        {"a quarter turn takes east away", 60, 360, 1000, 0, 0, 242, 239, -1000},
        {"beyond the near limit: depth 0, still placed", 200, 0, 1000, 16000, 0, 754, 239, 0},
        {"at the eye: held inside the integer range", 60, 0, 1000, 6000, -600, INT_MAX, INT_MAX, 6000},
    };
    for (const auto& c : cases) {
        cameraZoom = c.zoom, cameraYaw = c.yaw, cameraPitch = 0;
        BuildView();
        // The odd start value shows up in the comparison if the call leaves an output unwritten.
        i32 sx = -7, sy = -7, depth = -7;
        ProjectPoint(cx + c.dx, cy + c.dy, cz + c.dz, viewMatrix, &sx, &sy, &depth);
        EXPECT_EQ(sx, c.sx) << c.what;
        EXPECT_EQ(sy, c.sy) << c.what;
        EXPECT_EQ(depth, c.depth) << c.what;
    }
}

TEST_F(LandscapeTest, TheTerrainProjectionStopsAtTheEyePlane)
{
    cameraZoom = 60, cameraPitch = 0, cameraYaw = 0;
    BuildView();
    struct {
        const char* what;
        float dy;
        i32 depth;
        bool placed;
    } cases[] = {
        {"on the eye plane", 6000, 0, false},
        {"behind the eye", 7000, 0, false},
        {"just in front of the eye", 5999, 5999, true},
        {"beyond the object limit but in front of the eye", 5000, 5000, true},
    };
    for (const auto& c : cases) {
        // Here -7 means untouched. On or behind the eye plane, 6000 south of the focus, the depth
        // becomes 0 and the position stays unwritten, so a caller must test the depth before using
        // it.
        i32 sx = -7, sy = -7, depth = -7;
        ProjectLandscapePoint(8192, 8192 + c.dy, GROUND, viewMatrix, &sx, &sy, &depth);
        EXPECT_EQ(depth, c.depth) << c.what;
        EXPECT_EQ(sx != -7 && sy != -7, c.placed) << c.what;
    }
}

TEST_F(LandscapeTest, PointDepthAndExtentsAtADepth)
{
    cameraZoom = 60, cameraPitch = 0, cameraYaw = 0;
    BuildView();
    struct {
        float dy;
        // Depth 0 means out of range, so 0.25, which would truncate to 0, comes back as 1. The
        // range is 30000 each way from the focus plane and ignores the eye: 29999 counts although
        // the eye is at 6000.
        i32 depth;
    } depths[] = {{-30001, 0}, {-29999, -29999}, {0.25f, 1}, {29999, 29999}, {30001, 0}};
    for (const auto& c : depths)
        EXPECT_EQ(PointDepth(8192, 8192 + c.dy, GROUND, viewMatrix), c.depth) << c.dy;
    i32 sw = 0, sh = 0;
    // An extent shrinks with the distance to the eye and is truncated: at depth -6000, 300 * 2048
    // / 12000 = 51.2 gives 51 and 150 gives 25. At depth 0 the divisor is 6000 and both double
    // before truncation.
    ProjectPointAtDepth(300, 150, -6000, &sw, &sh);
    EXPECT_EQ(sw, 51);
    EXPECT_EQ(sh, 25);
    ProjectPointAtDepth(300, 150, 0, &sw, &sh);
    EXPECT_EQ(sw, 102);
    EXPECT_EQ(sh, 51);
}

TEST_F(LandscapeTest, WaterVerticesWaveByTheirBits)
{
    framecount = 3;
    struct {
        u8 bits;
        i32 wave; // in 1/2 of the table's entry
    } cases[] = {{0x00, 0}, {0x40, 1}, {0x80, 2}, {0xC0, 0}};
    for (const auto& c : cases) {
        // The top two bits of a lighting byte choose the wave and the rest hold the shade. A row
        // has SIDE + 1 vertices, hence the index.
        level.lighting[5 * (SIDE + 1) + 6] = (u8)(c.bits | SHADE_UNSHADED);
        BuildView();
        TransformLandscapeVertsNoPick(6, 5, 6, 5);
        // The wave's phase comes from the column, the row and the frame: 192 + 320 + 12 = 524,
        // which wraps to entry 12 of 256.
        i32 k = (6 * 32 + 5 * 64 + 3 * 4) & 255;
        i32 waved = GROUND + (c.wave == 1 ? waveTable[k] >> 1 : c.wave == 2 ? waveTable[k] : 0);
        i32 sx = 0, sy = 0, depth = 0;
        ProjectLandscapePoint(6 * 1024, 5 * 1024, (float)waved, viewMatrix, &sx, &sy, &depth);
        EXPECT_EQ(landVerts[0].y, sy) << (int)c.bits;
        EXPECT_EQ(landVerts[0].depth, depth) << (int)c.bits;
    }
    // With a zero entry the four bit patterns would give the same height and the loop would prove
    // nothing.
    EXPECT_NE(waveTable[(6 * 32 + 5 * 64 + 12) & 255], 0) << "the case must move the vertex";
}

TEST_F(LandscapeTest, ClipCodesNameTheSidesOfTheViewAPointLiesBeyond)
{
    // The edges belong to the view: 100 and 300 get code 0, while 99 and 301 are outside.
    viewRect = {100, 100, 300, 300};
    struct {
        i32 x, y;
        u8 code;
    } cases[] = {{100, 100, 0},
                 {300, 300, 0},
                 {99, 200, LANDCLIP_LEFT},
                 {301, 200, LANDCLIP_RIGHT},
                 {200, 99, LANDCLIP_ABOVE},
                 {200, 301, LANDCLIP_BELOW},
                 {50, 400, LANDCLIP_LEFT | LANDCLIP_BELOW}};
    cameraZoom = 60, cameraPitch = 90.0f, cameraYaw = 0;
    BuildView();
    for (const auto& c : cases) {
        // Straight down, the focus vertex lies on the projection centre.
        viewCentreX = c.x, viewCentreY = c.y;
        // The window starts at the focus vertex, so its result is entry 0. The centre was moved
        // after BuildView, which works because the transform adds it afresh.
        TransformLandscapeVertsNoPick(8, 8, 8, 8);
        EXPECT_EQ(landVerts[0].x, c.x);
        EXPECT_EQ(landVerts[0].y, c.y);
        EXPECT_EQ(landVertMask[0], c.code) << c.x << "," << c.y;
    }
}

TEST_F(LandscapeTest, TheWindowIsClampedAtTheMapEdge)
{
    // The fixture's 16-tile map is smaller than the window of 28, so a larger one replaces it. The
    // old grids are freed before the sizes change, and TearDown frees the new ones.
    FreeLevel(&level);
    ASSERT_EQ(InitLevel(&level), 1);
    level.width = level.height = 32;
    level.widthShift = 5;
    ASSERT_EQ(AllocLevelGrids(&level), 1);
    ASSERT_EQ(SetupLevel(&level), 1);
    tileTextures[0] = &tiles[0];
    for (i32 i = 0; i < 33 * 33; i++)
        level.heights[i] = GROUND, level.lighting[i] = SHADE_UNSHADED;
    level.minHeight = level.maxHeight = GROUND;
    // High above and straight down, every tile of the window is on screen.
    LookAt(5 * 1024 + 512, 16 * 1024, 3000, 90.0f, 0);
    QueueFrame();
    // The window reaches 14 tiles each way from the focus tile. Column 5 would start at -9, which
    // is clamped to 0, and ends at 19; row 16 gives 2 to 30 with nothing to clamp.
    for (i32 c = 0; c < 32; c++)
        EXPECT_EQ(level.tiles[16 * 32 + c].lastDrawnFrame == framecount, c <= 19) << c;
    for (i32 r = 0; r < 32; r++)
        EXPECT_EQ(level.tiles[r * 32 + 5].lastDrawnFrame == framecount, r >= 2 && r <= 30) << r;
    EXPECT_EQ(landWindowSize, 28);
}

TEST_F(LandscapeTest, TheVisibleTileBoxGrowsByTheTilesOnScreen)
{
    // Close above vertex (8, 8), straight down: a tile is wider than the
    // view, so only the four tiles round the vertex show.
    LookAt(8192, 8192, 40, 90.0f, 0);
    BuildView();
    TransformLandscapeVertsNoPick(0, 0, 15, 15);
    // An inside-out box stands for empty, so the first tile found sets all four sides. At zoom 40
    // a tile is 1024 * 2048 / 4000 = 524 pixels wide, against a view of 486.
    visibleTileLeft = visibleTileTop = 99, visibleTileRight = visibleTileBottom = -1;
    GetVisibleTileBounds(0, 0, 15, 15);
    EXPECT_EQ(visibleTileLeft, 7);
    EXPECT_EQ(visibleTileRight, 8);
    EXPECT_EQ(visibleTileTop, 7);
    EXPECT_EQ(visibleTileBottom, 8);
    // A box already larger keeps its size.
    visibleTileLeft = visibleTileTop = 0, visibleTileRight = visibleTileBottom = 15;
    GetVisibleTileBounds(0, 0, 15, 15);
    EXPECT_EQ(visibleTileLeft, 0);
    EXPECT_EQ(visibleTileBottom, 15);
}

using LandscapeBufferTest = DataRootTest;

TEST_F(LandscapeBufferTest, TheEngineDoesNotStartWithoutRoomForTheLandscape)
{
    // The smaller pool fails at the vertices. The larger one has room for them and fails at the
    // mask, so the clean-up must also give back the vertices.
    struct {
        u32 pool;
        const char* line;
    } cases[] = {
        {0x10000, "SetupEngine: Out of memory for lverts\n"},
        {0x32000, "SetupEngine: Out of memory for lvmask\n"},
    };
    for (const auto& c : cases) {
        ShutdownMem();
        ASSERT_EQ(InitMem(c.pool), 1);
        // Reports of the previous case would otherwise satisfy the search for the line.
        capture.reports.clear();
        EXPECT_EQ(SetupEngine(), 0) << c.line;
        EXPECT_NE(Logged().find(c.line), std::string::npos) << Logged();
        int used = 0;
        for (int i = 0; i <= memLastRecord; i++)
            used += memRecords[i].used;
        EXPECT_EQ(used, 0) << "nothing is left behind";
        EXPECT_EQ(landVerts, nullptr);
        EXPECT_EQ(landVertMask, nullptr);
    }
}

} // namespace
