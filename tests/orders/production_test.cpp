// Production: build steps against gameSpeed, deliveries by kind, the next
// queued type, harbours and their berths, and the computer's weighted
// choice of what to order.
#include "orders_fixture.h"

#include "ai/airules.h"
#include "session/aitargets.h"
#include "session/globals.h"
#include "orders/aircraft.h"
#include "orders/production.h"
#include "world/unitaction.h"
#include "orders/units.h"
#include "world/unitparams.h"
#include "platform/random.h"
#include "world/sites.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The tests start orders by dispatching a message or calling the order code directly, then step
// gframecount by hand and read back what the factory holds. Parameter 1 of an ordering factory is
// its count of steps left, so a test sets it to 1 to have the next ProcessOrder finish the job;
// for a harbour it follows the hit points of the building site instead. Follow-up orders show in
// gameMessageOutbox, with the factory's guid in data[0] and the type in data[1], so the count is
// zeroed just before the call under test. Game speed, money, scores and the random state are
// globals shared with the code under test.
enum : u8 { O_APC = 3, O_DELIVERY = 211 };

// Sets the globals that the order code reads to known values, and puts speed and scores back
// afterwards because they outlive the fixture object.
struct ProductionTest : OrdersTest {
    void SetUp() override
    {
        OrdersTest::SetUp();
        Cast();
        gameSpeed = 4;
        localPlayer = 1;
        // Both sides start with the same known sum, so a price can be checked as a difference from
        // COMPUTER_GAME_RESOURCES.
        players[1].resources = players[2].resources = COMPUTER_GAME_RESOURCES;
        // With all scores at zero, only the types a test scores itself can win the weighted pick.
        std::fill(std::begin(orderScore), std::end(orderScore), 0);
    }
    void TearDown() override
    {
        gameSpeed = 4;
        std::fill(std::begin(orderScore), std::end(orderScore), 0);
        OrdersTest::TearDown();
    }
    // An order gathered on this machine.
    static void Order(u32 factory, u8 type) { Dispatch({KRMSG_ORDER, {factory, type, 0, 0}}, 1); }
    // Polls the units frame after frame until the test holds or the frames
    // run out; the frame it held on, or -1.
    template <typename Test>
    static i32 RunUntil(i32 frames, Test test)
    {
        // The test runs after the poll and before the counter moves, so on success gframecount
        // still stands on the frame returned. On a timeout it has moved on by the full number of
        // frames.
        for (i32 i = 0; i < frames; i++) {
            PollUnits();
            if (test())
                return gframecount;
            gframecount++;
        }
        return -1;
    }
    static std::vector<GameMessageType> Outbox()
    {
        return std::vector<GameMessageType>(gameMessageOutbox, gameMessageOutbox + gameMessageOutboxCount);
    }
};

TEST_F(ProductionTest, AnOrderTakesItsStepsTimesGameSpeedFrames)
{
    const struct {
        i32 gameSpeed;
        // Frame 100 is a multiple of 4 and of 2 and takes the first step itself, so the 40th comes
        // 39 intervals later: 100 + 39 * 4 = 256 at speed 4, 178 at speed 2. Speed 0 steps on each
        // frame and ends at 139.
        i32 lastStepFrame; // the 40 steps of the tank, from frame 100
    } cases[] = {{4, 100 + 39 * 4}, {2, 100 + 39 * 2}, {0, 100 + 39}};
    for (const auto& c : cases) {
        // The units are set up anew for each case; a delivery craft left from the previous one
        // would satisfy the search below at once.
        Cast();
        gframecount = 100;
        gameSpeed = c.gameSpeed;
        Order(G_FACTORY, O_TANK);
        EXPECT_EQ(RunUntil(400, [] { return FindType(O_DELIVERY) != nullptr; }), c.lastStepFrame)
            << "game speed " << c.gameSpeed;
        UnitType* craft = FindType(O_DELIVERY);
        ASSERT_NE(craft, nullptr);
        EXPECT_EQ(craft->host, U(G_FACTORY));
        EXPECT_EQ(craft->flags & UNIT_AUTOCONTROL, UNIT_AUTOCONTROL);
        EXPECT_EQ(U(G_FACTORY)->action, ACTION_NONE);
        EXPECT_EQ(debriefStats[1].unitsOrdered, 1);
        // The statistics add up across orders, so they are cleared for the next case to count to 1
        // again.
        ClearDebriefStats();
    }
}

