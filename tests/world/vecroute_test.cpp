/*
 * Exercises FindVecRoute and the waypoint helpers around it on small hand-made maps. A request
 * walks the straight line from start to goal, goes round the obstacles it meets into a per-thread
 * working list, and leaves a shortened copy as the unit's waypoints. Tests look at the first stage
 * through Nodes() and at the second through Route() or the waypoint count. The fixture starts the
 * planner and encloses the movement classes before a test adds obstacles. Waypoint arrays come
 * from a pool that some tests drain on purpose to reach the failure paths.
 */
#include "boundary_fixture.h"

#include <cmath>
#include <memory>
#include <thread>

namespace {

typedef std::vector<std::pair<i32, i32>> PointList;

// Centred on (11000,11000) and reaching 1000 along each axis. The line y = 11500 used below
// therefore cuts it at x 10500 and 11500, closer to the corner at y 12000 than to the one at y
// 10000.
const CornerList DIAMOND = {{11000, 10000}, {10000, 11000}, {11000, 12000}, {12000, 11000}};

struct RouteTest : BoundaryTest {
    void SetUp() override
    {
        BoundaryTest::SetUp();
        ASSERT_EQ(InitFindVecRoute(), 1);
        for (int c = 0; c < MOVEMENT_CLASS_COUNT; c++)
            Enclose(c);
    }
    void TearDown() override
    {
        // Waypoint arrays go back to the pool while the base fixture still stands. The units
        // themselves belong to moverStore and live until the fixture object is destroyed.
        for (UnitType* unit : movers)
            FreeRoute(unit);
        BoundaryTest::TearDown();
    }
    std::vector<UnitType*> movers;
    UnitType* NewMover(int movementClass, i32 x = 0, i32 y = 0)
    {
        UnitType* unit = new UnitType(Mover(movementClass, x, y));
        moverStore.emplace_back(unit);
        movers.push_back(unit);
        return unit;
    }
    std::vector<std::unique_ptr<UnitType>> moverStore;
    // Copies what the calling thread's latest FindVecRoute left in its working list, including the
    // entry and exit points that the finished waypoints drop.
    static PointList Nodes()
    {
        PointList nodes;
        for (i32 i = 0; i < workingRouteCount; i++)
            nodes.push_back({workingRoute[i].x, workingRoute[i].y});
        return nodes;
    }
};

TEST_F(RouteTest, OpenGroundGivesTheStartAndTheGoal)
{
    UnitType* unit = NewMover(0);
    unit->waypointIndex = 3;
    ASSERT_EQ(FindVecRoute(unit, 2000, 2000, 9000, 4000, 1, nullptr), 1);
    EXPECT_EQ(Route(*unit), (PointList{{2000, 2000}, {9000, 4000}}));
    EXPECT_EQ(unit->waypointIndex, 0);
    EXPECT_EQ(unit->waypoints[0].flags, 0);
    EXPECT_EQ(unit->waypoints[1].flags, 0);
    EXPECT_EQ(unit->routeGoalX, 9000);
    EXPECT_EQ(unit->routeGoalY, 4000);
}

TEST_F(RouteTest, TheDiamondIsPassedOverItsNearCorner)
{
    AddPolygon(0, DIAMOND);
    UnitType* unit = NewMover(0);
    ASSERT_EQ(FindVecRoute(unit, 9000, 11500, 13000, 11500, 1, nullptr), 1);
    // The line meets the slanted side at (10500,11500) and is set off it by 32 on each axis, about
    // 45 units, giving (10468,11532). The corner (11000,12000) moves out by 64. Start and goal
    // both see that corner directly, so the finished route needs neither the entry nor the exit
    // node.
    EXPECT_EQ(Nodes(), (PointList{{9000, 11500}, {10468, 11532}, {11000, 12064}, {11532, 11532}, {13000, 11500}}));
    EXPECT_EQ(Route(*unit), (PointList{{9000, 11500}, {11000, 12064}, {13000, 11500}}));
    // From the other side the walk runs backwards round the same corner.
    ASSERT_EQ(FindVecRoute(unit, 13000, 11500, 9000, 11500, 1, nullptr), 1);
    EXPECT_EQ(Route(*unit), (PointList{{13000, 11500}, {11000, 12064}, {9000, 11500}}));
}

TEST_F(RouteTest, EqualWaysRoundGoForwardsThroughTheCorners)
{
    AddBlock(0, 10000, 10000, 12000, 12000);
    UnitType* unit = NewMover(0);
    ASSERT_EQ(FindVecRoute(unit, 9000, 11000, 13000, 11000, 1, nullptr), 1);
    // Both ways round are equally long here, so the order of the corners decides and the route
    // takes the side at y 12045.
    EXPECT_EQ(Route(*unit), (PointList{{9000, 11000}, {9955, 12045}, {12045, 12045}, {13000, 11000}}));
}

TEST_F(RouteTest, AnObstacleOverlappingTheLastDetourIsNotWalkedAgain)
{
    AddBlock(0, 10000, 10000, 12000, 12000);
    // On y = 11000 this block is entered at x 11000, before the first one is left at 12000, and it
    // sticks out to 13000.
    AddBlock(0, 11000, 10500, 13000, 11500);
    UnitType* unit = NewMover(0);
    ASSERT_EQ(FindVecRoute(unit, 9000, 11000, 15000, 11000, 1, nullptr), 1);
    // Start, entry, two corners, exit and goal: the second block adds none.
    EXPECT_EQ(workingRouteCount, 6);
}

TEST_F(RouteTest, GoalsAcrossABoundaryOrOffTheMapLeaveTheRoute)
{
    AddPolygon(0, DIAMOND);
    UnitType* unit = NewMover(0);
    ASSERT_EQ(FindVecRoute(unit, 2000, 2000, 3000, 3000, 1, nullptr), 1);
    // The pointer is compared as well as the points, to catch a refused request that frees or
    // replaces the old array.
    WaypointType* before = unit->waypoints;
    // The result tells the refusals apart: -1 when a boundary parts start and goal, 0 when either
    // end is off the map. Here 16 * 1024 = 16384 already counts as off it.
    struct Case {
        i32 x1, y1, x2, y2, result;
    } cases[] = {
        {9000, 11500, 11000, 11000, -1}, // goal inside the obstacle
        {11000, 11000, 9000, 11500, -1}, // start inside it
        {-1, 100, 200, 200, 0},          {100, 100, 16 * 1024, 200, 0}, {100, 100, 200, -5, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindVecRoute(unit, c.x1, c.y1, c.x2, c.y2, 1, nullptr), c.result) << c.x2 << "," << c.y2;
        EXPECT_EQ(unit->waypoints, before);
        EXPECT_EQ(Route(*unit), (PointList{{2000, 2000}, {3000, 3000}}));
        EXPECT_EQ(unit->routeGoalX, 3000);
    }
}

TEST_F(RouteTest, EachClassSteersRoundItsOwnPolygonsOnly)
{
    for (int obstacleClass = 0; obstacleClass < MOVEMENT_CLASS_COUNT; obstacleClass++) {
        // The lists are rebuilt on each pass so that a single class holds the diamond: it gets
        // start, corner and goal, the others just start and goal.
        FreeBoundaryLists();
        for (int c = 0; c < MOVEMENT_CLASS_COUNT; c++)
            Enclose(c);
        AddPolygon(obstacleClass, DIAMOND);
        for (int c = 0; c < MOVEMENT_CLASS_COUNT; c++) {
            UnitType* unit = NewMover(c);
            ASSERT_EQ(FindVecRoute(unit, 9000, 11500, 13000, 11500, 0, nullptr), 1);
            EXPECT_EQ(unit->waypointCount, c == obstacleClass ? 3 : 2) << obstacleClass << " " << c;
        }
    }
}

TEST_F(RouteTest, TheWholeMapFallbackLetsEveryClassGoStraight)
{
    FreeBoundaryLists();
    EXPECT_EQ(LoadBoundaries("maps\\none.bnd"), 0);
    for (int c = 0; c < MOVEMENT_CLASS_COUNT; c++) {
        UnitType* unit = NewMover(c);
        ASSERT_EQ(FindVecRoute(unit, 100, 100, 16000, 15000, 1, nullptr), 1) << c;
        EXPECT_EQ(unit->waypointCount, 2) << c;
    }
}

TEST_F(RouteTest, BuildingsBendRoutesWhileTheyStand)
{
    UnitType* building = AddBuilding(8000, 8000);
    AddBuildingBoundary(building);
    UnitType* unit = NewMover(1);
    struct Case {
        const char* name;
        i32 useBuildings;
        const UnitType* ignore;
        i32 waypoints;
    } cases[] = {
        {"round the building", 1, nullptr, 4},
        {"without buildings", 0, nullptr, 2},
        {"the target building", 1, building, 2},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(FindVecRoute(unit, 5000, 8000, 11000, 8000, c.useBuildings, c.ignore), 1) << c.name;
        EXPECT_EQ(unit->waypointCount, c.waypoints) << c.name;
        // Only the bends are checked, not the two ends; a route of two waypoints skips the loop.
        for (i32 i = 1; i + 1 < unit->waypointCount; i++)
            EXPECT_EQ(IsClearOfBuildings(unit->waypoints[i].x, unit->waypoints[i].y), 1) << c.name;
    }
    // A goal inside the building is refused unless it is the target.
    EXPECT_EQ(FindVecRoute(unit, 5000, 8000, 8000, 8100, 1, nullptr), 0);
    EXPECT_EQ(FindVecRoute(unit, 5000, 8000, 8000, 8100, 0, nullptr), 1);
    EXPECT_EQ(FindVecRoute(unit, 5000, 8000, 8000, 8100, 1, building), 1);
    // The boundary has to go with its building: the same request falls from 4 waypoints to 2.
    DestroyUnit(building);
    ASSERT_EQ(FindVecRoute(unit, 5000, 8000, 11000, 8000, 1, nullptr), 1);
    EXPECT_EQ(unit->waypointCount, 2);
    // One built later bends the next route.
    AddBuildingBoundary(AddBuilding(8000, 8000));
    ASSERT_EQ(FindVecRoute(unit, 5000, 8000, 11000, 8000, 1, nullptr), 1);
    EXPECT_EQ(unit->waypointCount, 4);
}

TEST_F(RouteTest, ARouteNeedingTooManyNodesOrCrossingsIsRefused)
{
    // The coordinates below run to 120000, far beyond the usual map, so the planner and the
    // enclosures are set up again for the larger level.
    MakeLevelOfSize(128);
    ASSERT_EQ(InitFindVecRoute(), 1);
    Enclose(0);
    Enclose(1);
    // A round obstacle of 2200 corners: either way round passes 1022.
    CornerList circle;
    for (int i = 0; i < 2200; i++) {
        // The angle falls so that the corners run the same way round as in DIAMOND. At 0.164
        // degrees a corner, the line y = 60100 leaves about 1096 corners even on the shorter side.
        double angle = -2 * 3.14159265358979 * i / 2200;
        circle.push_back({(float)(60000 + 20000 * std::cos(angle)), (float)(60000 + 20000 * std::sin(angle))});
    }
    AddPolygon(0, circle);
    // 129 small obstacles in a row.
    for (int i = 0; i < MAX_CROSSING_RECORDS + 1; i++)
        AddBlock(1, 1000.0f + 900 * i, 9800, 1400.0f + 900 * i, 10200);
    UnitType* unit = NewMover(0);
    ASSERT_EQ(FindVecRoute(unit, 1000, 1000, 2000, 1000, 1, nullptr), 1);
    EXPECT_EQ(FindVecRoute(unit, 30000, 60100, 90000, 60100, 1, nullptr), 0);
    EXPECT_TRUE(Logged("FindVecRoute: Route from (30000,60100) to (90000,60100) needs more than 1024 nodes\n"));
    EXPECT_EQ(Route(*unit), (PointList{{1000, 1000}, {2000, 1000}}));
    UnitType* light = NewMover(1);
    // Blocks begin at 1000 + 900 * i, so a line to x 120000 meets all 129. One to 115000 stops
    // just past block 126, which ends at 114800, and meets 127.
    EXPECT_EQ(FindVecRoute(light, 500, 10000, 120000, 10000, 1, nullptr), 0);
    EXPECT_TRUE(Logged("FindVecRoute: Too many boundary crossings from (500,10000) to (120000,10000)\n"));
    EXPECT_EQ(light->waypoints, nullptr);
    // Up to the bound they are walked round.
    ASSERT_EQ(FindVecRoute(light, 500, 10000, 115000, 10000, 1, nullptr), 1);
    EXPECT_GT(light->waypointCount, 2);
}

TEST_F(RouteTest, AWaypointArrayThatCannotBeHadLeavesNoRoute)
{
    UnitType* unit = NewMover(0);
    // A leftover index must return to 0 when the allocation fails, since no waypoint remains for
    // it to name.
    unit->waypointIndex = 1;
    ExhaustPool(0);
    EXPECT_EQ(FindVecRoute(unit, 2000, 2000, 5000, 3000, 1, nullptr), 0);
    ReleasePool();
    EXPECT_TRUE(Logged("FindVecRoute: Out of memory for route (2 waypoints)\n"));
    EXPECT_EQ(unit->waypoints, nullptr);
    EXPECT_EQ(unit->waypointCount, 0);
    EXPECT_EQ(unit->waypointIndex, 0);
    EXPECT_EQ(IsNearRouteEnd(unit), 1);
}

TEST_F(RouteTest, EachThreadPlansInItsOwnScratch)
{
    AddPolygon(0, DIAMOND);
    UnitType* unit = NewMover(0);
    ASSERT_EQ(FindVecRoute(unit, 9000, 11500, 13000, 11500, 1, nullptr), 1);
    PointList mine = Nodes();
    i32 otherCount = -1;
    std::thread other([&] {
        // This unit is not in movers, so the thread has to free its route itself. The count is
        // also read here, because outside the thread the name means the other thread's list.
        UnitType second = Mover(0);
        FindVecRoute(&second, 2000, 2000, 3000, 3000, 1, nullptr);
        otherCount = workingRouteCount;
        FreeRoute(&second);
    });
    other.join();
    EXPECT_EQ(otherCount, 2);
    EXPECT_EQ(Nodes(), mine);
}

TEST_F(RouteTest, InsertedWaypointsGoWhereAskedWithinTheRoute)
{
    // Positions are clamped to the route: -4 acts as 0, and 9 as 3, the end. A valid waypointIndex
    // stays put even when the new waypoint goes in before it, while 5 is pulled back to 2, the
    // last index of the three old waypoints.
    struct Case {
        i32 position, index;
        PointList route;
        i32 indexAfter;
    } cases[] = {
        {0, 1, {{7, 7}, {1, 1}, {2, 2}, {3, 3}}, 1},  {1, 1, {{1, 1}, {7, 7}, {2, 2}, {3, 3}}, 1},
        {3, 1, {{1, 1}, {2, 2}, {3, 3}, {7, 7}}, 1},  {9, 1, {{1, 1}, {2, 2}, {3, 3}, {7, 7}}, 1},
        {-4, 1, {{7, 7}, {1, 1}, {2, 2}, {3, 3}}, 1}, {1, 5, {{1, 1}, {7, 7}, {2, 2}, {3, 3}}, 2},
    };
    for (const Case& c : cases) {
        UnitType* unit = NewMover(0);
        InsertWaypoint(unit, 0, 1, 1);
        InsertWaypoint(unit, 1, 2, 2);
        InsertWaypoint(unit, 2, 3, 3);
        unit->waypointIndex = c.index;
        WaypointType* added = InsertWaypoint(unit, c.position, 7, 7);
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->x, 7);
        EXPECT_EQ(Route(*unit), c.route) << c.position;
        EXPECT_EQ(unit->waypointIndex, c.indexAfter) << c.position;
    }
    // The last case left this unit with 4 waypoints and index 2, and a failed insertion must
    // change neither.
    UnitType* unit = movers.back();
    ExhaustPool(0);
    EXPECT_EQ(InsertWaypoint(unit, 1, 8, 8), nullptr);
    ReleasePool();
    EXPECT_EQ(unit->waypointCount, 4);
    EXPECT_EQ(unit->waypointIndex, 2);
}

