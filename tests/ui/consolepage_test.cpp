// The console page's keys: typing up to the line's end with the blinking
// mark, the history, the window's paging and Enter.
#include "ui/commands.h"
#include "ui/console.h"
#include "ui/consolepage.h"
#include "ui/keys.h"

#include "session/globals.h"
#include "session/mode.h"
#include "game/startup.h"
#include "game/window.h"
#include "host/messages.h"
#include "mkdata/mkdata.h"
#include "platform/debug.h"
#include "platform/gametext.h"
#include "platform/mem.h"
#include "platform/vbk/vbkdisplay.h"
#include "support/scratch.h"
#include "support/testsurface.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>

namespace {

struct ConsolePageTest : ::testing::Test {
    ConsolePageType page{};
    void SetUp() override
    {
        InitConsole();
        ClearKeyStates();
        consoleMark[0] = '*';
    }
    void TearDown() override
    {
        ClearKeyStates();
        ShutdownConsole();
    }
    int Press(u32 key)
    {
        keyState[key] = KEY_PRESSED;
        return StepConsole(&page);
    }
    void TypeText(const char* text)
    {
        for (const char* c = text; *c; c++)
            Press((u8)*c);
    }
    void Enter(const char* text)
    {
        TypeText(text);
        Press(VKEY_RETURN);
    }
    static std::string Typed() { return consoleLines[consoleLine] + CONSOLE_PROMPT_COLUMNS; }
};

TEST_F(ConsolePageTest, KeysTypeTheirOwnCodesUpToThirtyFourCharacters)
{
    TypeText("AB1");
    Press(VKEY_LEFT);
    EXPECT_EQ(Typed(), "AB1%");
    EXPECT_EQ(consoleColumn, 7);
    Press(VKEY_BACK);
    EXPECT_EQ(Typed(), "AB1");
    for (int i = 0; i < 40; i++)
        Press('X');
    EXPECT_EQ(Typed().size(), 34u);
    EXPECT_EQ(consoleColumn, CONSOLE_FULL_COLUMN);
    // A full line takes no more keys and its mark stops blinking.
    char mark = consoleMark[0];
    for (int i = 0; i < 100; i++)
        StepConsole(&page);
    EXPECT_EQ(consoleMark[0], mark);
    EXPECT_EQ(keyState['X'], KEY_PRESSED) << "the key waits, untaken";
}

TEST_F(ConsolePageTest, DeleteOnAnEmptyLineTypesAFullStopAndTheMarkBlinksEveryThirtyOnePasses)
{
    Press(VKEY_DELETE);
    EXPECT_EQ(Typed(), ".");
    Press(VKEY_BACK);
    EXPECT_EQ(Typed(), "");
    page.blink = 0;
    for (int pass = 0; pass < 30; pass++)
        StepConsole(&page);
    EXPECT_EQ(consoleMark[0], '*');
    StepConsole(&page);
    EXPECT_EQ(consoleMark[0], ' ');
}

TEST_F(ConsolePageTest, TheCloseKeysEndTheConsole)
{
    EXPECT_EQ(Press(VKEY_ESCAPE), 0);
    EXPECT_EQ(Press(VKEY_OEM_3), 0);
    EXPECT_EQ(Press('A'), 1);
}

TEST_F(ConsolePageTest, UpWithAnEmptyHistoryDoesNothingAndDownClearsTheLine)
{
    TypeText("AB");
    Press(VKEY_UP);
    EXPECT_EQ(Typed(), "AB");
    Press(VKEY_DOWN);
    EXPECT_EQ(Typed(), "");
    EXPECT_EQ(consoleColumn, 3);
    EXPECT_EQ(consoleHistoryIndex, -1);
}

TEST_F(ConsolePageTest, TheHistoryKeepsTheNewestTwentyFourAndWalksBothWays)
{
    for (int i = 0; i < 25; i++)
        Enter(("C" + std::to_string(i)).c_str());
    EXPECT_EQ(consoleHistoryCount, 24);
    EXPECT_STREQ(consoleHistory[0], "C1");
    EXPECT_STREQ(consoleHistory[23], "C24");
    Press(VKEY_UP);
    EXPECT_EQ(Typed(), "C24");
    Press(VKEY_UP);
    EXPECT_EQ(Typed(), "C23");
    Press(VKEY_DOWN);
    EXPECT_EQ(Typed(), "C24");
    Press(VKEY_DOWN);
    EXPECT_EQ(Typed(), "");
}

TEST_F(ConsolePageTest, EnterMovesToAFreshPromptAndAnEmptyLineIsNotRemembered)
{
    i32 line = consoleLine;
    Press(VKEY_RETURN);
    EXPECT_EQ(consoleLine, line + 1);
    EXPECT_EQ(consoleHistoryCount, 0);
    Enter("HELLO");
    EXPECT_EQ(consoleLine, line + 2);
    EXPECT_STREQ(consoleLines[line + 1], "-->HELLO");
    EXPECT_EQ(Typed(), "");
    EXPECT_EQ(consoleHistoryIndex, 0);
}

TEST_F(ConsolePageTest, TypedWordsRunTheirCommands)
{
    gameText[CONSOLE_COMMAND_TEXT] = "ZOOMOUT.CHEATS";
    wideZoom = 0;
    Enter("ZOOMOUT");
    EXPECT_EQ(wideZoom, 1);
    gameText[CONSOLE_COMMAND_TEXT] = nullptr;
    wideZoom = 0;
}

TEST_F(ConsolePageTest, PagingKeepsTheWindowInsideTheLines)
{
    Press(VKEY_NEXT);
    EXPECT_EQ(consoleTop, 0) << "fewer than 24 lines";
    for (int i = 0; i < 60; i++)
        ConsolePrintf("line %d", i);
    consoleTop = 0;
    Press(VKEY_NEXT);
    EXPECT_EQ(consoleTop, 24);
    Press(VKEY_NEXT);
    EXPECT_EQ(consoleTop, consoleLine - 23);
    Press(VKEY_PRIOR);
    Press(VKEY_PRIOR);
    Press(VKEY_PRIOR);
    EXPECT_EQ(consoleTop, 0);
}

} // namespace

