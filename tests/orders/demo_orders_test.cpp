// Orders given to the demo mission's units on the demo root, headless:
// each order is accepted by its handler, sets the unit's action and plans
// the unit's route.
#include "orders_fixture.h"

#include "mkdata/demomaps.h"
#include "mkdata/mkdata.h"
#include "world/unitparams.h"
#include "platform/gametext.h"
#include "weapons/damage.h"
#include "world/mapunits.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {

// Loads the demo mission with its texts and players, then lets orders travel as messages through
// the game thread's frames instead of calling handlers directly.
struct DemoOrdersTest : OrdersTest {
    void SetUp() override
    {
        OrdersTest::SetUp();
        ASSERT_EQ(WriteDemoGameText(root.path), 1);
        ASSERT_EQ(WriteDemoMaps(root.path), 1);
        // The language must be named before the texts are loaded; TearDown clears the name again
        // because it is global.
        std::strcpy(languageName, "english");
        ASSERT_EQ(LoadGameText(), 1);
        FreeLevel(&level);
        FreeUnitList();
        StartLevel();
        SetupComputerGamePlayers("Ann", "Ann", SIDE_HUMAN);
        ASSERT_EQ(LoadKRM("Maps\\Human\\hMiss01.krm"), 1);
        BeginGameThread();
        // Scripts are keyed by frame number, so the count has to start at 0 for the entries of the
        // first frames to be played.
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
        // Each unit gets its own offset, so a mixed-up order shows: the first goes 1500 further on
        // x, the third 2100.
        goals.push_back({unit->x + 1500 + 300 * (i32)i, unit->y + 1200});
        // Orders are spread over frames 0, 1 and 2, and playing four frames gives even the last
        // ones time to be handled.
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
        // The log line names the frame on which the message was handled, so the unit at index 4
        // must appear under frame 1.
        std::snprintf(line, sizeof(line), "NetMsg@%d: KRMSG_MOVE(%d->(%d,%d))", (int)i % 3, (int)unit->guid, x, y);
        EXPECT_TRUE(Logged(line)) << line;
    }
}

