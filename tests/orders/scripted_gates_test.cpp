// The gates and hangars that open, let the computer's hunters out when
// fully open, close and wait before they open again.
#include "effects_fixture.h"

#include "world/unitparams.h"

namespace {

// A gate effect, kinds 20 to 26, is given the guid of a gate and keeps its progress in that unit's
// parameters. Parameter 0 counts how far the gate is open, up to 9, and parameter 1 is 1 while it
// opens and 0 while it closes or waits. On reaching 9 it adds hunters for player 2, which the
// tests notice through CountOwned. The cycle then repeats until the gate is gone.
enum : u32 { G_GATE = 0x70 };
enum : i32 { WAIT_FRAMES = 6000 };

struct GateTest : LargeMapEffectsTest {
    UnitType* gate = nullptr;
    void SetUp() override
    {
        LargeMapEffectsTest::SetUp();
        // A helipad stands in for the gate. It is at tile 58, 58, away from the release tiles,
        // which belong to the kind of effect and not to the gate's position.
        gate = Add(G_GATE, O_HELPAD, 2, 60000, 60000);
    }
    i32 Counter() const { return GetUnitParam(gate, 0); }
};

TEST_F(GateTest, EveryGateReleasesItsListAtItsTileWhenFullyOpen)
{
    const struct {
        i32 kind;
        i32 count;
        i32 tileX, tileY;
    } gates[] = {{20, 2, 18, 81}, {21, 4, 35, 110}, {22, 2, 63, 97}, {23, 6, 79, 80},
                 {24, 3, 91, 52}, {25, 8, 75, 39},  {26, 4, 44, 33}};
    for (const auto& c : gates) {
        Cast();
        // Cast sets up the units anew, so the gate has to be added again under the same guid.
        gate = Add(G_GATE, O_HELPAD, 2, 60000, 60000);
        i32 before = CountOwned(2);
        ASSERT_NE(AddGlobalEffect(c.kind, (i32)G_GATE), nullptr) << c.kind;
        Frames(8); // opened to 8 of 9
        EXPECT_EQ(Counter(), 8) << c.kind;
        EXPECT_EQ(CountOwned(2), before) << c.kind;
        Frames(1);
        EXPECT_EQ(Counter(), 9) << c.kind;
        ASSERT_EQ(CountOwned(2), before + c.count) << c.kind;
        // The centre of the tile: tile 18 gives 18 * 1024 + 512 = 18944.
        i32 cx = c.tileX * 1024 + 512, cy = c.tileY * 1024 + 512;
        for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next) {
            // Units placed by the test have guids below FIRST_UNIT_GUID, so only the released ones
            // are checked.
            if (unit->guid < FIRST_UNIT_GUID)
                continue;
            EXPECT_LT(std::abs(unit->x - cx), 4096) << c.kind;
            EXPECT_LT(std::abs(unit->y - cy), 4096) << c.kind;
            // This must come first and stop the test, since the top entry means nothing on an
            // empty stack.
            ASSERT_GT(unit->aiStackDepth, 0) << c.kind;
            EXPECT_EQ(unit->aiStack[unit->aiStackTop].state, AISTATE_HUNT) << c.kind;
        }
        // A gate effect never finishes while its gate stands, so it is removed before the next
        // case.
        DeleteAllGlobalEffects();
    }
}

TEST_F(GateTest, TheGateClosesAndWaitsItsFramesBeforeItOpensAgain)
{
    AddGlobalEffect(20, (i32)G_GATE);
    Frames(9);
    i32 released = CountOwned(2);
    Frames(9); // closed over eight frames, shut on the ninth
    EXPECT_EQ(Counter(), 1);
    EXPECT_EQ(GetUnitParam(gate, 1), 0);
    Frames(WAIT_FRAMES - 1);
    EXPECT_EQ(GetUnitParam(gate, 1), 0) << "still waiting";
    EXPECT_EQ(CountOwned(2), released);
    Frames(1);
    EXPECT_EQ(GetUnitParam(gate, 1), 1) << "opening";
    // The shut gate rests at 1 and not at 0, so reopening takes 8 frames where the first opening
    // took 9.
    Frames(8);
    EXPECT_EQ(Counter(), 9);
    EXPECT_EQ(CountOwned(2), released + 2);
}

TEST_F(GateTest, AGateThatIsGoneEndsItsEffect)
{
    AddGlobalEffect(23, (i32)G_GATE);
    Frames(3);
    DestroyUnit(gate);
    Frames(1);
    EXPECT_EQ(globalEffectCount, 0);
    // A guid that never had a unit ends the effect in the same way as a gate lost half open.
    AddGlobalEffect(24, 0x7777);
    Frames(1);
    EXPECT_EQ(globalEffectCount, 0);
}

} // namespace
