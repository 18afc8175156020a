// Two copies of the real program, each in its own process and driven by
// a script of clicks and keys, meet through the staging screens on
// 127.0.0.1: one hosts a session through an address book entry, the other
// joins it, and both reach the lobby.
#include "mkdata/mkdata.h"
#include "net/processes.h"
#include "support/net_helpers.h"
#include "support/scratch.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

// Generous: four copies of the program under a thread sanitizer, on a
// machine busy with other tests, take minutes to reach the lobby.
const int LOBBY_LIMIT_MS = 240000;
const int END_LIMIT_MS = 30000;
// Each copy gives up on its own a little after the test would.
const std::string PLAYER_LIMIT_SECONDS = std::to_string(LOBBY_LIMIT_MS / 1000 + 20);

// Into the roster, on with its first profile, on through the book's
// second entry, then the way into the session, and the steps in the lobby.
std::string Script(const std::string& intoSession, const std::string& stopFile, const std::string& inLobby = "")
{
    return "do click 80 232 until Staging screen 1\n"
           "do click 20 95 ; click 560 400 until Staging screen 2\n"
           "do click 20 330 ; click 560 400 until Staging screen 3\n"
           "do " +
           intoSession + " until Staging screen 4\n" + inLobby + "waitfile " + stopFile + "\nclose\n";
}

// The guest's way in the lobby: a chat line, then, once the host's map
// has come, the other side and ready.
const char* const guestLobbySteps = "do click 100 455 ; type hello ; key 13 until Chat buffer is now\n"
                                    "wait map 'Twin Rivers'\n"
                                    "do click 260 157 until side 1\n"
                                    "do click 463 157 until ready 1\n"
                                    "wait Lobby state:\n";
// The host's: once the guest's chat is there, the first map, the next
// free colour, ready, then Start until the countdown has run out.
const char* const hostLobbySteps = "wait Chat buffer is now\n"
                                   "do click 20 254 until map 'Twin Rivers'\n"
                                   "do click 33 140 until colour 3\n"
                                   "do click 463 140 until ready 1\n"
                                   "do click 560 400 until Lobby state:\n";

// The line a machine logs of the lobby state it hands over.
std::string HandedOverState(const std::string& log)
{
    std::size_t at = log.find("Lobby state:");
    return at == std::string::npos ? "" : log.substr(at, log.find('\n', at) - at);
}

struct StagingRun {
    ScratchFolder folder;
    std::vector<ChildProcess> players;

    ~StagingRun()
    {
        for (ChildProcess& player : players)
            StopChild(&player);
    }
    std::string Root(const std::string& name) const { return folder.path + "/" + name; }
    // The roots: the demo data but for what the staging never shows, with a book entry for the port.
    void MakeRoots(unsigned short port, const std::vector<std::string>& names = {"host", "join"})
    {
        static const std::set<std::string> unused = {"movies", "FLIC animations", "briefing scripts", "briefing globe"};
        for (int i = 0; i < demoWriterCount; i++)
            if (!unused.count(demoWriters[i].name))
                ASSERT_EQ(demoWriters[i].write(Root(names[0])), 1) << demoWriters[i].name;
        for (std::size_t i = 1; i < names.size(); i++)
            std::filesystem::copy(Root(names[0]), Root(names[i]), std::filesystem::copy_options::recursive);
        std::vector<DemoAddressType> book = demoAddresses;
        book[1].address = "127.0.0.1:" + std::to_string(port);
        std::vector<u8> data = MakeStagingData(demoProfiles, book);
        for (const std::string& name : names)
            folder.Write(name + "/saves/staging.dat", std::string(data.begin(), data.end()));
    }
    void Start(const std::string& name, const std::string& intoSession, const std::string& inLobby = "")
    {
        folder.Write(name + ".script", Script(intoSession, folder.path + "/stop", inLobby));
        players.push_back(StartChild({KESTRUNE_NETDRIVER, "player", "--root", Root(name), "--script",
                                      folder.path + "/" + name + ".script", "--limit", PLAYER_LIMIT_SECONDS},
                                     folder.path + "/" + name + ".txt"));
        ASSERT_GT(players.back().pid, 0);
    }
    std::string Output(const std::string& name) const { return ReadWholeFile(folder.path + "/" + name + ".txt"); }
    std::string Log(const std::string& name) const { return ReadWholeFile(Root(name) + "/debug.log"); }
};

