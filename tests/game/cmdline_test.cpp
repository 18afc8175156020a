/*
 * Exercises ProcessCommandLine, the tokenizer NextCommandLineToken and the language search of
 * AutoDetectLanguage. The parser leaves its results in global settings and reports through the
 * debug output, so the tests look at both: the variables and the text gathered by DebugCapture.
 * Settings persist from one command line to the next, which is why the fixture calls InitGlobals
 * before each test and the tables reset what a row could hand on to the next.
 */
#include "game/cmdline.h"
#include "game/startup.h"
#include "session/globals.h"
#include "game/record.h"
#include "host/files.h"
#include "host/process.h"
#include "platform/datafile.h"
#include "support/scratch.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>

namespace {

struct CommandLineTest : ::testing::Test {
    ScratchFolder root;
    DebugCapture capture;
    void SetUp() override { InitGlobals(); }
    // The scratch root is empty unless a test writes into it, so switching to it normally finds no
    // language and ends up with English.
    void UseRoot() { ProcessCommandLine(("whereami " + root.path).c_str()); }
};

TEST_F(CommandLineTest, DefaultsOfTheSettingsRecord)
{
    char program[512];
    ASSERT_TRUE(HostGetProgramPath(program, sizeof(program)));
    std::string folder(program);
    // The default root is the program's folder without the final slash: a program at /a/b/game
    // gives /a/b.
    EXPECT_EQ(std::string(rootDirectory), folder.substr(0, folder.rfind('/')));
    EXPECT_STREQ(languageName, "English");
    EXPECT_EQ(languageIndex, 0);
    EXPECT_EQ(playAreaWidth, 486);
    EXPECT_EQ(networkGame, 2);
    const i32 options[OPTION_COUNT] = {75, 75, 100, 50, 0, 50, 40};
    EXPECT_EQ(std::memcmp(optionValues, options, sizeof(options)), 0);
    // The values are copied when the table is built, so InitGlobals must have run by then; the
    // names only label a failure.
    struct {
        const char* name;
        int value, expected;
    } fields[] = {
        {"gouraud", gouraud, 1},       {"wireframe", wireframe, 0},
        {"textures", textures, 1},     {"dither", dither, 1},
        {"playMovies", playMovies, 1}, {"fogOfWar", fogOfWar, 1},
        {"cdAudio", cdAudio, 1},       {"rasterising", rasterising, 1},
        {"hackSpeed", hackSpeed, 1},   {"alphaMasking", alphaMasking, 1},
        {"hardware3D", hardware3D, 0}, {"recordMode", recordMode, 0},
        {"debugLog", debugLog, 0},     {"modalPanel", modalPanel, 0},
        {"gameSpeed", gameSpeed, 4},
    };
    for (const auto& field : fields)
        EXPECT_EQ(field.value, field.expected) << field.name;
}

TEST_F(CommandLineTest, FlagsAreMatchedWithOrWithoutOneDashInAnyCase)
{
    // A single dash is stripped before matching, so "--debug" is reported as the unknown flag
    // "-debug". The echo shows the flag in lower case with a dash however it was typed. When two
    // languages are given the later one wins: "french -german" ends at index 2.
    struct {
        const char* line;
        int debug, noCrt, language;
        const char* echo;
    } cases[] = {
        {"debug", 1, 0, 0, "    -debug\n"},
        {"-DEBUG", 1, 0, 0, "    -debug\n"},
        {"Debug", 1, 0, 0, "    -debug\n"},
        {"--debug", 0, 0, 0, "Unknown command flag '-debug'\n"},
        {"-nocrt", 0, 1, 0, "    -nocrt\n"},
        {"FRENCH", 0, 0, 1, "    -french\n"},
        {"french -german", 0, 0, 2, "    -german\n"},
        {"  dutch   ", 0, 0, 5, "    -dutch\n"},
        {"bogus", 0, 0, 0, "Unknown command flag 'bogus'\n"},
    };
    for (const auto& c : cases) {
        // Without this the debug flag and the language of one row would still be set in the next,
        // for example when "-nocrt" follows rows that turned debugLog on.
        InitGlobals();
        capture.reports.clear();
        // An unknown flag is only reported; the result is 1 for it as well.
        EXPECT_EQ(ProcessCommandLine(c.line), 1);
        EXPECT_EQ(debugLog, c.debug) << c.line;
        EXPECT_EQ(noCrt, c.noCrt) << c.line;
        EXPECT_EQ(languageIndex, c.language) << c.line;
        EXPECT_NE(capture.Joined().find(c.echo), std::string::npos) << c.line;
        noCrt = 0;
    }
    InitGlobals();
    ProcessCommandLine("spanish");
    // A flag sets the capitalised name, whereas a detected language takes the lower-case folder
    // name. Later tests use this to tell the two apart.
    EXPECT_STREQ(languageName, "Spanish");
}

TEST_F(CommandLineTest, WhereamiTakesTheNextTokenAsTheRoot)
{
    // Only one token belongs to whereami; "english" after it is read as a flag again and does not
    // become part of the path.
    ProcessCommandLine(("whereami " + root.path + " english").c_str());
    EXPECT_EQ(std::string(rootDirectory), root.path);
    EXPECT_EQ(languageIndex, 0);
    EXPECT_NE(capture.Joined().find("    -whereami " + root.path + "\n"), std::string::npos);

    // With nothing after it the root stays and the echo still shows it.
    capture.reports.clear();
    ProcessCommandLine("debug -whereami");
    EXPECT_EQ(std::string(rootDirectory), root.path);
    EXPECT_EQ(debugLog, 1);
    EXPECT_NE(capture.Joined().find("    -whereami " + root.path + "\n"), std::string::npos);
}

TEST_F(CommandLineTest, OverlongTokensAreCutAndOverlongRootsRefused)
{
    // The token buffer keeps COMMAND_TOKEN_SIZE - 1 characters and the terminator. The surplus is
    // skipped rather than read as another flag, so "debug" behind it still takes effect.
    std::string longFlag(300, 'd');
    ProcessCommandLine((longFlag + " debug").c_str());
    EXPECT_EQ(debugLog, 1);
    EXPECT_NE(capture.Joined().find("Unknown command flag '" + std::string(COMMAND_TOKEN_SIZE - 1, 'd') + "'\n"),
              std::string::npos);

    // A root that does not fit is refused whole, and nothing after it is read.
    struct {
        // ROOT_DIRECTORY_SIZE includes the terminator, so a path one shorter is the longest that
        // fits.
        std::size_t length;
        int result;
    } cases[] = {{ROOT_DIRECTORY_SIZE - 1, 1}, {ROOT_DIRECTORY_SIZE, 0}, {3000, 0}};
    for (const auto& c : cases) {
        // Also undoes the previous row: the first one leaves the long root and German behind,
        // while the second expects root.path and index 0 after its refusal.
        UseRoot();
        capture.reports.clear();
        // The slash counts towards the length, hence one 'r' fewer.
        std::string givenRoot = "/" + std::string(c.length - 1, 'r');
        EXPECT_EQ(ProcessCommandLine(("whereami " + givenRoot + " german").c_str()), c.result) << c.length;
        EXPECT_EQ(std::string(rootDirectory), c.result ? givenRoot : root.path) << c.length;
        EXPECT_EQ(languageIndex, c.result ? 2 : 0) << c.length;
        std::string refusal = "' is longer than 255 characters\n";
        EXPECT_EQ(capture.Joined().find(refusal) != std::string::npos, c.result == 0) << c.length;
    }
    // The reports were cleared at the start of each row, so these two checks see only the
    // 3000-character one, whose path is shortened with dots in the message.
    EXPECT_NE(capture.Joined().find("ProcessCommandLine: '/rrr"), std::string::npos);
    EXPECT_NE(capture.Joined().find("rrr...' is longer than 255 characters\n"), std::string::npos);
}

TEST(NextCommandLineToken, SplitsOnSpacesOnly)
{
    char buffer[16] = "untouched";
    const char* text = "  one\ttwo  three";
    // Leading spaces are skipped, but a tab is an ordinary character and stays inside the token.
    text = NextCommandLineToken(text, buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "one\ttwo");
    text = NextCommandLineToken(text, buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "three");
    EXPECT_EQ(*text, 0);
    // Null means that no token was left, whether the text was empty or held only spaces. The
    // buffer is not written then and still holds "three".
    EXPECT_EQ(NextCommandLineToken(text, buffer, sizeof(buffer)), nullptr);
    EXPECT_EQ(NextCommandLineToken("    ", buffer, sizeof(buffer)), nullptr);
    EXPECT_STREQ(buffer, "three");
    // A buffer of 8 takes seven letters and the terminator, yet the returned position is past the
    // whole word, at the space before "next".
    text = NextCommandLineToken("abcdefghijklmnopqrstuvwxyz next", buffer, 8);
    EXPECT_STREQ(buffer, "abcdefg");
    EXPECT_STREQ(text, " next");
}

TEST_F(CommandLineTest, LanguageDetectionTakesTheFirstFolderWithTheEncipheredText)
{
    // French is chosen over Dutch although its file is listed second here, so the order of
    // creation does not matter. Upper and lower case in the path are ignored, and a plain
    // gametext.txt without the .enc ending does not count.
    struct {
        std::vector<const char*> files;
        const char* name;
        int index;
    } cases[] = {
        {{}, "English", 0},
        {{"qdata/german/gametext.txt.enc"}, "german", 2},
        {{"qdata/dutch/gametext.txt.enc", "qdata/french/gametext.txt.enc"}, "french", 1},
        {{"QDATA/Italian/GameText.TXT.ENC"}, "italian", 3},
        {{"qdata/spanish/gametext.txt"}, "English", 0},
    };
    for (const auto& c : cases) {
        ScratchFolder data;
        for (const char* file : c.files)
            data.Write(file, "x");
        UseDataRoot(data);
        // A row that finds nothing expects English and 0, so the result of the row before has to
        // be wiped first: the Italian row comes just ahead of the one with only a plain text file.
        CopyString(languageName, "English", sizeof(languageName));
        languageIndex = 0;
        capture.reports.clear();
        AutoDetectLanguage();
        EXPECT_STREQ(languageName, c.name);
        EXPECT_EQ(languageIndex, c.index);
        if (c.index == 0)
            EXPECT_EQ(capture.Joined(), "AutoDetectLanguage: No languages detected!\n");
        else
            EXPECT_EQ(capture.Joined(), std::string("AutoDetectLanguage: Detected ") + c.name + " version\n");
    }
}

TEST_F(CommandLineTest, ANewRootIsSearchedForItsLanguageUnlessOneWasGiven)
{
    // The file must exist before UseRoot, because the search runs while the command line is
    // processed.
    root.Write("qdata/german/gametext.txt.enc", "x");
    UseRoot();
    EXPECT_STREQ(languageName, "german");
    EXPECT_EQ(languageIndex, 2);

    InitGlobals();
    // The root still holds the German file, but the language given on the line wins. The capital
    // in "Dutch" shows that the name came from the flag.
    ProcessCommandLine(("dutch whereami " + root.path).c_str());
    EXPECT_STREQ(languageName, "Dutch");
    EXPECT_EQ(languageIndex, 5);
}

} // namespace