namespace {

struct ConsoleOnDemoRootTest : ::testing::Test {
    ScratchFolder root;
    DebugCapture debugger;
    void SetUp() override
    {
        UseLoggedRoot(root);
        ASSERT_EQ(InitMem(MEM_SOFTWARE_POOL), 1);
        rgb555 = 0; // the pictures in the display's layout
        appActive = 1;
        InitConsole();
    }
    void TearDown() override
    {
        ShutdownConsole();
        backBuffer = frontBuffer = nullptr;
        ShutdownMem();
    }
    bool Logged(const std::string& text) const
    {
        for (const std::string& report : debugger.reports)
            if (report.find(text) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(ConsoleOnDemoRootTest, TheConsoleShowsItsPageAndClosesOnQuitLeavingTheQuitForTheMainLoop)
{
    ASSERT_EQ(WriteDemoPictures(root.path), 1);
    ASSERT_EQ(WriteDemoFonts(root.path), 1);
    TestDisplay display;
    display.ListSurfaces();
    display.MakePrimaryPair(16);
    viewClearFrames = 0;
    HostPostQuitMessage(0);
    RunConsole2();
    EXPECT_FALSE(Logged("RunConsole2: Could not create console surface"));
    EXPECT_EQ(consoleOpen, 0);
    EXPECT_EQ(viewClearFrames, 2);
    EXPECT_EQ(Pixel16(backBuffer, 2, 2), HostColourOf(backBuffer, 90, 110, 100)) << "the page's frame";
    EXPECT_EQ(PumpMessage(), 1);
}

TEST_F(ConsoleOnDemoRootTest, WithoutItsPicturesTheConsoleDoesNotOpen)
{
    TestDisplay display;
    display.ListSurfaces();
    display.MakePrimaryPair(0);
    RunConsole2();
    EXPECT_TRUE(Logged("RunConsole2: Could not create console surface\n"));
    EXPECT_EQ(consoleOpen, 0);
}

} // namespace