TEST_F(RouteTest, SidestepsCycleTheirDistanceOnTheSideAwayFromTheBlocker)
{
    UnitType* unit = NewMover(0, 8000, 8000);
    InsertWaypoint(unit, 0, 8000, 8000);
    InsertWaypoint(unit, 1, 8000, 12000);
    unit->waypointIndex = 1;
    unit->heading = 0;
    UnitType blocker = Mover(0, 8000, 8500);
    // Heading 0 and a blocker straight ahead: the sidesteps go out on a
    // bearing of -15 degrees.
    double bearing = -15.0 * 3.14159265358979 / 180.0;
    // The sixth distance repeats the first, closing a cycle of five. For -200 the step lies at
    // about (7807,8052): back along the bearing, by 193 in x and 52 in y. Each new step goes in at
    // index 1, in front of the earlier ones.
    for (i32 distance : {-200, -1000, 800, -600, 400, -200}) {
        i32 count = unit->waypointCount;
        InsertDetourWaypoint(unit, &blocker);
        ASSERT_EQ(unit->waypointCount, count + 1);
        const WaypointType& step = unit->waypoints[1];
        EXPECT_EQ(step.flags & 1, 1);
        EXPECT_NEAR(step.x - 8000, distance * std::cos(bearing), 1.0) << distance;
        EXPECT_NEAR(step.y - 8000, distance * std::sin(bearing), 1.0) << distance;
    }
    EXPECT_EQ(unit->detourSide, 2);
    // A sidestep onto closed ground is not made, though the counter moves.
    AddBlock(0, 4800, 8000, 5300, 8500);
    // The next distance in the cycle is -1000, which from x 6000 leads to about (5034,8259),
    // inside the block just added.
    unit->x = 6000;
    i32 count = unit->waypointCount;
    InsertDetourWaypoint(unit, &blocker);
    EXPECT_EQ(unit->waypointCount, count);
    EXPECT_EQ(unit->detourCounter, -5);
    // Nor when the waypoint cannot be had.
    FreeBoundaryLists();
    Enclose(0);
    ExhaustPool(0);
    InsertDetourWaypoint(unit, &blocker);
    ReleasePool();
    EXPECT_EQ(unit->waypointCount, count);
}