TEST(StagingProcessesTest, OnePlayerHostsThroughTheBookAndAnotherJoinsAndBothReachTheLobby)
{
    StagingRun run;
    unsigned short port = FreeLoopbackPort();
    run.MakeRoots(port);
    run.Start("host", "click 100 400 ; type Alpha ; key 13");
    run.Start("join", "click 100 99 ; click 560 400");
    auto inLobby = [&run](const char* name) {
        return run.Output(name).find("player: Staging screen 4") != std::string::npos;
    };
    auto anyEnded = [&run] {
        for (ChildProcess& player : run.players)
            if (WaitChild(&player, 0))
                return true;
        return false;
    };
    WaitUntil([&] { return (inLobby("host") && inLobby("join")) || anyEnded(); }, LOBBY_LIMIT_MS);
    bool bothInLobby = inLobby("host") && inLobby("join");
    run.folder.Write("stop", "");
    EXPECT_TRUE(bothInLobby) << run.Output("host") << run.Output("join");
    for (ChildProcess& player : run.players) {
        EXPECT_TRUE(WaitChild(&player, END_LIMIT_MS)) << player.output;
        EXPECT_EQ(player.status, 0) << ReadWholeFile(player.output).substr(0, 3000);
    }
    std::string hostLog = run.Log("host"), joinLog = run.Log("join");
    EXPECT_NE(hostLog.find("Created session 'Alpha"), std::string::npos);
    EXPECT_NE(joinLog.find("Joined session... 'Alpha"), std::string::npos);
    for (const std::string* log : {&hostLog, &joinLog})
        EXPECT_NE(log->find("Added player 'Commander Vale' to session"), std::string::npos);
    // The screens in the order they were passed.
    std::string joinOutput = run.Output("join");
    std::size_t at = 0;
    for (int screen = 1; screen <= 4; screen++) {
        at = joinOutput.find("player: Staging screen " + std::to_string(screen), at);
        EXPECT_NE(at, std::string::npos) << screen;
    }
}

TEST(StagingProcessesTest, TwoPlayersChooseChatGoReadyAndBothHandOverTheSameLobbyState)
{
    StagingRun run;
    unsigned short port = FreeLoopbackPort();
    run.MakeRoots(port);
    run.Start("host", "click 100 400 ; type Alpha ; key 13", hostLobbySteps);
    run.Start("join", "click 100 99 ; click 560 400", guestLobbySteps);
    auto handedOver = [&run](const char* name) { return !HandedOverState(run.Log(name)).empty(); };
    auto anyEnded = [&run] {
        for (ChildProcess& player : run.players)
            if (WaitChild(&player, 0))
                return true;
        return false;
    };
    WaitUntil([&] { return (handedOver("host") && handedOver("join")) || anyEnded(); }, LOBBY_LIMIT_MS);
    run.folder.Write("stop", "");
    for (ChildProcess& player : run.players) {
        EXPECT_TRUE(WaitChild(&player, END_LIMIT_MS)) << player.output;
        EXPECT_EQ(player.status, 0) << ReadWholeFile(player.output).substr(0, 3000);
    }
    std::string hostLog = run.Log("host"), joinLog = run.Log("join");
    std::string hostState = HandedOverState(hostLog);
    ASSERT_FALSE(hostState.empty()) << run.Output("host") << run.Output("join");
    EXPECT_EQ(HandedOverState(joinLog), hostState);
    EXPECT_NE(hostState.find("map 'Twin Rivers', options 1 1 1, players 2:"), std::string::npos) << hostState;
    EXPECT_NE(hostState.find("colour 3 side 0 cash 0 ready 1"), std::string::npos) << hostState;
    EXPECT_NE(hostState.find("colour 2 side 1 cash 0 ready 1"), std::string::npos) << hostState;
    for (const std::string* log : {&hostLog, &joinLog})
        EXPECT_NE(log->find("Chat buffer is now"), std::string::npos);
}

// Four copies: the host waits for all four, chooses the four-player map
// and goes ready; each guest, whatever its slot, clicks every row's ready
// box, of which only its own counts.
TEST(StagingProcessesTest, FourPlayersGoReadyOnTheFourPlayerMapAndHandOverTheSameLobbyState)
{
    const std::vector<std::string> names = {"host", "join1", "join2", "join3"};
    StagingRun run;
    unsigned short port = FreeLoopbackPort();
    run.MakeRoots(port, names);
    run.Start("host", "click 100 400 ; type Alpha ; key 13",
              "wait players 4\n"
              "do click 20 267 until map 'Four Corners'\n"
              "do click 463 140 until ready 1\n"
              "do click 560 400 until Lobby state:\n");
    for (std::size_t i = 1; i < names.size(); i++)
        run.Start(names[i], "click 100 99 ; click 560 400",
                  "wait map 'Four Corners'\n"
                  "do click 463 140 ; click 463 157 ; click 463 174 ; click 463 191 until ready 1\n"
                  "wait Lobby state:\n");
    auto allHandedOver = [&] {
        for (const std::string& name : names)
            if (HandedOverState(run.Log(name)).empty())
                return false;
        return true;
    };
    auto anyEnded = [&run] {
        for (ChildProcess& player : run.players)
            if (WaitChild(&player, 0))
                return true;
        return false;
    };
    WaitUntil([&] { return allHandedOver() || anyEnded(); }, LOBBY_LIMIT_MS);
    run.folder.Write("stop", "");
    for (ChildProcess& player : run.players) {
        EXPECT_TRUE(WaitChild(&player, END_LIMIT_MS)) << player.output;
        EXPECT_EQ(player.status, 0) << ReadWholeFile(player.output).substr(0, 3000);
    }
    std::string hostState = HandedOverState(run.Log("host"));
    ASSERT_FALSE(hostState.empty()) << run.Output("host");
    EXPECT_NE(hostState.find("map 'Four Corners', options 1 1 1, players 4:"), std::string::npos) << hostState;
    for (const std::string& name : names)
        EXPECT_EQ(HandedOverState(run.Log(name)), hostState) << name;
}

} // namespace
