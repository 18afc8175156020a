#include "ai/teams.h"
#include "game/handover.h"
#include "session/globals.h"
#include "render/lscape.h"
#include "support/demoview.h"
#include "world/conditions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

u8* const overlaySwitches[] = {&showUnitActions, &showUnitFlags,   &showAIStates, &showMissionFlags, &showHitPoints,
                               &showUnitTypes,   &showObjectRadii, &showAILists,  &showGenPoints,    &showUnitBytes};

void SwitchOverlays(u8 on)
{
    for (u8* overlaySwitch : overlaySwitches)
        *overlaySwitch = on;
}

// The demo map's start with every overlay switched on: nothing changes
// until the master switch (or the developer keys) lets them draw, but for
// the generation points' lines, which have their own switch only.
TEST(OverlayViewTest, TheOverlaysLabelTheDemoStartOnlyWithTheMasterSwitch)
{
    DemoViewType demo;
    ASSERT_EQ(demo.Start(0), 1);
    SnapshotDisplayState();
    PublishDisplayState();
    std::vector<u16> plain = DrawDemoView();
    GenPointType point = {};
    point.x = pickedMapPoint.x, point.y = pickedMapPoint.y;
    point.state = 1, point.task = 4, point.teamsLeft = 1;
    genPoints = &point;
    genPointCount = 1;
    missionFlags[0] = 0x0102;
    SwitchOverlays(1);
    showGenPoints = 0;
    EXPECT_EQ(DrawDemoView(), plain);
    showGenPoints = 1;
    EXPECT_NE(DrawDemoView(), plain);
    std::vector<u16> labelled[2];
    for (int master = 0; master < 2; master++) {
        debugOverlays = (u8)(master == 0);
        debugKeys = (u8)(master == 1);
        labelled[master] = DrawDemoView();
    }
    SwitchOverlays(0);
    debugOverlays = debugKeys = 0;
    genPoints = nullptr;
    genPointCount = 0;
    missionFlags[0] = 0;
    demo.Stop();
    EXPECT_NE(labelled[0], plain);
    EXPECT_EQ(labelled[0], labelled[1]);
    DumpDemoView(labelled[0], "overlays_software");
}

} // namespace
