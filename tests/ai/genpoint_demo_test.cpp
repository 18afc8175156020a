// The first demo mission played headless: the computer's generation point
// orders its troops at its factory, and the troops made there gather into
// the point's team, which sets out once it is complete.
#include "orders/orders_fixture.h"

#include "ai/modules.h"
#include "ai/teams.h"
#include "mkdata/demomaps.h"
#include "world/unitaction.h"

#include <string>

namespace {

// Plays a whole mission without calling the generation point code itself. SetUp writes the demo
// maps and unit table, gives the unit rows models, loads the map and starts the computer; after
// that the test runs frames and watches. What it checks comes from the loaded point, the team's
// members and flags, and the debug log. The map is loaded before InitAI, so the computer starts
// with its units and points in place.
struct DemoGenPointTest : OrdersTest {
    QmtObjectType buildingModel{}, troopModel{}, vehicleModel{};
    void SetUp() override
    {
        OrdersTest::SetUp();
        ASSERT_EQ(WriteDemoMaps(root.path), 1);
        ASSERT_EQ(WriteDemoUnitRefs(root.path), 1);
        SetUnitInfoNames();
        InitUnitInfo();
        SetModel(&buildingModel, 600);
        SetModel(&troopModel, 40);
        SetModel(&vehicleModel, 300);
        for (UnitInfoType& row : unitInfo)
            if (!row.object)
                row.object = row.category == CATEGORY_BUILDING ? &buildingModel
                             : row.category == CATEGORY_TROOP  ? &troopModel
                                                               : &vehicleModel;
        FreeLevel(&level);
        FreeUnitList();
        StartLevel();
        SetupComputerGamePlayers("Ann", "Ann", SIDE_HUMAN);
        ASSERT_EQ(LoadKRM("Maps\\Human\\hMiss01.krm"), 1) << debugger.Joined();
        gframecount = 0;
        ASSERT_EQ(InitAI(0), 1) << debugger.Joined();
        SetupAITeams();
    }
    void TearDown() override
    {
        ShutdownAI(0);
        OrdersTest::TearDown();
    }
    static void SetModel(QmtObjectType* model, i32 half)
    {
        model->minX = model->minY = -half, model->maxX = model->maxY = half;
        model->minZ = 0, model->maxZ = 100;
        // One and a half half-widths reach past the square's corners, which lie about 1.41
        // half-widths out: 600 gives 900 against 849.
        model->planRadius = half * 3 / 2;
    }
    // Frames until the test holds; -1 when it does not within the limit.
    template <typename Test>
    static i32 RunUntil(i32 frames, Test test)
    {
        // Each turn runs a frame before it tests, so a condition that already holds still costs
        // one frame.
        for (i32 i = 0; i < frames; i++) {
            RunHarnessFrame({});
            if (test())
                return gframecount;
        }
        return -1;
    }
};

TEST_F(DemoGenPointTest, ThePointsTeamGathersTheTroopsItsOrdersBring)
{
    ASSERT_EQ(genPointCount, 1);
    GenPointType* point = &genPoints[0];
    ASSERT_GT(point->loadedEntryCount, 0);
    const GenPointEntryType wanted = point->loadedEntries[0];
    // Order categories count from 1 and the factory slots from 0, so category 1 reads slot 0.
    UnitType* factory = FindUnitByGuid(point->factories[unitInfo[wanted.unitType].ordercategory - 1]);
    ASSERT_NE(factory, nullptr) << "the point has its factory";
    // The pointer is kept because the point moves on to a new team once this one is complete; the
    // checks below follow the old one.
    AITeamType* gathering = point->team;
    ASSERT_NE(gathering, nullptr);

    std::string ordering = "Ordering genpoint #0 (" + std::to_string(point->x) + ", " + std::to_string(point->y) +
                           ") unit Index#" + std::to_string(wanted.unitType);
    ASSERT_GE(RunUntil(10, [&] { return Logged(ordering); }), 0) << debugger.Joined();
    ASSERT_GE(RunUntil(2, [&] { return factory->action == ACTION_ORDER; }), 0) << "the order reached the factory";
    ASSERT_GE(RunUntil(3000, [&] { return gathering->memberCount >= 1; }), 0) << debugger.Joined();
    EXPECT_EQ(gathering->members->next->unit->type, wanted.unitType);
    EXPECT_TRUE(Logged("to GENPOINT#1 team"));
    // The flag leaves the team when it is complete, so by then its member count must equal the
    // entry's count.
    ASSERT_GE(RunUntil(6000, [&] { return !(gathering->flags & TEAMFLAG_GENPOINT); }), 0)
        << "the complete team gets its task";
    EXPECT_EQ(gathering->memberCount, wanted.count);
    EXPECT_TRUE(Logged("Assigning task to team GENPOINT#1"));
    EXPECT_TRUE(Logged("Spawning new team for GENPOINT#1 (0 to go)"));
}

} // namespace
