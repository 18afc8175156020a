/*
 * Exercises finding, hosting, joining and leaving network games from the staging screens, against
 * peers that the tests open themselves. A search fills sessionList and sessionCount,
 * selectedSession names the row that JoinSession acts on, and creating or joining a game sets
 * sessionOpen. Tests that search, host or join on the provider call ConnectProvider first,
 * directly or through EnterSessionScreen. Results are read from those globals, from the peers' own
 * view of the game and from the log text.
 */
#include "netfixture.h"

#include "host/net_wire.h"
#include "staging/drawkit.h"

#include <chrono>
#include <functional>
#include <cstring>
#include <thread>

namespace {

using SessionRowsTest = NetStagingTest;
using SessionSetUpTest = NetStagingTest;
using SessionScreenTest = NetStagingTest;

// The first GUID word comes from the player count, so 1, 2 and 3 players give 8, 15 and 22 and the
// sessions of the row test stay distinct. user[0] is the program word, and user[1] is the version
// that the row shows.
HostNetSessionDescType Desc(const char* name, u32 players, u32 maxPlayers, u32 version, u32 flags = 0)
{
    HostNetSessionDescType desc = {};
    desc.flags = flags;
    desc.application = appGuid;
    desc.instance = {players * 7 + 1, (u16)maxPlayers, 3, {1, 2, 3, 4, 5, 6, 7, 8}};
    desc.currentPlayers = players;
    desc.maxPlayers = maxPlayers;
    desc.user[0] = 0x1234ABCD;
    desc.user[1] = version;
    CopyString(desc.name, name, sizeof desc.name);
    return desc;
}

TEST_F(SessionRowsTest, ARowShowsItsSessionAndTheCallbackKeepsTheListWithinBounds)
{
    EnterScreen(STAGING_CONNECTION);
    SessionListCopyType copy = {};
    u32 timeout = 0;
    HostNetSessionDescType gamma = Desc("Gamma", 1, 4, 0x100);
    EXPECT_EQ(SessionEnumCallback(&gamma, &timeout, 0, &copy), 1);
    // A session closed to joining is left out, yet the callback still returns 1 so that the walk
    // goes on. This is why three descriptions leave a count of 2.
    HostNetSessionDescType locked = Desc("Locked", 2, 4, 0x100, HNET_SESSION_JOINDISABLED);
    EXPECT_EQ(SessionEnumCallback(&locked, &timeout, 0, &copy), 1);
    std::string longName(70, 'L');
    HostNetSessionDescType overlong = Desc(longName.c_str(), 3, 4, 0x20C);
    EXPECT_EQ(SessionEnumCallback(&overlong, &timeout, 0, &copy), 1);
    // The time-out notice comes without a description, so the callback must cope with a null
    // pointer here. Its 0 ends the walk.
    EXPECT_EQ(SessionEnumCallback(nullptr, &timeout, HNET_ENUM_TIMEDOUT, &copy), 0);
    ASSERT_EQ(copy.count, 2);
    // FormatSessionRow gets only an index and reads the global list, so the gathered entries have
    // to be moved there first.
    std::memcpy(sessionList, copy.entries, sizeof sessionList);
    sessionCount = copy.count;
    char row[STAGING_TEXT_SIZE];
    FormatSessionRow(row, sizeof row, 0);
    EXPECT_STREQ(row, "Gamma [1 / 4] (v1.00)");
    EXPECT_EQ(std::strlen(sessionList[1].name), 31u);
    FormatSessionRow(row, sizeof row, 1);
    // Version 0x20C is split into its bytes: 2 before the point, and 0x0C, printed as decimal 12,
    // after it.
    EXPECT_EQ(std::string(row), longName.substr(0, 31) + " [3 / 4] (v2.12)");
    EXPECT_EQ(sessionList[1].user1, 0x1234ABCDu);
    // Past 50 sessions the walk stops.
    copy.count = SESSION_LIST_SIZE;
    // The count is set by hand to make the copy look full. One more session must be refused
    // without a write past the last entry, hence the unchanged count.
    EXPECT_EQ(SessionEnumCallback(&gamma, &timeout, 0, &copy), 0);
    EXPECT_EQ(copy.count, SESSION_LIST_SIZE);
}

// The connection made on the automatic search, then the session screen running.
void EnterSessionScreen()
{
    // The chosen profile gives the player name for a hosted game, so a roster row is selected
    // before moving on.
    StagingTest::EnterRoster();
    stagingArea->rosterSelected = 0;
    SetStagingScreen(STAGING_CONNECTION);
    StagingTest::FramesToRun();
    stagingArea->selectedTcpip = 0;
    // ASSERT_EQ leaves by a plain return, so this helper has to stay void.
    ASSERT_EQ(ConnectProvider(), 1);
    SetStagingScreen(STAGING_SESSIONS);
    StagingTest::FramesToRun();
    ASSERT_EQ(stagingArea->phase, PHASE_RUN);
}

// Frames until the list holds what the test waits for (real time passes for the background search).
bool FramesUntil(const std::function<bool()>& done)
{
    // One frame runs before each check, so the screen keeps working while the test waits and the
    // condition sees the state that frame left.
    return WaitUntil(
        [&done] {
            StagingTest::Frames(1);
            return done();
        },
        8000);
}

bool FramesUntilSessions(i32 count)
{
    return FramesUntil([count] { return sessionCount == count; });
}

// A result of 0 means the description could not be read; an open game counts its host, so it
// reports at least 1.
u32 PlayersIn(HostNetType* host)
{
    HostNetSessionDescType desc;
    return HostNetGetSessionDesc(host, &desc) == HNET_OK ? desc.currentPlayers : 0;
}

TEST_F(SessionScreenTest, TheListFollowsTheSearchesAndARefreshThatDropsTheChosenRow)
{
    // The peer opens before the screen does, so that the first search already finds it and its row
    // is chosen at once.
    HostNetType* first = HostPeer("First", 4, exeCrc);
    EnterSessionScreen();
    Frames(1);
    ASSERT_EQ(sessionCount, 1);
    EXPECT_EQ(stagingArea->selectedSession, 0);
    EXPECT_STREQ(sessionList[0].name, "First");
    // An identical search changes nothing.
    stagingArea->selectedSession = -1;
    // The selection was cleared by hand first: a refresh that rebuilt an unchanged list could
    // choose row 0 again, and the -1 would be lost.
    EXPECT_EQ(RefreshSessionList(), 0);
    EXPECT_EQ(stagingArea->selectedSession, -1);
    stagingArea->selectedSession = 0;
    // The host goes; the background search drops it and the choice with it.
    HostNetClose(first);
    ASSERT_TRUE(FramesUntilSessions(0));
    EXPECT_EQ(stagingArea->selectedSession, -1);
    // An empty list does not end the search. It stays active, which is how the next host turns up
    // without a click.
    EXPECT_EQ(stagingArea->sessionEnumAsync, 1);
    HostPeer("Second", 4, exeCrc);
    ASSERT_TRUE(FramesUntilSessions(1));
    EXPECT_EQ(stagingArea->selectedSession, -1); // a refresh chooses nothing new
    EXPECT_STREQ(sessionList[0].name, "Second");
    // Back stops the background search.
    Click(540, 460);
    FramesToScreen(STAGING_CONNECTION);
    EXPECT_EQ(stagingArea->screen, STAGING_CONNECTION);
}

TEST_F(SessionScreenTest, HostingTakesTheTypedNameIntoTheLobby)
{
    EnterSessionScreen();
    Frames(1);
    StagingAreaType* area = stagingArea;
    Click(100, 400);
    EXPECT_EQ(area->editFocus, 1);
    Click(50, 424);
    EXPECT_EQ(sessionOpen, 0); // Create does nothing without a name
    std::string typed(40, 'n');
    // Forty letters go in and 45 frames run, yet the field holds 31: the surplus is dropped.
    Type(typed.c_str());
    Frames(45);
    EXPECT_EQ(std::strlen(area->editText), 31u);
    area->editText[5] = 0;
    // Return does the work of Create. The key is let go after one frame so that later frames do
    // not take it for another press.
    keyState[VKEY_RETURN] = KEY_PRESSED;
    Frames(1);
    keyState[VKEY_RETURN] = KEY_UP;
    ASSERT_EQ(sessionOpen, 1);
    EXPECT_EQ(area->phase, PHASE_FADEOUT);
    EXPECT_EQ(area->nextScreen, STAGING_LOBBY);
    EXPECT_EQ(area->localPlayerId, dplayLocalId);
    // The player already has a network id but no lobby slot yet, which -1 stands for.
    EXPECT_EQ(area->localSlot, -1);
    EXPECT_EQ(netTransport, &dplayTransport);
    EXPECT_STREQ(sessionName, "nnnnn");
    EXPECT_STREQ(sessionPlayerName, roster[0].name);
    EXPECT_NE(Log().find("Created session 'nnnnn'"), std::string::npos);
    FramesToScreen(STAGING_LOBBY);
    // Another machine joins and sees the player by name.
    EXPECT_EQ(JoinPeer("127.0.0.1", "Guest"), HNET_OK);
    std::vector<std::string> names;
    // The players are listed from the guest's end, so the host's name must have crossed the
    // network. Returning 1 keeps the enumeration going.
    HostNetEnumPlayers(
        peers.back(),
        [](u32, u32, const char*, const char* longName, u32, void* context) {
            ((std::vector<std::string>*)context)->push_back(longName);
            return 1;
        },
        &names, 0);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], roster[0].name);
    // Leaving the lobby closes the session.
    PressEscape();
    FramesToScreen(STAGING_SESSIONS);
    EXPECT_EQ(sessionOpen, 0);
    EXPECT_EQ(netTransport, nullptr);
    EXPECT_EQ(playerEvent, nullptr);
}

