// The computer's choice of a unit type to order: the candidates by the
// mission, score, side, cost and firepower, and the fixed weighted draw.
#include "ai_fixture.h"

#include "ai/modules.h"
#include "world/mission.h"

#include <cstring>

namespace {

enum : u8 { TYPE_A = 50, TYPE_B = 51, TYPE_C = 52, HUMAN_TYPE = 5, ENEMY_BOAT = 60 };

struct OrderChoiceTest : AITest {
    void SetUp() override
    {
        AITest::SetUp();
        aiCurrentPlayer = 2;
        localPlayer = 1;
        aiRules.maxFirepower = 2;
        players[1].firepower = 100, players[2].firepower = 10;
        for (u8 type : {TYPE_A, TYPE_B, TYPE_C, HUMAN_TYPE}) {
            Row(type, CATEGORY_GROUND);
            unitInfo[type].side = type == HUMAN_TYPE ? SIDE_HUMAN : SIDE_MACHINE;
            unitInfo[type].cost = 500;
            unitInfo[type].groundfirepower = 10;
            missionPlayers[2].buildable[type] = 1;
        }
        unitInfo[ENEMY_BOAT].side = SIDE_MACHINE;
        unitInfo[ENEMY_BOAT].seafirepower = 10;
        missionPlayers[2].buildable[ENEMY_BOAT] = 1;
    }
    void TearDown() override
    {
        std::memset(orderScore, 0, sizeof(orderScore));
        missionPlayers[2] = MissionPlayerType{};
        aiRules.maxFirepower = 0;
        AITest::TearDown();
    }
};

TEST_F(OrderChoiceTest, TheFixedDrawPicksByTheRunningSumOfScores)
{
    const struct {
        i32 a, b, c; // the three types' scores
        i32 chosen;
    } cases[] = {
        {5, 10, 0, TYPE_B}, // total 15: pick 398623 % 16 = 15
        {0, 5, 10, TYPE_C}, // a score of 0 is no candidate
        {20, 0, 0, TYPE_A}, // pick 1
        {1, 1, 1, TYPE_C},  // pick 398623 % 4 = 3
        {0, 0, 0, -1},
    };
    for (const auto& c : cases) {
        orderScore[TYPE_A] = c.a, orderScore[TYPE_B] = c.b, orderScore[TYPE_C] = c.c;
        orderScore[HUMAN_TYPE] = 50; // of the other side
        EXPECT_EQ(ChooseUnitToOrder(10, 1000, 0, SIDE_MACHINE), c.chosen) << c.a << " " << c.b << " " << c.c;
    }
}

TEST_F(OrderChoiceTest, CandidatesMustBeAffordableFitTheNeedAndTheClass)
{
    orderScore[TYPE_A] = 5;
    orderScore[ENEMY_BOAT] = 5;
    EXPECT_EQ(ChooseUnitToOrder(10, 1000, 0, SIDE_MACHINE), TYPE_A);
    EXPECT_EQ(ChooseUnitToOrder(9, 1000, 0, SIDE_MACHINE), -1);          // more firepower than needed
    EXPECT_EQ(ChooseUnitToOrder(10, 499, 0, SIDE_MACHINE), -1);          // too dear
    EXPECT_EQ(ChooseUnitToOrder(10, 1000, 1, SIDE_MACHINE), ENEMY_BOAT); // the sea class
    EXPECT_EQ(ChooseUnitToOrder(10, 1000, 2, SIDE_MACHINE), -1);         // no aircraft
    missionPlayers[2].buildable[TYPE_A] = 0;
    EXPECT_EQ(ChooseUnitToOrder(10, 1000, 0, SIDE_MACHINE), -1); // not in the mission
    missionPlayers[2].buildable[TYPE_A] = 1;
    players[2].firepower = 51; // 51 x 2 > 100: strong enough already
    EXPECT_EQ(ChooseUnitToOrder(10, 1000, 0, SIDE_MACHINE), -1);
    players[2].firepower = 50;
    EXPECT_EQ(ChooseUnitToOrder(10, 1000, 0, SIDE_MACHINE), TYPE_A);
}

} // namespace
