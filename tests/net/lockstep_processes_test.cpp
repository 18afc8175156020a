// Whole machines in their own processes play scripted frames in lockstep
// over UDP on 127.0.0.1, directly or through the lossy relay.
#include "support/children.h"
#include "support/ports.h"
#include "support/scratch.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Each machine is told to play this many frames, and its checksum file is then expected to hold
// one line more, 201 here.
const int FRAMES = 200;
// The limit starts afresh with each machine that is waited for, so a run of four could in the
// worst case wait 360 seconds.
const int GAME_LIMIT_MS = 90000;

// One game and all that it leaves behind. The destructor's body runs before the members are
// destroyed, so the children are stopped while the folder that holds their logs still exists.
struct GameRun {
    ScratchFolder folder;
    std::vector<std::string> roots;
    std::vector<ChildProcess> machines;
    ChildProcess relay;

    // Machine 0 hosts and the others join. Without the relay both ports are the same number, so
    // the guests reach the host directly; with it they are given the relay's port and the host
    // alone keeps the target port.
    void Play(int count, bool lossy)
    {
        unsigned short hostPort = FreeLoopbackPort();
        unsigned short joinPort = hostPort;
        if (lossy) {
            joinPort = FreeLoopbackPort();
            relay = StartChild({KESTRUNE_NETDRIVER, "relay",
                                "--listen",         std::to_string(joinPort),
                                "--target",         std::to_string(hostPort),
                                "--drop",           "20",
                                "--drop-limit",     "3",
                                "--duplicate",      "10",
                                "--reorder",        "10",
                                "--delay",          "5",
                                "--seed",           "11",
                                "--seconds",        "80"},
                               folder.path + "/relay.txt");
            ASSERT_GT(relay.pid, 0);
        }
        for (int i = 0; i < count; i++) {
            std::string root = folder.path + "/machine" + std::to_string(i);
            // Opening output.txt creates a file but no folder, so the machine's folder has to
            // exist before its process starts.
            folder.Write("machine" + std::to_string(i) + "/.keep", "");
            roots.push_back(root);
            std::vector<std::string> arguments = {KESTRUNE_NETDRIVER, "machine",
                                                  "--root",           root,
                                                  "--port",           std::to_string(i == 0 ? hostPort : joinPort),
                                                  "--players",        std::to_string(count),
                                                  "--frames",         std::to_string(FRAMES),
                                                  "--name",           "P" + std::to_string(i),
                                                  "--host",           i == 0 ? "1" : "0"};
            machines.push_back(StartChild(arguments, root + "/output.txt"));
            ASSERT_GT(machines.back().pid, 0);
        }
        // The waiting begins once all are started, because the machines need each other to get
        // through a frame. These checks don't end the loop, so a failing machine doesn't hide the
        // outcome of the next.
        for (ChildProcess& machine : machines) {
            EXPECT_TRUE(WaitChild(&machine, GAME_LIMIT_MS)) << machine.output;
            EXPECT_EQ(machine.status, 0) << ReadWholeFile(machine.output).substr(0, 2000);
        }
    }
    ~GameRun()
    {
        for (ChildProcess& machine : machines)
            StopChild(&machine);
        StopChild(&relay);
    }
    std::string Checksums(size_t i) const { return ReadWholeFile(roots[i] + "/checksums.txt"); }
    // Which machine suffers a loss depends on the relay, so one log with the line is enough.
    bool AnyLogHas(const std::string& line) const
    {
        for (const std::string& root : roots)
            if (ReadWholeFile(root + "/debug.log").find(line) != std::string::npos)
                return true;
        return false;
    }
    // The line count is checked on machine 0 alone; the others must equal its text exactly, which
    // covers their count as well.
    void ExpectSameChecksums() const
    {
        std::string first = Checksums(0);
        EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), FRAMES + 1);
        // Orders reached the units: some still hold their move.
        EXPECT_EQ(first.find("moving 0\n"), std::string::npos) << first.substr(first.rfind("moving"));
        for (size_t i = 1; i < roots.size(); i++)
            EXPECT_EQ(Checksums(i), first) << "machine " << i;
    }
};

TEST(LockstepProcessesTest, TwoMachinesExecuteTheSameMessagesEveryFrame)
{
    GameRun run;
    run.Play(2, false);
    run.ExpectSameChecksums();
}

TEST(LockstepProcessesTest, FourMachinesExecuteTheSameMessagesEveryFrame)
{
    GameRun run;
    run.Play(4, false);
    run.ExpectSameChecksums();
}

// The two log lines prove that datagrams really were lost and sent again. Equal checksums alone
// would also come from a relay that dropped nothing.
TEST(LockstepProcessesTest, TwoMachinesStayInStepThroughALossyRelay)
{
    GameRun run;
    run.Play(2, true);
    run.ExpectSameChecksums();
    EXPECT_TRUE(run.AnyLogHas("Timed out waiting for network message: gframecount="));
    EXPECT_TRUE(run.AnyLogHas("Resending msg [sync="));
}

TEST(LockstepProcessesTest, FourMachinesStayInStepThroughALossyRelay)
{
    GameRun run;
    run.Play(4, true);
    run.ExpectSameChecksums();
    EXPECT_TRUE(run.AnyLogHas("Timed out waiting for network message: gframecount="));
    EXPECT_TRUE(run.AnyLogHas("** DUPLICATE MESSAGE ["));
}

} // namespace
