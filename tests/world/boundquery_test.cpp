/*
 * Checks the geometric questions asked of the boundary lists: where a segment crosses a polygon,
 * whether a point is open ground or water, and whether a rectangle touches an edge. Open ground
 * and clear segments are decided by counting, so overlapping polygons and repeated crossings
 * matter. RecordPolygonCrossings writes to a global table that adds up until ClearCrossingTable,
 * so a test clears it before each count. Buildings have boundaries apart from the level's lists
 * and are tested with the route finder started.
 */
#include "boundary_fixture.h"

namespace {

using BoundaryQueryTest = BoundaryTest;

// Merely touching an edge with an end counts as one crossing but does not enter the interior.
// Running along an edge counts as neither, and passing right through gives two crossings and so an
// even parity.
TEST_F(BoundaryQueryTest, SegmentTestsAgreeOnCrossingsThroughAndToAnEdge)
{
    BoundaryListType* block = AddBlock(0, 1000, 1000, 3000, 3000);
    struct Case {
        const char* name;
        float x1, y1, x2, y2;
        i32 recorded;
        int parity, interior;
    } cases[] = {
        {"straight through", 0, 2000, 4000, 2000, 2, 0, 1},
        {"ending on an edge", 0, 2000, 1000, 2000, 1, 1, 0},
        {"starting on an edge", 1000, 2000, 0, 2000, 1, 1, 0},
        {"an edge at its middle", 500, 2000, 1500, 2000, 1, 1, 1},
        {"along an edge", 1000, 1500, 1000, 2500, 0, 0, 0},
        {"beside the box", 0, 4000, 4000, 4000, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ClearCrossingTable();
        EXPECT_EQ(RecordPolygonCrossings(c.x1, c.y1, c.x2, c.y2, block), c.recorded) << c.name;
        // Counts polygons with crossings, not the crossings: two through one block still make one
        // record.
        EXPECT_EQ(crossingCount, c.recorded ? 1 : 0) << c.name;
        EXPECT_EQ(CrossingParity(c.x1, c.y1, c.x2, c.y2, block), c.parity) << c.name;
        EXPECT_EQ(CrossingParityNoBox(c.x1, c.y1, c.x2, c.y2, block), c.parity) << c.name;
        EXPECT_EQ(SegmentCrossesPolygonInterior(c.x1, c.y1, c.x2, c.y2, block), c.interior) << c.name;
    }
    ClearCrossingTable();
    // Runs from right to left, against the order of the edges, to show that crossings are sorted
    // along the segment.
    RecordPolygonCrossings(4000, 2000, 0, 2000, block);
    const PolygonCrossingsType& record = crossingTable[0];
    EXPECT_EQ(record.polygon, block);
    ASSERT_EQ(record.count, 2);
    // Entered through the right side (edge 2), left through the left (edge 0).
    EXPECT_EQ(record.crossings[0].edge, 2);
    // t is the fraction of the way along the segment: from x 4000 to 0, the side at 3000 lies at
    // 0.25 and the one at 1000 at 0.75. u is the same along the edge, here its middle.
    EXPECT_FLOAT_EQ(record.crossings[0].t, 0.25f);
    EXPECT_FLOAT_EQ(record.crossings[0].u, 0.5f);
    EXPECT_EQ(record.crossings[0].x, 3000);
    EXPECT_EQ(record.crossings[0].y, 2000);
    EXPECT_EQ(record.crossings[1].edge, 0);
    EXPECT_FLOAT_EQ(record.crossings[1].t, 0.75f);
    // Passing right through a block still counts as clear, since the two crossings cancel; only a
    // segment that ends inside is refused. Use SegmentCrossesPolygonInterior to find the first
    // kind.
    EXPECT_EQ(IsSegmentClear(0, 2000, 4000, 2000, 0), 1);
    EXPECT_EQ(IsSegmentClear(0, 2000, 2000, 2000, 0), 0);
}

TEST_F(BoundaryQueryTest, OpenGroundIsInsideExactlyOnePolygon)
{
    Enclose(1);
    AddBlock(1, 4000, 4000, 6000, 6000);
    struct Case {
        i32 x, y;
        int valid;
    } cases[] = {{2000, 2000, 1}, {5000, 5000, 0}, {-100, 2000, 0}, {20000, 2000, 0}, {6001, 5000, 1}};
    // At 5000, 5000 the point lies in the map's rectangle and in the block, which makes two
    // polygons, so it is closed. At -100 it lies in none and is closed as well.
    for (const Case& c : cases)
        EXPECT_EQ(IsValidRoutePoint(1, c.x, c.y), c.valid) << c.x << "," << c.y;
    // A class without polygons, and one beyond the seven.
    EXPECT_EQ(IsValidRoutePoint(0, 2000, 2000), 0);
    EXPECT_EQ(IsValidRoutePoint(7, 2000, 2000), 0);
    EXPECT_EQ(IsValidRoutePoint(-1, 2000, 2000), 0);
}

TEST_F(BoundaryQueryTest, WithTheWholeMapFallbackEveryInnerPointIsOpenWater)
{
    EXPECT_EQ(LoadBoundaries("maps\\none.bnd"), 0);
    for (i32 x : {1, 512, 8000, 16383})
        for (i32 y : {1, 700, 16383}) {
            for (int c = 0; c < MOVEMENT_CLASS_COUNT; c++)
                EXPECT_EQ(IsValidRoutePoint(c, x, y), 1) << c << ": " << x << "," << y;
            // Both ship classes have the whole map, so both bits are set.
            EXPECT_EQ(GetWaterBits(x, y), 3);
        }
}

TEST_F(BoundaryQueryTest, WaterBitsTellTheTwoShipClassesApart)
{
    AddPolygon(MOVEMENT_BOAT, {{1000, 1000}, {3000, 1000}, {3000, 3000}, {1000, 3000}});
    AddPolygon(MOVEMENT_SHIP, {{1500, 1500}, {2500, 1500}, {2500, 2500}, {1500, 2500}});
    EXPECT_EQ(GetWaterBits(2000, 2000), 3);
    // Inside the boat polygon only: bit 1 stands for boats and bit 2 for ships.
    EXPECT_EQ(GetWaterBits(1200, 2000), 1);
    EXPECT_EQ(GetWaterBits(500, 2000), 0);
}

TEST_F(BoundaryQueryTest, APointIsOpenOutsideBuildingsWhoeverOwnsThem)
{
    ASSERT_EQ(InitFindVecRoute(), 1);
    // Class 4 has no polygons yet. IsPointOpen takes that as open, where IsValidRoutePoint takes
    // it as closed.
    EXPECT_EQ(IsPointOpen(4, 5000, 5000), 1);
    EXPECT_EQ(IsClearOfBuildingBoundaries(5000, 5000), 1);
    // The model box reaches 400 in x and 600 in y from the centre, so 9000, 5000 is well outside
    // it.
    UnitType* building = AddBuilding(5000, 5000);
    ASSERT_NE(AddBuildingBoundary(building), nullptr);
    EXPECT_EQ(IsPointOpen(4, 5000, 5000), 0);
    EXPECT_EQ(IsPointOpen(4, 9000, 5000), 1);
    EXPECT_EQ(IsClearOfBuildingBoundaries(5000, 5000), 0);
    EXPECT_EQ(IsClearOfBuildingBoundaries(9000, 5000), 1);
    Enclose(4);
    EXPECT_EQ(IsPointOpen(4, 9000, 5000), 1);
    EXPECT_EQ(IsPointOpen(4, 5000, 5000), 0);
    // With a map rectangle in place, a point beyond it is no longer open, even though no building
    // is near.
    EXPECT_EQ(IsPointOpen(4, 90000, 5000), 0);
}

TEST_F(BoundaryQueryTest, SegmentsMustStayOnTheMap)
{
    Enclose(0);
    // 16384 is the first coordinate off the map, so w - 1 is the last one a segment may use.
    i32 w = 16 * 1024;
    EXPECT_EQ(IsSegmentClear(100, 100, w - 1, 100, 0), 1);
    EXPECT_EQ(IsSegmentClear(100, 100, w, 100, 0), 0);
    EXPECT_EQ(IsSegmentClear(-1, 100, 200, 100, 0), 0);
    EXPECT_EQ(IsSegmentClear(100, 100, 200, w, 0), 0);
}

// A rectangle wholly inside an obstacle gives 0, just like one on open ground. A caller that must
// tell them apart needs a point test as well.
TEST_F(BoundaryQueryTest, RectanglesCountOnlyEdgeContact)
{
    AddBlock(2, 1000, 1000, 3000, 3000);
    struct Case {
        i32 x1, y1, x2, y2;
        int crosses;
    } cases[] = {
        {500, 500, 1500, 1500, 1},   // over a corner
        {1500, 1500, 2500, 2500, 0}, // wholly inside
        {0, 0, 4000, 4000, 0},       // wholly round it
        {3500, 0, 4000, 4000, 0},    // beside it
        {2500, 0, 4000, 4000, 1},    // over one side
    };
    for (const Case& c : cases)
        EXPECT_EQ(RectCrossesBoundary(c.x1, c.y1, c.x2, c.y2, 2), c.crosses) << c.x1 << "," << c.y1;
    EXPECT_EQ(RectCrossesBoundary(500, 500, 1500, 1500, 3), 0);
}

TEST_F(BoundaryQueryTest, SegmentsIntersectTestsBothExtentsAndSides)
{
    struct Case {
        float x1, y1, x2, y2, x3, y3, x4, y4;
        int intersect;
    } cases[] = {
        {0, 0, 10, 10, 0, 10, 10, 0, 1},  {0, 0, 10, 10, 10, 0, 0, 10, 1}, {0, 0, 4, 4, 0, 10, 10, 0, 0}, // stops short
        {0, 0, 10, 0, 0, 5, 10, 5, 0},    // level second segment
        {0, 0, 10, 10, 20, 0, 20, 10, 0}, // x extents apart
        {0, 0, 10, 10, 5, 20, 5, 30, 0},  // y extents apart
        {0, 5, 10, 5, 5, 0, 5, 10, 1},    {0, 5, 10, 5, 5, 10, 5, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SegmentsIntersect(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4), c.intersect)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << " / " << c.x3 << "," << c.y3 << " " << c.x4 << ","
            << c.y4;
}

TEST_F(BoundaryQueryTest, TheCrossingTableCountsPastItsBoundsButRecordsNothingThere)
{
    // A comb of 40 teeth: a segment along it crosses 80 edges.
    CornerList comb;
    for (int tooth = 0; tooth < 40; tooth++) {
        comb.push_back({100.0f * tooth, 0});
        comb.push_back({100.0f * tooth + 50, 1000});
    }
    // Closes the comb below the teeth. The 80 tooth corners have 79 edges between them and the
    // edge down to this corner is the 80th to cross y 500; the closing edge back to the start
    // stays below it.
    comb.push_back({4000, -500});
    BoundaryListType* polygon = AddPolygon(0, comb);
    ClearCrossingTable();
    EXPECT_EQ(RecordPolygonCrossings(-10, 500, 4010, 500, polygon), 80);
    // The return value is the full 80, while the record holds no more than its array can.
    // crossingsDropped tells a caller that the record is incomplete.
    EXPECT_EQ(crossingTable[0].count, MAX_POLYGON_CROSSINGS);
    EXPECT_EQ(crossingsDropped, 1);
    for (i32 i = 1; i < MAX_POLYGON_CROSSINGS; i++)
        EXPECT_LE(crossingTable[0].crossings[i - 1].t, crossingTable[0].crossings[i].t);

    BoundaryListType* block = AddBlock(1, 1000, 1000, 3000, 3000);
    ClearCrossingTable();
    // The same polygon gets a new record with each call, so this fills the table exactly and
    // nothing is dropped yet.
    for (int i = 0; i < MAX_CROSSING_RECORDS; i++)
        RecordPolygonCrossings(0, 2000, 4000, 2000, block);
    EXPECT_EQ(crossingsDropped, 0);
    EXPECT_EQ(RecordPolygonCrossings(0, 2000, 4000, 2000, block), 2);
    EXPECT_EQ(crossingCount, MAX_CROSSING_RECORDS);
    // Two crossings were lost here but the value is 1, so it does not count crossings.
    EXPECT_EQ(crossingsDropped, 1);
    ClearCrossingTable();
    EXPECT_EQ(crossingsDropped, 0);
    EXPECT_EQ(crossingCount, 0);
}

} // namespace
