// The route tester on a loaded level: its mouse regions, the stored route
// kept under its lock, the terrain colours and what the page draws.
#include "orders/orders_fixture.h"

#include "session/globals.h"
#include "session/mode.h"
#include "platform/vbk/vbkdisplay.h"
#include "support/testsurface.h"
#include "ui/routetst.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// At a scale of 12 a 32-tile map covers 384 pixels, from 8 to 391 both ways. The clicks and pixel
// positions in the tests are worked out from that origin of 8.
struct RouteTestTest : OrdersTest {
    void SetUp() override
    {
        OrdersTest::SetUp();
        // The layout is chosen before InitRouteTest; the terrain colour test has to call it again
        // after switching the layout.
        rgb555 = 0;
        ASSERT_EQ(InitRouteTest(), 1);
        routeTest.scale = 12;
        playAreaWidth = 486;
        gameMode = GAMEMODE_VIEWONLY;
    }
    void TearDown() override
    {
        ShutdownRouteTest();
        OrdersTest::TearDown();
    }
    // Packs a point as a mouse message carries it, y in the upper 16 bits: (391, 8) becomes
    // 0x00080187. A negative x would spill into y.
    static i32 At(i32 x, i32 y) { return (i32)((u32)y << 16 | (u32)x); }
    static void Left(i32 x, i32 y) { RouteTestMouse(HMSG_LBUTTONDOWN, 0, At(x, y)); }
    static void Right(i32 x, i32 y) { RouteTestMouse(HMSG_RBUTTONDOWN, 0, At(x, y)); }
};

// A click becomes a tile and then twice that in half-tiles. At scale 6, x 200 gives (200 - 8) / 6
// = 32 and so 64, while 391 gives tile 63 and so 126.
TEST_F(RouteTestTest, ClicksOnTheMapSetThePointsInHalfTiles)
{
    level.width = level.height = 64;
    routeTest.scale = 6;
    Left(200, 200);
    EXPECT_EQ(routeTest.startX, 64);
    EXPECT_EQ(routeTest.startY, 64);
    Right(391, 8);
    EXPECT_EQ(routeTest.endX, 126);
    EXPECT_EQ(routeTest.endY, 0);
    level.width = level.height = 32;
    routeTest.scale = 12;
    Right(391, 391);
    EXPECT_EQ(routeTest.endX, 62) << "held inside a 32-tile map";
}

TEST_F(RouteTestTest, TheRegionsBelowAndBesideTheMapRunTestsWithoutMovingThePoints)
{
    // The collision-test loop holds the game thread while it runs; Escape ends it.
    std::atomic<bool> looped{false};
    // Left does not return until the loop ends, so Escape has to come from a second thread. It is
    // posted even when the deadline passes, so a loop that never sets modalPanel fails the check
    // instead of hanging the test.
    std::thread escape([&looped] {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!modalPanel && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Read before Escape is posted, since modalPanel drops back to 0 once the loop ends.
        looped = modalPanel != 0;
        HostPostMessage(nullptr, HMSG_KEYDOWN, VKEY_ESCAPE, 0);
    });
    Left(395, 300);
    escape.join();
    HostPostMessage(nullptr, HMSG_KEYUP, VKEY_ESCAPE, 0);
    EXPECT_TRUE(looped);
    Left(200, 395);
    EXPECT_EQ(routeTest.startX, 10);
    EXPECT_EQ(routeTest.startY, 10);
    EXPECT_EQ(routeTest.endX, 80);
    EXPECT_EQ(modalPanel, 0) << "the game thread is let go after the runs";
    EXPECT_EQ(gameMode, GAMEMODE_VIEWONLY);
    // 500 lies right of the 486-pixel play area, and a click there hands control back to the game.
    Left(500, 100);
    EXPECT_EQ(gameMode, GAMEMODE_RUNNING);
}

// The buttons are 14 pixels high from y 156, so 189 falls in row 2 and 245 in row 6, which has no
// button.
TEST_F(RouteTestTest, AClassButtonChoosesItsClassOnce)
{
    Left(410, 156 + 14 * 2 + 5);
    EXPECT_EQ(routeTest.chosenClass, 2);
    EXPECT_EQ(routeTest.buttonRedraws, 2);
    routeTest.buttonRedraws = 0;
    Left(410, 156 + 14 * 2 + 5);
    EXPECT_EQ(routeTest.buttonRedraws, 0) << "the chosen class again does nothing";
    Left(410, 156 + 14 * 6 + 5);
    EXPECT_EQ(routeTest.chosenClass, 2) << "below the last button";
}

