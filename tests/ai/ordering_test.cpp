// The computer's choice of a unit type to order: the candidates by the
// mission, score, side, cost and firepower, and the fixed weighted draw;
// its orders at its factories and the generation points' ordering.
#include "ai_fixture.h"

#include "ai/modules.h"
#include "session/campaign.h"
#include "mkdata/mapfiles.h"
#include "platform/datafile.h"
#include "world/bridges.h"
#include "world/conditions.h"
#include "world/mission.h"

#include <cstring>

namespace {

// Follows an order from the choice of a type to the message sent to a factory. The first tests
// call ChooseUnitToOrder on a few unit rows whose scores, costs and firepower they control. The
// next fixture sets up factories of several kinds and owners and checks which one OrderAIUnit and
// GenPointOrderUnit pick. The last one loads generation points from bytes in memory and polls them
// frame by frame, where gframecount, the shared orderCountdown and each point's state decide when
// the next order goes out. Orders are read from the message outbox, which has to be emptied
// between checks.
struct OrderChoiceTest : AITest {
    void SetUp() override
    {
        AITest::SetUp();
        aiCurrentPlayer = 2;
        localPlayer = 1;
        // The computer stops ordering once its firepower times this passes the humans'. Here 10 x
        // 2 against 100 leaves room, so the other conditions decide.
        aiRules.maxFirepower = 2;
        players[1].firepower = 100, players[2].firepower = 10;
        for (u8 type : {UTYPE_MK4WKR, UTYPE_ATTDRN, UTYPE_MK3WKR, UTYPE_MITANKB}) {
            Row(type, CATEGORY_GROUND);
            unitInfo[type].side = type == UTYPE_MITANKB ? SIDE_HUMAN : SIDE_MACHINE;
            unitInfo[type].cost = 500;
            unitInfo[type].groundfirepower = 10;
            missionPlayers[2].buildable[type] = 1;
        }
        unitInfo[UTYPE_CORVTEB].side = SIDE_MACHINE;
        unitInfo[UTYPE_CORVTEB].seafirepower = 10;
        missionPlayers[2].buildable[UTYPE_CORVTEB] = 1;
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
    // The pick is the fixed number modulo the total plus one, and the first type whose running sum
    // reaches it wins. For 5 and 10 the pick is 15: the sum is 5 after the first type and 15 after
    // the second.
    const struct {
        i32 a, b, c; // the three types' scores
        i32 chosen;
    } cases[] = {
        {5, 10, 0, UTYPE_ATTDRN}, // total 15: pick 398623 % 16 = 15
        {0, 5, 10, UTYPE_MK3WKR}, // a score of 0 is no candidate
        {20, 0, 0, UTYPE_MK4WKR}, // pick 1
        {1, 1, 1, UTYPE_MK3WKR},  // pick 398623 % 4 = 3
        {0, 0, 0, -1},
    };
    for (const auto& c : cases) {
        orderScore[UTYPE_MK4WKR] = c.a, orderScore[UTYPE_ATTDRN] = c.b, orderScore[UTYPE_MK3WKR] = c.c;
        // The high score would show a missing side check: 50 more would change the total behind
        // each draw.
        orderScore[UTYPE_MITANKB] = 50; // of the other side
        EXPECT_EQ(ChooseUnitToOrder(10, 1000, 0, SIDE_MACHINE), c.chosen) << c.a << " " << c.b << " " << c.c;
    }
}

TEST_F(OrderChoiceTest, CandidatesMustBeAffordableFitTheNeedAndTheClass)
{
    orderScore[UTYPE_MK4WKR] = 5;
    orderScore[UTYPE_CORVTEB] = 5;
    EXPECT_EQ(ChooseUnitToOrder(10, 1000, 0, SIDE_MACHINE), UTYPE_MK4WKR);
    EXPECT_EQ(ChooseUnitToOrder(9, 1000, 0, SIDE_MACHINE), -1);             // more firepower than needed
    EXPECT_EQ(ChooseUnitToOrder(10, 499, 0, SIDE_MACHINE), -1);             // too dear
    EXPECT_EQ(ChooseUnitToOrder(10, 1000, 1, SIDE_MACHINE), UTYPE_CORVTEB); // the sea class
    EXPECT_EQ(ChooseUnitToOrder(10, 1000, 2, SIDE_MACHINE), -1);            // no aircraft
    missionPlayers[2].buildable[UTYPE_MK4WKR] = 0;
    EXPECT_EQ(ChooseUnitToOrder(10, 1000, 0, SIDE_MACHINE), -1); // not in the mission
    missionPlayers[2].buildable[UTYPE_MK4WKR] = 1;
    players[2].firepower = 51; // 51 x 2 > 100: strong enough already
    EXPECT_EQ(ChooseUnitToOrder(10, 1000, 0, SIDE_MACHINE), -1);
    // 50 x 2 just equals the human's 100, which still allows an order; the limit has to be passed,
    // not reached.
    players[2].firepower = 50;
    EXPECT_EQ(ChooseUnitToOrder(10, 1000, 0, SIDE_MACHINE), UTYPE_MK4WKR);
}

// In a network game the computer weighs itself against both humans
// together, so both machines choose alike whichever human they play.
TEST_F(OrderChoiceTest, InANetworkGameTheChoiceWeighsEveryHumanAlikeOnEveryMachine)
{
    SeatTwoHumansAndTheComputer();
    aiCurrentPlayer = 3;
    missionPlayers[3].buildable[UTYPE_MK4WKR] = 1;
    orderScore[UTYPE_MK4WKR] = 5;
    players[1].firepower = 30, players[2].firepower = 70;
    const struct {
        i32 computerFirepower;
        i32 chosen;
    } cases[] = {{20, UTYPE_MK4WKR}, {50, UTYPE_MK4WKR}, {51, -1}}; // 51 x 2 > 30 + 70
    // Weighed against the local human alone, 20 x 2 = 40 would be refused where that is player 1
    // with 30 and allowed where it is player 2 with 70, and the two machines would part ways.
    for (const auto& c : cases)
        for (i32 local = 1; local <= 2; local++) {
            SetLocalPlayer(local);
            players[3].firepower = c.computerFirepower;
            EXPECT_EQ(ChooseUnitToOrder(10, 1000, 0, SIDE_MACHINE), c.chosen) << c.computerFirepower << " " << local;
        }
    // TearDown resets player 2's entry but not this one.
    missionPlayers[3] = MissionPlayerType{};
}

// Placing orders ------------------------------------------------------------------

enum : u32 { G_TROOPS = 0x500, G_PAD = 0x501, G_FAR_PAD = 0x502, G_OTHER_PAD = 0x503, G_HUMAN_PAD = 0x504 };

// Gives player 2 a troop factory, two machine pads and a human-side pad, and player 3 a pad of its
// own, so that kind, owner, side and distance each have something to rule out. From (12000, 10000)
// player 3's pad is 1000 away and the human-side one about 2236, both nearer than the right pad at
// 8000.
struct OrderingTest : AITest {
    void SetUp() override
    {
        AITest::SetUp();
        for (u8 type : {UTYPE_ROMAFA, UTYPE_LANPAD, UTYPE_ADVLPAD, UTYPE_DOCKS, UTYPE_HELPAD})
            Row(type, CATEGORY_BUILDING);
        const struct {
            // orderCategory chooses the factory kind: 1 for troops, 2 for ground units, 4 for
            // ships. No factory kind answers to the jet's 5.
            u8 type, category, orderCategory;
            const char* name;
        } rows[] = {{UTYPE_MK4WKR, CATEGORY_GROUND, 2, "Walker"}, {UTYPE_LIBADR, CATEGORY_TROOP, 1, "Troop"},
                    {UTYPE_BIOFPR, CATEGORY_AIR, 5, "Jet"},       {ENEMY_SHIP, CATEGORY_SEA, 4, "Ship"},
                    {UTYPE_SUBMAR, CATEGORY_SEA, 4, "Submarine"}, {UTYPE_HUNTER, CATEGORY_SEA, 4, "Hunter"}};
        for (const auto& r : rows) {
            Row(r.type, r.category, r.name);
            unitInfo[r.type].ordercategory = r.orderCategory;
        }
        playerCount = 4;
        players[3] = players[2];
        AddUnit(G_TROOPS, UTYPE_ROMAFA, 2, 10000, 10000, 0, 0, 0, 0);
        AddUnit(G_PAD, UTYPE_LANPAD, 2, 20000, 10000, 0, 0, 0, 0);
        AddUnit(G_FAR_PAD, UTYPE_LANPAD, 2, 50000, 10000, 0, 0, 0, 0);
        AddUnit(G_OTHER_PAD, UTYPE_LANPAD, 3, 11000, 10000, 0, 0, 0, 0);
        AddUnit(G_HUMAN_PAD, UTYPE_HELPAD, 2, 10000, 11000, 0, 0, 0, 0);
        for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
            unit->hitPoints = 100;
    }
    void TearDown() override
    {
        gameSave.currLevel = 0;
        bridgeBoundaryLetter = 0;
        players[3] = PlayerType{};
        std::memset(missionFlags, 0, sizeof(missionFlags));
        AITest::TearDown();
    }
    void StartWith(i32 player)
    {
        StartAI();
        // Both globals have to name the same player, and they are set after StartAI so that the
        // test's choice stands.
        aiCurrentPlayer = player;
        aiCurrentPlayerRecord = &players[player];
    }
};

TEST_F(OrderingTest, AnOrderGoesToTheNearestFactoryOfTheTypesKindAndSide)
{
    StartWith(2);
    const struct {
        const char* name;
        i32 type;
        u32 factory; // 0: refused
    } cases[] = {
        {"troop", UTYPE_LIBADR, G_TROOPS},
        {"ground: the nearer of two pads, not player 3's", UTYPE_MK4WKR, G_PAD},
        {"aircraft: no factory kind", UTYPE_BIOFPR, 0},
        {"sea: no docks", ENEMY_SHIP, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OrderAIUnit(c.type, 12000, 10000), c.factory != 0);
        std::vector<GameMessageType> sent = TakeOutbox();
        if (!c.factory) {
            EXPECT_TRUE(sent.empty());
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        UnitType* factory = FindUnitByGuid(c.factory);
        // The place in the message is the factory's own, 20000 for the pad, and not the 12000
        // asked for, which serves to find the nearest.
        EXPECT_EQ(Words(sent[0]), (std::vector<u32>{KRMSG_ORDER, c.factory, (u32)c.type, (u32)factory->x, 10000u}));
        EXPECT_EQ(factory->orderList[c.type], 1);
    }
    // The log shows coordinates divided by 1024: 12000 gives 11.72 and 10000 gives 9.77.
    EXPECT_TRUE(Logged("AI Player #2 wants to order a 'Walker' from (11.72,9.77)"));
    EXPECT_TRUE(Logged("Attempting to order, AI resources = "));
}

TEST_F(OrderingTest, OrdersAreRefusedWhileSwitchedOffOrHeldOffAndOnlyPlayerTwoOrders)
{
    StartWith(3);
    EXPECT_EQ(OrderAIUnit(UTYPE_MK4WKR, 12000, 10000), 0); // its own pad is not player 2's
    StartWith(2);
    const struct {
        const char* name;
        i32 level;
        u32 bridge;
        u8 ordering;
        i32 type;
        i32 ordered;
    } cases[] = {
        {"the bridge mission before its variant", 15, 0, 1, UTYPE_MK4WKR, 0},
        {"the bridge mission with its variant", 15, 'b', 1, UTYPE_MK4WKR, 1},
        {"switched off", 1, 0, 0, UTYPE_MK4WKR, 0},
        {"no submarine on mission 8", 8, 0, 1, UTYPE_SUBMAR, 0},
        {"no hunter on mission 8", 8, 0, 1, UTYPE_HUNTER, 0},
        {"a submarine elsewhere", 7, 0, 1, UTYPE_SUBMAR, 1},
    };
    // With docks standing, sea orders have a factory, so the refusals on mission 8 come from the
    // ban and not from a missing building.
    AddUnit(0x600, UTYPE_DOCKS, 2, 10000, 20000, 0, 0, 0, 0)->hitPoints = 100;
    for (const auto& c : cases) {
        gameSave.currLevel = (i16)c.level;
        bridgeBoundaryLetter = c.bridge;
        aiPollOrdering = c.ordering;
        EXPECT_EQ(OrderAIUnit(c.type, 12000, 10000), c.ordered) << c.name;
        EXPECT_EQ((i32)TakeOutbox().size(), c.ordered) << c.name;
    }
    gameSave.currLevel = 8;
    players[1].hardwareType = SIDE_MACHINE;
    EXPECT_EQ(OrderAIUnit(UTYPE_SUBMAR, 12000, 10000), 1); // the ban is the human side's
}

TEST_F(OrderingTest, AGenerationPointOrdersAtItsOwnFactoryWhileItStands)
{
    StartWith(2);
    // Slots go by order category less one: troops in 0, ground units in 1, nothing for ships. The
    // far pad is named although another is nearer, which shows that the point's own factory is
    // used and not the nearest.
    u32 factories[ORDER_FACTORY_KINDS] = {G_TROOPS, G_FAR_PAD, 0, 0};
    EXPECT_EQ(GenPointOrderUnit(UTYPE_MK4WKR, 0, 0, factories), 1);
    EXPECT_EQ(TakeOutbox()[0].data[0], G_FAR_PAD);
    EXPECT_EQ(GenPointOrderUnit(ENEMY_SHIP, 0, 0, factories), 0);
    // This pad stands, but it is player 3's, so the owner is checked too.
    factories[1] = G_OTHER_PAD;
    EXPECT_EQ(GenPointOrderUnit(UTYPE_MK4WKR, 0, 0, factories), 0);
    FindUnitByGuid(G_TROOPS)->flags |= UNIT_DESTROYED;
    EXPECT_EQ(GenPointOrderUnit(UTYPE_LIBADR, 0, 0, factories), 0);
    EXPECT_EQ(gameMessageOutboxCount, 0);
}

// The generation points ------------------------------------------------------------

struct GenPointOrderingTest : OrderingTest {
    static void ReadPoints(const std::vector<KrmGenPointType>& points)
    {
        // The points go through the map's byte form and LoadGenPoints. The view reads from body,
        // which must outlive the load.
        std::vector<u8> body = KrmGenPoints(points);
        MemFileType view = MemFileOver(body.data(), (u32)body.size());
        ASSERT_EQ(LoadGenPoints(&view, 1), 1);
    }
    static KrmGenPointType Point(std::vector<KrmGenPointEntryType> entries, KrmConditionType condition = {})
    {
        return {30000, 20000, 0, TEAMTASK_HUNT, 0, 2, 200, entries, condition};
    }
    // Polls frame after frame; the frames at which an order went out.
    static std::vector<i32> PollFrames(i32 frames)
    {
        // gframecount is not reset here, so frames run on from call to call within a test. The
        // outbox is emptied after every poll, so each frame shows its own orders.
        std::vector<i32> ordered;
        for (i32 i = 0; i < frames; i++, gframecount++) {
            PollGenPointOrdering();
            if (gameMessageOutboxCount)
                ordered.push_back(gframecount);
            gameMessageOutboxCount = 0;
        }
        return ordered;
    }
};

TEST_F(GenPointOrderingTest, ThePointOrdersItsFirstLackingEntryEvery1200FramesUntilItsTeamIsFull)
{
    ReadPoints({Point({{UTYPE_LIBADR, 1}, {UTYPE_MK4WKR, 2}})});
    FindGenPointFactories();
    StartWith(2);
    genPoints[0].nextOrderFrame = 10;
    gframecount = 0;
    // The step from order to order is 1201 frames: 10, 1211, 2412, and so 3613 further down.
    EXPECT_EQ(PollFrames(2500), (std::vector<i32>{10, 1211, 2412}));
    EXPECT_TRUE(Logged("Ordering genpoint #0 (30000, 20000) unit Index#70 'Troop'"));
    EXPECT_EQ(CountLogged("unit Index#70 'Troop'"), 3); // nobody joined yet
    // The counts are set by hand as if units had joined. The troop entry is now full, so the
    // walker entry, at 1 of 2, is next.
    genPoints[0].entries[0].count = 1;
    genPoints[0].entries[1].count = 1;
    EXPECT_EQ(PollFrames(1300), (std::vector<i32>{3613}));
    EXPECT_TRUE(Logged("Ordering genpoint #0 (30000, 20000) unit Index#50 'Walker'"));
    EXPECT_EQ(FindUnitByGuid(G_PAD)->orderList[UTYPE_MK4WKR], 1);
    // Now both entries are full. The next due frame, 3613 + 1201 = 4814, falls in this stretch of
    // 3800 to 5099, and the point's list ends up empty while the point stays active.
    genPoints[0].entries[1].count = 2;
    PollFrames(1300);
    EXPECT_EQ(genPoints[0].entryCount, 0);
    EXPECT_EQ(genPoints[0].state, GENPOINT_ACTIVE);
}

TEST_F(GenPointOrderingTest, ADestroyedFactoryPausesTheOrderingAndPutsThePointToSleep)
{
    ReadPoints({Point({{UTYPE_LIBADR, 2}}), Point({{UTYPE_LIBADR, 2}}, KrmLeaf(CONDITION_FLAG, 3))});
    FindGenPointFactories();
    StartWith(2);
    genPoints[1].state = GENPOINT_ACTIVE; // woken by its flag earlier
    FindUnitByGuid(G_TROOPS)->flags |= UNIT_DESTROYED;
    gframecount = 0;
    // The first point's turn: its factory is gone, so it goes to sleep and sets the shared
    // countdown, which holds up the second point as well.
    EXPECT_EQ(PollFrames(1), (std::vector<i32>{}));
    EXPECT_EQ(orderCountdown, ORDER_RETRY_FRAMES);
    EXPECT_EQ(genPoints[0].state, GENPOINT_WAITING);
    EXPECT_EQ(PollFrames(400), (std::vector<i32>{})); // the pause
    EXPECT_EQ(genPoints[1].state, GENPOINT_ACTIVE);
    PollFrames(1); // the next point's turn: the same factory
    EXPECT_EQ(genPoints[1].state, GENPOINT_WAITING);
    // The line is logged even when the factory cannot take the order, so two failed tries leave
    // two lines.
    EXPECT_EQ(CountLogged("Ordering genpoint #"), 2);

    FindUnitByGuid(G_TROOPS)->flags &= ~UNIT_DESTROYED; // it stands again
    EXPECT_EQ(PollFrames(2000), (std::vector<i32>{}));  // the first has no condition to wake it
    // Waking and ordering take separate polls: the first sees the flag and wakes the point, the
    // next one orders, at frame + 1.
    missionFlags[3] = 1;
    i32 frame = gframecount;
    PollFrames(1);
    EXPECT_EQ(genPoints[1].state, GENPOINT_ACTIVE); // woken: the poll ends there
    EXPECT_EQ(PollFrames(1), (std::vector<i32>{frame + 1}));
    EXPECT_EQ(orderCountdown, ORDER_AGAIN_FRAMES);
}

TEST_F(GenPointOrderingTest, NothingIsOrderedOnTheBridgeMissionBeforeItsVariant)
{
    ReadPoints({Point({{UTYPE_LIBADR, 2}})});
    FindGenPointFactories();
    StartWith(2);
    gameSave.currLevel = 15;
    EXPECT_EQ(PollFrames(100), (std::vector<i32>{}));
    EXPECT_EQ(orderCountdown, 0); // it does not even count down
    // As the countdown stayed at 0, nothing is left to wait for once the variant is set, and the
    // order goes out on the very next poll.
    bridgeBoundaryLetter = 'a';
    i32 frame = gframecount;
    EXPECT_EQ(PollFrames(1), (std::vector<i32>{frame}));
}

} // namespace
