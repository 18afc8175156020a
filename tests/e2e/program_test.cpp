// Runs the real program headless on the demo data root.
#include "support/scratch.h"

#include <gtest/gtest.h>
#include <chrono>
#include <csignal>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace {

int RunAndWait(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Starts the program with the debug log on a fresh demo root, waits until
// the log holds the text, then ends it as a window system would; returns
// the whole log, or an empty one after a failed expectation.
std::string RunDemoUntilLogged(const ScratchFolder& root, const std::string& text)
{
    EXPECT_EQ(RunAndWait({KESTRUNE_MKDATA, root.path}), 0);
    std::string root_arg = root.path;
    const char* argv[] = {KESTRUNE_EXE, "whereami", root_arg.c_str(), "-debug", nullptr};
    pid_t pid;
    if (posix_spawn(&pid, KESTRUNE_EXE, nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
        ADD_FAILURE() << "could not start " << KESTRUNE_EXE;
        return "";
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (root.Read("debug.log").find(text) == std::string::npos && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    return root.Read("debug.log");
}

TEST(Program, StartsOnTheDemoRootAndShutsDownCleanlyWhenTerminated)
{
    ScratchFolder root;
    std::string log = RunDemoUntilLogged(root, "SOFTWARE rendering selected");
    EXPECT_NE(log.find("received WM_CLOSE\n"), std::string::npos) << log;
    EXPECT_NE(log.find("ShutdownGlobals...\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Debug output/heap closing...\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Memory leak"), std::string::npos) << log;
}

TEST(Program, TheDemoRootHoldsThePicturesAndSamplesOfTheMenuAndTheFirstMission)
{
    ScratchFolder root;
    std::string log = RunDemoUntilLogged(root, "Loading level");
    EXPECT_NE(log.find("Loading level 'Maps\\Human\\hMiss01.krm'"), std::string::npos) << log;
    EXPECT_EQ(log.find("could not open file"), std::string::npos) << log;
    EXPECT_EQ(log.find("Invalid sample number"), std::string::npos) << log;
}

} // namespace
