#include "ui/console.h"
#include "ui/message.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

std::string Line(int index)
{
    return consoleLines[index];
}

struct ConsoleTest : ::testing::Test {
    void SetUp() override { InitConsole(); }
    void TearDown() override { ShutdownConsole(); }
};

TEST_F(ConsoleTest, TheBannerLeavesThePromptOnTheSeventhLine)
{
    const char* banner[] = {"KESTRUNE, Jul 17 1998", "---------------------",        " ",
                            "Kestrune for Linux",    "----------------------------", " "};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(Line(i), banner[i]) << i;
    EXPECT_EQ(consoleLine, 6);
    EXPECT_EQ(Line(6), "-->");
    EXPECT_EQ(consoleColumn, 3);
    EXPECT_EQ(consoleTop, 0);
    EXPECT_EQ(consoleHistoryCount, 0);
    EXPECT_EQ(consoleHistoryIndex, -1);
}

TEST_F(ConsoleTest, TextIsCutWrappedAndEndedAsALine)
{
    const std::string forty = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"forty characters", forty, {forty.substr(0, 36), "A"}},
        {"three letters and a newline", "abc\n", {"abc", ""}},
        {"empty", "", {""}},
        {"two lines", "ab\ncd", {"ab", "cd"}},
        {"exactly a full line", forty.substr(0, 36), {forty.substr(0, 36), ""}},
        {"a full line and a newline", forty.substr(0, 36) + "\n", {forty.substr(0, 36), "", ""}},
    };
    for (const auto& c : cases) {
        InitConsole();
        ConsolePrintf("%s", c.text.c_str());
        int first = 6;
        ASSERT_EQ(consoleLine, first + (int)c.lines.size()) << c.what;
        for (std::size_t i = 0; i < c.lines.size(); i++)
            EXPECT_EQ(Line(first + (int)i), c.lines[i]) << c.what << " line " << i;
        EXPECT_EQ(Line(consoleLine), "-->") << c.what;
        EXPECT_EQ(consoleColumn, 3) << c.what;
    }
}

TEST_F(ConsoleTest, TheWindowFollowsTheNewestLinesOnceTheyFillIt)
{
    // The banner fills lines 0 to 5; line 23 is the 24th.
    while (consoleLine < 23) {
        ConsolePrintf("line %d", consoleLine);
        EXPECT_EQ(consoleTop, 0) << consoleLine;
    }
    ConsolePrintf("one more");
    EXPECT_EQ(consoleLine, 24);
    EXPECT_EQ(consoleTop, 1);
}

TEST_F(ConsoleTest, TheLastLineScrollsTheOldestOut)
{
    while (consoleLine < 359)
        ConsolePrintf("line %d", consoleLine);
    EXPECT_EQ(Line(0), "KESTRUNE, Jul 17 1998");
    ConsolePrintf("the last one");
    EXPECT_EQ(consoleLine, 359);
    EXPECT_EQ(consoleTop, 336);
    EXPECT_EQ(Line(0), "---------------------");
    EXPECT_EQ(Line(357), "line 358");
    EXPECT_EQ(Line(358), "the last one");
    EXPECT_EQ(Line(359), "-->");
}

TEST_F(ConsoleTest, AScrollBlanksTheLastLine)
{
    ConsolePrintf("kept");
    ScrollConsole();
    EXPECT_EQ(Line(5), "kept");
    EXPECT_EQ(Line(359), std::string(37, ' '));
}

TEST_F(ConsoleTest, ASetUpEmptiesTheMessage)
{
    ShowMessage("left over");
    InitConsole();
    EXPECT_STREQ(messageText, "");
    EXPECT_EQ(messageVisible, 0);
}

// Both threads print at once: every line comes out whole.
TEST_F(ConsoleTest, LinesFromBothThreadsStayWhole)
{
    auto print = [](const char* text) {
        for (int i = 0; i < 400; i++)
            ConsolePrintf("%s", text);
    };
    std::thread game(print, "from the game thread");
    print("from the window thread");
    game.join();
    EXPECT_EQ(consoleLine, 359);
    for (int i = 0; i < 359; i++)
        EXPECT_TRUE(Line(i) == "from the game thread" || Line(i) == "from the window thread") << i << Line(i);
}

} // namespace