TEST_F(RouteTest, NearTheRouteEndByTheUnitsKind)
{
    UnitType* ship = NewMover(3, 0, 0);
    ship->type = TEST_SEA_ROW;
    UnitType* tank = NewMover(0, 0, 0);
    // The limit holds for each axis by itself and includes its end: 4000 for the sea unit, 1024
    // for the other. So (4000,4000) is near although it is some 5657 away in a straight line.
    struct Case {
        UnitType* unit;
        i32 dx, dy;
        int near;
    } cases[] = {
        {ship, 4000, 4000, 1}, {ship, 4001, 0, 0}, {ship, -4000, 100, 1}, {ship, 0, -4001, 0},
        {tank, 1024, 1024, 1}, {tank, 1025, 0, 0}, {tank, -1024, 0, 1},
    };
    for (const Case& c : cases) {
        FreeRoute(c.unit);
        InsertWaypoint(c.unit, 0, 0, 0);
        InsertWaypoint(c.unit, 1, 5000 + c.dx, 5000 + c.dy);
        c.unit->x = 5000, c.unit->y = 5000;
        c.unit->waypointIndex = 1;
        EXPECT_EQ(IsNearRouteEnd(c.unit), c.near) << c.dx << "," << c.dy;
        // A negative index means no waypoint is being followed, which counts as near the end even
        // in the cases that were too far away.
        c.unit->waypointIndex = -1;
        EXPECT_EQ(IsNearRouteEnd(c.unit), 1);
    }
}

} // namespace