TEST_F(RouteTestTest, TheStoredRouteIsACopyThatANewRouteReplaces)
{
    WaypointType points[3] = {{1000, 2000, 0}, {3000, 4000, 0}, {5000, 6000, 0}};
    UnitType unit{};
    unit.waypoints = points;
    unit.waypointCount = 3;
    StoreRouteForDisplay(&unit);
    // Changed after the store: the copy must still give 1000, and only the next store picks up the
    // 9.
    points[0].x = 9;
    WaypointType copy[4] = {};
    ASSERT_EQ(CopyStoredRoute(copy, 4), 3);
    EXPECT_EQ(copy[0].x, 1000);
    EXPECT_EQ(copy[2].y, 6000);
    unit.waypointCount = 1;
    StoreRouteForDisplay(&unit);
    EXPECT_EQ(CopyStoredRoute(copy, 4), 1);
    EXPECT_EQ(copy[0].x, 9);
    unit.waypointCount = 0;
    StoreRouteForDisplay(&unit);
    EXPECT_EQ(CopyStoredRoute(nullptr, 0), 0);
}

TEST_F(RouteTestTest, TerrainColoursComeInBothLayoutsAndAnUnknownClassIsBlack)
{
    EXPECT_EQ(TerrainColour(0), 0x8410);
    EXPECT_EQ(TerrainColour(9), 0x7AC7);
    EXPECT_EQ(TerrainColour(10), 0);
    EXPECT_EQ(TerrainColour(-1), 0);
    rgb555 = 1;
    InitRouteTest();
    // Class 1 is 0x1111 in the other layout. Red 2 and blue 17 stay, and green 8 loses its lowest
    // bit and becomes 4.
    EXPECT_EQ(TerrainColour(1), 0x0891);
    rgb555 = 0;
}

TEST_F(RouteTestTest, ThePageDrawsThePointsAndTheStoredRoute)
{
    TestDisplay display;
    display.MakePrimaryPair(64);
    ASSERT_NE(backBuffer, nullptr);
    // A tile is 1024 units of a waypoint, so this one is tile 20, 5 and is drawn from pixel 248,
    // 68. The start, at half-tile 10, is tile 5, which makes the line between them horizontal.
    WaypointType points[1] = {{20 * 1024, 5 * 1024, 0}};
    UnitType unit{};
    unit.waypoints = points;
    unit.waypointCount = 1;
    StoreRouteForDisplay(&unit);
    ShowRouteTestFrame();
    EXPECT_EQ(Pixel16(backBuffer, 8 + 5 * 12 + 3, 8 + 5 * 12 + 3), 0xF800) << "the start";
    // The default end lies beyond a 32-tile map, right of the play area and
    // below the screen: nothing of it is drawn.
    EXPECT_EQ(Pixel16(backBuffer, 8 + 40 * 12 + 3, 479), 0x0000);
    routeTest.endX = routeTest.endY = 62;
    ShowRouteTestFrame();
    EXPECT_EQ(Pixel16(backBuffer, 8 + 31 * 12 + 3, 8 + 31 * 12 + 3), 0x001F) << "the end";
    EXPECT_EQ(Pixel16(backBuffer, 8 + 12 * 12, 8 + 5 * 12), 0xFFE0) << "the route's line";
    EXPECT_EQ(Pixel16(backBuffer, 8 + 20 * 12 + 2, 8 + 5 * 12 + 2), 0xF800) << "the waypoint's cross";
    // The display is local to the test, so the globals are cleared before it goes.
    backBuffer = frontBuffer = nullptr;
}

TEST_F(RouteTestTest, ThePagePaintsEachTileInItsTerrainColourAndClosesBackToTheGame)
{
    TestDisplay display;
    display.ListSurfaces();
    display.MakePrimaryPair(32);
    ASSERT_NE(backBuffer, nullptr);
    level.tiles[0].terrainClass = 3;
    level.tiles[1].terrainClass = 200; // damaged: drawn black
    level.tiles[2].terrainClass = 1;
    ShowRouteTestPanel();
    EXPECT_EQ(routeTest.scale, 12);
    // Tiles 0 to 2 begin at x 8, 20 and 32; adding 6 samples the middle of each.
    EXPECT_EQ(Pixel16(backBuffer, 8 + 6, 8 + 6), 0x2462);
    EXPECT_EQ(Pixel16(backBuffer, 8 + 12 + 6, 8 + 6), 0x0000);
    EXPECT_EQ(Pixel16(backBuffer, 8 + 24 + 6, 8 + 6), 0x1111);
    EXPECT_EQ(Pixel16(frontBuffer, 8 + 6, 8 + 6), 0x2462) << "slid onto the screen";
    CloseRouteTest();
    backBuffer = frontBuffer = nullptr;
}

} // namespace
