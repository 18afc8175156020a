#include "platform/random.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(GameRandom, GivesItsKnownSequenceFromTheStartState)
{
    ResetGameRandom();
    std::vector<u32> drawn;
    for (int i = 0; i < 5; i++)
        drawn.push_back(GameRandom(99));
    EXPECT_EQ(drawn, (std::vector<u32>{22, 23, 14, 71, 66}));
    ResetGameRandom();
    EXPECT_EQ(GameRandom(99), 22u);
}

// Each of the three states moves only through its own draws.
TEST(VisualRandom, EachThreadsGeneratorKeepsItsOwnState)
{
    ResetGameRandom();
    visualRandomSeed = RANDOM_START_SEED;
    gameVisualRandomSeed = RANDOM_START_SEED;
    u32 first = GameVisualRandom(1000);
    EXPECT_EQ(randomSeed, (u32)RANDOM_START_SEED);
    EXPECT_EQ(visualRandomSeed, (u32)RANDOM_START_SEED);
    EXPECT_EQ(VisualRandom(1000), first) << "the same kind of generator";
    EXPECT_EQ(randomSeed, (u32)RANDOM_START_SEED);
    EXPECT_NE(gameVisualRandomSeed, (u32)RANDOM_START_SEED);
}

TEST(GameRandom, StepRulesAtTheirEdges)
{
    struct {
        u32 state, next;
    } cases[] = {
        {0, 1},                     // bit 31 clear: add one
        {0x80000000u, 0},           // becomes exactly 0x80000000: zero
        {0x40000000u, 0xC0000000u}, // bit 31 set: kept
        {0xC0000000u, 0x40000001u}, // bit 31 clear after the step
        {0x80000001u, 0x80000003u}, // bit 31 set, not 0x80000000: kept
    };
    for (const auto& c : cases) {
        randomSeed = c.state;
        GameRandom(0xFFFFFFFEu);
        EXPECT_EQ(randomSeed, c.next) << std::hex << c.state;
    }
    // A range of 0 always gives 0 but still moves the state.
    randomSeed = 5;
    EXPECT_EQ(GameRandom(0), 0u);
    EXPECT_NE(randomSeed, 5u);
}

TEST(VisualRandom, DoesNotMoveTheSimulationsGenerator)
{
    ResetGameRandom();
    for (int i = 0; i < 100; i++)
        VisualRandom(10);
    EXPECT_EQ(randomSeed, (u32)RANDOM_START_SEED);
    EXPECT_EQ(GameRandom(99), 22u);
}

} // namespace
