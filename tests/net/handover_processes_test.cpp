// Copies of the real program meet in the lobby, hand over into a game on
// a demo network map and play it in lockstep, stepped frame by frame with
// scripted orders: every machine's simulation has the same hash after
// every frame, also through the lossy relay. The guests surrender, every
// machine passes its debriefing, and each roster counts the game.
#include "net/stagingrun.h"
#include "support/net_helpers.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The game after the lobby: under a thread sanitizer on a busy machine,
// four copies take minutes over their frames and debriefings too.
const int GAME_LIMIT_MS = 240000;

// The roster file's totals over every profile.
struct RosterTotals {
    int played = 0, won = 0, surrendered = 0;
};

RosterTotals ReadRosterTotals(const std::string& path)
{
    enum { COUNT_AT = 4, FIRST_ENTRY = 8, ENTRY_SIZE = 96, FIGURES_AT = 32 };
    std::string data = ReadWholeFile(path);
    RosterTotals totals;
    if (data.size() < FIRST_ENTRY)
        return totals;
    i32 count = 0;
    std::memcpy(&count, data.data() + COUNT_AT, sizeof count);
    for (i32 i = 0; i < count && FIRST_ENTRY + ENTRY_SIZE * (size_t)(i + 1) <= data.size(); i++) {
        i32 figures[3];
        std::memcpy(figures, data.data() + FIRST_ENTRY + ENTRY_SIZE * i + FIGURES_AT, sizeof figures);
        totals.played += figures[0], totals.won += figures[1], totals.surrendered += figures[2];
    }
    return totals;
}

// After the frames: the page's button until the game is left, then the
// end of the game (the staging script then waits for the stop file).
const char* const leaveTheGame = "run\n"
                                 "do click 600 450 until _ENDGAME from debriefmousehandler\n"
                                 "wait In ENDGAME...\n";

struct HandOverRun : StagingRun {
    std::vector<std::string> names;
    ChildProcess relay;

    ~HandOverRun() { StopChild(&relay); }
    std::string Hashes(const std::string& name) const { return folder.path + "/" + name + ".hashes"; }
    // The roots, with the guests behind a lossy relay when asked.
    void Prepare(const std::vector<std::string>& machineNames, bool lossy)
    {
        names = machineNames;
        unsigned short port = FreeLoopbackPort(), joinPort = 0;
        if (lossy) {
            joinPort = FreeLoopbackPort();
            relay = StartChild({KESTRUNE_NETDRIVER, "relay",
                                "--listen",         std::to_string(joinPort),
                                "--target",         std::to_string(port),
                                "--drop",           "10",
                                "--drop-limit",     "40",
                                "--duplicate",      "10",
                                "--reorder",        "10",
                                "--delay",          "5",
                                "--seed",           "11",
                                "--seconds",        std::to_string(LOBBY_LIMIT_MS / 1000 + 60)},
                               folder.path + "/relay.txt");
            ASSERT_GT(relay.pid, 0);
        }
        MakeRoots(port, names, joinPort);
    }
    RosterTotals Roster(const std::string& name) const { return ReadRosterTotals(Root(name) + "/saves/staging.dat"); }
    // Waits until every machine has left its game, then closes them all.
    void PlayToTheEnd()
    {
        auto allLeft = [this] {
            for (const std::string& name : names)
                if (Log(name).find("In ENDGAME...") == std::string::npos)
                    return false;
            return true;
        };
        WaitUntil([&] { return allLeft() || AnyEnded(); }, LOBBY_LIMIT_MS + GAME_LIMIT_MS);
        StopAll();
        for (const std::string& name : names)
            EXPECT_NE(Log(name).find("In ENDGAME..."), std::string::npos) << name << "\n" << Output(name);
    }
    // Every machine's hashes equal the host's, over at least the frames stepped.
    void ExpectSameHashes(size_t frames) const
    {
        std::string first = ReadWholeFile(Hashes(names[0]));
        EXPECT_GE((size_t)std::count(first.begin(), first.end(), '\n'), frames);
        for (size_t i = 1; i < names.size(); i++)
            EXPECT_EQ(ReadWholeFile(Hashes(names[i])), first) << names[i];
    }
};

TEST(HandOverProcessesTest, TwoMachinesThroughALossyRelayPlayInStepUntilTheGuestSurrenders)
{
    HandOverRun run;
    run.Prepare({"host", "join"}, true);
    RosterTotals before = run.Roster("host");
    run.Start("host", hostAlpha,
              "wait players 2\n"
              "do click 20 254 until map 'Twin Rivers'\n"
              "do click 463 140 until ready 1\n"
              "do click 560 400 until Lobby state:\n"
              "frames 300 " +
                  run.Hashes("host") + "\n" + leaveTheGame);
    run.Start("join", joinFirst,
              "wait map 'Twin Rivers'\n"
              "do click 463 157 until ready 1\n"
              "wait Lobby state:\n"
              "frames 150 " +
                  run.Hashes("join") + "\nsurrender\nframes 150 " + run.Hashes("join") + "\n" + leaveTheGame);
    run.PlayToTheEnd();
    run.ExpectSameHashes(300);
    // The relay lost frames that had to be sent again.
    std::string logs = run.Log("host") + run.Log("join");
    EXPECT_NE(logs.find("Timed out waiting for network message: gframecount="), std::string::npos);
    EXPECT_NE(logs.find("Resending msg [sync="), std::string::npos);
    RosterTotals host = run.Roster("host"), join = run.Roster("join");
    EXPECT_EQ(host.played, before.played + 1);
    EXPECT_EQ(host.won, before.won + 1);
    EXPECT_EQ(host.surrendered, before.surrendered);
    EXPECT_EQ(join.played, before.played + 1);
    EXPECT_EQ(join.won, before.won);
    EXPECT_EQ(join.surrendered, before.surrendered + 1);
}

// Each guest, whatever its slot, clicks every row's ready box, of which
// only its own counts, and surrenders half way.
TEST(HandOverProcessesTest, FourMachinesPlayInStepOnTheFourPlayerMapUntilTheHostIsLeftStanding)
{
    HandOverRun run;
    run.Prepare({"host", "join1", "join2", "join3"}, false);
    RosterTotals before = run.Roster("host");
    run.Start("host", hostAlpha,
              "wait players 4\n"
              "do click 20 267 until map 'Four Corners'\n"
              "do click 463 140 until ready 1\n"
              "do click 560 400 until Lobby state:\n"
              "frames 200 " +
                  run.Hashes("host") + "\n" + leaveTheGame);
    for (size_t i = 1; i < run.names.size(); i++)
        run.Start(run.names[i], joinFirst,
                  "wait map 'Four Corners'\n"
                  "do click 463 140 ; click 463 157 ; click 463 174 ; click 463 191 until ready 1\n"
                  "wait Lobby state:\n"
                  "frames 100 " +
                      run.Hashes(run.names[i]) + "\nsurrender\nframes 100 " + run.Hashes(run.names[i]) + "\n" +
                      leaveTheGame);
    run.PlayToTheEnd();
    run.ExpectSameHashes(200);
    EXPECT_EQ(run.Roster("host").won, before.won + 1);
    for (size_t i = 1; i < run.names.size(); i++) {
        RosterTotals guest = run.Roster(run.names[i]);
        EXPECT_EQ(guest.played, before.played + 1) << run.names[i];
        EXPECT_EQ(guest.surrendered, before.surrendered + 1) << run.names[i];
    }
}

} // namespace
