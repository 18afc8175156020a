/*
 * Tests the globe from its file to its pixels. Outlines are built in memory, read by ReadGlobe
 * into stored coordinates and two sets of vertices, one flat and one on the sphere, and DrawGlobe
 * then draws a blend of the two, from 0 percent for the flat map to 100 for the sphere. Small
 * cases are checked by counting pixels of one colour, whole frames by a checksum for each pixel
 * layout. The vertex arrays are global, so every read replaces the outlines of the one before.
 */
#include "frontend/globe_fixture.h"

#include "platform/debug.h"
#include "platform/matrix.h"
#include "support/scratch.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

struct GlobeTest : GlobeSurfaceTest {
    ScratchFolder root;
    DebugCapture capture;
    void SetUp() override
    {
        // The log is opened before the rest is set up and closed after the rest is gone, so that
        // both can still report.
        UseLoggedRoot(root);
        GlobeSurfaceTest::SetUp();
    }
    void TearDown() override
    {
        GlobeSurfaceTest::TearDown();
        ShutdownDebug();
    }
    int Read(const std::vector<u8>& file) { return ReadGlobe(file.data(), (u32)file.size()); }
    static DemoOutlineType Line(std::vector<float> points) { return DemoOutlineType{255, 255, 255, std::move(points)}; }
    // The file coordinate of the middle of a flat-map pixel, for columns and
    // rows in the right and lower halves of the map.
    static float FileU(int px) { return (float)((px + 0.5) / 612.0 * GLOBE_FILE_RANGE); }
    // Half a pixel is added to aim at the middle, so that a small rounding loss on the way to the
    // screen does not move the point to the next pixel.
    static float FileV(int py) { return (float)((py + 0.5) / 468.0 * GLOBE_FILE_RANGE); }
    u16 White() const { return layout555 ? 0x7FFF : 0xFFFF; }
};

