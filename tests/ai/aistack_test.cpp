// The AI state stack in the unit record and the clamped distance.
#include "ai/ai_fixture.h"

namespace {

using AIStackTest = AITest;

// An attack pushed onto a top entry that is also an attack takes over that slot, so repeated
// attacks don't fill the stack. An attack that is the bottom entry is kept and the new one goes
// above it.
TEST_F(AIStackTest, PushingAnAttackReplacesAttacksAboveTheBottomOnly)
{
    struct Case {
        std::vector<i32> before;
        std::vector<i32> after;
        u32 topTarget;
    };
    // The second row's setup pushes two attacks with target 0xA, but the second already replaces
    // the first, so the stack is guard and attack before the tested push as well as after it.
    const Case cases[] = {
        {{AISTATE_GUARD, AISTATE_ATTACK}, {AISTATE_GUARD, AISTATE_ATTACK}, 0xB},
        {{AISTATE_GUARD, AISTATE_ATTACK, AISTATE_ATTACK}, {AISTATE_GUARD, AISTATE_ATTACK}, 0xB},
        {{AISTATE_ATTACK}, {AISTATE_ATTACK, AISTATE_ATTACK}, 0xB},
        {{AISTATE_ATTACK, AISTATE_GUARD}, {AISTATE_ATTACK, AISTATE_GUARD, AISTATE_ATTACK}, 0xB},
    };
    UnitType* unit = Add(0x100, ENEMY_GUN, 2);
    for (const Case& c : cases) {
        ResetAIStateStack(unit);
        for (i32 state : c.before)
            PushAIState(unit, state, 0xA);
        PushAIState(unit, AISTATE_ATTACK, 0xB);
        EXPECT_EQ(Stack(unit), c.after);
        // In the first two rows the states look the same before and after, so only the target, 0xB
        // instead of 0xA, shows that the push took effect.
        EXPECT_EQ(TopAIState(unit)->target, c.topTarget);
        // The top is an index and the depth a count, so an empty stack has -1 and 0.
        EXPECT_EQ(unit->aiStackTop, unit->aiStackDepth - 1);
    }
}

TEST_F(AIStackTest, ParametersLandInTheirFieldsAndANewTopIsFresh)
{
    UnitType* unit = Add(0x100, ENEMY_GUN, 2);
    // What the arguments mean depends on the state. A defence takes target, building, x, y and
    // range.
    PushAIState(unit, AISTATE_DEFEND, 0x11u, 0x22u, 300, 400, 5000);
    const AIStateEntryType& defend = unit->aiStack[0];
    EXPECT_EQ(defend.target, 0x11u);
    EXPECT_EQ(defend.building, 0x22u);
    EXPECT_EQ(defend.x, 300);
    EXPECT_EQ(defend.y, 400);
    EXPECT_EQ(defend.range, 5000);
    EXPECT_EQ(defend.fresh, 1);
    // A retaliation takes no building: its numbers are target, x, y and range. The negative point
    // shows that coordinates keep their sign.
    PushAIState(unit, AISTATE_RETALIATE, 0x33u, -10, -20, 700);
    const AIStateEntryType& retaliate = unit->aiStack[1];
    EXPECT_EQ(retaliate.target, 0x33u);
    EXPECT_EQ(retaliate.x, -10);
    EXPECT_EQ(retaliate.y, -20);
    EXPECT_EQ(retaliate.range, 700);
}

TEST_F(AIStackTest, ASixthPushIsLoggedWithABacktraceAndChangesNothing)
{
    UnitType* unit = Add(0x100, ENEMY_GUN, 2);
    PushAIState(unit, AISTATE_GUARD);
    PushAIState(unit, AISTATE_DEFEND, 1u, 2u, 3, 4, 5);
    PushAIState(unit, AISTATE_RETURN, 7, 8);
    PushAIState(unit, AISTATE_ATTACK, 0xABu);
    PushAIState(unit, AISTATE_PATROLLEG, 9, 9);
    // Cleared by hand so that the fresh mark found after the pop below can only come from the pop.
    for (AIStateEntryType& entry : unit->aiStack)
        entry.fresh = 0;
    PushAIState(unit, AISTATE_HUNT);
    EXPECT_EQ(Stack(unit),
              (std::vector<i32>{AISTATE_GUARD, AISTATE_DEFEND, AISTATE_RETURN, AISTATE_ATTACK, AISTATE_PATROLLEG}));
    EXPECT_EQ(unit->aiStackTop, 4);
    EXPECT_EQ(unit->aiStackDepth, 5);
    EXPECT_TRUE(Logged("\n** AI STATE STACK OVERFLOW! **\n"));
    EXPECT_TRUE(Logged("AI state stack backtrace for unit 0x100(Walker) @ 0x"));
    // Attack targets are printed in hexadecimal, points in decimal.
    EXPECT_TRUE(Logged("  3: AISTATE_ATTACK(0xab)\n"));
    EXPECT_TRUE(Logged("  2: AISTATE_RETURN(7,8)\n"));
    EXPECT_TRUE(Logged("  1: AISTATE_DEFEND(1,2, 3,4, 5)\n"));
    EXPECT_TRUE(Logged("  0: AISTATE_GUARD\n"));
    // The backtrace runs from index 3 down to 0; the top entry, index 4, gets no line.
    EXPECT_FALSE(Logged("  4:"));

    PopAIState(unit);
    EXPECT_EQ(TopAIState(unit)->state, AISTATE_ATTACK);
    EXPECT_EQ(TopAIState(unit)->fresh, 1);
}

TEST_F(AIStackTest, PoppingAnEmptyStackLeavesItEmpty)
{
    UnitType* unit = Add(0x100, ENEMY_GUN, 2);
    PopAIState(unit);
    EXPECT_EQ(unit->aiStackTop, -1);
    EXPECT_EQ(unit->aiStackDepth, 0);
    // An empty stack has no top entry to point at, so code that reads one must allow for null,
    // while the state code falls back to AISTATE_FREE.
    EXPECT_EQ(TopAIState(unit), nullptr);
    EXPECT_EQ(TopAIStateCode(unit), AISTATE_FREE);
}

TEST_F(AIStackTest, TheClampedDistanceRefusesPointsTooFarApartOnAnAxis)
{
    // 20480 on each axis is still accepted, and the sum, 838860800, fits a signed 32-bit integer.
    EXPECT_EQ(ClampedDistanceSquared(0, 0, 20480, 20480), 2 * 20480 * 20480);
    EXPECT_EQ(ClampedDistanceSquared(20480, 0, 0, 0), 20480 * 20480);
    EXPECT_EQ(ClampedDistanceSquared(0, 0, 20481, 0), -1);
    EXPECT_EQ(ClampedDistanceSquared(0, -20481, 0, 0), -1);
    // The points are 262144 apart. That squared is 2 to the 36th, whose low 32 bits are zero, so
    // without the axis limit the distance could pass for none at all.
    EXPECT_EQ(ClampedDistanceSquared(-131072, 0, 131072, 0), -1);
    EXPECT_EQ(ClampedDistanceSquared(5, 5, 5, 5), 0);
}

} // namespace