TEST_F(ProductionTest, TheComputersOrderTakesTheSameTimeWhateverTheType)
{
    UnitType* factory = Add(0x70, O_HELPAD, 2, 20000, 5000);
    for (i32 speed : {4, 5}) {
        gameSpeed = speed;
        Order(0x70, O_TANK);
        // The count is 320 / 4 = 80 steps at speed 4 and 320 / 5 = 64 at speed 5. With a step
        // every gameSpeed frames both come to 320 frames, and the tank's own 40 steps play no
        // part.
        EXPECT_EQ(GetUnitParam(factory, 1), 320 / speed);
        // The factory is made idle again so that the next speed starts a fresh order.
        factory->action = ACTION_NONE;
    }
}

TEST_F(ProductionTest, TwoQueuedTypesAlternateAndABusyFactoryKeepsCounting)
{
    UnitType* factory = U(G_FACTORY);
    factory->orderList[O_TANK] = 2;
    factory->orderList[O_APC] = 1;
    gframecount = 100;
    Order(G_FACTORY, O_TANK);
    // One step is left and frame 100 is a multiple of the game speed, so a single ProcessOrder
    // completes the tank.
    SetUnitParam(factory, 1, 1);
    // The factory is busy with something else: the order runs on saved.
    factory->savedAction = ACTION_ORDER;
    // The parameters must be copied along with the action, since the remaining step is counted in
    // the saved set while the repair holds the current action.
    std::memcpy(factory->savedParams, factory->params, sizeof(factory->params));
    factory->action = ACTION_REPAIR;
    gameMessageOutboxCount = 0;
    ProcessOrder(factory);
    EXPECT_EQ(factory->orderList[O_TANK], 1);
    EXPECT_EQ(factory->savedAction, ACTION_NONE);
    EXPECT_EQ(gameMessageOutboxCount, 0) << "a saved order posts no next one";
    factory->action = ACTION_NONE;
    // Once the factory is idle, the queue is taken up by this separate call. The search starts
    // behind the type built last, so the one APC comes before the second tank.
    EXPECT_EQ(ContinueFactoryOrders(factory), 1);
    ASSERT_EQ(gameMessageOutboxCount, 1);
    EXPECT_EQ(gameMessageOutbox[0].data[1], (u32)O_APC) << "the next type after the tank";
    gameMessageOutboxCount = 0;
    Order(G_FACTORY, O_APC);
    SetUnitParam(factory, 1, 1);
    ProcessOrder(factory);
    EXPECT_EQ(factory->orderList[O_APC], 0);
    ASSERT_EQ(gameMessageOutboxCount, 1);
    // The APC count is now 0 and one tank remains, so the search has to wrap past the end of the
    // list to find it. This time ProcessOrder posts the order itself, because it ran as the
    // current action.
    EXPECT_EQ(gameMessageOutbox[0].data[1], (u32)O_TANK) << "round the table to the tank";
}

TEST_F(ProductionTest, OffTheFramesOfGameSpeedNothingHappens)
{
    UnitType* factory = U(G_FACTORY);
    Order(G_FACTORY, O_TANK);
    // 101 is no multiple of the game speed 4, so the 40 steps stay untouched.
    gframecount = 101;
    ProcessOrder(factory);
    EXPECT_EQ(GetUnitParam(factory, 1), 40);
    factory->hitPoints = 0;
    // 104 is a multiple of 4, so this call does get to the order and finds the factory without hit
    // points.
    gframecount = 104;
    ProcessOrder(factory);
    EXPECT_EQ(factory->action, ACTION_NONE) << "a destroyed factory stops";
}