TEST_F(DemoOrdersTest, AStoppedUnitIsHeldAndTheComputersUnitsStayItsOwn)
{
    std::vector<UnitType*> movers = Movers();
    ASSERT_GE(movers.size(), 1u);
    UnitType* unit = movers[0];
    // The stop has to be permitted in the row of the unit's type before the order is sent.
    unitInfo[unit->type].allowedActions[0] |= ActionBit(ActionCode::ACTION_STOP);
    // The stop comes two frames after the move, when the unit already has a route to lose.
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

namespace {

// The guns of the demo battle hit at once for 120 points, a shot every
// frame, so that the battle is decided in a few hundred frames.
struct DemoGun {
    static i32 Damage(WeaponSystemType*, UnitType*, MissileType*) { return 120; }
    static i32 Fire(UnitType* unit, WeaponSystemType* system)
    {
        // A gun may be fired by a unit without a target; the shot then does nothing but still
        // returns 1.
        if (unit->target)
            Hit(unit->target, system, 0, FULL_HIT, unit, nullptr);
        return 1;
    }
};

struct DemoBattleTest : DemoOrdersTest {
    WeaponSystemType demoGun{};
    std::vector<u8> armed;
    void SetUp() override
    {
        DemoOrdersTest::SetUp();
        demoGun.targetClass = TARGETCLASS_GROUND | TARGETCLASS_SEA;
        demoGun.range = 12, demoGun.reloadTime = 1, demoGun.salvoSize = 250;
        demoGun.damageCallback = DemoGun::Damage, demoGun.fireCallback = DemoGun::Fire;
    }
    void TearDown() override
    {
        // demoGun is a member of this fixture, so no row may still point at it after the test.
        for (u8 type : armed)
            unitInfo[type].weaponSystems[0] = nullptr;
        DemoOrdersTest::TearDown();
    }
    void Arm(u8 type)
    {
        unitInfo[type].weaponSystems[0] = &demoGun;
        armed.push_back(type);
    }
    static std::vector<UnitType*> Group(u32 firstGuid)
    {
        std::vector<UnitType*> group;
        // A group is a run of consecutive guids that ends at the first one not found. It has to be
        // collected before the battle, since a lost unit would cut the run short.
        for (u32 guid = firstGuid; UnitType* unit = FindUnitByGuid(guid); guid++)
            group.push_back(unit);
        return group;
    }
    // Plays until the mission is decided for player 1, at most the frames given.
    static void PlayUntilDecided(const HarnessScriptType& script, i32 frames)
    {
        // The outcome is tested before each frame, so play stops on the first frame that decides
        // the mission either way.
        for (i32 i = 0; i < frames && !players[1].complete && !players[1].failed; i++)
            RunHarnessFrame(script);
    }
};

TEST_F(DemoBattleTest, TheStrikeGroupDestroysTheEnemyHeadquartersAndWins)
{
    std::vector<UnitType*> strike = Group(DEMO_STRIKE_GUID);
    ASSERT_EQ(strike.size(), 6u);
    // Only the types of the strike group get a gun. Arming the same type again merely stores the
    // same pointer twice.
    for (UnitType* unit : strike)
        Arm(unit->type);
    u32 headquarters = FindNamedUnitGuid("EnemyHQ");
    // The name lookup has to yield a real guid, since the attack orders below are addressed with
    // it.
    ASSERT_NE(headquarters, 0u);
    HarnessScriptType script;
    for (UnitType* unit : strike)
        script[1].push_back({KRMSG_ATTACK, {unit->guid, headquarters, 1, 0}});
    PlayUntilDecided(script, 3000);
    EXPECT_EQ(players[1].complete, 1);
    EXPECT_EQ(players[1].failed, 0);
    EXPECT_TRUE(Logged("Success triggered : 1:1\n"));
}

// Sent against the armed defenders with no gun of its own, the strike
// group falls; the mission is then lost when its time runs out.
TEST_F(DemoBattleTest, TheStrikeGroupSentToDieLosesTheMission)
{
    std::vector<UnitType*> strike = Group(DEMO_STRIKE_GUID), defenders = Group(DEMO_DEFENDER_GUID);
    ASSERT_EQ(defenders.size(), 3u);
    for (UnitType* unit : defenders)
        Arm(unit->type);
    HarnessScriptType script;
    // With three defenders the goals repeat: units 0 and 3 of the strike group both drive to
    // defender 0. The positions are read now, before play begins.
    for (size_t i = 0; i < strike.size(); i++)
        script[1].push_back({KRMSG_MOVE, {strike[i]->guid, (u32)defenders[i % 3]->x, (u32)defenders[i % 3]->y, ~0u}});
    // All defenders are sent against one strike unit at a time, a new one every five frames: frame
    // 2 for the first, 27 for the sixth. The extra round at frame 32 wraps round to the first
    // again.
    for (size_t k = 0; k <= strike.size(); k++)
        for (UnitType* unit : defenders)
            script[2 + 5 * (i32)k].push_back({KRMSG_ATTACK, {unit->guid, strike[k % strike.size()]->guid, 1, 0}});
    // The mission is lost through its time limit, so play has to run a little past it.
    PlayUntilDecided(script, DEMO_TIME_LIMIT + 100);
    for (u32 guid = DEMO_STRIKE_GUID; guid < DEMO_STRIKE_GUID + 6; guid++) {
        UnitType* unit = FindUnitByGuid(guid);
        // A fallen unit may already be gone from the list or still be there without hit points,
        // and both count. The message reads the unit only on failure, when it is known to exist.
        EXPECT_TRUE(!unit || unit->hitPoints < 1) << std::hex << guid << " " << std::dec << unit->hitPoints;
    }
    EXPECT_EQ(players[1].failed, 1);
    EXPECT_EQ(players[1].complete, 0);
}

} // namespace
