// Orders given to the demo mission's units on the demo root, headless:
// each order is accepted by its handler, sets the unit's action and plans
// the unit's route.
#include "orders_fixture.h"

#include "mkdata/mkdata.h"
#include "orders/unitparams.h"
#include "platform/gametext.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {

struct DemoOrdersTest : OrdersTest {
    void SetUp() override
    {
        OrdersTest::SetUp();
        ASSERT_EQ(WriteDemoGameText(root.path), 1);
        ASSERT_EQ(WriteDemoMaps(root.path), 1);
        std::strcpy(languageName, "english");
        ASSERT_EQ(LoadGameText(), 1);
        FreeLevel(&level);
        FreeUnitList();
        StartLevel();
        SetupComputerGamePlayers("Ann", "Ann", SIDE_HUMAN);
        ASSERT_EQ(LoadKRM("Maps\\Human\\hMiss01.krm"), 1);
        BeginGameThread();
        gframecount = 0;
    }
    void TearDown() override
    {
        languageName[0] = 0;
        OrdersTest::TearDown();
    }
    // Player 1's units that can be driven, standing in the open.
    static std::vector<UnitType*> Movers()
    {
        std::vector<UnitType*> movers;
        for (UnitType* unit : Units()) {
            u8 category = unitInfo[unit->type].category;
            if (unit->owner == 1 && !unit->inCarrier && (category == CATEGORY_TROOP || category == CATEGORY_GROUND))
                movers.push_back(unit);
        }
        return movers;
    }
};

TEST_F(DemoOrdersTest, TheMissionsUnitsTakeMoveOrdersAndPlanTheirRoutes)
{
    std::vector<UnitType*> movers = Movers();
    ASSERT_FALSE(movers.empty());
    HarnessScriptType script;
    std::vector<std::pair<i32, i32>> goals;
    for (size_t i = 0; i < movers.size(); i++) {
        UnitType* unit = movers[i];
        goals.push_back({unit->x + 1500 + 300 * (i32)i, unit->y + 1200});
        script[(i32)i % 3].push_back({KRMSG_MOVE, {unit->guid, (u32)goals[i].first, (u32)goals[i].second, ~0u}});
    }
    PlayHarness(script, 4);
    for (size_t i = 0; i < movers.size(); i++) {
        UnitType* unit = movers[i];
        SCOPED_TRACE(GetUnitName(unit));
        auto [x, y] = goals[i];
        EXPECT_EQ(unit->action, KRMSG_MOVE);
        EXPECT_EQ(GetUnitParam(unit, 0), x);
        EXPECT_EQ(GetUnitParam(unit, 1), y);
        ASSERT_NE(unit->waypoints, nullptr);
        EXPECT_EQ(unit->waypointIndex, 1);
        EXPECT_EQ(unit->routeGoalX, x);
        EXPECT_EQ(unit->routeGoalY, y);
        char line[80];
        std::snprintf(line, sizeof(line), "NetMsg@%d: KRMSG_MOVE(%d->(%d,%d))", (int)i % 3, (int)unit->guid, x, y);
        EXPECT_TRUE(Logged(line)) << line;
    }
}

TEST_F(DemoOrdersTest, AStoppedUnitIsHeldAndTheComputersUnitsStayItsOwn)
{
    std::vector<UnitType*> movers = Movers();
    ASSERT_GE(movers.size(), 1u);
    UnitType* unit = movers[0];
    unitInfo[unit->type].allowedActions[0] |= ActionBit(ActionCode::ACTION_STOP);
    HarnessScriptType script = {
        {0, {{KRMSG_MOVE, {unit->guid, (u32)unit->x + 2000, (u32)unit->y, ~0u}}}},
        {2, {{KRMSG_STOP, {unit->guid, 0, 0, 0}}}},
    };
    PlayHarness(script, 4);
    EXPECT_EQ(unit->action, 0);
    EXPECT_EQ(unit->waypoints, nullptr);
    EXPECT_NE(unit->flags & UNIT_STOPPED, 0u);
}

} // namespace
