// The full-screen panels' tests: the display in both layouts, the demo
// root's fonts and panel pictures, and slides that pass at once on the
// manual clock.
#pragma once

#include "session/globals.h"
#include "session/mode.h"
#include "host/clock.h"
#include "host/messages.h"
#include "mkdata/mkdata.h"
#include "platform/qmt_display.h"
#include "support/demoroot.h"

#include <cstring>

struct PanelPictureTest : DisplayPictureTest {
    void SetUp() override
    {
        DisplayPictureTest::SetUp();
        HostSetManualClock(1);
        std::strcpy(languageName, "english");
        ASSERT_EQ(WriteDemoPart(root.path, WriteDemoFonts), 1);
        ASSERT_EQ(WriteDemoPart(root.path, WriteDemoPanelPictures), 1);
    }
    void TearDown() override
    {
        gameMode = GAMEMODE_STARTUP;
        HostSetManualClock(0);
        framecount = 0;
        oddFrame = 0;
        DisplayPictureTest::TearDown();
    }
    // A left-button press at the point, as the panel's mouse handler gets it.
    static i32 Point(i32 x, i32 y) { return (i32)((u32)y << 16 | (u32)x); }
};
