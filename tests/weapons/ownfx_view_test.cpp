// A trooper's death effect, started on the window thread's own list, in
// the level view of the demo mission: drawn as the game's effects are, and
// gone once it has played.
#include "support/demoview.h"

#include "game/gamethread.h"
#include "session/globals.h"
#include "game/handover.h"
#include "world/units.h"
#include "session/players.h"
#include "ui/camera.h"
#include "weapons/weaponfx.h"
#include "weapons/animfx.h"
#include "world/heights.h"
#include "world/level.h"

#include <gtest/gtest.h>

namespace {

// Searches the display copies, so a hand-over must have filled them first. Returns null if the
// local player owns none of them.
const UnitType* OwnUnit()
{
    for (i32 i = 0; i < displayUnitCount; i++)
        if (displayUnits[i].owner == localPlayer)
            return &displayUnits[i];
    return nullptr;
}

// The parameter is passed to the demo view's start and picks the device to draw with; 1 is the 3D
// one. The teardown clears the window's effect list even when an assertion ends the test early.
struct OwnEffectViewTest : ::testing::TestWithParam<int> {
    void TearDown() override { ClearDisplayAnimFX(); }
};

TEST_P(OwnEffectViewTest, AnOwnEffectIsDrawnAsTheGamesAreUntilItHasPlayed)
{
    DemoViewType demo;
    ASSERT_EQ(demo.Start(GetParam()), 1);
    fogOfWar = 0;
    SnapshotDisplayState();
    PublishDisplayState();
    ASSERT_NE(animFXAnims[ANIMFX_TINY_EXPLOSION].texture, nullptr) << "the demo root holds the effect";
    const UnitType* own = OwnUnit();
    ASSERT_NE(own, nullptr);
    // Beside one of the player's own units, where the player sees.
    i32 x = own->x + 600, y = own->y, z = GetGroundHeight(&level, x, y);
    cameraX = x, cameraY = y, cameraZ = z;
    cameraMovedFrame = framecount;
    // The picture without the effect, to which the later ones are compared. Camera and fog must be
    // settled before it is taken.
    std::vector<u16> plain = DrawSteadyDemoView();
    ClearDisplayAnimFX();
    ASSERT_NE(StartDisplayAnimFX(ANIMFX_TINY_EXPLOSION, x, y, z, 256, 600, 1, 1, ANIMFX_STANDING), nullptr);
    std::vector<u16> shown = DrawSteadyDemoView();
    EXPECT_NE(shown, plain) << "the effect shows";
    DumpDemoView(shown, GetParam() ? "death-effect-3d" : "death-effect");
    // Copied by value, because the next line clears the list it comes from.
    AnimFXType copy = *DisplayAnimFXAt(0);
    ClearDisplayAnimFX();
    i32 gameCount = animFXDisplayCount;
    ASSERT_LT(gameCount, MAX_ANIM_FX);
    // Puts the effect behind the game's own entries for one drawing; the saved count then takes it
    // off again.
    animFXDisplayCopy[animFXDisplayCount++] = copy;
    EXPECT_EQ(DrawSteadyDemoView(), shown) << "the same effect from the game's list looks the same";
    animFXDisplayCount = gameCount;
    ASSERT_NE(StartDisplayAnimFX(ANIMFX_TINY_EXPLOSION, x, y, z, 256, 600, 1, 1, ANIMFX_STANDING), nullptr);
    gframecount = gframecount + 1000;
    // Drawing comes before the count is checked, since the finished effect is expected to be gone
    // after it.
    std::vector<u16> after = DrawSteadyDemoView();
    EXPECT_EQ(displayOwnFXCount, 0) << "a thousand game frames on, it has played";
    EXPECT_EQ(after, plain);
    demo.Stop();
}

INSTANTIATE_TEST_SUITE_P(Devices, OwnEffectViewTest, ::testing::Values(0, 1));

} // namespace
