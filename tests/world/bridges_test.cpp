/*
 * Checks what happens to the ground when a mission's bridge falls: a letter is chosen from the
 * bridges still standing, the boundary file with that letter replaces the level's polygons, and
 * routes near the bridge are planned again. The fixture supplies both states, one open rectangle
 * while the bridge stands and a file with two banks parted by a river. RemoveBridge runs the whole
 * chain, while GetBridgeBoundaryLetter and LoadExtendedBoundaryFile are also tested alone. The
 * route finder and the unit action hooks must be set up before a test plans or replans a route.
 */
#include "spots_fixture.h"

#include "session/campaign.h"
#include "session/globals.h"
#include "orders/actions.h"
#include "world/bridges.h"
#include "world/mapunits.h"

#include <cstdio>

namespace {

struct BridgeTest : SpotTest {
    void SetUp() override
    {
        SpotTest::SetUp();
        MakeLevelOfSize(64);
        // The loader swaps the extension for the letter and .bnd, so letter b gives
        // maps\test\riverb.bnd, the name WriteLetterFile writes.
        std::snprintf(level.mapPath, sizeof(level.mapPath), "test\\river.xxx");
        ASSERT_EQ(InitFindVecRoute(), 1);
        // A letter needs a single-player game, a human player 1 and a mission that has bridges;
        // mission 6 has two. Tests that want no letter change one of these.
        networkGame = 0;
        players[1].hardwareType = SIDE_HUMAN;
        gameSave.currLevel = 6;
        bridgeBoundaryLetter = 0;
        InitUnitActionHooks(); // a changed boundary plans routes again
    }
    void TearDown() override
    {
        // The mission number is global, so it is put back to 0 for the tests that follow.
        gameSave.currLevel = 0;
        ShutdownUnitActionHooks();
        SpotTest::TearDown();
    }
    // The corners run the opposite way round to a building's boundary, so the open side is inside:
    // the rectangle is ground to stand on, not an obstacle.
    static void AddRectangle(BoundaryListType* list, float x1, float y1, float x2, float y2)
    {
        BoundaryListType* polygon = AddBoundaryPolygon(list, 4);
        const float corners[4][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
        for (int i = 0; i < 4; i++)
            polygon->vertices[i].x = corners[i][0], polygon->vertices[i].y = corners[i][1];
        // The edge data is derived from the vertices, so this has to come after all four are set.
        CalculateBoundaryEdges(polygon);
    }
    // With the bridge standing the whole map is open ground.
    static void StandingBridge() { AddRectangle(level.boundaries[MOVEMENT_HEAVY_GROUND], 0, 0, 65536, 65536); }
    // The letter's file: the banks apart, and one harbour point.
    void WriteLetterFile(char letter, size_t keep = 0)
    {
        // The other movement classes stay null, so the file carries polygons for class 0 alone.
        BoundaryListType* lists[MOVEMENT_CLASS_COUNT] = {};
        // Once it is gone, the river at y 34000..35000 parts the two banks.
        lists[0] = NewBoundaryList();
        AddRectangle(lists[0], 0, 0, 65536, 34000);
        AddRectangle(lists[0], 0, 35000, 65536, 65536);
        HarbourLocationType* harbours = NewRingRoot<HarbourLocationType>("harbours");
        HarbourLocationType* point = (HarbourLocationType*)AllocMem(sizeof(HarbourLocationType), "harbour", __FILE__,
                                                                    __LINE__);
        point->x = 20000, point->y = 33000, point->heading = 720;
        LinkAtTail(harbours, point);
        std::vector<u8> bytes;
        FormatBoundaryFile({lists, harbours, level.width, level.height, nullptr}, &bytes);
        // A nonzero keep cuts the file short to imitate a damaged one; 0 writes it whole.
        if (keep)
            bytes.resize(keep);
        root.Write(std::string("maps/test/river") + letter + ".bnd", std::string(bytes.begin(), bytes.end()));
        // The bytes are already formatted and written, so the temporary rings can go. The entries
        // are freed before the root that leads to them.
        FreeBoundaryPolygons(lists[0]);
        FreeMem(lists[0]);
        FreeHarbourLocations(harbours);
        FreeMem(harbours);
    }
    // At the default position the deck covers x 9800..10200 and y 31500..37500, so it spans the
    // river at 34000..35000. The mission code finds a bridge by the name registered here.
    static UnitType* Bridge(const char* name, i32 x = 10000, i32 y = 34500)
    {
        UnitType* bridge = Place(SPOT_DECK, x, y, 360, 0); // its long axis along y
        AddNamedUnit(name, bridge->guid);
        return bridge;
    }
    static i32 PolygonCount()
    {
        i32 count = 0;
        for (BoundaryListType* p = FirstPolygon(level.boundaries[0]); p; p = NextPolygon(p))
            count++;
        return count;
    }
};

TEST_F(BridgeTest, TheLetterFollowsWhichOfTheMissionsBridgesStand)
{
    UnitType* rail = Bridge("RailBridge");
    UnitType* road = Bridge("RoadBridge01", 30000);
    // The bridge passed in counts as gone although it is still in the unit list. With both placed,
    // passing the rail bridge gives b and passing the road bridge gives d; c means that both are
    // gone.
    EXPECT_EQ(GetBridgeBoundaryLetter(nullptr), 0u);
    EXPECT_EQ(GetBridgeBoundaryLetter(rail), (u32)'b');
    EXPECT_EQ(GetBridgeBoundaryLetter(road), (u32)'d');
    RemoveUnit(rail);
    EXPECT_EQ(GetBridgeBoundaryLetter(road), (u32)'c');
    EXPECT_TRUE(Logged("Bridge #1 gone\n"));
    EXPECT_TRUE(Logged("Bridge #2 present\n"));
    gameSave.currLevel = 5;
    UnitType* first = Bridge("FirstBridge");
    // Mission 5 looks for other names. Its second bridge was not placed, which is logged as not
    // present and still yields a letter.
    EXPECT_EQ(GetBridgeBoundaryLetter(first), (u32)'b');
    EXPECT_TRUE(Logged("Bridge #2 not present\n"));
    // Mission 5 gave a letter just above, so the zero in the second row comes from the network
    // game.
    struct {
        i32 network, side, mission;
    } none[] = {{0, SIDE_HUMAN, 7}, {1, SIDE_HUMAN, 5}, {0, SIDE_MACHINE, 6}, {0, SIDE_HUMAN, 21}, {0, SIDE_HUMAN, -5}};
    for (const auto& c : none) {
        networkGame = c.network;
        players[1].hardwareType = (u8)c.side;
        gameSave.currLevel = (i16)c.mission;
        EXPECT_EQ(GetBridgeBoundaryLetter(first), 0u) << c.mission;
    }
    networkGame = 0;
}

TEST_F(BridgeTest, AFallenBridgeKillsTheTroopsAndVehiclesOnItsDeck)
{
    gameSave.currLevel = 7; // no bridge files
    UnitType* bridge = Bridge("RailBridge");
    // The troop is 150 across and 2500 along from the centre, and the tank 150 across and 2500
    // along the other way, both within the deck's 200 by 3000.
    UnitType* troop = Place(SPOT_TROOP, 10150, 37000);
    UnitType* tank = Place(SPOT_TANK, 9850, 32000);
    UnitType* ship = Place(SPOT_SHIP, 10000, 34500);
    // One unit past the deck's edge at 10200. Its own box still overlaps the deck, so it is the
    // unit's position that counts.
    UnitType* beside = Place(SPOT_TANK, 10201, 34500);
    UnitType* carried = Place(SPOT_TROOP, 10000, 34500);
    carried->inCarrier = 1;
    RemoveBridge(bridge);
    EXPECT_NE(troop->flags & UNIT_DESTROYED, 0u);
    EXPECT_NE(tank->flags & UNIT_DESTROYED, 0u);
    EXPECT_EQ(ship->flags & UNIT_DESTROYED, 0u);
    EXPECT_EQ(beside->flags & UNIT_DESTROYED, 0u);
    EXPECT_EQ(carried->flags & UNIT_DESTROYED, 0u);
    EXPECT_EQ(bridge->flags & UNIT_DESTROYED, 0u) << "the bridge itself is the caller's";
    EXPECT_FALSE(Logged("Loading new boundary file"));
}

TEST_F(BridgeTest, ABridgeModelWithoutSubBoxesKillsNobody)
{
    gameSave.currLevel = 7;
    // With no sub-box there is no deck area to test, so even a troop at the bridge's centre
    // survives.
    deckModel.subBoxCount = 0;
    UnitType* bridge = Bridge("RailBridge");
    UnitType* troop = Place(SPOT_TROOP, 10000, 34500);
    RemoveBridge(bridge);
    EXPECT_EQ(troop->flags & UNIT_DESTROYED, 0u);
}

TEST_F(BridgeTest, AMissingOrDamagedLetterFileKeepsTheBoundaries)
{
    StandingBridge();
    // Comparing the pointer later shows that the old polygon was kept, not freed and built again.
    BoundaryListType* before = FirstPolygon(level.boundaries[0]);
    EXPECT_EQ(LoadExtendedBoundaryFile('b', 0, -1, -1), 0);
    EXPECT_TRUE(Logged("**LoadExtendedBoundaryFile: Could not find file 'maps\\test\\riverb.bnd'...\n"));
    WriteLetterFile('b', 40);
    EXPECT_EQ(LoadExtendedBoundaryFile('b', 0, -1, -1), 0);
    EXPECT_EQ(FirstPolygon(level.boundaries[0]), before);
    EXPECT_EQ(PolygonCount(), 1);
    EXPECT_EQ(bridgeBoundaryLetter, 0u);
    // The failing path must also clear the busy mark, and the letter in force must stay 0.
    EXPECT_EQ(boundaryReloadBusy.load(), 0);
    EXPECT_EQ(IsValidRoutePoint(MOVEMENT_HEAVY_GROUND, 10000, 34500), 1);
}

TEST_F(BridgeTest, ALetterFileReplacesTheBoundariesAndAddsItsHarbourPoints)
{
    StandingBridge();
    WriteLetterFile('c');
    ASSERT_EQ(LoadExtendedBoundaryFile('c', 0, -1, -1), 1);
    EXPECT_EQ(bridgeBoundaryLetter, (u32)'c');
    EXPECT_EQ(PolygonCount(), 2);
    // The same point is valid while the bridge stands; it now lies in the gap between the banks.
    EXPECT_EQ(IsValidRoutePoint(MOVEMENT_HEAVY_GROUND, 10000, 34500), 0);
    EXPECT_EQ(CountRing(level.harbours), 1u);
    EXPECT_EQ(level.harbours->next->heading, 720);
    EXPECT_TRUE(Logged("Loading new boundary file with extension code 'c'\n"));
}

TEST_F(BridgeTest, OnlyRoutesNearTheFallenBridgeArePlannedAgain)
{
    StandingBridge();
    WriteLetterFile('b');
    UnitType* across = Place(SPOT_TANK, 10000, 30000);
    ASSERT_EQ(FindVecRoute(across, across->x, across->y, 10000, 40000, 1, nullptr), 1);
    across->waypointIndex = 1;
    UnitType* far = Place(SPOT_TANK, 50000, 55000);
    ASSERT_EQ(FindVecRoute(far, far->x, far->y, 60000, 52000, 1, nullptr), 1);
    far->waypointIndex = 1;
    UnitType* onRiver = Place(SPOT_TANK, 10000, 34500);
    ASSERT_EQ(FindVecRoute(onRiver, onRiver->x, onRiver->y, 10000, 40000, 1, nullptr), 1);
    onRiver->waypointIndex = 1;
    // The pointer is kept for the far tank because an untouched route stays in the same block. The
    // crossing route is copied by value, as replanning replaces its waypoints.
    WaypointType* farRoute = far->waypoints;
    std::vector<std::pair<i32, i32>> acrossRoute = Route(*across);
    // The last two arguments are the fallen bridge's position. The first tank's way along x 10000
    // runs straight through it, while the far tank's stays tens of thousands away.
    ASSERT_EQ(LoadExtendedBoundaryFile('b', 1, 10000, 34500), 1);
    EXPECT_EQ(far->waypoints, farRoute) << "a route that passes nowhere near keeps its route";
    EXPECT_NE(Route(*across), acrossRoute);
    ASSERT_NE(across->waypoints, nullptr);
    // The river is closed: the way now ends on this bank.
    EXPECT_LT(across->waypoints[across->waypointCount - 1].y, 34000);
    EXPECT_EQ(across->waypointIndex, 1);
    EXPECT_NE(onRiver->flags & UNIT_DESTROYED, 0u) << "standing where there is no more ground";
    EXPECT_EQ(onRiver->waypoints, nullptr);
    EXPECT_TRUE(Logged("Recalc +"));
}

TEST_F(BridgeTest, RemovingTheMissionsBridgeLoadsItsLetterFile)
{
    StandingBridge();
    WriteLetterFile('b');
    UnitType* rail = Bridge("RailBridge");
    // The second bridge has to stand: with the rail bridge falling and this one present the letter
    // is b, the file written above.
    Bridge("RoadBridge01", 30000, 20000);
    UnitType* tank = Place(SPOT_TANK, 10000, 30000);
    ASSERT_EQ(FindVecRoute(tank, tank->x, tank->y, 10000, 40000, 1, nullptr), 1);
    tank->waypointIndex = 1;
    RemoveBridge(rail);
    EXPECT_EQ(bridgeBoundaryLetter, (u32)'b');
    EXPECT_LT(tank->waypoints[tank->waypointCount - 1].y, 34000);
}

} // namespace