TEST_F(ProductionTest, AFullAirfieldHoldsTheFinishedAircraftBack)
{
    UnitType* airfield = U(G_AIRFIELD);
    Order(G_AIRFIELD, O_SUBHUNTER_PLANE);
    ASSERT_EQ(airfield->action, ACTION_ORDER);
    SetUnitParam(airfield, 1, 1);
    std::vector<UnitType*> parked;
    // Six aircraft on slots 0 to 5 fill the airfield. A pad counts as taken through the aircraft's
    // host together with its padSlot.
    for (u32 i = 0; i < 6; i++) {
        parked.push_back(Add(0x80 + i, O_SUBHUNTER_PLANE, 1, 5000, 15000));
        parked.back()->host = airfield, parked.back()->padSlot = (i8)i;
    }
    ProcessOrder(airfield);
    // The last step is not used up while no pad is free, so the order stays alive and tries again
    // at a later call.
    EXPECT_EQ(GetUnitParam(airfield, 1), 1) << "waits for a pad";
    // Clearing the host alone frees the pad, though padSlot still reads 3. The new aircraft then
    // gets that very slot.
    parked[3]->host = nullptr;
    ProcessOrder(airfield);
    EXPECT_EQ(airfield->action, ACTION_NONE);
    EXPECT_TRUE(Logged("Aircraft arriving at pad #3"));
    EXPECT_TRUE(Logged("NetAction@100: Air unit 0x"));
}

TEST_F(ProductionTest, TroopsWithoutRoomBesideTheFactoryAreDroppedAndTheOrderIsDone)
{
    UnitType* barracks = Add(0x75, 33, 1, 16000, 16000);
    // No cost and a single step let the order start whatever the money and finish in one
    // ProcessOrder.
    unitInfo[O_TROOPER].cost = 0;
    unitInfo[O_TROOPER].orderspeed = 1;
    Order(0x75, O_TROOPER);
    ASSERT_EQ(barracks->action, ACTION_ORDER);
    ProcessOrder(barracks);
    EXPECT_TRUE(Logged("ProcessOrder: Could not find free space for new arrival"));
    // Unlike aircraft without a pad, troops without room do not keep the order waiting: it ends
    // and the factory is free.
    EXPECT_EQ(barracks->action, ACTION_NONE);
}

TEST_F(ProductionTest, AHarbourBuildsAtItsBerthAndItsStepsFollowTheSite)
{
    UnitType* harbour = U(G_HARBOUR);
    i32 bx, by;
    GetPointAheadOfUnit(harbour, &bx, &by);
    // Without models nothing stands in the way of the berth.
    EXPECT_EQ(CreateHarbourOrder(harbour, O_SHIP), 1);
    UnitType* site = FindType(O_SITE);
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->x, bx);
    // On a building site targetGuid holds the type it will turn into, not the guid of a unit.
    EXPECT_EQ(site->targetGuid, O_SHIP);
    EXPECT_EQ(harbour->action, ACTION_ORDER);
    // 14 is O_SHIP, the type on order.
    EXPECT_TRUE(Logged("Harbour 0x32 idata[0] = 14"));
    // The whole price of 900 is taken when the order is created, not as the site grows.
    EXPECT_EQ(players[1].resources, COMPUTER_GAME_RESOURCES - 900);
    // The site grows and the harbour's steps follow its hit points.
    site->hitPoints = 250;
    // The steps are refreshed only on frames of the game speed, and 104 is a multiple of 4.
    gframecount = 104;
    ProcessOrder(harbour);
    EXPECT_EQ(GetUnitParam(harbour, 1), 250);
    site->x = harbour->x + 2000, site->y = harbour->y - 2000; // within 3000 on both axes
    ClearHarbourOrderAt(site);
    EXPECT_EQ(GetUnitParam(harbour, 1), 0);
    // Too little money: nothing, silently.
    harbour->action = ACTION_NONE;
    // With the old site gone and the harbour idle, the lack of money is the one thing left to
    // refuse the order: 10 against a price of 900.
    DestroyUnit(site);
    players[1].resources = 10;
    EXPECT_EQ(CreateHarbourOrder(harbour, O_SHIP), 0);
    EXPECT_EQ(harbour->action, ACTION_NONE);
}

