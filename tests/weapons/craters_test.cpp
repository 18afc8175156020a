/*
 * Checks how craters rewrite the vertex heights of a small flat map and how the units on it react.
 * The tests dig with MakeCrater or MakeLargeCrater and compare vertices in level.heights with
 * values worked out from depth, radius and distance to the centre. New heights are built from
 * level.baseHeights, so some tests put 900 into the current heights alone to see which vertices
 * were rewritten.
 */
#include "weapons/effects_fixture.h"

#include "world/craters.h"

#include <cmath>

namespace {

struct CratersTest : EffectsTest {
    // A row has one vertex more than the map has tiles: with a width of 8, vertex (4, 4) is entry
    // 4 * 9 + 4 = 40.
    static u16 Height(i32 vx, i32 vy) { return level.heights[vy * (level.width + 1) + vx]; }
    static void SetAll(u16 height)
    {
        std::fill(level.heights, level.heights + LevelVertexCount(), height);
        std::fill(level.baseHeights, level.baseHeights + LevelVertexCount(), height);
    }
};

TEST_F(CratersTest, TheProfileFallsFromTheCentreToNothingAtTheRadius)
{
    MakeCrater(4 * 1024, 4 * 1024, 3000, -500);
    // The change is depth * (1 - (d / radius)^2), cut to a whole number. One tile out, d = 1024
    // gives -500 * 0.883 = -441.
    struct {
        i32 vx, vy;
        i32 height;
    } cases[] = {
        {4, 4, FLAT_GROUND - 500},
        {5, 4, FLAT_GROUND + (i32)(-500 * (1.0 - (1024.0 / 3000) * (1024.0 / 3000)))},
        {6, 6, FLAT_GROUND + (i32)(-500 * (1.0 - (2896.0 / 3000) * (2896.0 / 3000)))}, // d = 2896
        {7, 4, FLAT_GROUND},                                                           // 3072 beyond the radius
        {1, 1, FLAT_GROUND},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Height(c.vx, c.vy), c.height) << c.vx << ", " << c.vy;
    u16 once[81];
    std::copy(level.heights, level.heights + 81, once);
    MakeCrater(4 * 1024, 4 * 1024, 3000, -500);
    EXPECT_TRUE(std::equal(once, once + 81, level.heights)) << "a second crater does not deepen the first";
}

TEST_F(CratersTest, DepthZeroRestoresTheWholeSquareAndNoRadiusChangesNothing)
{
    std::fill(level.heights, level.heights + LevelVertexCount(), 900);
    MakeCrater(4 * 1024, 4 * 1024, 0, -500);
    MakeCrater(4 * 1024, 4 * 1024, -30, -500);
    EXPECT_EQ(Height(4, 4), 900);
    // The square runs from 4096 - 1500 = 2596 to 5596 and widens outwards to whole vertices, 2 to
    // 6.
    MakeCrater(4 * 1024, 4 * 1024, 1500, 0);
    for (i32 v = 2; v <= 6; v++) {
        EXPECT_EQ(Height(v, 2), FLAT_GROUND) << "the square's corner row, outside the radius";
        EXPECT_EQ(Height(v, 6), FLAT_GROUND);
    }
    EXPECT_EQ(Height(1, 4), 900) << "outside the square";
    EXPECT_EQ(Height(7, 4), 900);
}

TEST_F(CratersTest, HeightsClampAtBothLimits)
{
    struct {
        u16 base;
        i32 depth, height;
    } cases[] = {{100, -500, 0}, {65400, 500, 65535}, {30000, 500, 30500}};
    for (const auto& c : cases) {
        SetAll(c.base);
        MakeCrater(2048, 2048, 2000, c.depth);
        EXPECT_EQ(Height(2, 2), c.height) << c.base << " + " << c.depth;
    }
}

TEST_F(CratersTest, TheSquareStopsAtTheMapEdgeWithItsFarVertices)
{
    std::fill(level.heights, level.heights + LevelVertexCount(), 900);
    MakeCrater(8 * 1024 - 10, 8 * 1024 - 10, 2500, 0);
    EXPECT_EQ(Height(8, 8), FLAT_GROUND);
    EXPECT_EQ(Height(6, 8), FLAT_GROUND);
    EXPECT_EQ(Height(4, 4), 900);
    // A centre off the map still digs where its radius reaches in: vertex (0, 0) is 707 away and
    // sinks by 233.
    MakeCrater(-500, -500, 1500, -300);
    EXPECT_EQ(Height(0, 0), FLAT_GROUND + (i32)(-300 * (1.0 - (707.0 / 1500) * (707.0 / 1500))));
}

TEST_F(CratersTest, GroundUnitsFollowTheNewGroundAndAircraftKeepTheirHeight)
{
    UnitType* tank = Add(1, TANK, 4 * 1024 + 300, 4 * 1024);
    UnitType* jet = Add(2, AVENGER, 4 * 1024, 4 * 1024);
    UnitType* far = Add(3, TANK, 1024, 1024);
    jet->z = 7000;
    MakeCrater(4 * 1024, 4 * 1024, 3000, -800);
    EXPECT_LT(tank->z, FLAT_GROUND);
    EXPECT_NE(tank->pitch | tank->roll, 0) << "tilted to the slope";
    EXPECT_EQ(jet->z, 7000);
    EXPECT_EQ(far->z, FLAT_GROUND);
}

TEST_F(CratersTest, ALargeCraterRipplesBySineOfDistanceAndPhase)
{
    // With this radius each 1024 of distance adds 90 degrees to the phase. The sine's absolute
    // value is used, so the ripple only raises the ground.
    MakeLargeCrater(4 * 1024, 4 * 1024, 4096, 400, 90);
    EXPECT_EQ(Height(4, 4), FLAT_GROUND + 400) << "sin 90 at the centre";
    EXPECT_EQ(Height(5, 4), FLAT_GROUND + (i32)(400 * std::fabs(std::sin((90.0 + 90.0) * M_PI / 180.0))));
    EXPECT_NEAR(Height(6, 4), (double)FLAT_GROUND + 400 * std::fabs(std::sin(270.0 * M_PI / 180.0)), 1);
    MakeLargeCrater(4 * 1024, 4 * 1024, 4096, 0, 90);
    EXPECT_EQ(Height(4, 4), FLAT_GROUND);
}

} // namespace
