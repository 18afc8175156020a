// Scripted effects of named units: the launch from a silo, the two doors that
// become a gateway, the unit destroyed on cue, and the convoy.
#include "scripted_fixture.h"

#include "session/camera.h"
#include "weapons/animfx.h"
#include "world/hosting.h"

namespace {

enum : u32 { G_SILO = 0x100, G_DOOR1 = 0x101, G_DOOR2 = 0x102, G_TARGET = 0x103 };

TEST_F(ScriptedEffectTest, ALaunchOpensTheSiloAndRaisesAMissileWhenItIsOpen)
{
    // The smoke is counted through animFXCount further down, so the animation pool has to exist
    // before the launch.
    ASSERT_EQ(InitAnimFX(), 1);
    UnitType* silo = Add(G_SILO, UTYPE_MISILLE, 0, 50000, 50000);
    AddGlobalEffect(13, G_SILO);
    Frames(1);
    // Byte 1 of parameter 0 is the silo's door state: the launch sets 1 to start the opening and
    // waits until it reads 2.
    EXPECT_EQ(GetUnitParamByte(silo, 0, 1), 1);
    Frames(10);
    EXPECT_TRUE(LiveOfType(UTYPE_MISS).empty()) << "the doors are still opening";
    SetUnitParamByte(silo, 0, 1, 2); // as the silo's own doors leave it
    Frames(1);
    std::vector<UnitType*> missiles = LiveOfType(UTYPE_MISS);
    ASSERT_EQ(missiles.size(), 1u);
    EXPECT_EQ(missiles[0]->z, silo->z - 4000);
    EXPECT_EQ(missiles[0]->owner, 0);
    EXPECT_EQ(GetUnitParam(missiles[0], 0), silo->z);
    // A dummy element at index 0 lets shake[step] be read with steps counted from 1.
    std::vector<i32> shake(1);
    for (i32 step = 1; step <= 60; step++) {
        // Cleared before each frame, so the value recorded is what that frame alone asked for.
        screenShake = 0;
        Frames(1);
        shake.push_back(screenShake);
        if (step == 1) {
            EXPECT_EQ(animFXCount, 8) << "a ring of smoke";
        }
    }
    // The turning points of the shake: it grows to 10 by step 10, holds through step 50, falls by
    // one a step from 9 at 51 to 1 at 59, and is back at 10 on step 60.
    const struct {
        i32 step, shake;
    } shakes[] = {{1, 1}, {10, 10}, {11, 10}, {50, 10}, {51, 9}, {59, 1}, {60, 10}};
    for (const auto& c : shakes)
        EXPECT_EQ(shake[c.step], c.shake) << c.step;
    // Brings the count to 99 steps after the missile appeared, with the effect still live; the
    // hundredth step ends it.
    Frames(99 - 60);
    EXPECT_EQ(globalEffectCount, 1);
    Frames(1);
    EXPECT_EQ(globalEffectCount, 0);
    FreeAnimFX();
}

TEST_F(ScriptedEffectTest, ALaunchWhoseSiloIsGoneEnds)
{
    Add(G_SILO, UTYPE_MISILLE, 0, 50000, 50000);
    AddGlobalEffect(13, G_SILO);
    Frames(1);
    // The silo goes while its doors are still opening, so the effect has to notice the loss during
    // its wait and end without a missile.
    DestroyUnit(U(G_SILO));
    Frames(1);
    EXPECT_EQ(globalEffectCount, 0);
    EXPECT_TRUE(LiveOfType(UTYPE_MISS).empty());
}

struct DoorsTest : ScriptedEffectTest {
    UnitType* doors[2] = {};
    void SetUp() override
    {
        ScriptedEffectTest::SetUp();
        doors[0] = Add(G_DOOR1, UTYPE_DORRS, 0, 50000, 50000);
        doors[1] = Add(G_DOOR2, UTYPE_DORRS, 0, 52000, 50000);
        ASSERT_NE(AddGlobalEffect(16, G_DOOR1, G_DOOR2), nullptr);
    }
    // Stands in for the door's own opening. The state byte goes from 0 through 1, set by the
    // effect, to 2 when open, and the gateway leaves it at 3.
    void Open(int i) const { SetUnitParamByte(doors[i], 0, 0, 2); }
};

TEST_F(DoorsTest, BothDoorsOpenedBecomeAGatewayApart)
{
    Frames(1);
    EXPECT_EQ(GetUnitParamByte(doors[0], 0, 0), 1);
    EXPECT_EQ(GetUnitParamByte(doors[1], 0, 0), 1);
    Open(0);
    // Several frames with one door open show that the effect waits for the second and does not
    // convert the doors singly.
    Frames(5);
    EXPECT_EQ(doors[0]->type, UTYPE_DORRS) << "the other is still opening";
    Open(1);
    Frames(1);
    EXPECT_EQ(globalEffectCount, 0);
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(doors[i]->type, UTYPE_DORRSO) << i;
        // The unit keeps a pointer to its type's record beside the type number, and both have to
        // change together.
        EXPECT_EQ(doors[i]->info, &unitInfo[UTYPE_DORRSO]) << i;
        EXPECT_EQ(GetUnitParamByte(doors[i], 0, 0), 3) << i;
    }
    // Each door moves 1322 outward, so the gap between them grows from 2000 to 4644.
    EXPECT_EQ(doors[0]->x, 50000 - 1322);
    EXPECT_EQ(doors[1]->x, 52000 + 1322);
    EXPECT_TRUE(Logged("Loading new boundary file with extension code 'b'"));
}

