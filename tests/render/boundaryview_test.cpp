// The boundary overlay in the level view of the demo mission, on either
// device: white lines over the picture, nothing else changed.
#include "support/demoview.h"

#include "game/globals.h"
#include "game/handover.h"
#include "world/boundary.h"

#include <gtest/gtest.h>

namespace {

struct BoundaryViewTest : ::testing::TestWithParam<int> {
    // The switch is a global, and a fatal assertion can leave the test while it is on.
    void TearDown() override { boundaryDisplayClass = 0; }
};

TEST_P(BoundaryViewTest, TheSwitchAddsWhiteLinesToTheViewAndChangesNothingElse)
{
    DemoViewType demo;
    ASSERT_EQ(demo.Start(GetParam()), 1);
    SnapshotDisplayState();
    PublishDisplayState();
    boundaryDisplayClass = 0;
    // The picture with the switch off is the reference that each later one is compared with, pixel
    // by pixel.
    std::vector<u16> plain = DrawSteadyDemoView();
    i32 classesSeen = 0;
    for (i8 shown = 1; shown <= MOVEMENT_CLASS_COUNT; shown++) {
        SCOPED_TRACE((int)shown);
        boundaryDisplayClass = shown;
        std::vector<u16> lined = DrawSteadyDemoView();
        ASSERT_EQ(lined.size(), plain.size());
        i32 changed = 0, white = 0;
        for (size_t i = 0; i < plain.size(); i++) {
            // Where a line crosses a pixel that was white already, nothing differs and nothing is
            // counted.
            if (lined[i] == plain[i])
                continue;
            changed++;
            white += lined[i] == 0xFFFF;
        }
        EXPECT_EQ(white, changed) << "every pixel the overlay changes is white";
        // A class may have no boundary in this view, so the test asks only that at least one class
        // changed the picture.
        classesSeen += changed > 0;
        if (shown == 1)
            DumpDemoView(lined, GetParam() ? "boundaries-3d" : "boundaries");
    }
    EXPECT_GT(classesSeen, 0) << "the demo map's boundaries lie in the view";
    boundaryDisplayClass = 0;
    EXPECT_EQ(DrawSteadyDemoView(), plain) << "switched off again, the view is as it was";
    demo.Stop();
}

// The parameter is handed to the demo's start and picks the device; 1 is the one whose dump is
// named 3d.
INSTANTIATE_TEST_SUITE_P(Devices, BoundaryViewTest, ::testing::Values(0, 1));

} // namespace
