/*
 * Checks what CalculateBoundaryEdges derives from a polygon's corners: the direction to the open
 * side, the cone angle, edge lengths and box. The polygons come from the fixture's helpers or from
 * the whole-map fallback that LoadBoundaries makes when there is no file. The remaining tests
 * cover corners that coincide, and the counting and freeing of the level's lists.
 */
#include "boundary_fixture.h"

#include <cmath>

namespace {

const float DEGREES = 3.14159265f / 180.0f;

// The expected direction has length 1, and the cone is given in degrees although the polygon
// stores radians.
struct CornerExpectation {
    float dirX, dirY, coneDegrees;
};

void ExpectCorners(const BoundaryListType* polygon, const std::vector<CornerExpectation>& expected)
{
    // A wrong count ends only this helper, before the loop can read past the polygon's vertices;
    // the calling test goes on.
    ASSERT_EQ(polygon->vertexCount, (i32)expected.size());
    for (size_t i = 0; i < expected.size(); i++) {
        const BoundaryVertexType& corner = polygon->vertices[i];
        EXPECT_NEAR(corner.dirX, expected[i].dirX, 1e-3) << "corner " << i;
        EXPECT_NEAR(corner.dirY, expected[i].dirY, 1e-3) << "corner " << i;
        EXPECT_NEAR(corner.coneAngle, expected[i].coneDegrees * DEGREES, 1e-4) << "corner " << i;
    }
}

using BoundaryPolygonTest = BoundaryTest;

// The cone grows as the corner juts into the open side: 60 degrees at the inner right angles of
// the map's rectangle, 90 on a straight run and 120 at the outer right angles of an obstacle.
TEST_F(BoundaryPolygonTest, CornerDirectionsPointToTheOpenSideWithConesByTheTurn)
{
    // An obstacle whose corners run clockwise: open outside, every corner a
    // right turn of 90 degrees.
    BoundaryListType* diamond = AddPolygon(0, {{11000, 10000}, {10000, 11000}, {11000, 12000}, {12000, 11000}});
    ExpectCorners(diamond, {{0, -1, 120}, {-1, 0, 120}, {0, 1, 120}, {1, 0, 120}});
    // A straight run: the middle corner opens 90 degrees.
    BoundaryListType* run = AddPolygon(0, {{0, 0}, {1000, 0}, {2000, 0}, {1000, 3000}});
    EXPECT_NEAR(run->vertices[1].coneAngle, 90 * DEGREES, 1e-4);
    EXPECT_NEAR(run->vertices[1].dirX, 0, 1e-6);
    EXPECT_NEAR(run->vertices[1].dirY, 1, 1e-6);
    for (int i = 0; i < 4; i++)
        EXPECT_FLOAT_EQ(diamond->edgeLengths[i], std::sqrt(2.0f) * 1000.0f);
    EXPECT_EQ(diamond->minX, 10000);
    EXPECT_EQ(diamond->maxX, 12000);
    EXPECT_EQ(diamond->minY, 10000);
    EXPECT_EQ(diamond->maxY, 12000);
}

TEST_F(BoundaryPolygonTest, TheWholeMapFallbackOpensInwards)
{
    // 64 tiles of 1024 units put the far corner at 65536.
    MakeLevelOfSize(64);
    EXPECT_EQ(LoadBoundaries("maps\\human\\none.bnd"), 0);
    EXPECT_TRUE(
        Logged("LoadBoundaries: Could not load boundary file 'maps\\human\\none.bnd', generating on the fly...\n"));
    for (BoundaryListType* list : level.boundaries) {
        BoundaryListType* polygon = FirstPolygon(list);
        ASSERT_NE(polygon, nullptr);
        EXPECT_EQ(NextPolygon(polygon), nullptr);
        const float corners[4][2] = {{0, 0}, {65536, 0}, {65536, 65536}, {0, 65536}};
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(polygon->vertices[i].x, corners[i][0]);
            EXPECT_EQ(polygon->vertices[i].y, corners[i][1]);
        }
        ExpectCorners(polygon,
                      {{0.707f, 0.707f, 60}, {-0.707f, 0.707f, 60}, {-0.707f, -0.707f, 60}, {0.707f, -0.707f, 60}});
    }
    EXPECT_EQ(CountRing(level.harbours), 0u);
}

TEST_F(BoundaryPolygonTest, RepeatedCornersNameTheirCaseAndTakeUp)
{
    struct Case {
        CornerList corners;
        std::vector<const char*> lines;
    } cases[] = {
        {{{0, 0}, {0, 0}, {1000, 1000}},
         {"CalculateBoundaryEdges: Zero length xy1\n", "CalculateBoundaryEdges: Zero length xy2\n",
          "CalculateBoundaryEdges: Zero length segment\n"}},
        // Going out and straight back: the two normals cancel.
        {{{0, 0}, {1000, 0}}, {"CalculateBoundaryEdges: Zero length normal!\n"}},
    };
    for (const Case& c : cases) {
        BoundaryListType* polygon = AddPolygon(1, c.corners);
        for (const char* line : c.lines)
            EXPECT_TRUE(Logged(line)) << line;
        for (i32 i = 0; i < polygon->vertexCount; i++) {
            // Whichever case a corner fell into, its direction must still have length 1; which way
            // it points is not checked here.
            float length = std::hypot(polygon->vertices[i].dirX, polygon->vertices[i].dirY);
            EXPECT_NEAR(length, 1.0f, 1e-6) << "corner " << i;
        }
    }
}

TEST_F(BoundaryPolygonTest, FreeingEmptiesEveryListAndTheStatsCountWhatIsThere)
{
    i32 blocksBefore = BlocksInUse();
    AddBlock(0, 0, 0, 10, 10);
    AddPolygon(3, {{0, 0}, {5, 5}, {9, 0}});
    AddPolygon(6, {{0, 0}, {5, 5}, {9, 0}, {4, -4}, {1, -8}});
    LogBoundaryStats();
    // 4 + 3 + 5 corners make 12. The size is 3 x 36 + 12 x 28 = 444 bytes, which shifts down to
    // 0Kb.
    EXPECT_TRUE(Logged("Level has 3 boundaries using 12 verts and 0Kb\n"));
    for (int i = 0; i < 40; i++)
        AddPolygon(2, {{0, 0}, {5, 5}, {9, 0}});
    LogBoundaryStats();
    // 3 + 40 polygons, 12 + 120 corners: (43 x 36 + 132 x 28) >> 10.
    EXPECT_TRUE(Logged("Level has 43 boundaries using 132 verts and 5Kb\n"));
    FreeBoundaryLists();
    for (BoundaryListType* list : level.boundaries) {
        // An empty list is a ring whose head points to itself. The heads stay allocated and only
        // the polygons go, which is why the block count returns to its starting value.
        EXPECT_EQ(list->next, list);
        EXPECT_EQ(list->prev, list);
    }
    EXPECT_EQ(BlocksInUse(), blocksBefore);
}

} // namespace
