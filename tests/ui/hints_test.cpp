// The tutorial hints: when they fall due, what closes them, and how their
// text is wrapped and typed into the box.
#include "fixture.h"

#include "session/campaign.h"
#include "game/gamethread.h"
#include "platform/gametext.h"
#include "platform/pfont.h"
#include "platform/vbk/vbksurface.h"
#include "support/demoroot.h"
#include "support/testsurface.h"
#include "ui/hints.h"

namespace {

// Runs the tutorial hints without a game loop: a test sets the frame counters, calls UpdateHints
// through At, and looks at the schedule, the hint shown and the pixels of its box. ResetHints
// fills the schedule from the current mission, UpdateHints opens what is due, and DrawHintBox
// grows the box, types the text and takes down a hint that has been learned. An open hint holds
// modalPanel at 1, so closing it must release that too. The wrapping tests call WrapHintText
// directly with the large font.
enum : i32 { SCROLL_SLOT = 0, ROTATE_SLOT = 1, HACK_SLOT = 13 };

struct HintsTest : InterfaceTest {
    TestDisplay display;
    void SetUp() override
    {
        InterfaceTest::SetUp();
        ASSERT_EQ(WriteDemoPart(root.path, WriteDemoFonts), 1);
        sidebarLargeFont = LoadPFont("qdata\\16x20.pfo");
        ASSERT_NE(sidebarLargeFont, nullptr);
        display.MakePrimaryPair(4);
        networkGame = 0;
        // ResetHints picks the schedule by this mission number, so it must be set before that
        // call.
        gameSave.currLevel = 1;
        gameText[HINT_FIRST_TEXT] = "Move the pointer to an edge of the screen to scroll the view.";
        gameText[HINT_FIRST_TEXT + 1] = "Hold Q or W to turn the view.";
        ResetHints();
    }
    void TearDown() override
    {
        // gameText holds bare pointers, some to strings local to a test, so they are cleared
        // before other tests can read them.
        gameText[HINT_FIRST_TEXT] = gameText[HINT_FIRST_TEXT + 1] = nullptr;
        FreePFont(sidebarLargeFont);
        sidebarLargeFont = nullptr;
        gframecount = 0;
        framecount = 0;
        gameSave.currLevel = 1;
        ResetHints();
        InterfaceTest::TearDown();
    }
    // The two counters have different roles: the game frame gives the time, at 20 frames a second,
    // and the display frame decides whether this call checks the schedule, which happens on
    // multiples of 32.
    static void At(i32 gameFrame, i32 displayFrame)
    {
        gframecount = gameFrame;
        framecount = displayFrame;
        UpdateHints();
    }
};

TEST_F(HintsTest, EachMissionHasItsOwnScheduleAndOthersNone)
{
    // Schedule entries are in seconds of game time.
    EXPECT_EQ(hintSchedule[SCROLL_SLOT], 20);
    EXPECT_EQ(hintSchedule[12], 500);
    EXPECT_EQ(hintSchedule[HACK_SLOT], (i32)HINT_NOT_DUE);
    gameSave.currLevel = 2;
    ResetHints();
    EXPECT_EQ(hintSchedule[SCROLL_SLOT], (i32)HINT_NOT_DUE);
    EXPECT_EQ(hintSchedule[HACK_SLOT], 40);
    EXPECT_EQ(hintSchedule[15], 120);
    gameSave.currLevel = 3;
    ResetHints();
    for (i32 i = 0; i < HINT_SLOTS; i++)
        EXPECT_EQ(hintSchedule[i], (i32)HINT_NOT_DUE) << i;
}

TEST_F(HintsTest, AHintAppearsOnTheFirstCheckingFrameAfterItsSecondAndHoldsTheGame)
{
    // 419 / 20 is 20 in whole seconds, which is not past the due time; 420 / 20 is 21 and is.
    At(419, 32);
    EXPECT_EQ(hintActive, 0) << "second 20 is not past 20";
    At(420, 33);
    EXPECT_EQ(hintActive, 0) << "second 21, but not a checking frame";
    At(420, 64);
    EXPECT_EQ(hintActive, 1);
    EXPECT_EQ(hintShown, HINT_FIRST_TEXT);
    EXPECT_EQ(hintSlot, SCROLL_SLOT);
    // Showing a hint uses up its entry, so it cannot come up a second time.
    EXPECT_EQ(hintSchedule[SCROLL_SLOT], (i32)HINT_NOT_DUE);
    EXPECT_EQ(modalPanel.load(), 1);
    EXPECT_GE(hintLines, 2);
}

TEST_F(HintsTest, ALearnedHintNeverShowsAndLearningAShownOneClosesIt)
{
    LearnHint(HINT_FIRST_TEXT);
    // Frame 2000 is second 100, late enough for both of the first two hints.
    At(2000, 64);
    EXPECT_EQ(hintShown, HINT_FIRST_TEXT + 1) << "the scroll hint is skipped, the next is due";
    LearnHint(HINT_FIRST_TEXT + 1);
    // The closing is checked after a draw because DrawHintBox notices that the shown hint was
    // learned.
    DrawHintBox();
    EXPECT_EQ(hintActive, 0);
    EXPECT_EQ(modalPanel.load(), 0);
    EXPECT_EQ(hintSlot, -1);
}

TEST_F(HintsTest, SeveralDueInOnePassLeaveTheLastOnScreen)
{
    // Second 61 is past the due time of both slots, so one pass opens both in slot order and the
    // later replaces the earlier.
    At(61 * 20, 32);
    EXPECT_EQ(hintShown, HINT_FIRST_TEXT + 1);
    EXPECT_EQ(hintSchedule[SCROLL_SLOT], (i32)HINT_NOT_DUE) << "the earlier counts as shown";
}

TEST_F(HintsTest, InANetworkGameTheScheduleAdvancesButNoBoxOpens)
{
    networkGame = 2;
    // Second 30 is past the first hint's 20, so its entry is used up although nothing is shown.
    At(30 * 20, 32);
    EXPECT_EQ(hintActive, 0);
    EXPECT_EQ(modalPanel.load(), 0);
    EXPECT_EQ(hintSchedule[SCROLL_SLOT], (i32)HINT_NOT_DUE);
}

TEST_F(HintsTest, TheBoxGrowsThenTypesFourCharactersAFrameAndAsksForAClick)
{
    gameText[TEXTSTR_CLICKTOCONTINUE] = "Click to continue";
    ShowHint(HINT_FIRST_TEXT + 1);
    ASSERT_EQ(hintLines, 1);
    // A known background tells the box's white edge from pixels it has not reached.
    vbkFillSurface(backBuffer, 0x1234, -1, 0, 0, 0);
    DrawHintBox();
    // One counter drives both stages. Up to 10 it sets the width: 300 * 4 / 10 is 120, so the edge
    // is at 119. Beyond 10 it counts characters, so 16 means 16 - 10 = 6.
    EXPECT_EQ(hintTyped, 4);
    EXPECT_EQ(Pixel16(backBuffer, 119, 80), 0xFFFF) << "a tenth of 300 wide, less one, after 4 of 10";
    EXPECT_EQ(Pixel16(backBuffer, 121, 80), 0x1234);
    for (int i = 0; i < 3; i++)
        DrawHintBox();
    EXPECT_EQ(hintTyped, 16) << "six characters out";
    EXPECT_EQ(Pixel16(backBuffer, 299, 80), 0xFFFF);
    EXPECT_EQ(Pixel16(backBuffer, 300, 100), 0xFFFF) << "the right edge";
    EXPECT_EQ(Pixel16(backBuffer, 150, 140), 0xFFFF) << "the bottom, one line of 20 below 120";
    // Without a limit, 104 draws of 4 would bring the counter to 416.
    for (int i = 0; i < 100; i++)
        DrawHintBox();
    EXPECT_EQ(hintTyped, 396) << "the counter stops";
    // TearDown does not clear this entry, so the test does.
    gameText[TEXTSTR_CLICKTOCONTINUE] = nullptr;
    ShowHint(0);
}

TEST_F(HintsTest, WrappingBreaksAtTheWidthAndALongWordMakesALineOfItsOwn)
{
    char out[HINT_TEXT_SIZE];
    EXPECT_EQ(WrapHintText(out, "short"), 1);
    EXPECT_STREQ(out, "short");
    EXPECT_EQ(WrapHintText(out, "two\nwords\x01"), 1) << "a line break is a space, control bytes go";
    EXPECT_STREQ(out, "two words");
    std::string longWord(60, 'W');
    // Sixty wide letters exceed the wrap width but stay whole, unlike in WrapPanelText, which
    // breaks such a word at the width.
    i32 lines = WrapHintText(out, ("a " + longWord + " b").c_str());
    EXPECT_EQ(lines, 3);
    EXPECT_EQ(std::string(out), "a\n" + longWord + "\nb");
    const char* text = "Move the pointer to an edge of the screen to scroll the view.";
    lines = WrapHintText(out, text);
    EXPECT_GE(lines, 2);
    std::string wrapped = out;
    // Takes the wrapped text apart at its line feeds. The last line has none, so find returns npos
    // and start jumps to the end, which stops the loop.
    for (size_t start = 0; start < wrapped.size();) {
        size_t end = wrapped.find('\n', start);
        std::string line = wrapped.substr(start, end == std::string::npos ? std::string::npos : end - start);
        EXPECT_LT(PFontStringWidth(sidebarLargeFont, line.c_str()), HINT_WRAP_WIDTH) << line;
        start = end == std::string::npos ? wrapped.size() : end + 1;
    }
}

TEST_F(HintsTest, AnOverlongTextIsCutToTheBufferAndTheBoxStaysOnTheScreen)
{
    std::string huge;
    // Makes 10000 characters. The string must outlive the hint, since gameText only points at it.
    for (int i = 0; i < 2000; i++)
        huge += "word ";
    gameText[HINT_FIRST_TEXT] = huge.c_str();
    ShowHint(HINT_FIRST_TEXT);
    // Strictly less, as the terminating zero needs a place in the buffer.
    EXPECT_LT(std::strlen(hintText), (size_t)HINT_TEXT_SIZE);
    // Five draws bring the counter to 20, past the 10 at which the box has its full size.
    for (int i = 0; i < 5; i++)
        DrawHintBox();
    EXPECT_EQ(Pixel16(backBuffer, 299, 479), 0xFFFF) << "the bottom edge at the screen's last row";
    ShowHint(0);
}

} // namespace