namespace {

TEST_F(CommandLineTest, RecordAndPlaybackNameTheirFileOrAreRefused)
{
    // One character too many for the buffer with its terminator; substr(1) drops one and gives the
    // longest name that fits.
    const std::string longName(RECORD_FILE_NAME_SIZE, 'f');
    // A null file marks the row whose name is too long to write out; it is compared with
    // longName.substr(1) instead.
    const struct {
        std::string line;
        u8 mode;
        const char* file;
        std::string logged;
    } cases[] = {
        {"record game1.rec", RECORD_RECORD, "game1.rec", "    -record game1.rec\n"},
        {"-PLAYBACK saves\\demo.rec -debug", RECORD_PLAYBACK, "saves\\demo.rec", "    -playback saves\\demo.rec\n"},
        {"record", RECORD_OFF, "", "ProcessCommandLine: 'record' needs a file name\n"},
        {"playback   ", RECORD_OFF, "", "ProcessCommandLine: 'playback' needs a file name\n"},
        {"record " + longName, RECORD_OFF, "",
         "ProcessCommandLine: 'record' file '" + longName + "' is longer than 255 characters\n"},
        {"playback " + longName.substr(1), RECORD_PLAYBACK, nullptr, "    -playback f"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Mode and name are cleared for each row, so that a refused command is seen to leave both
        // unset and not just unchanged from an accepted one.
        recordMode = RECORD_OFF;
        recordFileName[0] = 0;
        capture.reports.clear();
        // A refused file name does not fail the command line, unlike a root that is too long,
        // which returns 0.
        EXPECT_EQ(ProcessCommandLine(c.line.c_str()), 1);
        EXPECT_EQ(recordMode, c.mode);
        if (c.file)
            EXPECT_STREQ(recordFileName, c.file);
        else
            EXPECT_EQ(std::string(recordFileName), longName.substr(1));
        EXPECT_NE(capture.Joined().find(c.logged), std::string::npos) << capture.Joined();
    }
    // recordMode is global and changes how a game ends, so it must not leak into other tests.
    recordMode = RECORD_OFF;
}

} // namespace
