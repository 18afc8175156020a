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

TEST(Program, StartsOnTheDemoRootAndShutsDownCleanlyWhenTerminated)
{
    ScratchFolder root;
    ASSERT_EQ(RunAndWait({KESTRUNE_MKDATA, root.path}), 0);
    std::string root_arg = root.path;
    const char* argv[] = {KESTRUNE_EXE, "whereami", root_arg.c_str(), "-debug", nullptr};
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, KESTRUNE_EXE, nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    // Wait until the start-up has gone through the display step.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (root.Read("debug.log").find("SOFTWARE rendering selected") == std::string::npos
           && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::string log = root.Read("debug.log");
    EXPECT_NE(log.find("received WM_CLOSE\n"), std::string::npos) << log;
    EXPECT_NE(log.find("ShutdownGlobals...\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Debug output/heap closing...\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("Memory leak"), std::string::npos) << log;
}

} // namespace
