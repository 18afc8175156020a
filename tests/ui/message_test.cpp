/*
 * Checks the on-screen message from its showing to its end: the text kept, how many game frames it
 * stays, where it lands and how two threads share it. The fixture sets up memory, the demo fonts,
 * icons and pictures, a display and the sidebar, in that order, and starts the frame number at
 * 1000. Tests then show a message, move gframecount by hand and look at pixels of a back buffer
 * cleared to 0, so lit pixels come from DrawMessage alone.
 */
#include "ui/message.h"

#include "game/gamethread.h"
#include "session/globals.h"
#include "mkdata/mkdata.h"
#include "platform/datafile.h"
#include "platform/mem.h"
#include "platform/pfont.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"
#include "support/demoroot.h"
#include "support/scratch.h"
#include "support/testsurface.h"
#include "ui/console.h"
#include "ui/sidebar.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

// The sidebar set up on the demo root's fonts and icons, drawing into a test display.
struct MessageTest : ::testing::Test {
    ScratchFolder root;
    TestDisplay display;
    DebugCapture quiet;
    void SetUp() override
    {
        UseLoggedRoot(root);
        discSearchCount = DISC_SEARCH_LIMIT;
        ASSERT_EQ(InitMem(0x400000), 1);
        CopyString(languageName, "english", LANGUAGE_NAME_SIZE);
        ASSERT_EQ(WriteDemoPart(root.path, WriteDemoFonts), 1);
        ASSERT_EQ(WriteDemoPart(root.path, WriteDemoIconSheets), 1);
        ASSERT_EQ(WriteDemoPart(root.path, WriteDemoSidebarPictures), 1);
        display.MakePrimaryPair(6);
        display.ListSurfaces();
        ASSERT_NE(backBuffer, nullptr);
        ASSERT_EQ(SetupSidebar(), 1);
        ASSERT_NE(sidebarSmallFont, nullptr);
        // The expiry numbers in the tests count from here: a message shown at 1000 expires at 1000
        // + 80 = 1080.
        gframecount = 1000;
    }
    void TearDown() override
    {
        ShutdownSidebar();
        ShutdownMem();
        gframecount = 0;
    }
    // Whether a drawn frame puts anything in the message's corner.
    int DrawnFrameShowsText()
    {
        vbkFillSurface(backBuffer, 0, -1, 0, 0, 0);
        DrawMessage();
        for (int y = MESSAGE_Y; y < MESSAGE_Y + 12; y++)
            for (int x = MESSAGE_X; x < MESSAGE_X + 40; x++)
                if (Pixel16(backBuffer, x, y))
                    return 1;
        return 0;
    }
};

TEST_F(MessageTest, AMessageIsDrawnForEightyGameFrames)
{
    EXPECT_EQ(DrawnFrameShowsText(), 0);
    ShowMessage("Frame %d", 1000);
    EXPECT_STREQ(messageText, "Frame 1000");
    EXPECT_EQ(messageExpiry, 1080);
    for (gframecount = 1000; gframecount <= 1080; gframecount += 8)
        EXPECT_EQ(DrawnFrameShowsText(), 1) << gframecount;
    // The expiry frame itself still shows the message; 1081 is the first frame past it, and
    // drawing that frame leaves messageVisible at 0.
    gframecount = 1080;
    EXPECT_EQ(DrawnFrameShowsText(), 1);
    gframecount = 1081;
    EXPECT_EQ(DrawnFrameShowsText(), 0);
    EXPECT_EQ(messageVisible, 0);
    // Once ended it stays ended, even if the frame number went back.
    gframecount = 1000;
    EXPECT_EQ(DrawnFrameShowsText(), 0);
}

TEST_F(MessageTest, WhilePausedAMessageStaysOnScreen)
{
    ShowMessage("Paused");
    // gframecount stays at 1000 here, so 500 draws use up none of the 80 frames: time is counted
    // in game frames, not in draws.
    for (int frame = 0; frame < 500; frame++)
        ASSERT_EQ(DrawnFrameShowsText(), 1) << frame;
}

TEST_F(MessageTest, ANewMessageReplacesTheShownOneAndRestartsItsTime)
{
    ShowMessage("first");
    gframecount = 1050;
    ShowMessage("second");
    EXPECT_STREQ(messageText, "second");
    // The first message would have ended at 1080, the second at 1050 + 80 = 1130, so 1100 shows
    // the restart and 1131 the new end.
    gframecount = 1100;
    EXPECT_EQ(DrawnFrameShowsText(), 1);
    gframecount = 1131;
    EXPECT_EQ(DrawnFrameShowsText(), 0);
    // A message after the end shows again.
    ShowMessage("third");
    EXPECT_EQ(DrawnFrameShowsText(), 1);
}

TEST_F(MessageTest, ALongTextIsCutTo127Characters)
{
    std::string text(300, 'x');
    ShowMessage("%s", text.c_str());
    EXPECT_EQ(std::string(messageText), text.substr(0, 127));
    ShowMessage("short");
    EXPECT_STREQ(messageText, "short");
}

// A second line of the text is drawn one glyph height further down.
TEST_F(MessageTest, ANewlineStartsALineBelow)
{
    // The empty first line must leave the 12 rows from MESSAGE_Y black, and the text has to light
    // pixels in the 12 rows after them.
    ShowMessage("\nBelow");
    vbkFillSurface(backBuffer, 0, -1, 0, 0, 0);
    DrawMessage();
    int above = 0, below = 0;
    for (int x = MESSAGE_X; x < MESSAGE_X + 40; x++) {
        for (int y = MESSAGE_Y; y < MESSAGE_Y + 12; y++)
            above += Pixel16(backBuffer, x, y) != 0;
        for (int y = MESSAGE_Y + 12; y < MESSAGE_Y + 24; y++)
            below += Pixel16(backBuffer, x, y) != 0;
    }
    EXPECT_EQ(above, 0);
    EXPECT_GT(below, 0);
}

TEST_F(MessageTest, TheSidebarShutdownEndsTheMessage)
{
    ShowMessage("going");
    ShutdownSidebar();
    EXPECT_EQ(sidebarSmallFont, nullptr);
    EXPECT_EQ(messageVisible, 0);
    EXPECT_EQ(DrawnFrameShowsText(), 0);
    // TearDown shuts the sidebar down once more, so it is set up again first.
    ASSERT_EQ(SetupSidebar(), 1);
}

// The game thread and the window thread show messages while the window
// thread draws: the text is always one of them, whole.
TEST_F(MessageTest, MessagesFromBothThreadsAtOnce)
{
    // The texts are 38 and 27 characters long, so a mixture of the two matches neither.
    const std::string fromGame = "Player 2's fail condition has been met";
    const std::string fromWindow = "The game could not be saved";
    std::thread game([&] {
        for (int i = 0; i < 2000; i++) {
            ShowMessage("%s", fromGame.c_str());
            gframecount++;
        }
    });
    for (int i = 0; i < 2000; i++) {
        ShowMessage("%s", fromWindow.c_str());
        DrawMessage();
        // Text and flag are read under one hold of consoleMutex; without it the game thread could
        // rewrite the text in the middle of the copy.
        std::lock_guard<std::recursive_mutex> lock(consoleMutex);
        std::string shown = messageText;
        ASSERT_TRUE(shown == fromGame || shown == fromWindow) << shown;
        ASSERT_EQ(messageVisible, 1);
    }
    game.join();
}

} // namespace
