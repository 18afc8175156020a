// Two copies of the real program, each in its own process and driven by
// a script of clicks and keys, meet through the staging screens on
// 127.0.0.1: one hosts a session through an address book entry, the other
// joins it, and both reach the lobby.
#include "net/stagingrun.h"
#include "support/net_helpers.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The guest's way in the lobby: a chat line, then, once the host's map
// has come, the other side and ready.
const char* const guestLobbySteps = "do click 100 455 ; type hello ; key 13 until Chat buffer is now\n"
                                    "wait map 'Twin Rivers'\n"
                                    "do click 260 157 until side 1\n"
                                    "do click 463 157 until ready 1\n"
                                    "wait Lobby state:\n";
// The host's: once the guest's chat is there, the first map, the next
// free colour, ready, then Start until the countdown has run out. A slow
// host may take the chat while its lobby is still coming up, before it
// logs the screen.
const char* const hostLobbySteps = "seen Chat buffer is now\n"
                                   "do click 20 254 until map 'Twin Rivers'\n"
                                   "do click 33 140 until colour 3\n"
                                   "do click 463 140 until ready 1\n"
                                   "do click 560 400 until Lobby state:\n";

TEST(StagingProcessesTest, OnePlayerHostsThroughTheBookAndAnotherJoinsAndBothReachTheLobby)
{
    StagingRun run;
    unsigned short port = FreeLoopbackPort();
    run.MakeRoots(port);
    run.Start("host", hostAlpha);
    run.Start("join", joinFirst);
    auto inLobby = [&run](const char* name) {
        return run.Output(name).find("player: Staging screen 4") != std::string::npos;
    };
    WaitUntil([&] { return (inLobby("host") && inLobby("join")) || run.AnyEnded(); }, LOBBY_LIMIT_MS);
    bool bothInLobby = inLobby("host") && inLobby("join");
    run.StopAll();
    EXPECT_TRUE(bothInLobby) << run.Output("host") << run.Output("join");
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
    run.Start("host", hostAlpha, hostLobbySteps);
    run.Start("join", joinFirst, guestLobbySteps);
    auto handedOver = [&run](const char* name) { return !HandedOverState(run.Log(name)).empty(); };
    WaitUntil([&] { return (handedOver("host") && handedOver("join")) || run.AnyEnded(); }, LOBBY_LIMIT_MS);
    run.StopAll();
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

// The host loses and regains the focus in the lobby, then chooses a map;
// once the guest has it, the guest chats, and the line reaches the host.
TEST(StagingProcessesTest, AHostThatLosesAndRegainsTheFocusStaysInTheLobbyAndChatStillFlows)
{
    StagingRun run;
    unsigned short port = FreeLoopbackPort();
    run.MakeRoots(port);
    run.Start("host", hostAlpha,
              "wait players 2\n"
              "send focus 0 ; focus 1\n"
              "do click 20 254 until map 'Twin Rivers'\n"
              "wait Chat buffer is now\n");
    run.Start("join", joinFirst,
              "wait map 'Twin Rivers'\n"
              "do click 100 455 ; type hello ; key 13 until Chat buffer is now\n");
    // A chat line logged after the map came.
    auto chatAfterMap = [&run](const char* name) {
        std::string log = run.Log(name);
        std::size_t map = log.find("map 'Twin Rivers'");
        return map != std::string::npos && log.find("Chat buffer is now", map) != std::string::npos;
    };
    WaitUntil([&] { return (chatAfterMap("host") && chatAfterMap("join")) || run.AnyEnded(); }, LOBBY_LIMIT_MS);
    run.StopAll();
    std::string hostOutput = run.Output("host"), joinOutput = run.Output("join");
    EXPECT_TRUE(chatAfterMap("host")) << hostOutput << joinOutput;
    EXPECT_TRUE(chatAfterMap("join")) << hostOutput << joinOutput;
    // Neither left the lobby for another screen or the main page.
    for (const std::string* output : {&hostOutput, &joinOutput}) {
        std::size_t lobby = output->find("player: Staging screen 4");
        ASSERT_NE(lobby, std::string::npos) << *output;
        EXPECT_EQ(output->find("player: Staging screen", lobby + 1), std::string::npos) << *output;
        EXPECT_EQ(output->find("failed"), std::string::npos) << *output;
    }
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
    run.Start("host", hostAlpha,
              "wait players 4\n"
              "do click 20 267 until map 'Four Corners'\n"
              "do click 463 140 until ready 1\n"
              "do click 560 400 until Lobby state:\n");
    for (std::size_t i = 1; i < names.size(); i++)
        run.Start(names[i], joinFirst,
                  "wait map 'Four Corners'\n"
                  "do click 463 140 ; click 463 157 ; click 463 174 ; click 463 191 until ready 1\n"
                  "wait Lobby state:\n");
    auto allHandedOver = [&] {
        for (const std::string& name : names)
            if (HandedOverState(run.Log(name)).empty())
                return false;
        return true;
    };
    WaitUntil([&] { return allHandedOver() || run.AnyEnded(); }, LOBBY_LIMIT_MS);
    run.StopAll();
    std::string hostState = HandedOverState(run.Log("host"));
    ASSERT_FALSE(hostState.empty()) << run.Output("host");
    EXPECT_NE(hostState.find("map 'Four Corners', options 1 1 1, players 4:"), std::string::npos) << hostState;
    for (const std::string& name : names)
        EXPECT_EQ(HandedOverState(run.Log(name)), hostState) << name;
}

} // namespace