// The berth lies 3200 ahead along an axis, out of the 3000 that the
// completion's clearing reaches: the release by the berth ends the order.
TEST_F(ProductionTest, AFinishedShipReleasesItsHarbourWhoseQueueThenGoesOn)
{
    UnitType* harbour = U(G_HARBOUR);
    harbour->orderList[O_SHIP] = 2;
    ASSERT_EQ(CreateHarbourOrder(harbour, O_SHIP), 1);
    UnitType* site = FindType(O_SITE);
    ASSERT_NE(site, nullptr);
    // Guards the premise of this test: with a nearer berth the completion's clearing could end the
    // order, and the release by the berth would go untested.
    ASSERT_GT(std::max(std::llabs((i64)site->x - harbour->x), std::llabs((i64)site->y - harbour->y)), 3000);
    // One hit point short of the maximum, the site completes at its next growth.
    site->hitPoints = (i16)(unitInfo[O_SHIP].maxhealth - 1);
    u32 siteGuid = site->guid;
    // The finished ship keeps the guid of its site and only the type changes, so the guid is what
    // the search holds on to.
    ASSERT_NE(RunUntil(200, [siteGuid] { return U(siteGuid)->type == O_SHIP; }), -1);
    EXPECT_EQ(harbour->action, ACTION_NONE);
    EXPECT_EQ(harbour->orderList[O_SHIP], 1);
    gameMessageOutboxCount = 0;
    // 175 is 7 * 25, a frame on which an idle harbour looks at its queue. Messages posted during
    // the run above were dropped first.
    gframecount = 175;
    HarbourPoll(harbour);
    ASSERT_EQ(gameMessageOutboxCount, 1);
    EXPECT_EQ(gameMessageOutbox[0].data[0], G_HARBOUR);
    EXPECT_EQ(gameMessageOutbox[0].data[1], (u32)O_SHIP);
}

TEST_F(ProductionTest, AnIdleHarbourPostsEveryPendingTypeEveryTwentyFiveFrames)
{
    UnitType* harbour = U(G_HARBOUR);
    harbour->orderList[O_SHIP] = 1;
    harbour->orderList[15] = 2;
    gameMessageOutboxCount = 0;
    gframecount = 101;
    HarbourPoll(harbour);
    EXPECT_EQ(gameMessageOutboxCount, 0);
    gframecount = 125;
    HarbourPoll(harbour);
    // Two types are pending, so two messages go out; the count of 2 for type 15 does not make a
    // second one for it.
    ASSERT_EQ(gameMessageOutboxCount, 2);
    EXPECT_EQ(gameMessageOutbox[0].data[1], 14u);
    EXPECT_EQ(gameMessageOutbox[1].data[1], 15u);
    // Its gate opens a step on odd frames while it produces.
    harbour->action = ACTION_ORDER;
    harbour->animFrame = 0;
    for (gframecount = 0; gframecount < 40; gframecount++)
        HarbourPoll(harbour);
    // Forty frames hold 20 odd ones, so the gate has stopped at 14 as its last frame and did not
    // merely run out of time.
    EXPECT_EQ(harbour->animFrame, 14);
}

// The reference of the order-pick sequence: state * 214013 + 2531011 from
// a state of 1, bits 16 to 30.
std::vector<u32> ReferenceDraws(int n)
{
    std::vector<u32> draws;
    u32 state = 1;
    for (int i = 0; i < n; i++) {
        // The u32 arithmetic wraps at 32 bits, which is part of the sequence. From state 1 the
        // first value is 2745024, whose upper half gives a draw of 41.
        state = state * 214013u + 2531011u;
        draws.push_back((state >> 16) & 0x7FFF);
    }
    return draws;
}

