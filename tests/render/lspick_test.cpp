/*
 * Checks the ways from the screen back to the map, and the changes of light and shade around a map
 * point. ProjectMapPoint follows the line through the view centre and needs the view built first;
 * the mouse pick happens while a frame's vertices are transformed, so the mouse must be placed
 * before QueueFrame. A pick that finds nothing leaves mouseMapPoint.x at -1. The lighting tests
 * need no view: they change effectMask and level.lighting directly and read single vertices back.
 */
#include "render/lsfixture.h"

#include "session/globals.h"
#include "support/scratch.h"
#include "world/vertexlight.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <string>

namespace {

// The view of the camera without a frame: the matrix and the eye.
void BuildView()
{
    // As LookAt writes only the camera's globals, this has to run again after each LookAt.
    SetupLandscapeView(0, 0, -1, -1);
    ComputeEyePoint();
}

TEST_F(LandscapeTest, TheViewCentreLineMeetsAFlatMapAtTheFocus)
{
    struct {
        i32 x, y, zoom;
        float pitch;
        i32 yaw;
    } cases[] = {
        {8192, 8192, 60, 45.0f, 0},    {8192, 8192, 60, 45.0f, 360},   {8192, 8192, 60, 45.0f, 1000},
        {3000, 12000, 80, 30.0f, 200}, {12500, 2500, 40, 70.0f, 1300}, {9000, 7000, 60, 20.0f, 540},
    };
    for (const auto& c : cases) {
        LookAt(c.x, c.y, c.zoom, c.pitch, c.yaw);
        BuildView();
        i32 x = 0, y = 0, height = 0;
        ASSERT_EQ(ProjectMapPoint(&x, &y, &height), 1) << c.x << "," << c.y;
        // The result is whole units computed from a rotated line, so a difference of 2 in a tile
        // of 1024 is rounding.
        EXPECT_LE(std::abs(x - c.x), 2) << c.yaw;
        EXPECT_LE(std::abs(y - c.y), 2) << c.yaw;
        EXPECT_LE(std::abs(height - GROUND), 1) << c.yaw;
    }
}

TEST_F(LandscapeTest, TheViewCentreLineNamesTheTileOfASlopedMap)
{
    // Heights rise by 300 a vertex eastwards and 100 southwards.
    for (i32 r = 0; r <= SIDE; r++)
        for (i32 c = 0; c <= SIDE; c++)
            level.heights[r * (SIDE + 1) + c] = (u16)(GROUND + 300 * c + 100 * r);
    struct {
        i32 x, y, yaw;
        float pitch;
    } cases[] = {
        {8704, 8704, 0, 45.0f}, {4600, 11800, 360, 35.0f}, {12000, 3500, 900, 60.0f}, {6300, 6300, 1200, 25.0f}};
    for (const auto& c : cases) {
        // On each tile's triangles the plane is exact, so the focus lies on the ground.
        float fx = (float)(c.x & 1023) / 1024, fy = (float)(c.y & 1023) / 1024;
        // For x = y = 8704 the point is halfway into tile 8 both ways: 1000 + 300 * 8.5 + 100 *
        // 8.5 = 4400.
        i32 ground = GROUND + (i32)(300 * ((c.x >> 10) + fx) + 100 * ((c.y >> 10) + fy));
        LookAt(c.x, c.y, 60, c.pitch, c.yaw);
        // LookAt puts the focus at GROUND, so it must be lifted to the slope afterwards. Otherwise
        // the view centre line would pass through a point under the surface.
        cameraZ = ground;
        BuildView();
        i32 x = 0, y = 0, height = 0;
        ASSERT_EQ(ProjectMapPoint(&x, &y, &height), 1) << c.x;
        // The shift by 10 divides by the tile size of 1024, so this compares tiles, not exact
        // points.
        EXPECT_EQ(x >> 10, c.x >> 10) << c.x;
        EXPECT_EQ(y >> 10, c.y >> 10) << c.x;
        EXPECT_LE(std::abs(height - ground), 3) << c.x;
    }
}

TEST_F(LandscapeTest, DrawLandscapeKeepsTheOldPointWhenTheLineMissesOrARecordingPlays)
{
    struct {
        const char* what;
        i32 x, zoom;
        u8 mode;
        bool moves;
        // A line that misses is reported in the log. Playback also keeps the old point but reports
        // nothing.
        bool logs;
    } cases[] = {
        {"a focus on the map", 4000, 60, RECORD_OFF, true, false},
        {"a focus far off the map", -60000, 60, RECORD_OFF, false, true},
        {"a recording playing back", 4000, 60, RECORD_PLAYBACK, false, false},
        {"no distance to the eye", 4000, 0, RECORD_OFF, false, true},
    };
    for (const auto& c : cases) {
        capture.reports.clear();
        LookAt(c.x, 8192, c.zoom, 45.0f, 0);
        // LookAt has just stored the focus as the picked point. This overwrites it with a value no
        // case would pick, so a change shows.
        pickedMapPoint = {9000, 9000, GROUND};
        cameraMovedFrame = 1;
        recordMode = c.mode;
        QueueFrame();
        EXPECT_EQ(pickedMapPoint.x != 9000, c.moves) << c.what;
        EXPECT_EQ(Logged().find("-*- ProjectMapPoint failed -*-\n") != std::string::npos, c.logs) << c.what;
    }
    // LandscapeTest's TearDown does not reset the record mode itself, and the last case need not
    // be the one that sets it off.
    recordMode = RECORD_OFF;
}

TEST_F(LandscapeTest, TheMousePickAtTheViewCentreIsTheFocus)
{
    struct {
        i32 x, y, yaw;
        float pitch;
    } cases[] = {{8192, 8192, 0, 45.0f}, {7000, 9500, 300, 35.0f}, {9100, 6100, 1100, 60.0f}};
    for (const auto& c : cases) {
        LookAt(c.x, c.y, 60, c.pitch, c.yaw);
        mouse.x = viewCentreX, mouse.y = viewCentreY;
        QueueFrame();
        // The pick interpolates across the screen triangle, not in perspective.
        EXPECT_LE(std::abs(mouseMapPoint.x - c.x), 32) << c.yaw;
        EXPECT_LE(std::abs(mouseMapPoint.y - c.y), 32) << c.yaw;
        EXPECT_EQ(mouseMapPoint.height, GROUND);
        EXPECT_GT(mousePickDepth, NO_PICK_DEPTH);
    }
}

TEST_F(LandscapeTest, NoPickRunsWithTheMouseOverTheSidebar)
{
    // The view's last column is 485, so 486 is the first one outside it. The old map point is a
    // valid one, which proves that the frame clears it.
    mouse.x = 486, mouse.y = 200;
    mouseMapPoint = {5000, 5000, GROUND};
    QueueFrame();
    EXPECT_EQ(mouseMapPoint.x, -1);
    EXPECT_EQ(mousePickDepth, NO_PICK_DEPTH);
}

TEST_F(LandscapeTest, AHillInFrontOfTheGroundBehindItIsPicked)
{
    // The eye looks south, so the nearer tiles are projected first; a ridge
    // along vertex row 5 hides the ground beyond it.
    for (i32 c = 0; c <= SIDE; c++)
        level.heights[5 * (SIDE + 1) + c] = GROUND + 3000;
    // A full turn of yaw is 1440, so 720 looks south from an eye north of the focus.
    LookAt(8192, 8192, 60, 20.0f, 720);
    BuildView();
    i32 sx = 0, sy = 0, depth = 0;
    ProjectLandscapePoint(8 * 1024, 5 * 1024, GROUND + 3000, viewMatrix, &sx, &sy, &depth);
    // The crest vertex gives the place on screen; a few pixels below it lies the slope of tile row
    // 4, which rises to the crest at row 5.
    mouse.x = sx + 10, mouse.y = sy + 4;
    QueueFrame();
    ASSERT_NE(mouseMapPoint.x, -1);
    EXPECT_EQ(mouseMapPoint.y >> 10, 4) << "the slope that faces the eye";
    EXPECT_GT(mouseMapPoint.height, GROUND + 2000);
}

TEST_F(LandscapeTest, TilesCutByTheEyePlaneAreNeverPickedAndMarkTheirVertex)
{
    // Low and close: the southern part of the window lies behind the eye.
    LookAt(8192, 4096, 15, 10.0f, 0);
    // A window of 16 tiles has 17 vertices a row, hence the 2 in the stride.
    i32 x0 = 0, y0 = 0, x1 = 15, y1 = 15, stride = x1 - x0 + 2;
    BuildView();
    int cut = 0;
    for (i32 my = 0; my < 480; my += 40) {
        mouse.x = 240, mouse.y = my;
        TransformLandscapeVerts(x0, y0, x1, y1);
        for (i32 r = y0 + 1; r <= y1 + 1; r++)
            for (i32 c = x0 + 1; c <= x1 + 1; c++) {
                // The vertex closes the tile to its north-west, whose other corners are one entry
                // back, one row back and both.
                const LandVertType* v = landVerts + (r - y0) * stride + (c - x0);
                // One corner with depth 0 is enough to cut the tile. The mark is then
                // LANDCLIP_LEFT on the closing vertex; the window's last vertex is exempt from the
                // check.
                bool behind = !v->depth || !v[-1].depth || !v[-stride].depth || !v[-stride - 1].depth;
                bool last = c == x1 + 1 && r == y1 + 1;
                if (behind && !last) {
                    cut++;
                    EXPECT_TRUE(landVertMask[(r - y0) * stride + (c - x0)] & LANDCLIP_LEFT) << c << "," << r;
                }
            }
        if (mouseMapPoint.x != -1) {
            // The eye is 15 * 100 = 1500 units from the focus, so a pick farther south than that
            // would lie behind it.
            EXPECT_LT(mouseMapPoint.y, (4096 + 1500)) << "picked behind the eye at " << my;
        }
    }
    // Without a cut tile the checks above would pass unused.
    EXPECT_GT(cut, 0);
}

struct LightingCase {
    const char* what;
    i32 x, y, radius;
    i32 vx, vy; // a vertex
    u8 before, after;
};

// The light fades with the square of the distance: 300 of 500 leaves 100 * (1 - 0.36) = 64, and
// halfway out leaves 75. Beyond the radius a vertex keeps its colour.
TEST_F(LandscapeTest, LightingSetsTheColourOfTheVerticesNearThePoint)
{
    const LightingCase cases[] = {
        {"the centre vertex of a small light", 8 * 1024 + 300, 8 * 1024, 500, 8, 8, 7, 64},
        {"a neighbour farther than the radius", 8 * 1024 + 300, 8 * 1024, 500, 9, 8, 7, 7},
        {"a vertex outside the square", 8 * 1024, 8 * 1024, 1500, 10, 8, 7, 7},
        {"halfway out", 8 * 1024, 8 * 1024, 2048, 9, 8, 7, 75},
    };
    for (const auto& c : cases) {
        u8* rgb = effectMask + (c.vy * (SIDE + 1) + c.vx) * 3;
        // The cases share one mask without a reset, so each sets its own vertex first. The value 7
        // also shows that light replaces the old colour instead of adding to it.
        rgb[0] = rgb[1] = rgb[2] = c.before;
        LightLandscapeArea(c.x, c.y, c.radius, 100, 200, 0);
        EXPECT_EQ(rgb[0], c.after) << c.what;
        if (c.after != c.before) {
            // The green passed in is twice the red and the blue is 0, so the same fading must keep
            // those proportions.
            EXPECT_EQ(rgb[1], 2 * c.after) << c.what;
            EXPECT_EQ(rgb[2], 0) << c.what;
        }
    }
}

TEST_F(LandscapeTest, ClearingAndDarkeningCoverTheSquareOfVertices)
{
    for (i32 i = 0; i < (SIDE + 1) * (SIDE + 1); i++)
        effectMask[i * 3] = 9, level.lighting[i] = (u8)(i % 3);
    // The radius is rounded up to whole vertices: 500 reaches one vertex each way, 3072 reaches
    // three. Unlike light, clearing and darkening take the full square, corners included.
    ClearLandscapeColour(8 * 1024 + 100, 8 * 1024 + 100, 500);
    DarkenLandscapeArea(4 * 1024, 12 * 1024, 3072, 2);
    for (i32 vy = 0; vy <= SIDE; vy++)
        for (i32 vx = 0; vx <= SIDE; vx++) {
            i32 at = vy * (SIDE + 1) + vx;
            bool cleared = std::abs(vx - 8) <= 1 && std::abs(vy - 8) <= 1;
            EXPECT_EQ(effectMask[at * 3], cleared ? 0 : 9) << vx << "," << vy;
            bool darkened = std::abs(vx - 4) <= 3 && std::abs(vy - 12) <= 3;
            // The starting shades are 0 to 2, so taking 2 away ends at 0 for all of them; an
            // unsigned byte must not wrap to 255.
            EXPECT_EQ(level.lighting[at], darkened ? 0 : at % 3) << vx << "," << vy;
        }
    // At the corner of the map only the vertices on it change.
    for (i32 i = 0; i < 4 * (SIDE + 1); i++)
        level.lighting[i] = 50;
    // The square would begin at vertex -2. It is cut at the map's edge, leaving vertices 0 to 2 at
    // 50 - 40 = 10.
    DarkenLandscapeArea(0, 0, 2048, 40);
    for (i32 vy = 0; vy <= 3; vy++)
        for (i32 vx = 0; vx <= 3; vx++)
            EXPECT_EQ(level.lighting[vy * (SIDE + 1) + vx], vx <= 2 && vy <= 2 ? 10 : 50) << vx << "," << vy;
}

// The vertex tested lies exactly on the point, at distance 0, and still keeps its values.
TEST_F(LandscapeTest, NoLightOrShadowWithoutARadius)
{
    effectMask[(8 * (SIDE + 1) + 8) * 3] = 5;
    level.lighting[8 * (SIDE + 1) + 8] = 30;
    LightLandscapeArea(8 * 1024, 8 * 1024, 0, 200, 200, 200);
    DarkenLandscapeArea(8 * 1024, 8 * 1024, 0, 10);
    EXPECT_EQ(effectMask[(8 * (SIDE + 1) + 8) * 3], 5);
    EXPECT_EQ(level.lighting[8 * (SIDE + 1) + 8], 30);
}

} // namespace
