// Moves on the first demo mission: a tank of player 1 drives from its base
// toward the enemy's, round the buildings in the way and over the river's
// bridge; an idle ship on the harbour's berth is sent off it.
#include "movement_fixture.h"

#include "ai/ai.h"
#include "mkdata/demomaps.h"
#include "mkdata/mkdata.h"
#include "game/dispatch.h"
#include "orders/orderrules.h"
#include "orders/production.h"
#include "world/heading.h"
#include "world/sites.h"

namespace {

// Replaces the fixture's plain level with the first demo mission. The map files are written and
// the models handed out before the mission is loaded, and the old level and units are freed before
// the new level starts.
struct DemoMoveTest : MoverTest {
    void SetUp() override
    {
        MoverTest::SetUp();
        ASSERT_EQ(WriteDemoMaps(root.path), 1);
        for (int type = 0; type < UNIT_TYPE_COUNT; type++)
            GiveModel((u8)type);
        FreeLevel(&level);
        FreeUnitList();
        StartLevel();
        ASSERT_EQ(LoadKRM("Maps\\Human\\hMiss01.krm"), 1) << debugger.Joined();
        AddAllUnitsToAIFreeList(1);
    }
    // Every row without a test box gets one of its kind.
    void GiveModel(u8 type)
    {
        UnitInfoType& row = unitInfo[type];
        if (row.object)
            return;
        row.object = row.category == CATEGORY_BUILDING ? &buildingModel
                     : row.category == CATEGORY_TROOP  ? &troopModel
                                                       : &vehicleModel;
    }
    static UnitType* FirstOf(u8 type, u8 owner)
    {
        // The unit list is a ring whose root is a marker and not a unit, so the walk ends on
        // coming back to it. Units inside a carrier are passed over, and a search without a match
        // gives nullptr.
        for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
            if (unit->type == type && unit->owner == owner && !unit->inCarrier)
                return unit;
        return nullptr;
    }
};

TEST_F(DemoMoveTest, ATankDrivesRoundTheObstaclesToTheFarSide)
{
    const DemoMapType& map = demoMaps[0];
    int obstacles = 0;
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        obstacles += unit->type == DEMO_OBSTACLE_TYPE;
    EXPECT_GT(obstacles, 0) << "the demo mission puts buildings between the sides";
    UnitType* tank = FirstOf(TANK_TYPE, 1);
    ASSERT_NE(tank, nullptr);
    const DemoBaseType& enemy = map.bases[1];
    // Base positions are in map cells of 1024 units, so the goal lies ten cells from the enemy
    // base on each axis.
    i32 goalX = (enemy.x - 10) * 1024, goalY = (enemy.y + 10) * 1024, x = 0, y = 0;
    // The move reports the goal it settled on through x and y, which may differ from the one asked
    // for, so the arrival check below measures against those.
    ASSERT_EQ(StartUnitMove(KRMSG_MOVE, tank, goalX, goalY, (u32)-1, &x, &y), 1) << debugger.Joined();
    EXPECT_GT(tank->waypointCount, 2) << "the way is not straight";
    i32 arrived = 0;
    // The frame limit makes a tank that gets stuck fail the test instead of hanging it.
    for (int frame = 0; frame < 6000 && arrived != 1; frame++)
        arrived = Frame(tank);
    EXPECT_EQ(arrived, 1);
    // Distances are compared squared, so this allows the tank to stop up to 1500 units, about a
    // cell and a half, from its goal.
    EXPECT_LT(SquaredDistance(tank->x, tank->y, x, y), (i64)1500 * 1500)
        << "stopped at " << tank->x << "," << tank->y << " short of " << x << "," << y << "\n"
        << debugger.Joined();
}

TEST_F(DemoMoveTest, AnIdleShipOnTheBerthIsMovedOffItAndTheNextOrderBuildsThere)
{
    InitMessageHandlers();
    unitInfo[SHIP_MINELAYER].cost = 100;
    UnitType* harbour = FirstOf(HARBOUR_TYPE, 1);
    ASSERT_NE(harbour, nullptr) << "the demo mission has a harbour on the water";
    i32 bx, by;
    GetPointAheadOfUnit(harbour, &bx, &by);
    // The ship stands on the point ahead of the harbour, where a new ship would go, and that is
    // what blocks the order.
    UnitType* ship = Place(SHIP_MINELAYER, bx, by, 1, harbour->heading);
    ship->z = GetGroundHeight(&level, bx, by);
    i32 resources = players[1].resources;
    // A blocked order returns 0 and costs nothing, but it has a side effect: the idle ship is
    // given a move away from the berth.
    EXPECT_EQ(CreateHarbourOrder(harbour, SHIP_MINELAYER), 0);
    EXPECT_EQ(harbour->action, ACTION_NONE);
    EXPECT_EQ(players[1].resources, resources) << "nothing is spent while the berth is blocked";
    ASSERT_EQ(ship->action, ACTION_MOVE) << debugger.Joined();
    // Sent away from the harbour: the berth lies between them.
    i64 before = SquaredDistance(ship->x, ship->y, harbour->x, harbour->y);
    // A ship already on its way is left to it.
    EXPECT_EQ(CreateHarbourOrder(harbour, SHIP_MINELAYER), 0);
    i32 arrived = 0;
    // Frame is called for the ship alone, and the loop stops as soon as it reports arrival.
    for (int frame = 0; frame < 3000 && arrived != 1; frame++)
        arrived = Frame(ship);
    EXPECT_EQ(arrived, 1);
    EXPECT_GT(SquaredDistance(ship->x, ship->y, harbour->x, harbour->y), before);
    // The ship is made idle again by hand before the harbour is asked once more; with the berth
    // clear, the same order now returns 1 and takes the cost of 100.
    ship->action = ACTION_NONE;
    ASSERT_EQ(CreateHarbourOrder(harbour, SHIP_MINELAYER), 1) << "ship at " << ship->x << "," << ship->y;
    EXPECT_EQ(harbour->action, ACTION_ORDER);
    EXPECT_EQ(players[1].resources, resources - 100);
}

} // namespace