TEST_F(ProductionTest, TheWeightedPickFollowsTheCongruenceAndNeverPicksAZeroScore)
{
    const u8 types[] = {1, 2, 3, 4};
    // The scores add up to 100, so a draw modulo 100 falls below 10 for type 1, from 10 to 39 for
    // type 3 and from 40 up for type 4. Type 2 has an empty range. The first draw, 41, picks type
    // 4.
    orderScore[1] = 10, orderScore[2] = 0, orderScore[3] = 30, orderScore[4] = 60;
    ResetGameRandom();
    std::vector<i32> first;
    for (u32 r : ReferenceDraws(200)) {
        i32 pick = PickWeightedUnitType(types, 4);
        u32 m = r % 100;
        i32 expected = m < 10 ? 1 : m < 40 ? 3 : 4;
        ASSERT_EQ(pick, expected) << "draw " << r;
        first.push_back(pick);
    }
    // A new game draws the same sequence again.
    ResetGameRandom();
    for (i32 pick : first)
        ASSERT_EQ(PickWeightedUnitType(types, 4), pick);
    EXPECT_EQ(PickWeightedUnitType(types, 1), 1) << "one type needs no weights";
    EXPECT_EQ(PickWeightedUnitType(types, 0), -1);
    // With type 2 already at zero no type has any weight left, and the pick reports -1 as it does
    // for an empty list.
    orderScore[1] = orderScore[3] = orderScore[4] = 0;
    EXPECT_EQ(PickWeightedUnitType(types, 4), -1);
}

TEST_F(ProductionTest, AComputerAirfieldOrdersOnlyWithAFreePad)
{
    UnitType* airfield = Add(0x76, O_AIRFIELD, 2, 22000, 22000);
    // Type 22 is the only one with a score, so the weighted pick is certain.
    orderScore[22] = 5;
    gameMessageOutboxCount = 0;
    AutoOrderAir(airfield);
    ASSERT_EQ(gameMessageOutboxCount, 1);
    EXPECT_EQ(gameMessageOutbox[0].data[1], 22u);
    // The computer's order raises the queue count as it is posted, before any factory has acted on
    // the message.
    EXPECT_EQ(airfield->orderList[22], 1);
    // The six aircraft take pads 0 to 5, so the second call has nowhere to put another one and
    // must stay silent.
    for (u32 i = 0; i < 6; i++)
        Add(0x90 + i, 22, 2, 22000, 22000)->host = airfield, FindUnitByGuid(0x90 + i)->padSlot = (i8)i;
    gameMessageOutboxCount = 0;
    AutoOrderAir(airfield);
    EXPECT_EQ(gameMessageOutboxCount, 0);
}

TEST_F(ProductionTest, AComputerHarbourDrawsOnlyAsFarAsItsChoiceNeeds)
{
    UnitType* harbour = Add(0x77, O_HARBOUR, 2, 25000, 25000);
    // Type 14 alone has a score, so an outcome of 14 means that the weighted pick was reached.
    orderScore[14] = 1;
    // Without a submarine target: one draw, then the weighted pick.
    aiSubmarineTarget = 0;
    // The value is drawn ahead and the generator reset, so AutoOrderShip sees the same number and
    // the test can work out the expected type.
    ResetGameRandom();
    u32 expectFirst = GameRandom(4);
    ResetGameRandom();
    gameMessageOutboxCount = 0;
    AutoOrderShip(harbour);
    ASSERT_EQ(gameMessageOutboxCount, 1);
    // A draw of 1 orders type 17 outright; the other values leave the choice to the scores.
    EXPECT_EQ(gameMessageOutbox[0].data[1], expectFirst == 1 ? 17u : 14u);
    u32 after = randomSeed;
    ResetGameRandom();
    GameRandom(4);
    // The seed after the order must equal the seed after a single GameRandom(4). An extra draw
    // would shift the numbers for whatever uses this generator next.
    EXPECT_EQ(randomSeed, after) << "exactly one draw";
    // With one: one draw for the submarine, no second.
    aiSubmarineTarget = 0x99;
    ResetGameRandom();
    u32 sub = GameRandom(4);
    ResetGameRandom();
    gameMessageOutboxCount = 0;
    AutoOrderShip(harbour);
    // With a target the draw decides between 18 for a value of 1 and 17 otherwise, and the scores
    // are not consulted.
    EXPECT_EQ(gameMessageOutbox[0].data[1], sub == 1 ? 18u : 17u);
    aiSubmarineTarget = 0;
}

} // namespace