TEST_F(DoorsTest, ADoorGoneEndsThePair)
{
    for (int gone = 0; gone < 2; gone++) {
        // Drops the effect made by SetUp, or by the pass before, so that only the pair added below
        // is running.
        DeleteAllGlobalEffects();
        SetUnitParamByte(doors[0], 0, 0, 0), SetUnitParamByte(doors[1], 0, 0, 0);
        ASSERT_NE(AddGlobalEffect(16, G_DOOR1, G_DOOR2), nullptr);
        Frames(1);
        // The flag is raised by hand instead of through DestroyUnit, so it can be cleared again at
        // the end and the same door serves the next pass.
        doors[gone]->flags |= UNIT_DESTROYED;
        // With both doors reading open, the missing door is the only thing left that can keep the
        // survivor from turning into a gateway.
        Open(0), Open(1);
        Frames(1);
        EXPECT_EQ(globalEffectCount, 0) << gone;
        EXPECT_EQ(doors[1 - gone]->type, UTYPE_DORRS) << gone;
        doors[gone]->flags &= ~UNIT_DESTROYED;
    }
}

TEST_F(ScriptedEffectTest, AUnitDestroyedOnCueLosesItsHitPointsAndAMissingOneIsNoFault)
{
    UnitType* target = Add(G_TARGET, UTYPE_METANKB, 2, 50000, 50000);
    AddGlobalEffect(29, G_TARGET);
    // No unit has this guid; the effect still has to end in its first frame, as the count of 0
    // below demands.
    AddGlobalEffect(29, 0x999);
    Frames(1);
    EXPECT_EQ(target->hitPoints, 0);
    EXPECT_EQ(globalEffectCount, 0);
}

// The convoy ----------------------------------------------------------------

struct ConvoyTest : ScriptedEffectTest {
    GlobalEffectType* convoy = nullptr;
    void SetUp() override
    {
        ScriptedEffectTest::SetUp();
        convoy = AddGlobalEffect(27);
        ASSERT_NE(convoy, nullptr);
    }
    // Gives the units in list order, which is also the order they set out in: the tests match
    // types to the index and take element 0 as the first.
    static std::vector<UnitType*> Convoy()
    {
        std::vector<UnitType*> all;
        for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
            if ((unit->type == CONVOY_EVEN || unit->type == CONVOY_ODD) && !(unit->flags & UNIT_DESTROYED))
                all.push_back(unit);
        return all;
    }
};

TEST_F(ConvoyTest, FiveUnitsSetOutSixteenSecondsApartTowardTheWestEdge)
{
    std::vector<i32> appeared;
    // The bound is inclusive because the fifth unit comes on frame 1280, which takes 1281 frames
    // to run.
    for (i32 frame = 0; frame <= 4 * 320; frame++) {
        size_t before = Convoy().size();
        Frames(1);
        // Frames has already advanced the count, so the frame just run is one less; the fixture's
        // count starts at 100, which makes the first appearance 0.
        if (Convoy().size() > before)
            appeared.push_back((i32)gframecount - 1 - 100);
    }
    EXPECT_EQ(appeared, (std::vector<i32>{0, 320, 640, 960, 1280}));
    std::vector<UnitType*> units = Convoy();
    ASSERT_EQ(units.size(), 5u);
    for (size_t i = 0; i < units.size(); i++) {
        EXPECT_EQ(units[i]->type, i % 2 ? CONVOY_ODD : CONVOY_EVEN) << i;
        EXPECT_EQ(units[i]->owner, 0);
        EXPECT_NE(units[i]->flags & UNIT_SPECIALVISIBLE, 0u);
        EXPECT_LE(std::abs(units[i]->x - 128000), 5000) << i;
        ASSERT_NE(units[i]->waypoints, nullptr) << i;
        EXPECT_EQ(units[i]->waypoints[units[i]->waypointCount - 1].x, 2000) << i;
    }
}

TEST_F(ConvoyTest, EscapesSetOneFlagAndTheLastGoneTheOther)
{
    Frames(4 * 320 + 1);
    std::vector<UnitType*> units = Convoy();
    ASSERT_EQ(units.size(), 5u);
    units[0]->x = 2001;
    Frames(1);
    EXPECT_EQ(MissionFlag(30), 0) << "x 2001 is not past the edge";
    units[0]->x = 2000;
    Frames(1);
    EXPECT_NE(units[0]->flags & UNIT_DESTROYED, 0u);
    EXPECT_EQ(MissionFlag(30), 1);
    // The flag is read before each loss, so it must stay clear while even one unit is left; the
    // unit that escaped counts as gone.
    for (size_t i = 1; i < units.size(); i++) {
        EXPECT_EQ(MissionFlag(31), 0) << i;
        DestroyUnit(units[i]);
        Frames(1);
    }
    EXPECT_EQ(MissionFlag(31), 1);
    EXPECT_EQ(globalEffectCount, 0);
}

TEST_F(ConvoyTest, AUnitWithoutARouteTriesAgainEveryThirtyTwoFrames)
{
    Frames(1);
    UnitType* unit = Convoy()[0];
    // Stops just after a frame whose count divides by 32. From 129, for example, frames 129 to 159
    // must give no route and frame 160 must give one.
    while (gframecount % 32 != 1)
        Frames(1);
    ClearUnitRoute(unit);
    Frames(31);
    EXPECT_EQ(unit->waypoints, nullptr);
    Frames(1);
    ASSERT_NE(unit->waypoints, nullptr);
    EXPECT_EQ(unit->waypoints[unit->waypointCount - 1].y, unit->y - 1000);
}

} // namespace
