/*
 * Runs copies of the netdriver's player as child processes and gathers what they write. MakeRoots
 * has to come before Start, because each copy runs on the root folder of its own name. Start turns
 * a way into the session and some lobby steps into a script file, then launches the child on it.
 * All copies share one stop file: every script ends by waiting for it, and StopAll creates it to
 * let them close together. Output and Log reread the files from disk on each call, so a test can
 * poll them while the copies still run.
 */
#include "net/stagingrun.h"

#include "mkdata/mkdata.h"
#include "support/demoroot.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>

// Each copy gives up on its own a little after the test would.
static const std::string playerLimitSeconds = std::to_string(LOBBY_LIMIT_MS / 1000 + 20);

const char* const hostAlpha = "click 100 400 ; type Alpha ; key 13";
const char* const joinFirst = "click 100 99 ; click 560 400";

std::string StagingScript(const std::string& intoSession, const std::string& stopFile, const std::string& inLobby)
{
    // inLobby is pasted in as it stands, so unless it is empty it must end with a newline, or its
    // last step would run into waitfile.
    return "do click 80 232 until Staging screen 1\n"
           "do click 20 95 ; click 560 400 until Staging screen 2\n"
           "do click 20 330 ; click 560 400 until Staging screen 3\n"
           "do " +
           intoSession + " until Staging screen 4\n" + inLobby + "waitfile " + stopFile + "\nclose\n";
}

std::string HandedOverState(const std::string& log)
{
    // The text before "Lobby state:" on the line is dropped, so the states from two machines' logs
    // can be compared with ==.
    std::size_t at = log.find("Lobby state:");
    return at == std::string::npos ? "" : log.substr(at, log.find('\n', at) - at);
}

StagingRun::~StagingRun()
{
    // This covers tests that return early through an ASSERT. The body runs before the members are
    // destroyed, so the children are stopped while folder still exists.
    for (ChildProcess& player : players)
        StopChild(&player);
}

// The demo root without what the staging never shows: the files its
// writers make are left out.
static void CopyStagingRoot(const std::string& root)
{
    static const std::set<std::string> unused = {"movies", "FLIC animations", "briefing scripts", "briefing globe"};
    ASSERT_EQ(CopyDemoRoot(root), 1);
    // The unwanted writers run again into an empty folder, and the files found there name what to
    // delete from the root. No list of paths has to be kept in step with the writers.
    ScratchFolder unusedFiles;
    for (int i = 0; i < demoWriterCount; i++) {
        if (unused.count(demoWriters[i].name)) {
            ASSERT_EQ(demoWriters[i].write(unusedFiles.path), 1) << demoWriters[i].name;
        }
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(unusedFiles.path))
        if (entry.is_regular_file())
            std::filesystem::remove(std::filesystem::path(root) /
                                    std::filesystem::relative(entry.path(), unusedFiles.path));
}

void StagingRun::MakeRoots(unsigned short port, const std::vector<std::string>& names, unsigned short joinPort)
{
    CopyStagingRoot(Root(names[0]));
    for (std::size_t i = 1; i < names.size(); i++)
        std::filesystem::copy(Root(names[0]), Root(names[i]), std::filesystem::copy_options::recursive);
    for (std::size_t i = 0; i < names.size(); i++) {
        std::vector<DemoAddressType> book = demoAddresses;
        book[1].address = "127.0.0.1:" + std::to_string(i > 0 && joinPort ? joinPort : port);
        std::vector<u8> data = MakeStagingData(demoProfiles, book);
        folder.Write(names[i] + "/saves/staging.dat", std::string(data.begin(), data.end()));
    }
}

void StagingRun::Start(const std::string& name, const std::string& intoSession, const std::string& inLobby)
{
    // The script must be on disk before the child starts. The limit passed along comes to 240000 /
    // 1000 + 20 = 260 seconds.
    folder.Write(name + ".script", StagingScript(intoSession, folder.path + "/stop", inLobby));
    players.push_back(StartChild({KESTRUNE_NETDRIVER, "player", "--root", Root(name), "--script",
                                  folder.path + "/" + name + ".script", "--limit", playerLimitSeconds, "--stop",
                                  folder.path + "/stop"},
                                 folder.path + "/" + name + ".txt"));
    ASSERT_GT(players.back().pid, 0);
}

void StagingRun::StopAll()
{
    folder.Write("stop", "");
    for (ChildProcess& player : players) {
        EXPECT_TRUE(WaitChild(&player, END_LIMIT_MS)) << player.output;
        std::string output = ReadWholeFile(player.output);
        // Its last lines: where it stopped.
        EXPECT_EQ(player.status, 0) << output.substr(output.size() > 3000 ? output.size() - 3000 : 0);
    }
}

bool StagingRun::AnyEnded()
{
    // A timeout of 0 only polls. The tests ask this in their wait loops, so a copy that dies early
    // ends the wait at once.
    for (ChildProcess& player : players)
        if (WaitChild(&player, 0))
            return true;
    return false;
}

std::string StagingRun::Output(const std::string& name) const
{
    return ReadWholeFile(folder.path + "/" + name + ".txt");
}

std::string StagingRun::Log(const std::string& name) const
{
    return ReadWholeFile(Root(name) + "/debug.log");
}
