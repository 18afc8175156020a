/*
 * Checks the debug log, the copy of it that goes to the debugger, and the loading text drawn on
 * the front buffer. The log tests set the flags, call InitDebug with a frame callback, write
 * records, and compare the file or the captured reports. Flags and frame number are globals, so
 * they are set before the calls that depend on them. The loading text tests draw on a small test
 * display and judge the result by its pixels, once for each 16-bit layout.
 */
#include "session/globals.h"
#include "host/clock.h"
#include "host/files.h"
#include "platform/debug.h"
#include "platform/vbk/vbkdisplay.h"
#include "support/scratch.h"
#include "support/testsurface.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>

namespace {

// The frame the log is given to stamp its records with.
i32 loggedFrame;

// Handed to InitDebug as the source of frame numbers, so a test changes the stamp by setting
// loggedFrame before it prints.
i32 GameFrame()
{
    return loggedFrame;
}

struct DebugTest : ::testing::Test {
    ScratchFolder root;
    void SetUp() override
    {
        UseDataRoot(root);
        loggedFrame = 0;
    }
    // noCrt is global and would silence the debugger copy in later tests.
    void TearDown() override { noCrt = 0; }
    std::string Log() const { return root.Read("debug.log"); }
};

TEST_F(DebugTest, WithoutTheFlagTheLogIsEmptiedAndStaysEmpty)
{
    // Old contents make sure that the empty log is InitDebug's doing and not just a file that was
    // never filled.
    root.Write("debug.log", "an earlier run\n");
    debugLog = 0;
    InitDebug(GameFrame);
    DebugPrintf("not written %d\n", 1);
    ShutdownDebug();
    EXPECT_TRUE(root.Exists("debug.log"));
    EXPECT_EQ(Log(), "");
}

TEST_F(DebugTest, RecordsAreStampedWithTheGameFrame)
{
    debugLog = 1;
    InitDebug(GameFrame);
    // The banner holds the time of the run, so comparisons start behind it. The file is read while
    // the log is still open, which means records must reach it as they are written.
    std::size_t bannerEnd = Log().size();
    // Stamps are padded to five digits and grow beyond that: 7 gives 00007, 123456 keeps its six
    // digits.
    struct {
        i32 frame;
        const char* text;
        const char* line;
    } cases[] = {
        {0, "start\n", "[00000]: start\n"},
        {7, "frame %d\n", "[00007]: frame 7\n"},
        {99999, "five\n", "[99999]: five\n"},
        {123456, "six\n", "[123456]: six\n"},
    };
    std::string expected;
    for (const auto& c : cases) {
        loggedFrame = c.frame;
        // The frame is passed to each text, though one alone has a place for it; printf-style
        // formatting ignores spare arguments.
        DebugPrintf(c.text, c.frame);
        expected += c.line;
    }
    // A record without a line end leaves the line open for the next one.
    loggedFrame = 3;
    // The stamp belongs to the call and not to the line, so a second one appears in the middle of
    // this line.
    DebugPrintf("open ");
    DebugPrintf("closed\n");
    expected += "[00003]: open [00003]: closed\n";
    EXPECT_EQ(Log().substr(bannerEnd), expected);
}

TEST_F(DebugTest, TheBannerIsWrittenAtFrameZero)
{
    debugLog = 1;
    InitDebug(GameFrame);
    std::string log = Log();
    std::string rule(60, '=');
    EXPECT_EQ(log.find("[00000]: " + rule + "\n"), 0u);
    EXPECT_NE(log.find("[00000]:                       Debug output log\n"), std::string::npos);
    std::size_t generated = log.find("Generated at ");
    ASSERT_NE(generated, std::string::npos);
    // Finds the stamp that opens the line of the date; 9 is the length of "[00000]: ".
    std::size_t lineStart = log.rfind("[00000]: ", generated) + 9;
    std::size_t lineEnd = log.find('\n', generated);
    std::string text = log.substr(generated, lineEnd - generated);
    // Centred in 60 columns: the leading blanks are half of what is left.
    EXPECT_EQ(generated - lineStart, (60 - text.size()) / 2);
    EXPECT_NE(log.find("[00000]: " + rule + "\n\n"), std::string::npos);
}

TEST_F(DebugTest, NoCrtStopsTheDebuggerCopyAfterFrame100)
{
    debugLog = 1;
    noCrt = 1;
    InitDebug(GameFrame);
    // Created after InitDebug so that the banner is not among the captured reports.
    DebugCapture capture;
    for (i32 frame : {0, 100, 101, 5000}) {
        loggedFrame = frame;
        DebugPrintf("at %d\n", frame);
    }
    // Frame 100 still reaches the debugger and 101 does not, while the file gets all four. The
    // debugger's stamp has no colon, so it is 8 characters long where the file's has 9.
    EXPECT_EQ(capture.reports, (std::vector<std::string>{"[00000] at 0\n", "[00100] at 100\n"}));
    std::string log = Log();
    for (const char* line : {"[00000]: at 0\n", "[00100]: at 100\n", "[00101]: at 101\n", "[05000]: at 5000\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST_F(DebugTest, AnOverlongRecordIsCutToTheBuffer)
{
    debugLog = 1;
    InitDebug(GameFrame);
    std::size_t bannerEnd = Log().size();
    std::string longText(5000, 'x');
    DebugPrintf("%s", longText.c_str());
    // The limit applies to the text without its stamp: DEBUG_BUFFER_SIZE - 1 characters are left,
    // one place being kept for the terminator.
    EXPECT_EQ(Log().substr(bannerEnd), "[00000]: " + std::string(DEBUG_BUFFER_SIZE - 1, 'x'));
}

TEST_F(DebugTest, StartupLinesGoToTheDebuggerWhateverTheFlag)
{
    debugLog = 0;
    DebugCapture capture;
    // Needs no InitDebug and carries no frame stamp.
    StartupPrintf("Processing %s...\n", "command line");
    EXPECT_EQ(capture.Joined(), "Processing command line...\n");
}

TEST_F(DebugTest, ControlBytesReachNeitherTheLogNorTheDebuggerButLayoutStays)
{
    debugLog = 1;
    InitDebug(GameFrame);
    std::size_t bannerEnd = Log().size();
    DebugCapture capture;
    // Each control byte becomes one question mark, so lengths do not change. The log keeps tab and
    // line feed as layout but replaces the carriage return; PrintableText replaces those two as
    // well, to give a single line. Bytes above 0x7F such as 0xE9 pass unchanged.
    const struct {
        const char* text;
        const char* logged;  // through DebugPrintf and StartupPrintf
        const char* oneLine; // through PrintableText
    } cases[] = {
        {"plain \xE9t\xE9", "plain \xE9t\xE9", "plain \xE9t\xE9"},
        {"\x1B[2J\x1B]0;owned\x07", "?[2J?]0;owned?", "?[2J?]0;owned?"},
        {"a\tb\nc\rd\x7F\x01", "a\tb\nc?d??", "a?b?c?d??"},
    };
    std::string expected;
    for (const auto& c : cases) {
        capture.reports.clear();
        // The bar marks where the text ends, so a trailing byte lost or added would show.
        DebugPrintf("%s|", c.text);
        StartupPrintf("%s|", c.text);
        EXPECT_EQ(capture.reports,
                  (std::vector<std::string>{"[00000] " + std::string(c.logged) + "|", std::string(c.logged) + "|"}));
        expected += "[00000]: " + std::string(c.logged) + "|";
        char line[32];
        EXPECT_STREQ(PrintableText(c.text, line, sizeof(line)), c.oneLine);
    }
    EXPECT_EQ(Log().substr(bannerEnd), expected);
}

// The loading text on a front buffer with a pitch wider than its rows.
struct LoadingTextTest : DebugTest, ::testing::WithParamInterface<int> {
    void SetUp() override
    {
        DebugTest::SetUp();
        HostSetManualClock(1);
        HostSetPixelFormat555(GetParam());
        frontBuffer = display.Make(640, 480, 120);
        ASSERT_NE(frontBuffer, nullptr);
        // Fills the screen with a colour other than 0, so that the title test can tell a cleared
        // screen from an untouched one.
        HostBltFxType fx = {sizeof(fx), 0x1234, {}};
        HostBlt(frontBuffer, nullptr, nullptr, nullptr, HDDBLT_COLORFILL, &fx);
    }
    void TearDown() override
    {
        // Done while the display and the front buffer still exist.
        FreeLoadingFont();
        frontBuffer = nullptr;
        DebugTest::TearDown();
    }
    TestDisplay display;
    u16 Pixel(int x, int y) const { return Pixel16(frontBuffer, x, y); }
    // The columns of the band of rows that hold pixels of this colour.
    void InkSpan(u16 colour, int top, int bottom, int* left, int* right) const
    {
        *left = 640;
        *right = -1;
        // Without a match left stays 640 and right -1, so callers test that right is not below
        // left before they trust the span.
        for (int y = top; y < bottom; y++)
            for (int x = 0; x < 640; x++)
                if (Pixel(x, y) == colour) {
                    *left = std::min(*left, x);
                    *right = std::max(*right, x);
                }
    }
};

TEST_P(LoadingTextTest, TheTitleIsCentredInWhiteOnACleanScreen)
{
    ShowLoadingTitle("Loading %s", "Kestrune");
    u16 white = HostColourOf(frontBuffer, 255, 255, 255);
    int left, right;
    InkSpan(white, 0, 30, &left, &right);
    ASSERT_GE(right, left);
    // Some pixels of tolerance, since the ink of the outer letters need not fill their cells and
    // the middle is rounded.
    EXPECT_NEAR((left + right) / 2, 320, 3);
    EXPECT_GT(loadingTextTop, 10);
    EXPECT_EQ(loadingTextX, 10);
    EXPECT_EQ(loadingTextY, loadingTextTop);
    // The screen was cleared: the rest is colour 0.
    EXPECT_EQ(Pixel(5, 400), 0);
    EXPECT_EQ(Pixel(639, 479), 0);
}

TEST_P(LoadingTextTest, LinesFadeInToBrightGreenAndWrapIntoColumns)
{
    ShowLoadingTitle("Title");
    int top = loadingTextTop;
    LoadingPrintf("Loading %s", "units");
    // The exact final colour: a line that stopped at a darker step of its fade would have no
    // matching pixels.
    u16 green = HostColourOf(frontBuffer, 71, 252, 71);
    int left, right;
    InkSpan(green, top, top + 16, &left, &right);
    EXPECT_GE(left, 10);
    EXPECT_GT(right, left);
    int step = loadingTextY - top;
    EXPECT_GT(step, 5);
    // Prints until the column changes; the bound ends the loop if that does not happen. The new
    // column starts at x 310 and at the top of the screen, not below the title.
    for (int i = 1; i < 40 && loadingTextX == 10; i++)
        LoadingPrintf("line %d", i);
    EXPECT_EQ(loadingTextX, 310);
    EXPECT_EQ(loadingTextY, 0);
}

// The value goes to HostSetPixelFormat555: 0 for five, six and five bits, 1 for five bits per
// colour.
INSTANTIATE_TEST_SUITE_P(PixelLayouts, LoadingTextTest, ::testing::Values(0, 1));

} // namespace
