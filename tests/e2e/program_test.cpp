// Runs the real program headless on the demo data root.
#include "mkdata/mkdata.h"
#include "support/children.h"
#include "support/demoroot.h"
#include "support/scratch.h"

#include <gtest/gtest.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

namespace {

// Generous: the program under the sanitizers on a busy machine.
const int END_LIMIT_MS = 60000;

// Ends the program as a window system would; its exit status, or -1 when
// it had to be killed.
int EndAsAWindowSystemWould(ChildProcess* child)
{
    kill(child->pid, SIGTERM);
    if (!WaitChild(child, END_LIMIT_MS)) {
        StopChild(child);
        return -1;
    }
    return child->status;
}

// Starts the program with the debug log on a fresh demo root, waits until
// the log holds the text, then ends it as a window system would; returns
// the whole log, or an empty one after a failed expectation.
// A recording of the first human mission with no input: the program plays
// it at once, as if the menu had started it.
const char firstMissionRecording[] = "first.rec";

void WriteFirstMissionRecording(const ScratchFolder& root)
{
    const char file[] = {1, 0, 2};
    root.Write(firstMissionRecording, std::string(file, sizeof(file)));
}

std::string RunDemoUntilLogged(const ScratchFolder& root, const std::string& text, int playFirstMission = 0)
{
    EXPECT_EQ(CopyDemoRoot(root.path), 1);
    WriteFirstMissionRecording(root);
    std::vector<std::string> arguments = {KESTRUNE_EXE, "whereami", root.path, "-debug"};
    if (playFirstMission)
        arguments.insert(arguments.end(), {"playback", firstMissionRecording});
    ChildProcess program = StartChild(arguments, "");
    if (program.pid <= 0) {
        ADD_FAILURE() << "could not start " << KESTRUNE_EXE;
        return "";
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (root.Read("debug.log").find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(EndAsAWindowSystemWould(&program), 0);
    return root.Read("debug.log");
}

// One run of the program on a demo root made and then damaged by the case.
struct DamagedRootType {
    const char* what;
    void (*damage)(const ScratchFolder& root);
    std::string (*rootArgument)(const ScratchFolder& root);
    // Until this is logged the program runs, then it is ended as a window
    // system would; null: it must end by itself.
    const char* runsUntil;
    int exitStatus;
    // Each found exactly once in the debug log (on stderr without a root).
    std::vector<std::string> once;
    std::vector<std::string> never;
};

std::string TheRoot(const ScratchFolder& root)
{
    return root.path;
}

std::string AnOverlongRoot(const ScratchFolder& root)
{
    return root.path + "/" + std::string(300, 'd');
}

void WriteMapFile(const ScratchFolder& root, const std::string& bytes)
{
    root.Write("maps/human/hmiss01.krm.fla", bytes);
}

void WriteGameText(const ScratchFolder& root, const std::string& plain)
{
    ASSERT_EQ(WriteDemoEncFile(root.path, "qdata/english/gametext.txt", plain), 1);
}

std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        count++;
    return count;
}

// Runs the program with the debug log and stderr into the scratch folder's
// "stderr.txt"; the exit status, or -1 when it did not end in time.
int RunOnRoot(const ScratchFolder& root, const std::string& rootArgument, const char* runsUntil)
{
    WriteFirstMissionRecording(root);
    ChildProcess program = StartChild(
        {KESTRUNE_EXE, "whereami", rootArgument, "-debug", "playback", firstMissionRecording},
        root.path + "/stderr.txt", CHILD_OUTPUT_ERRORS);
    if (program.pid <= 0)
        return -1;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!WaitChild(&program, 0) && std::chrono::steady_clock::now() < deadline) {
        if (runsUntil && root.Read("debug.log").find(runsUntil) != std::string::npos)
            return EndAsAWindowSystemWould(&program);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (program.pid > 0) {
        if (runsUntil)
            return EndAsAWindowSystemWould(&program);
        StopChild(&program);
        return -1;
    }
    return program.status;
}

void RemoveFile(const ScratchFolder& root, const std::string& relative)
{
    ASSERT_TRUE(std::filesystem::remove(root.path + "/" + relative)) << relative;
}

// The object library's first bytes only.
void CutObjectLibrary(const ScratchFolder& root)
{
    root.Write("data/objects.jpl", root.Read("data/objects.jpl").substr(0, 300));
}

const char startupFailure[] = "[Kestrune] Kestrune could not start. Please check your installation.\n";

const char controlDescription[] = "Evil\x1B[31m\nred\x07";

void WriteControlSlot(const ScratchFolder& root)
{
    std::string slot(controlDescription);
    root.Write("saves/slot03.sav", slot + std::string(64 - slot.size(), '\0'));
}

const DamagedRootType damagedRoots[] = {
    {"damaged first map",
     [](const ScratchFolder& root) { WriteMapFile(root, std::string(200, 'x')); },
     TheRoot,
     "Error loading map file",
     0,
     {"Loading level 'Maps\\Human\\hMiss01.krm'", "LoadKRM: File is not a valid KRM format\n",
      "[CreateTestLevel()] Error loading map file\n"},
     {"Memory leak"}},
    {"empty game text",
     [](const ScratchFolder& root) { WriteGameText(root, ""); },
     TheRoot,
     nullptr,
     1,
     {"LoadGameText: 'qdata\\english\\gametext.txt' defines no text\n",
      "[Kestrune/SetupGame()] The game text could not be read.\n"},
     {"Startup complete", "Memory leak"}},
    {"garbled game text",
     [](const ScratchFolder& root) { WriteGameText(root, "\x01junk\x02\n//\n;x\n"); },
     TheRoot,
     "Loading level",
     0,
     {"LoadGameText: 'qdata\\english\\gametext.txt' defines 1 of 1265 texts\n"},
     {"Memory leak"}},
    {"missing object textures",
     [](const ScratchFolder& root) { RemoveFile(root, "data/objects.tex"); },
     TheRoot,
     nullptr,
     1,
     {"qmtLoadTextureLib: Could not open file 'data\\objects.tex'\n", startupFailure},
     {"Startup complete", "Memory leak"}},
    {"damaged object library",
     CutObjectLibrary,
     TheRoot,
     nullptr,
     1,
     {"LoadObjects: qmtLoadOBL failure\n", startupFailure},
     {"Startup complete", "Memory leak"}},
    {"missing cursor index",
     [](const ScratchFolder& root) { RemoveFile(root, "cursors/index.txt"); },
     TheRoot,
     nullptr,
     1,
     {"LoadCursors: could not open 'cursors\\index.txt'\n", startupFailure},
     {"Startup complete", "Memory leak"}},
    {"over-long root",
     [](const ScratchFolder&) {},
     AnOverlongRoot,
     nullptr,
     1,
     {"ddd' is longer than 255 characters\n"},
     {"-whereami", "Reading game text"}},
    {"save description with control bytes",
     WriteControlSlot,
     TheRoot,
     "Loading level",
     0,
     {"Found save game 'Evil?[31m?red?' in slot #3\n"},
     {"\x1B", "\x07"}},
};

struct DamagedRootTest : ::testing::TestWithParam<int> {};

TEST_P(DamagedRootTest, FailsOnceWithItsReasonOrRunsOn)
{
    const DamagedRootType& c = damagedRoots[GetParam()];
    ScratchFolder root;
    ASSERT_EQ(CopyDemoRoot(root.path), 1);
    c.damage(root);
    EXPECT_EQ(RunOnRoot(root, c.rootArgument(root), c.runsUntil), c.exitStatus) << c.what;
    std::string output = root.Read("debug.log") + root.Read("stderr.txt");
    // Without a root there is no log: the line is on stderr.
    std::string counted = root.Read(c.rootArgument == TheRoot ? "debug.log" : "stderr.txt");
    for (const std::string& text : c.once)
        EXPECT_EQ(Occurrences(counted, text), 1u) << c.what << ": " << text << "\n" << output;
    for (const std::string& text : c.never)
        EXPECT_EQ(output.find(text), std::string::npos) << c.what << ": " << text << "\n" << output;
}

INSTANTIATE_TEST_SUITE_P(Program, DamagedRootTest,
                         ::testing::Range(0, (int)(sizeof(damagedRoots) / sizeof(damagedRoots[0]))));

TEST(Program, StartsOnTheDemoRootAndShutsDownCleanlyWhenTerminated)
{
    ScratchFolder root;
    std::string log = RunDemoUntilLogged(root, "SOFTWARE rendering selected");
    EXPECT_NE(log.find("received WM_CLOSE\n"), std::string::npos) << log;
    EXPECT_NE(log.find("ShutdownGlobals...\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Debug output/heap closing...\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Memory leak"), std::string::npos) << log;
    // The roster read at start-up is written back unchanged at shutdown.
    EXPECT_NE(log.find("Roster has 2 entries\n"), std::string::npos) << log;
    std::vector<u8> demoFile = MakeStagingData(demoProfiles, demoAddresses);
    EXPECT_EQ(root.Read("saves/staging.dat"), std::string(demoFile.begin(), demoFile.end()));
}

TEST(Program, TheDemoRootHoldsThePicturesAndSamplesOfTheMenuAndTheFirstMission)
{
    ScratchFolder root;
    std::string menu = RunDemoUntilLogged(root, "Loading menu objects\n");
    std::string log = menu + RunDemoUntilLogged(root, "Loading level", 1);
    EXPECT_NE(log.find("Loading level 'Maps\\Human\\hMiss01.krm'"), std::string::npos) << log;
    EXPECT_EQ(log.find("LoadMenuTextures"), std::string::npos) << log;
    EXPECT_EQ(log.find("could not open file"), std::string::npos) << log;
    EXPECT_EQ(log.find("Invalid sample number"), std::string::npos) << log;
}

} // namespace