TEST_F(SessionSetUpTest, TheHostedDescriptionFollowsTheProviderKind)
{
    AddService(hostNetIpxProvider, "IPX");
    AddService(hostNetModemProvider, "Modem");
    AddService(hostNetSerialProvider, "Serial");
    EnterScreen(STAGING_CONNECTION);
    stagingArea->selectedProvider = 0;
    ASSERT_EQ(ConnectProvider(), 1);
    // Each case asks for SESSION_MAX_PLAYERS, but a modem or serial line links two machines, so
    // those kinds come out with 2 places where the others keep 4.
    const struct {
        i32 kind;
        u32 maxPlayers;
    } cases[] = {{DPLAY_KIND_TCPIP, 4}, {DPLAY_KIND_IPX, 4}, {DPLAY_KIND_MODEM, 2}, {DPLAY_KIND_SERIAL, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ChooseKind(c.kind);
        ASSERT_EQ(CreateNewSession(SESSION_MAX_PLAYERS, "Described"), 1);
        HostNetSessionDescType desc;
        ASSERT_EQ(HostNetGetSessionDesc(directPlay, &desc), HNET_OK);
        EXPECT_EQ(desc.flags, (u32)HNET_SESSION_MIGRATEHOST);
        EXPECT_TRUE(HostGuidEqual(&desc.application, &appGuid));
        EXPECT_EQ(desc.maxPlayers, c.maxPlayers);
        EXPECT_STREQ(desc.name, "Described");
        EXPECT_EQ(desc.user[0], exeCrc);
        EXPECT_EQ(desc.user[1], 0x100u);
        EXPECT_EQ(desc.user[2], 0u);
        EXPECT_EQ(sessionOpen, 1);
        EXPECT_NE(playerEvent, nullptr);
        CloseSession();
        EXPECT_EQ(sessionOpen, 0);
        EXPECT_EQ(playerEvent, nullptr);
    }
    // Closing with nothing open must leave no trace in the log.
    std::string before = Log();
    CloseSession();
    EXPECT_EQ(Log(), before);
}

TEST_F(SessionScreenTest, JoiningReachesTheLobbyOnlyFromTheSameProgramAndWithRoom)
{
    HostNetType* other = HostPeer("Other build", 4, exeCrc ^ 1);
    EnterSessionScreen();
    Frames(1);
    ASSERT_EQ(sessionCount, 1);
    // A build word one bit off never reaches the join.
    u32 start = HostGetTicks();
    Click(560, 400);
    // The click itself takes at least SESSION_FAILURE_MS on the clock, because the failure is held
    // before control returns.
    EXPECT_GE(HostGetTicks() - start, SESSION_FAILURE_MS);
    EXPECT_EQ(sessionOpen, 0);
    EXPECT_EQ(Log().find("Joined session"), std::string::npos);
    EXPECT_EQ(PlayersIn(other), 1u);
    HostNetClose(other);
    HostNetType* host = HostPeer("Open game", 4, exeCrc);
    // The count alone would not do: it is 1 with the old row and 1 again with the new one. The
    // name tells them apart.
    ASSERT_TRUE(FramesUntil([] { return sessionCount == 1 && std::strcmp(sessionList[0].name, "Open game") == 0; }));
    // Full with three more machines, it refuses a fifth.
    EXPECT_EQ(JoinPeer("127.0.0.1", "Two"), HNET_OK);
    EXPECT_EQ(JoinPeer("127.0.0.1", "Three"), HNET_OK);
    EXPECT_EQ(JoinPeer("127.0.0.1", "Four"), HNET_OK);
    stagingArea->selectedSession = 0;
    // The version check passes, so the refusal that follows comes from the join: the host and
    // three guests fill all 4 places.
    EXPECT_EQ(CheckSessionVersion(), 1);
    EXPECT_EQ(JoinSession(), 0);
    EXPECT_EQ(sessionOpen, 0);
    EXPECT_NE(Log().find("JoinSession: Error joining session"), std::string::npos);
    // With room again, a double click on the row joins.
    HostNetClose(peers.back());
    ASSERT_TRUE(WaitUntil([host] { return PlayersIn(host) == 3; }));
    // The list lags behind the host, so its row needs a wait of its own after the host has noticed
    // the departure.
    ASSERT_TRUE(FramesUntil([] { return sessionCount == 1 && sessionList[0].players == 3; }));
    // The join waits for the host's answer by the clock: on real time, so
    // that a loaded machine still answers in time.
    HostSetManualClock(0);
    Click(100, 99);
    Click(100, 99);
    HostSetManualClock(1);
    ASSERT_EQ(sessionOpen, 1);
    EXPECT_EQ(stagingArea->nextScreen, STAGING_LOBBY);
    EXPECT_EQ(stagingArea->localPlayerId, dplayLocalId);
    EXPECT_EQ(PlayersIn(host), 4u);
    EXPECT_NE(Log().find("Joined session... 'Open game'"), std::string::npos);
}

// A session that answers the search from an address where nobody answers a join.
void AddSilentSession(const HostGuidType& instance)
{
    HostNetSessionDescType search = {};
    search.application = appGuid;
    HostNetEnumSessions(
        directPlay, &search, 50, [](const HostNetSessionDescType*, u32*, u32, void*) { return 0; }, nullptr, 0);
    u8 buffer[NET_DATAGRAM_MAX];
    // The reply is written in wire order: session GUID, application GUID, seven 32-bit words, then
    // the name. Another order would be read back as the wrong fields.
    NetWriterType writer = StartNetDatagram(buffer, NET_ENUM_REPLY);
    PutNetGuid(&writer, &instance);
    PutNetGuid(&writer, &appGuid);
    for (u32 value : {(u32)HNET_SESSION_MIGRATEHOST, 4u, 1u, exeCrc, 0x100u, 0u, 0u})
        PutNetU32(&writer, value);
    PutNetName(&writer, "Silent");
    HostNetTakeDatagram(directPlay, NET_LOOPBACK_IP, 40999, writer.data, writer.size);
}

TEST_F(SessionSetUpTest, AJoinStillConnectingAfter30SecondsFails)
{
    EnterScreen(STAGING_CONNECTION);
    ASSERT_EQ(ConnectProvider(), 1);
    HostGuidType instance = {0xDEAD, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    AddSilentSession(instance);
    // The row is filled in by hand instead of by a search. Its guid has to equal the announced
    // instance, which ties the row to the silent session.
    sessionList[0] = SessionEntryType{};
    CopyString(sessionList[0].name, "Silent", STAGING_NAME_SIZE);
    sessionList[0].guid = instance;
    sessionList[0].user1 = exeCrc;
    sessionCount = 1;
    stagingArea->selectedSession = 0;
    u32 start = HostGetTicks();
    EXPECT_EQ(JoinSession(), 0);
    u32 elapsed = HostGetTicks() - start;
    // The total is the join limit plus the time the failure stays up. The upper bound catches a
    // join that starts its limit over.
    EXPECT_GE(elapsed, SESSION_JOIN_LIMIT_MS + SESSION_FAILURE_MS);
    EXPECT_LT(elapsed, SESSION_JOIN_LIMIT_MS + SESSION_FAILURE_MS + 2000);
    EXPECT_EQ(sessionOpen, 0);
    EXPECT_NE(Log().find("JoinSession: Error joining session '"), std::string::npos);
    // The object is free for another try.
    HostPeer("Real", 4, exeCrc);
    HostNetSessionDescType search = {};
    search.application = appGuid;
    EXPECT_EQ(
        HostNetEnumSessions(
            directPlay, &search, 300, [](const HostNetSessionDescType*, u32*, u32, void*) { return 0; }, nullptr, 0),
        HNET_OK);
}

TEST_F(SessionSetUpTest, ACloseOrEscapeDuringADialEndsItAndTheCloseComesAfter)
{
    AddService(hostNetModemProvider, "Modem");
    EnterScreen(STAGING_CONNECTION);
    ASSERT_EQ(ConnectProvider(), 1);
    ChooseKind(DPLAY_KIND_MODEM);
    SetStagingScreen(STAGING_SESSIONS);
    FramesToRun();
    EXPECT_EQ(stagingArea->panelCount, 7);
    // Opening the screen on a modem leaves no search pending, since a search there means dialling
    // and needs a number first.
    EXPECT_EQ(stagingArea->sessionListPending, 0);
    // Dial does nothing without a number.
    Click(560, 100);
    EXPECT_EQ(Log().find("Modem session enumeration"), std::string::npos);
    CopyString(stagingArea->phoneNumber, "5550100", STAGING_MODEM_NAME_SIZE);
    const struct {
        const char* name;
        int close;
    } cases[] = {{"close", 1}, {"escape", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HostMessageType message;
        // Emptying the queue first means that a close found after the dial can only be the one
        // posted below.
        while (HostPeekMessage(&message)) {
        }
        // The request is made before the dial, because BuildSessionList keeps control until the
        // dial is over and has to notice it from inside.
        if (c.close)
            HostPostMessage(nullptr, HMSG_CLOSE, 0, 0);
        else
            keyState[VKEY_ESCAPE] = KEY_PRESSED;
        sessionCount = 0;
        EXPECT_EQ(BuildSessionList(), 0);
        EXPECT_NE(Log().find("Modem session enumeration returned with"), std::string::npos);
        EXPECT_NE(Log().find("BuildSessionList: Error"), std::string::npos);
        // The dial uses up the Escape press; left down, it could act on the screen as well.
        EXPECT_EQ(keyState[VKEY_ESCAPE], KEY_UP);
        int closeAfter = 0;
        while (HostPeekMessage(&message))
            closeAfter |= message.message == HMSG_CLOSE;
        // A close request is still in the queue after the dial, so the program can act on it.
        // Escape must leave none behind.
        EXPECT_EQ(closeAfter, c.close);
    }
}

} // namespace
