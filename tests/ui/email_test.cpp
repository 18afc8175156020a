// The e-mail panel over the ring of messages, and the typed-out text it
// shares with the other panels.
#include "session/globals.h"
#include "session/mode.h"
#include "host/clock.h"
#include "host/messages.h"
#include "mkdata/mkdata.h"
#include "platform/pfont.h"
#include "panel_fixture.h"
#include "support/demoroot.h"
#include "ui/email.h"
#include "ui/panelwrap.h"
#include "ui/sidebar.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Drives the mail panel through its own calls and reads the result from globals such as
// emailSelected, emailCount and each message's flags. A panel test fills the ring with
// AddMessages, opens the panel, then alternates RunEMailPanel, which draws and marks the shown
// message, with clicks at fixed screen points. InitEMail needs the base fixture set up first, so
// FreeEMail runs before the base is torn down. The wrapping tests at the end open no panel: they
// measure text with a demo font and collect the lines handed to a callback.
struct EMailPanelTest : PanelPictureTest {
    void SetUp() override
    {
        PanelPictureTest::SetUp();
        networkGame = 0;
        ASSERT_EQ(InitEMail(), 1);
    }
    void TearDown() override
    {
        // Tests may end with the panel open, so it is closed while the message list still exists.
        if (modalPanel)
            CloseEMailPanel();
        FreeEMail();
        PanelPictureTest::TearDown();
    }
    static void AddMessages(int count)
    {
        for (int i = 0; i < count; i++) {
            std::string n = std::to_string(i);
            // A failed ASSERT here leaves only this helper, not the calling test. The number in
            // the texts equals the message's position in the list when the ring starts empty.
            ASSERT_EQ(AddEMail(("Sender " + n).c_str(), "You", ("Subject " + n).c_str(), "Body text of it."), 1);
        }
    }
    static std::vector<u32> ReadFlags()
    {
        std::vector<u32> flags;
        // The list is circular and emailList is its head, not a message: the walk starts behind it
        // and ends on coming back to it, so an empty ring gives an empty vector.
        for (EMailType* m = emailList->next; m != emailList; m = m->next)
            flags.push_back(m->flags);
        return flags;
    }
    static void Click(i32 x, i32 y)
    {
        EMailMouseHandler(HMSG_LBUTTONDOWN, HMK_LBUTTON, Point(x, y));
        EMailMouseHandler(HMSG_LBUTTONUP, 0, Point(x, y));
    }
};

TEST_P(EMailPanelTest, AFullRingOpensAtItsNewestMessage)
{
    AddMessages(20);
    OpenEMailPanel();
    EXPECT_EQ(modalPanel, 1);
    // Positions count from 0, so the newest of 20 is 19.
    EXPECT_EQ(emailSelected, 19);
    RunEMailPanel();
    EXPECT_EQ(newMail, 0);
    std::vector<u32> flags(20, 0);
    flags[19] = 1;
    EXPECT_EQ(ReadFlags(), flags);
    // The top row shows message 6.
    Click(100, 31 + 2);
    // Messages 6 to 19 make 14 rows, so a full list is scrolled to its end on opening.
    EXPECT_EQ(emailSelected, 6);
    RunEMailPanel();
    // The click only selects; the flag is checked after the next draw.
    EXPECT_EQ(ReadFlags()[6], 1u);
}

TEST_P(EMailPanelTest, AClickBelowTheLastMessageChangesNothing)
{
    AddMessages(3);
    OpenEMailPanel();
    // Rows are 12 pixels high from y 31. This click at y 127 is row 8, while three messages fill
    // rows 0 to 2, so the selection stays on 2.
    Click(100, 31 + 12 * 8);
    EXPECT_EQ(emailSelected, 2);
    Click(100, 31 + 12 * 1);
    EXPECT_EQ(emailSelected, 1);
}

TEST_P(EMailPanelTest, TheCloseButtonReturnsToTheGame)
{
    OpenEMailPanel();
    RunEMailPanel(); // no messages: the bare panel
    // Set by hand because the panel was opened directly, not through its tab; otherwise the check
    // that closing clears it would prove nothing.
    tabPressed[TAB_EMAIL] = 1;
    Click(500, 230);
    EXPECT_EQ(modalPanel, 0);
    EXPECT_EQ(gameMode, GAMEMODE_RUNNING);
    EXPECT_EQ(tabPressed[TAB_EMAIL], 0);
}

