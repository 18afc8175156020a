// Global effects: the pool, the generic kinds' lives, the berserker virus
// and reinforcements flown in by transport.
#include "orders_fixture.h"

#include "orders/globaleffects.h"
#include "orders/hack.h"

#include <algorithm>
#include <vector>

namespace {

// Steps the global-effect list frame by frame on a loaded level and checks what the effects leave
// behind. A test adds effects through AddGlobalEffect, advances them with Frames, then reads the
// list, the unit list, the player counters or the log. The list, the frame counter and the wind
// values are globals shared by the tests, so set-up builds the list before the cast and tear-down
// frees it ahead of the base fixture.
enum : u8 { HUMAN_TRANSPORT = 211 };
enum : i32 { DROP_X = 16000, DROP_Y = 16000 };

struct GlobalEffectsTest : OrdersTest {
    void SetUp() override
    {
        OrdersTest::SetUp();
        ASSERT_EQ(InitHacking(), 1);
        Cast();
    }
    void TearDown() override
    {
        ShutdownHacking();
        OrdersTest::TearDown();
    }
    // Polls before it advances the counter, so a new effect is first polled on the very frame it
    // was added.
    static void Frames(i32 n)
    {
        for (i32 i = 0; i < n; i++) {
            PollGlobalEffects();
            gframecount++;
        }
    }
    // The unit list is a ring closed by its root, which is no unit; destroyed units can still be
    // linked, so they are skipped by flag.
    static i32 CountLive(u8 type, u8 owner)
    {
        i32 count = 0;
        for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
            count += unit->type == type && unit->owner == owner && !(unit->flags & UNIT_DESTROYED);
        return count;
    }
};

TEST_F(GlobalEffectsTest, ThePoolHoldsFortyEightEffectsAndRefusesBadKindsAndPlayers)
{
    for (i32 i = 0; i < MAX_GLOBAL_EFFECTS; i++)
        ASSERT_NE(AddGlobalEffect(2), nullptr) << i;
    // One more than the pool holds comes back null and leaves the count as it was.
    EXPECT_EQ(AddGlobalEffect(2), nullptr);
    EXPECT_EQ(globalEffectCount, MAX_GLOBAL_EFFECTS);
    DeleteAllGlobalEffects();
    EXPECT_EQ(globalEffectCount, 0);
    // The first two rows have a kind outside the range; the others pass 5 or -1 as a player.
    const struct {
        i32 kind, a1, a2;
    } refused[] = {{31, 0, 0}, {-1, 0, 0}, {0, 5, 1}, {0, 1, -1}, {8, 5, 2}};
    for (const auto& c : refused)
        EXPECT_EQ(AddGlobalEffect(c.kind, c.a1, c.a2), nullptr) << c.kind << " " << c.a1 << " " << c.a2;
    EXPECT_EQ(globalEffectCount, 0);
}

TEST_F(GlobalEffectsTest, TimedKindsLiveTheirFramesOldestFirst)
{
    GlobalEffectType* pair = AddGlobalEffect(GLOBAL_EFFECT_PAIR, 1, 2);
    GlobalEffectType* reveal = AddGlobalEffect(GLOBAL_EFFECT_REVEAL, 3, 4, 1);
    AddGlobalEffect(3);
    ASSERT_TRUE(pair && reveal);
    // Both players share one word, the second in the next byte up: 1 | 512 = 513.
    EXPECT_EQ(pair->data[0], 1 | 2 << 8);
    EXPECT_EQ(playerEffectCounts[1][2], 1);
    // New effects go to the tail, so the head's next is still the oldest of the three.
    EXPECT_EQ(globalEffectList->next, pair);
    // The pair and the reveal live 100 polls: at 99 all three effects remain, and the next poll
    // takes two.
    Frames(99);
    EXPECT_EQ(globalEffectCount, 3);
    EXPECT_EQ(reveal->data[2], 99);
    Frames(1);
    EXPECT_EQ(playerEffectCounts[1][2], 0);
    ASSERT_EQ(globalEffectCount, 1); // kind 3 stays until all are deleted
    EXPECT_EQ(globalEffectList->next->kind, 3u);
}

TEST_F(GlobalEffectsTest, ATimedEventFiresAfterItsMillisecondsInGameFrames)
{
    // 6000 milliseconds make 120 game frames, 50 to a frame.
    AddGlobalEffect(GLOBAL_EFFECT_TIMED_EVENT, 7, 6000);
    Frames(120);
    EXPECT_EQ(globalEffectCount, 1);
    Frames(1); // 120 frames after the one it was made on
    EXPECT_EQ(globalEffectCount, 0);
    EXPECT_TRUE(Logged("** Forced activation of special event #7..."));
}

TEST_F(GlobalEffectsTest, AVirusAgainstAPlayerWithoutArmedUnitsLogsOnItsPeriodAndEnds)
{
    AddGlobalEffect(GLOBAL_EFFECT_BERSERKER, 3);
    // A search runs on every fourth poll, so 1199 polls give 299 lines; poll 1200 logs the 300th
    // and also ends the virus.
    Frames(1199);
    EXPECT_EQ(CountLogged("Found no units suitable to go berserk"), 299);
    EXPECT_EQ(globalEffectCount, 1);
    Frames(1);
    EXPECT_EQ(CountLogged("Found no units suitable to go berserk"), 300);
    EXPECT_EQ(CountLogged("Berserker virus has expired"), 1);
    EXPECT_EQ(globalEffectCount, 0);
}

TEST_F(GlobalEffectsTest, ABerserkUnitStopsObeyingUntilTheVirusExpires)
{
    AddGlobalEffect(GLOBAL_EFFECT_BERSERKER, 1);
    // Four polls bring the first search, which turns one unit; 1196 more complete the life of
    // 1200.
    Frames(4);
    i32 berserk = 0;
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        berserk += (unit->flags & UNIT_BERSERKER) != 0;
    EXPECT_EQ(berserk, 1);
    EXPECT_TRUE(Logged("is going BERSERK"));
    Frames(1196);
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        EXPECT_EQ(unit->flags & UNIT_BERSERKER, 0u) << unit->guid;
    EXPECT_EQ(globalEffectCount, 0);
}

TEST_F(GlobalEffectsTest, ASecondReinforcementWaitsForTheFirstsIntervalAndBothDeliver)
{
    // The cast may already own tanks, so deliveries are measured against this count.
    i32 tanks = CountLive(O_TANK, 1);
    AddGlobalEffect(GLOBAL_EFFECT_REINFORCEMENTS, 1, O_TANK, 1, DROP_X, DROP_Y);
    AddGlobalEffect(GLOBAL_EFFECT_REINFORCEMENTS, 1, O_TANK, 1, DROP_X, DROP_Y);
    std::vector<i32> appeared;
    // The frame limit turns a delivery that gets stuck into a failed check instead of an endless
    // loop.
    for (i32 frame = 0; frame < 4000 && globalEffectCount; frame++) {
        i32 before = CountLive(HUMAN_TRANSPORT, 1);
        Frames(1);
        if (CountLive(HUMAN_TRANSPORT, 1) > before)
            appeared.push_back(frame);
    }
    ASSERT_EQ(appeared.size(), 2u);
    EXPECT_EQ(appeared[1] - appeared[0], 60);
    EXPECT_EQ(globalEffectCount, 0);
    EXPECT_EQ(CountLive(O_TANK, 1), tanks + 2);
    EXPECT_EQ(CountLive(HUMAN_TRANSPORT, 1), 0);
}

TEST_F(GlobalEffectsTest, ADropWithNoFreeSpotNearbyFliesOffWithItsCargo)
{
    // Tanks whose boxes cover the whole map: no spot is free anywhere.
    QmtObjectType wide = {};
    // Boxes reach 6000 each way from centres 5000 apart, so neighbours overlap and leave no gap.
    wide.minX = wide.minY = -6000, wide.maxX = wide.maxY = 6000, wide.planRadius = 6000;
    unitInfo[O_TANK].object = &wide;
    // The cast goes first, so the trooper count at the end can only come from the drop.
    FreeUnitList();
    ASSERT_EQ(InitUnitList(), 1);
    for (i32 x = 0; x <= 32768; x += 5000)
        for (i32 y = 0; y <= 32768; y += 5000)
            Add(0x1000 + (u32)(x / 5000 * 8 + y / 5000), O_TANK, 1, x, y);
    AddGlobalEffect(GLOBAL_EFFECT_REINFORCEMENTS, 1, O_TROOPER, 3, DROP_X, DROP_Y);
    i32 transports = 0;
    for (i32 frame = 0; frame < 4000 && globalEffectCount; frame++) {
        Frames(1);
        // The transport is gone by the end, so its presence is kept as a maximum over the frames.
        transports = std::max(transports, CountLive(HUMAN_TRANSPORT, 1));
    }
    // The box is a local of this test, so the shared table must let go of it before the test
    // returns.
    unitInfo[O_TANK].object = nullptr;
    EXPECT_EQ(transports, 1);
    EXPECT_EQ(globalEffectCount, 0);
    EXPECT_EQ(CountLogged("** Could not find delivery spot for reinforcements! **"), 1);
    EXPECT_EQ(CountLive(O_TROOPER, 1), 0) << "the cargo left with the transport";
    EXPECT_EQ(CountLive(HUMAN_TRANSPORT, 1), 0) << "gone over the east edge";
}

TEST_F(GlobalEffectsTest, TheSpecialDropBecomesAReinforcementForPlayerOne)
{
    AddGlobalEffect(GLOBAL_EFFECT_SPECIAL_DROP);
    // One poll swaps the special drop for a reinforcement, so the count stays at 1 while the kind
    // changes.
    Frames(1);
    ASSERT_EQ(globalEffectCount, 1);
    const GlobalEffectType* drop = globalEffectList->next;
    EXPECT_EQ(drop->kind, (u32)GLOBAL_EFFECT_REINFORCEMENTS);
    EXPECT_EQ(drop->data[0], 1);
    EXPECT_EQ(drop->data[1], -1);
    EXPECT_EQ(drop->data[4], 20992);
    EXPECT_EQ(drop->data[5], 112128);
}

TEST_F(GlobalEffectsTest, TheHeadingDriftsTowardItsTargetAtABoundedRate)
{
    windTarget = 90, windDirection = 0, windTurnRate = 0;
    float last = windDirection;
    for (i32 i = 0; i < 200; i++) {
        Frames(1);
        // The last increase starts from below 5 and may end slightly above it, hence the looser
        // bound.
        EXPECT_LE(windTurnRate, 5.21f); // grows while below 5
        EXPECT_GE(windTurnRate, 0.0f);
        EXPECT_LE(std::abs(windDirection - last), windTurnRate + 0.01f);
        last = windDirection;
    }
    windTarget = windDirection = windTurnRate = 0;
}

} // namespace
