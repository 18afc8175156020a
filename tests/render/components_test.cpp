/*
 * Steps animated components frame by frame and checks the angle each mode reports, in quarter
 * degrees with 1440 to a full turn. The shared counter gframecount is what lets a component move:
 * the Angles helper raises it before each update, while one test holds it still to show that a
 * repeated update is ignored. Each test creates its components and frees them itself.
 */
#include "platform/dataroot.h"

#include "game/gamethread.h"
#include "render/anim.h"
#include "render/qmt3d.h"
#include "world/level.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct ComponentTest : DataRootTest {
    void SetUp() override
    {
        DataRootTest::SetUp();
        ASSERT_EQ(qmtInitObjects(), 1);
        // The counter is global, so it goes back to 0 here and no test inherits the frame number
        // of the one before.
        gframecount = 0;
    }
    void TearDown() override
    {
        qmtShutdownObjects();
        DataRootTest::TearDown();
    }
    // The angles after each of the frames, one update a frame.
    static std::vector<i32> Angles(AnimatedComponentType* component, int frames)
    {
        std::vector<i32> angles;
        for (int i = 0; i < frames; i++) {
            gframecount++;
            UpdateAnimatedComponent(component);
            angles.push_back(ReadComponentAngle(component));
        }
        return angles;
    }
};

TEST_F(ComponentTest, EachModeTurnsAsItShould)
{
    struct Case {
        const char* what;
        i32 start, minDegrees, maxDegrees;
        u8 mode;
        i8 rate;
        int frames;
        std::vector<i32> angles;
    } cases[] = {
        {"a fixed part stays", 100, 0, 0, COMPONENT_FIXED, 15, 3, {100, 100, 100}},
        {"a spin wraps past a full turn", 1420, 0, 0, COMPONENT_SPIN, 15, 3, {1435, 10, 25}},
        {"a backward spin wraps below 0", 10, 0, 0, COMPONENT_SPIN, -15, 3, {1435, 1420, 1405}},
        {"a spin reaching exactly 1440 shows 0", 1425, 0, 0, COMPONENT_SPIN, 15, 1, {0}},
        {"a swing turns back at its upper limit", 200, -60, 60, COMPONENT_SWING, 15, 4, {215, 230, 240, 225}},
        {"a swing below 0 shows the angle less than a turn",
         -220,
         -60,
         60,
         COMPONENT_SWING,
         -15,
         3,
         {1440 - 235, 1440 - 240, 1440 - 225}},
    };
    // Limits are whole degrees and angles quarter degrees, so 60 means 240. From 200 at 15 a frame
    // the swing reads 215, 230, then 240 in place of 245, and 225 after the turn.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimatedComponentType* component = CreateAnimatedComponent("none", 0, 0, 0, c.start, c.minDegrees, c.maxDegrees,
                                                                   c.mode, c.rate);
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(Angles(component, c.frames), c.angles);
        FreeMem(component);
    }
}

TEST_F(ComponentTest, ASwingFromTheCentreGoesToEachLimitAndBack)
{
    AnimatedComponentType* component = CreateAnimatedComponent("none", 0, 0, 0, 0, -60, 60, COMPONENT_SWING, 15);
    ASSERT_NE(component, nullptr);
    std::vector<i32> angles = Angles(component, 48);
    // Up to 240 in 16 frames, down through 0 to -240 (shown as 1200) in 32
    // more, and turning back there.
    EXPECT_EQ(angles[0], 15);
    EXPECT_EQ(angles[15], 240);
    EXPECT_EQ(angles[16], 225);
    EXPECT_EQ(angles[30], 15);
    EXPECT_EQ(angles[31], 0);
    EXPECT_EQ(angles[32], 1440 - 15);
    EXPECT_EQ(angles[47], 1200);
    // The step that lands exactly on -240 has already turned the rate from -15 back to 15.
    EXPECT_EQ(component->rate, 15);
    FreeMem(component);
}

TEST_F(ComponentTest, AWindPartFollowsTheWindInQuarterDegrees)
{
    AnimatedComponentType* component = CreateAnimatedComponent("none", 0, 0, 0, 0, 0, 0, COMPONENT_WIND, 0);
    ASSERT_NE(component, nullptr);
    // 123.9 degrees times 4 is 495.6, and the fraction is dropped: 495.
    windDirection = 123.9f;
    EXPECT_EQ(Angles(component, 1), (std::vector<i32>{495}));
    // The wind is global too, so it is put back for the tests that follow.
    windDirection = 0;
    FreeMem(component);
}

TEST_F(ComponentTest, ASecondUpdateInOneGameFrameDoesNothing)
{
    AnimatedComponentType* component = CreateAnimatedComponent("none", 0, 0, 0, 0, 0, 0, COMPONENT_SPIN, 15);
    ASSERT_NE(component, nullptr);
    gframecount = 0;
    // The first update counts although the counter is 0; only the second, in the same frame, is
    // ignored.
    UpdateAnimatedComponent(component);
    UpdateAnimatedComponent(component);
    EXPECT_EQ(ReadComponentAngle(component), 15);
    gframecount = 1;
    UpdateAnimatedComponent(component);
    EXPECT_EQ(ReadComponentAngle(component), 30);
    FreeMem(component);
}

} // namespace