TEST_P(EMailPanelTest, MailArrivingWhileThePanelDrawsIsSafe)
{
    AddMessages(2);
    OpenEMailPanel();
    std::thread game([] {
        for (int i = 0; i < 200; i++)
            AddEMail("Game", "You", "Late", "A message from the game thread.");
    });
    for (int frame = 0; frame < 200; frame++) {
        RunEMailPanel();
        if (frame % 20 == 0)
            Click(100, 31 + 12 * (frame % 14));
    }
    // The join must come before the count is read: 2 messages from the start and 200 from the
    // thread give 202 only if no insertion was lost.
    game.join();
    EXPECT_EQ(emailCount, 202);
}

TEST_P(EMailPanelTest, NetworkGamesGetNoMail)
{
    networkGame = 1;
    EXPECT_EQ(AddEMail("a", "b", "c", "d"), 0);
    EXPECT_EQ(emailCount, 0);
    networkGame = 0;
}

INSTANTIATE_TEST_SUITE_P(BothFormats, EMailPanelTest, ::testing::Values(0, 1));

struct PanelWrapTest : DataRootTest {
    PFontType* font = nullptr;
    void SetUp() override
    {
        DataRootTest::SetUp();
        // The fonts must be in the scratch root before LoadPFont looks for one.
        ASSERT_EQ(WriteDemoPart(root.path, WriteDemoFonts), 1);
        font = LoadPFont("qdata\\8x12.pfo");
        ASSERT_NE(font, nullptr);
    }
    void TearDown() override
    {
        FreePFont(font);
        DataRootTest::TearDown();
    }
    std::vector<std::string> Wrap(const char* text, i32 width, int feeds, i32 blanks = PANEL_WHOLE_TEXT)
    {
        std::vector<std::string> lines;
        // The callback captures nothing, so it can be passed as a plain function pointer; the
        // vector travels through the context argument instead.
        WrapPanelText(
            font, text, RevealedLength(text, blanks), width, feeds,
            [](const char* line, i32, void* context) {
                ((std::vector<std::string>*)context)->push_back(line);
                return 1;
            },
            &lines);
        return lines;
    }
};

TEST_F(PanelWrapTest, TheRevealStopsAtABlank)
{
    // The length includes the blank that ends the reveal: 1 gives "one " (4), 2 gives "one two "
    // (8). There is no third blank, so 3 gives the whole text, and 0 still shows one character.
    const struct {
        i32 blanks;
        i32 length;
    } cases[] = {{-1, 0}, {0, 1}, {1, 4}, {2, 8}, {3, 13}, {PANEL_WHOLE_TEXT, 13}};
    for (const auto& c : cases)
        EXPECT_EQ(RevealedLength("one two three", c.blanks), c.length) << c.blanks;
}

TEST_F(PanelWrapTest, LinesBreakAtTheirLastBlankAndLongWordsAtTheWidth)
{
    // The width is exactly that of the first two words, so a line that just fills it must be kept
    // whole.
    i32 width = PFontStringWidth(font, "alpha beta");
    std::vector<std::string> lines = Wrap("alpha beta gamma", width, WRAP_FEED_ENDS_LINE);
    EXPECT_EQ(lines, (std::vector<std::string>{"alpha beta", "gamma"}));
    // A word wider than the line is broken where it reaches the width.
    std::string word(60, 'm');
    for (const std::string& line : Wrap(word.c_str(), 100, WRAP_FEED_ENDS_LINE))
        EXPECT_LE(PFontStringWidth(font, line.c_str()), 100);
    std::string joined;
    for (const std::string& line : Wrap(word.c_str(), 100, WRAP_FEED_ENDS_LINE))
        joined += line;
    // Joining the pieces shows that the forced breaks neither drop a character nor add one.
    EXPECT_EQ(joined, word);
    // A line feed ends the line, or is read as a blank.
    EXPECT_EQ(Wrap("ab\ncd", 375, WRAP_FEED_ENDS_LINE), (std::vector<std::string>{"ab", "cd"}));
    // The tab vanishes without leaving a blank, unlike the line feed.
    EXPECT_EQ(Wrap("ab\ncd\t!", 375, WRAP_FEED_IS_BLANK), (std::vector<std::string>{"ab cd!"}));
}

} // namespace