// The file's range of 131072 is scaled to 100000 and cut to a whole number: 2 becomes 1.53 and is
// stored as 1. Values outside are clamped, and NaN becomes 0, because converting NaN or an
// infinity to an integer is undefined in C++.
TEST_F(GlobeTest, CoordinatesAreHeldInRangeBeforeTheyAreStored)
{
    const struct {
        float value;
        i32 stored;
    } cases[] = {
        {0.0f, 0},
        {1.0f, 0},
        {2.0f, 1},
        {65536.0f, 50000},
        {131072.0f, 100000},
        {-5.0f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {1e30f, 100000},
        {std::numeric_limits<float>::infinity(), 100000},
        {-std::numeric_limits<float>::infinity(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StoreGlobeCoordinate(c.value), c.stored) << c.value;
}

// Vertices take three floats, so index 3 is the x and index 4 the y of the second one. At 50
// percent the blend is the mean of both sets and lies in the shared temporary array; at 0 and 100
// the set itself is returned without a copy. The centre lands at 312, 242, which is the map's
// corner 6, 8 plus half of 612 by 468.
TEST_F(GlobeTest, TheMapsCentreFacesTheViewerOnBothSets)
{
    ASSERT_EQ(Read(MakeGlobeFile({Line({65536.0f, 65536.0f, 0.0f, 0.0f})})), 1);
    EXPECT_EQ(globeVerts[0], 50000);
    EXPECT_NEAR(globe3DVerts[0], 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(globe3DVerts[1], 0.0f);
    EXPECT_FLOAT_EQ(globe3DVerts[2], -1.0f);
    EXPECT_FLOAT_EQ(globeFlatVerts[0], 0.0f);
    EXPECT_FLOAT_EQ(globeFlatVerts[1], 0.0f);
    EXPECT_FLOAT_EQ(globeFlatVerts[2], -1.0f);
    // u = 0, v = 0: the top pole, and the flat map's top left corner.
    EXPECT_FLOAT_EQ(globe3DVerts[4], -1.0f);
    EXPECT_FLOAT_EQ(globeFlatVerts[3], -GLOBE_FLAT_WIDTH);
    EXPECT_FLOAT_EQ(globeFlatVerts[4], -1.0f);
    float* half = BlendGlobeVerts(50);
    EXPECT_EQ(half, globeTmpVerts);
    EXPECT_FLOAT_EQ(half[4], -1.0f);
    EXPECT_FLOAT_EQ(half[3], -GLOBE_FLAT_WIDTH * 0.5f + globe3DVerts[3] * 0.5f);
    EXPECT_EQ(BlendGlobeVerts(0), globeFlatVerts);
    EXPECT_EQ(BlendGlobeVerts(100), globe3DVerts);
    // Drawn at the window's middle, flat and on the sphere.
    for (i32 percent : {100, 0}) {
        Fill(0);
        DrawGlobe(surface, nullptr, percent);
        EXPECT_EQ(Pixel16(surface, 312, 242), White()) << percent;
    }
}

// A line needs two vertices, so a single one draws nothing. From column 400 to 409 both ends are
// drawn, which makes 10 pixels. An empty outline stands first in each file, to show that it does
// not upset the reading of the next.
TEST_F(GlobeTest, OutlinesOfNoneOneAndTwoVertices)
{
    const struct {
        std::vector<float> points;
        int pixels;
    } cases[] = {
        {{}, 0},
        {{FileU(400), FileV(300)}, 0},
        {{FileU(400), FileV(300), FileU(409), FileV(300)}, 10},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Read(MakeGlobeFile({Line({}), Line(c.points)})), 1);
        Fill(0);
        DrawGlobe(surface, nullptr, 0);
        EXPECT_EQ(CountColour(White()), c.pixels) << c.points.size();
    }
    EXPECT_EQ(Pixel16(surface, 6 + 400, 8 + 300), White());
    EXPECT_EQ(Pixel16(surface, 6 + 409, 8 + 300), White());
}

TEST_F(GlobeTest, OnlyTheNearSideIsDrawnAndZeroDepthCountsAsNear)
{
    ASSERT_EQ(Read(MakeGlobeFile({Line({FileU(400), FileV(300), FileU(409), FileV(300)})})), 1);
    const struct {
        float depth; // the z every point is moved to
        int drawn;
    } cases[] = {{0.0f, 1}, {-0.5f, 1}, {0.001f, 0}, {2.0f, 0}};
    for (const auto& c : cases) {
        float flatten[16], move[16], m[16];
        MatScale(flatten, 1.0f, 1.0f, 0.0f);
        MatTranslate(move, 0.0f, 0.0f, c.depth);
        // The flattening applies first and the move second, so every point ends at exactly the
        // depth of the case. Drawn is whatever has z at or below zero.
        MatMultiply(m, move, flatten);
        Fill(0);
        DrawGlobe(surface, m, 0);
        EXPECT_EQ(CountColour(White()) > 0, c.drawn == 1) << c.depth;
    }
}

TEST_F(GlobeTest, DamagedFilesGiveNoOutlines)
{
    // The sound file holds one outline of two vertices. Byte 0 begins the number of outlines and
    // byte 4 the vertex count of the first, so raising either by one promises more than the bytes
    // that follow.
    std::vector<u8> good = MakeGlobeFile({Line({1.0f, 2.0f, 3.0f, 4.0f})});
    std::vector<u8> moreOutlines = good, longOutline = good, huge = good;
    moreOutlines[0] = 2;
    longOutline[4] = 3;
    huge[0] = huge[1] = huge[2] = huge[3] = 0xFF;
    std::vector<u8> cut(good.begin(), good.end() - 1);
    const struct {
        const char* name;
        std::vector<u8> file;
        bool logged;
    } cases[] = {
        {"empty", {}, false},
        {"no outlines", {0, 0, 0, 0}, false},
        {"more outlines than the file holds", moreOutlines, true},
        {"more vertices than the file holds", longOutline, true},
        {"cut short", cut, true},
        {"a count of four thousand million", huge, true},
    };
    for (const auto& c : cases) {
        capture.reports.clear();
        EXPECT_EQ(Read(c.file), 0) << c.name;
        EXPECT_EQ(globeBoundaryCount, 0) << c.name;
        EXPECT_EQ(globeBounds, nullptr) << c.name;
        EXPECT_EQ(capture.Joined().find("LoadGlobe:") != std::string::npos, c.logged) << c.name;
        // Drawing after a failed read must leave all 307200 pixels as they were.
        Fill(0x1234);
        DrawGlobe(surface, nullptr, 50);
        EXPECT_EQ(CountColour(0x1234), 640 * 480) << c.name;
    }
}

// The 4999 lines are more than the fixture's queue of 4000 faces can take at once, so any line
// dropped at the limit would show as missing pixels.
TEST_F(GlobeTest, AnOutlineOfFiveThousandVerticesDrawsEveryLine)
{
    // A path through 250 x 20 neighbouring pixels, row by row.
    std::vector<float> points;
    for (int row = 0; row < 20; row++)
        for (int i = 0; i < 250; i++) {
            // Odd rows run backwards, so the path steps straight down from column 569 to 569 and
            // never crosses a row again, which would hide a missing line.
            int column = row % 2 ? 569 - i : 320 + i;
            points.push_back(FileU(column));
            points.push_back(FileV(240 + row));
        }
    ASSERT_EQ(Read(MakeGlobeFile({Line(points)})), 1);
    ASSERT_EQ(globeVertexCount, 5000);
    Fill(0);
    DrawGlobe(surface, nullptr, 0);
    EXPECT_EQ(CountColour(White()), 5000);
}

TEST_F(GlobeTest, TheDemoFileLoadsFromTheDataFolder)
{
    LoadGlobe();
    // The first load runs while the folder is still empty and must only report it; the second
    // finds the file just written.
    EXPECT_NE(capture.Joined().find("Could not open globe bound file\n"), std::string::npos);
    ASSERT_EQ(WriteDemoWorld(root.path), 1);
    LoadGlobe();
    EXPECT_NE(capture.Joined().find("Loaded globe data OK\n"), std::string::npos);
    EXPECT_EQ(globeBoundaryCount, (i32)DemoWorldOutlines().size());
}

struct GlobeFrameTest : GlobeTest, ::testing::WithParamInterface<bool> {
    void SetUp() override
    {
        UseLoggedRoot(root);
        // The base SetUp is not called, since it would always choose 565; its tear-down is still
        // inherited.
        SetUpSurface(GetParam());
    }
};

TEST_P(GlobeFrameTest, TheDemoWorldOnTheSphereAndUnrolled)
{
    ASSERT_EQ(Read(MakeGlobeFile(DemoWorldOutlines())), 1);
    Fill(0);
    DrawGlobe(surface, nullptr, 100);
    // Only the near half shows, within the radius around the centre.
    int outside = 0;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++)
            if (Pixel16(surface, x, y)) {
                int dx = x - GLOBE_CENTRE_X, dy = y - GLOBE_CENTRE_Y;
                // Squares are compared, so no root is needed: a pixel counts as outside when it is
                // more than 236 pixels from the centre.
                outside += dx * dx + dy * dy > 236 * 236;
            }
    EXPECT_EQ(outside, 0);
    ExpectFrame("globe-sphere", 0xb1a5a37e, 0x6fa367b9);
    Fill(0);
    DrawGlobe(surface, nullptr, 0);
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++)
            if (Pixel16(surface, x, y)) {
                // The flat map is 612 pixels wide and starts at column 6, so 617 is its last
                // column.
                ASSERT_TRUE(x >= 6 && x <= 617 && y >= 8 && y <= 436) << x << "," << y;
            }
    ExpectFrame("globe-flat", 0x58711e19, 0x508cf32a);
}

INSTANTIATE_TEST_SUITE_P(Layouts, GlobeFrameTest, ::testing::Values(false, true));

} // namespace
