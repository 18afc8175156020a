// The rising: a unit climbs to the surface and joins the computer, and
// sixteen risers sway up at their points, crushing what stands there.
#include "effects_fixture.h"

#include "orders/scripted_rising.h"

namespace {

// Effect 30 runs two things side by side: it lifts the unit whose guid it is given, and it brings
// up sixteen risers at their own start frames. Those frames are in the data words from START_WORD
// on and the guids of the risers from RISER_WORD on. Units on their way up are invulnerable; at
// the surface they lose that and get a guard state for player 2. The effect ends when the risers
// are done, whether or not the unit exists.
enum : u8 { RISER = 204 };
enum : u32 { G_RISEN = 0x70 };
enum : i32 { RISER_FRAMES = 271, START_WORD = 17, RISER_WORD = 33 };

struct RisingTest : LargeMapEffectsTest {
    UnitType* risen = nullptr;
    void SetUp() override
    {
        LargeMapEffectsTest::SetUp();
        risen = Add(G_RISEN, O_ENEMY_TANK, 0, 90000, 90000);
        // The unit starts 40 below the lowest ground, a known distance from which its climb can be
        // counted in frames.
        risen->z = level.minHeight - 40;
        risen->flags |= UNIT_HIDDEN | UNIT_INVULNERABLE | UNIT_AUTOCONTROL;
    }
    // Null for a unit with an empty stack, so a test can assert that a state was given before it
    // reads it.
    static AIStateEntryType* Top(UnitType* unit)
    {
        return unit->aiStackDepth ? &unit->aiStack[unit->aiStackTop] : nullptr;
    }
};

TEST(RisingDepthTest, TheSwayShrinksToTheSurface)
{
    const struct {
        // The depth touches 0 at 180 and 540, and the dips between get smaller: 540 at the start,
        // 360 one turn later, nothing at 1080.
        i32 counter, depth;
    } cases[] = {{0, -540}, {90, -247}, {180, 0}, {360, -360}, {540, 0}, {1080, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(RisingDepth(c.counter), c.depth) << c.counter;
}

TEST_F(RisingTest, TheUnitClimbsToTheSurfaceAndGuardsForTheComputer)
{
    ASSERT_NE(AddGlobalEffect(30, (i32)G_RISEN), nullptr);
    Frames(1);
    EXPECT_EQ(risen->owner, 2);
    EXPECT_EQ(risen->flags & UNIT_HIDDEN, 0u);
    EXPECT_NE(risen->flags & UNIT_SPECIALVISIBLE, 0u);
    Frames(9);
    // The first frame changes owner and flags without lifting the unit. The nine after it climb 4
    // each, 36 of the 40, and the eleventh frame reaches the surface.
    EXPECT_EQ(risen->z, level.minHeight - 4);
    EXPECT_NE(risen->flags & UNIT_INVULNERABLE, 0u);
    Frames(1);
    EXPECT_EQ(risen->z, level.minHeight);
    EXPECT_EQ(risen->flags & (UNIT_INVULNERABLE | UNIT_AUTOCONTROL), 0u);
    ASSERT_NE(Top(risen), nullptr);
    EXPECT_EQ(Top(risen)->state, AISTATE_GUARD);
}

TEST_F(RisingTest, SixteenRisersSwayUpInTurnThenJoinTheComputerAndTheEffectEnds)
{
    UnitType* onSpot = U(G_TANK);
    // The tank is put where the first riser comes up, to be crushed by it.
    onSpot->x = 113000, onSpot->y = 123000; // the ring's first point
    GlobalEffectType* effect = AddGlobalEffect(30, (i32)G_RISEN);
    ASSERT_NE(effect, nullptr);
    // The start frames are drawn at random, so only the bounds of the gaps can be checked.
    for (i32 i = 1; i < 16; i++) {
        i32 gap = effect->data[START_WORD + i] - effect->data[START_WORD + i - 1];
        EXPECT_GE(gap, 10) << i;
        EXPECT_LE(gap, 50) << i;
    }
    Frames(1);
    ASSERT_EQ(CountLive(RISER, 2), 1) << "the first at once";
    UnitType* first = FindType(RISER);
    EXPECT_EQ(first->x, 113000);
    EXPECT_EQ(first->y, 123000);
    EXPECT_EQ(first->heading, 0);
    EXPECT_EQ(onSpot->hitPoints, 0);
    EXPECT_NE(onSpot->flags & UNIT_AUTOCONTROL, 0u);
    Frames(1);
    // The counter is at 4 on the riser's second frame. At that pace the 1080 where the sway ends
    // is 270 steps away, which with the first frame makes RISER_FRAMES.
    EXPECT_EQ(first->z, level.minHeight + RisingDepth(4));
    EXPECT_NE(first->flags & UNIT_INVULNERABLE, 0u);
    Frames(RISER_FRAMES - 1);
    EXPECT_EQ(first->flags & UNIT_INVULNERABLE, 0u);
    EXPECT_EQ(first->z, level.minHeight);
    ASSERT_NE(Top(first), nullptr);
    EXPECT_EQ(Top(first)->state, AISTATE_GUARD);
    // Fifteen gaps of at most 50 frames and the last riser's 271 come to 1021, so 2000 is enough.
    for (i32 frame = 0; frame < 2000 && globalEffectCount; frame++)
        Frames(1);
    EXPECT_EQ(globalEffectCount, 0);
    EXPECT_EQ(CountLive(RISER, 2), 16);
}

TEST_F(RisingTest, ARiserThatDisappearsOrAMissingUnitEndsItsSlot)
{
    // The guid belongs to no unit, yet the risers still come: only the climbing part drops out.
    GlobalEffectType* effect = AddGlobalEffect(30, 0x7777);
    Frames(2);
    ASSERT_NE(effect->data[RISER_WORD], 0);
    DestroyUnit(FindUnitByGuid((u32)effect->data[RISER_WORD]));
    for (i32 frame = 0; frame < 2000 && globalEffectCount; frame++)
        Frames(1);
    EXPECT_EQ(globalEffectCount, 0);
    // The lost riser's slot counts as done and is not filled again, which leaves 15.
    EXPECT_EQ(CountLive(RISER, 2), 15);
}

} // namespace
