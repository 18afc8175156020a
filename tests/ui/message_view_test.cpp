#include "game/gamethread.h"
#include "host/display.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/engine.h"
#include "support/demoview.h"
#include "support/testsurface.h"
#include "ui/message.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The message's corner of the play area after a drawn frame.
std::vector<u16> MessageCorner()
{
    PlotLevelView();
    DrawMessage();
    std::vector<u16> corner;
    for (int y = 0; y < 60; y++)
        for (int x = 0; x < 300; x++)
            corner.push_back(Pixel16(backBuffer, x, y));
    return corner;
}

// On the demo mission's first frame the message is drawn over the view,
// in the sidebar's small font, one glyph high from (8, 20).
TEST(MessageViewTest, TheDemoMissionShowsTheMessageOverTheView)
{
    DemoViewType demo;
    ASSERT_EQ(demo.Start(0), 1);
    framecount = 40;
    std::vector<u16> plain = MessageCorner();
    ShowMessage("The game could not be saved");
    std::vector<u16> shown = MessageCorner();
    demo.Stop();
    ASSERT_EQ(shown.size(), plain.size());
    int changed = 0;
    for (std::size_t i = 0; i < shown.size(); i++) {
        int x = (int)(i % 300), y = (int)(i / 300);
        int inText = x >= MESSAGE_X && y >= MESSAGE_Y && y < MESSAGE_Y + 12;
        changed += shown[i] != plain[i];
        if (!inText) {
            ASSERT_EQ(shown[i], plain[i]) << x << ", " << y;
        }
    }
    EXPECT_GT(changed, 100);
}

} // namespace
