// The lobby screen between this machine and others on the in-process
// network: the players listed, the host's state, requests, chat, the
// click rules, the countdown with its session lock, and the host role
// passing on when its player leaves.
#include "netfixture.h"

#include "platform/textstr.h"
#include "staging/lobby.h"
#include "staging/lobbynet.h"
#include "staging/lobbyplayers.h"
#include "staging/multimaps.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

struct LobbyScreenTest : NetStagingTest {
    void SetUp() override
    {
        NetStagingTest::SetUp();
        ASSERT_EQ(WriteDemoMaps(root.path), 1);
    }
    void TearDown() override
    {
        lastLobbyClick = LOBBY_NO_CLICK;
        std::memset(multiMaps, 0, sizeof multiMaps);
        multiMapCount = 0;
        NetStagingTest::TearDown();
    }
    static void EnterSessionScreen()
    {
        EnterRoster();
        stagingArea->rosterSelected = 0;
        SetStagingScreen(STAGING_CONNECTION);
        FramesToRun();
        stagingArea->selectedTcpip = 0;
        ASSERT_EQ(ConnectProvider(), 1);
        SetStagingScreen(STAGING_SESSIONS);
        FramesToRun();
    }
    // This machine hosts a session and runs the lobby.
    static void HostLobby()
    {
        EnterSessionScreen();
        ASSERT_EQ(CreateNewSession(SESSION_MAX_PLAYERS, "Lobby"), 1);
        ASSERT_EQ(AddPlayerToSession(roster[0].name), 1);
        stagingArea->localPlayerId = dplayLocalId;
        stagingArea->localSlot = -1;
        FadeOutTowards(STAGING_LOBBY);
        FramesToScreen(STAGING_LOBBY);
        FramesToRun();
        ASSERT_EQ(stagingArea->phase, PHASE_RUN);
    }
    static bool FramesUntil(const std::function<bool()>& done)
    {
        return WaitUntil(
            [&done] {
                Frames(1);
                return done();
            },
            5000);
    }
    // The newest state message a peer holds, empty when none.
    static std::vector<u8> LatestState(HostNetType* peer, u32 peerId)
    {
        std::vector<u8> latest;
        for (;;) {
            u8 buffer[HNET_MAX_MESSAGE];
            u32 from = 0, to = peerId, size = sizeof buffer;
            if (HostNetReceive(peer, &from, &to, HNET_RECEIVE_TOPLAYER, buffer, &size) != HNET_OK)
                return latest;
            if (from != HNET_SYSTEM && size == LOBBY_STATE_SIZE && buffer[0] == LOBBY_STATE)
                latest.assign(buffer, buffer + size);
        }
    }
    static void SendFrom(HostNetType* peer, u32 peerId, i32 kind, u32 a = 0, u32 b = 0, const char* text = nullptr)
    {
        u8 message[LOBBY_REQUEST_SIZE];
        PackLobbyRequest(message, kind, a, b, text);
        ASSERT_EQ(HostNetSend(peer, peerId, HNET_ALLPLAYERS, 0, message, sizeof message), HNET_OK);
    }
    static u32 SessionFlags()
    {
        HostNetSessionDescType desc = {};
        HostNetGetSessionDesc(directPlay, &desc);
        return desc.flags;
    }
    static i32 RowY(i32 slot) { return 140 + 17 * slot; }
    // With KESTRUNE_VIEW_DUMP set to a folder, the screen shown goes there as a picture for review by eye.
    static void DumpScreen(const char* name)
    {
        const char* folder = std::getenv("KESTRUNE_VIEW_DUMP");
        if (!folder)
            return;
        std::FILE* file = std::fopen((std::string(folder) + "/" + name + ".ppm").c_str(), "wb");
        if (!file)
            return;
        std::fprintf(file, "P6 640 480 255\n");
        for (u16 p : Pixels(frontBuffer)) {
            u8 rgb[3] = {(u8)((p >> 11) << 3), (u8)(((p >> 5) & 63) << 2), (u8)((p & 31) << 3)};
            std::fwrite(rgb, 1, 3, file);
        }
        std::fclose(file);
    }
    // This machine joins the other machine's session and runs the lobby with
    // its player listed second; hostId is the other machine's player.
    static void JoinTheirLobby(HostNetType* other, u32* hostId)
    {
        HostNetEnumPlayers(
            other, [](u32 id, u32, const char*, const char*, u32, void* context) { return *(u32*)context = id, 0; },
            hostId, 0);
        EnterSessionScreen();
        ASSERT_TRUE(WaitUntil(
            [] {
                Frames(1);
                return sessionCount == 1;
            },
            8000));
        stagingArea->selectedSession = 0;
        ASSERT_EQ(CheckSessionVersion(), 1);
        // The join waits for the other machine's answer by the clock: on real time, so that a loaded machine still answers in time.
        HostSetManualClock(0);
        int joined = JoinSession();
        HostSetManualClock(1);
        ASSERT_EQ(joined, 1);
        ASSERT_EQ(AddPlayerToSession(roster[0].name), 1);
        stagingArea->localPlayerId = dplayLocalId;
        stagingArea->localSlot = -1;
        FadeOutTowards(STAGING_LOBBY);
        FramesToScreen(STAGING_LOBBY);
        FramesToRun();
        ASSERT_TRUE(FramesUntil([] { return stagingArea->lobbyPlayerCount == 2; }));
    }

    // The other machine's state as it would send it, with the given map chosen.
    static void SendStateWithMap(HostNetType* other, u32 hostId, const char* title)
    {
        StagingAreaType* area = stagingArea;
        char mine[sizeof area->mapTitle];
        std::memcpy(mine, area->mapTitle, sizeof mine);
        std::strcpy(area->mapTitle, title);
        std::vector<u8> state(LOBBY_STATE_SIZE);
        PackLobbyState(state.data());
        std::memcpy(area->mapTitle, mine, sizeof mine);
        ASSERT_EQ(HostNetSend(other, hostId, HNET_ALLPLAYERS, 0, state.data(), (u32)state.size()), HNET_OK);
    }

    static std::vector<u16> MapInfoPixels()
    {
        std::vector<u16> all = Pixels(frontBuffer), panel;
        for (i32 y = 238; y < 362; y++)
            panel.insert(panel.end(), all.begin() + y * 640 + 410, all.begin() + y * 640 + 640);
        return panel;
    }
};

TEST_F(LobbyScreenTest, TwoMachinesChooseChatGoReadyAndCountDownUnderALock)
{
    HostLobby();
    StagingAreaType* area = stagingArea;
    ASSERT_EQ(multiMapCount, 2);
    EXPECT_EQ(area->lobbyPlayerCount, 1);
    EXPECT_EQ(area->localSlot, 0);
    EXPECT_EQ(area->lobbySlots[0].colour, 1);
    EXPECT_EQ(JoinPeer("127.0.0.1", "Guest"), HNET_OK);
    HostNetType* guest = peers.back();
    u32 guestId = 0;
    HostNetEnumPlayers(
        guest,
        [](u32 id, u32, const char*, const char* name, u32, void* context) {
            if (std::strcmp(name, "Guest") == 0)
                *(u32*)context = id;
            return 1;
        },
        &guestId, 0);
    ASSERT_TRUE(FramesUntil([&] { return area->lobbyPlayerCount == 2; }));
    EXPECT_EQ(area->lobbySlots[1].playerId, guestId);
    EXPECT_EQ(area->lobbySlots[1].colour, 2);
    EXPECT_STREQ(area->lobbySlots[1].name, "Guest");

    // The guest's chat and wishes reach the host, whose state reaches the guest; a
    // message too big for the lobby's buffer is dropped, not left to block the rest.
    std::vector<u8> oversized(600, LOBBY_TOGGLECHANGEALLIANCES);
    ASSERT_EQ(HostNetSend(guest, guestId, HNET_ALLPLAYERS, 0, oversized.data(), (u32)oversized.size()), HNET_OK);
    SendFrom(guest, guestId, LOBBY_CHAT, 0, 0, "hello");
    SendFrom(guest, guestId, LOBBY_TOGGLESIDE, guestId);
    SendFrom(guest, guestId, LOBBY_SETCASH, guestId, 7000);
    ASSERT_TRUE(FramesUntil([&] { return area->lobbySlots[1].cash == 7000; }));
    EXPECT_EQ(area->lobbySlots[1].side, 1u);
    EXPECT_NE(std::strstr(area->chatText, "\2Guest - hello\n"), nullptr);
    EXPECT_NE(Log().find("PollLobbyMessages: Dropped a message of 600 bytes"), std::string::npos);
    EXPECT_EQ(area->changeAlliances, 1u);
    // The host's next broadcasts carry the guest's wishes.
    std::vector<u8> state;
    ASSERT_TRUE(FramesUntil([&] {
        std::vector<u8> latest = LatestState(guest, guestId);
        if (!latest.empty())
            state = latest;
        return state.size() == LOBBY_STATE_SIZE && state[9 + 1] == 1 && (state[80 + 4] | state[81 + 4] << 8) == 7000;
    }));
    EXPECT_EQ(state[9 + 1], 1);
    EXPECT_EQ(state[80 + 4] | state[81 + 4] << 8, 7000);

    // Choosing a map, then ready on both sides.
    Click(20, 254);
    EXPECT_EQ(area->mapListChoice, 0);
    EXPECT_STREQ(area->mapTitle, "Twin Rivers");
    Click(463, RowY(0));
    EXPECT_EQ(area->lobbySlots[0].ready, 1u);
    // Once ready, the side stays.
    Click(260, RowY(0));
    EXPECT_EQ(area->lobbySlots[0].side, 0u);
    SendFrom(guest, guestId, LOBBY_TOGGLEREADY, guestId);
    ASSERT_TRUE(FramesUntil([&] { return area->lobbySlots[1].ready == 1; }));
    EXPECT_EQ(SessionFlags() & HNET_SESSION_JOINDISABLED, 0u);
    SendFrom(guest, guestId, LOBBY_TOGGLEALLY, guestId, area->lobbySlots[0].playerId);
    Frames(40);
    DumpScreen("lobby");
    Click(560, 400);
    EXPECT_EQ(area->countdown, LOBBY_COUNTDOWN_FRAMES);
    Frames(1);
    EXPECT_NE(SessionFlags() & HNET_SESSION_JOINDISABLED, 0u);
    EXPECT_NE(SessionFlags() & HNET_SESSION_NEWPLAYERSDISABLED, 0u);
    // During the countdown Back and the chat entry do nothing; the guest's ready change stops it.
    Click(530, 455);
    EXPECT_EQ(area->phase, PHASE_RUN);
    Click(100, 455);
    EXPECT_EQ(area->editFocus, 0);
    SendFrom(guest, guestId, LOBBY_TOGGLEREADY, guestId);
    ASSERT_TRUE(FramesUntil([&] { return area->countdown == LOBBY_NO_COUNTDOWN; }));
    Frames(1);
    EXPECT_EQ(SessionFlags() & HNET_SESSION_JOINDISABLED, 0u);
    // Started again, it runs out and hands over.
    SendFrom(guest, guestId, LOBBY_TOGGLEREADY, guestId);
    ASSERT_TRUE(FramesUntil([&] { return area->lobbySlots[1].ready == 1; }));
    SendFrom(guest, guestId, LOBBY_START);
    ASSERT_TRUE(FramesUntil([&] { return !stagingArea || area->countdown < LOBBY_COUNTDOWN_FRAMES; }));
    ASSERT_TRUE(WaitUntil(
        [] {
            Frames(1);
            return stagingArea == nullptr;
        },
        20000));
    std::string log = Log();
    EXPECT_NE(log.find("Lobby state: map 'Twin Rivers', options 1 1 1, players 2:"), std::string::npos) << log;
    EXPECT_NE(log.find("HandOverLobby:"), std::string::npos);
}

TEST_F(LobbyScreenTest, RateLimitedClicksAndTheEntriesFollowTheirRules)
{
    HostLobby();
    StagingAreaType* area = stagingArea;
    // Two clicks on the side within 500 ms send one request; a third 400 ms later is held back too.
    Click(260, RowY(0));
    EXPECT_EQ(area->lobbySlots[0].side, 1u);
    HostAdvanceClock(300);
    Click(260, RowY(0));
    HostAdvanceClock(400);
    Click(260, RowY(0));
    EXPECT_EQ(area->lobbySlots[0].side, 1u);
    HostAdvanceClock(501);
    Click(260, RowY(0));
    EXPECT_EQ(area->lobbySlots[0].side, 0u);
    // The ready box needs a map; after a ready click the next is sent at once.
    Click(463, RowY(0));
    EXPECT_EQ(area->lobbySlots[0].ready, 0u);
    Click(20, 254);
    HostAdvanceClock(600);
    Click(463, RowY(0));
    EXPECT_EQ(area->lobbySlots[0].ready, 1u);
    Click(463, RowY(0));
    EXPECT_EQ(area->lobbySlots[0].ready, 0u);
    // One player alone cannot start.
    Click(463, RowY(0));
    Click(560, 400);
    EXPECT_EQ(area->countdown, LOBBY_NO_COUNTDOWN);
    Click(463, RowY(0));
    // The funds entry: typed, clamped on Enter.
    Click(400, RowY(0));
    ASSERT_EQ(area->editFocus, 2);
    Type("4000x9");
    Frames(8);
    EXPECT_STREQ(area->editText2, "4000x");
    keyState[VKEY_RETURN] = KEY_PRESSED;
    Frames(1);
    keyState[VKEY_RETURN] = KEY_UP;
    EXPECT_EQ(area->editFocus, 0);
    EXPECT_EQ(area->lobbySlots[0].cash, 5000);
    // The chat entry: no leading space, nothing sent when empty.
    Click(100, 455);
    ASSERT_EQ(area->editFocus, 1);
    keyState[VKEY_RETURN] = KEY_PRESSED;
    Frames(1);
    keyState[VKEY_RETURN] = KEY_UP;
    EXPECT_EQ(area->chatText[0], 0);
    Type(" hi");
    Frames(4);
    EXPECT_STREQ(area->editText, "hi");
    keyState[VKEY_RETURN] = KEY_PRESSED;
    Frames(1);
    keyState[VKEY_RETURN] = KEY_UP;
    EXPECT_EQ(area->editText[0], 0);
    EXPECT_NE(std::strstr(area->chatText, " - hi\n"), nullptr);
    // The option switches and the sell price.
    HostAdvanceClock(600);
    Click(area->changeAlliancesBoxX + 4, 252);
    EXPECT_EQ(area->changeAlliances, 0u);
    Click(280, 300);
    EXPECT_EQ(area->sellPrice, 2);
}

TEST_F(LobbyScreenTest, AJoinersMapPanelShowsTheMapTheHostChoseAndFollowsItsChanges)
{
    HostNetType* other = HostPeer("Their game", 4, exeCrc);
    u32 hostId = 0;
    JoinTheirLobby(other, &hostId);
    if (HasFatalFailure())
        return;
    StagingAreaType* area = stagingArea;
    ASSERT_EQ(area->localSlot, 1);
    EXPECT_EQ(area->mapListChoice, -1);
    Frames(30);
    std::vector<u16> empty = MapInfoPixels();

    struct {
        const char* title;
        i32 row;
    } choices[] = {{"Four Corners", FindMultiMap("Four Corners", nullptr)},
                   {"Twin Rivers", FindMultiMap("Twin Rivers", nullptr)},
                   {"", -1}};
    ASSERT_GE(choices[0].row, 0);
    ASSERT_GE(choices[1].row, 0);
    for (const auto& c : choices) {
        SCOPED_TRACE(c.title);
        SendStateWithMap(other, hostId, c.title);
        ASSERT_TRUE(FramesUntil([&] { return std::strcmp(area->mapTitle, c.title) == 0; }));
        EXPECT_EQ(area->mapListChoice, c.row);
        EXPECT_LE(area->screenFrames - area->panels[LOBBY_PANEL_MAPINFO].builtFrame, 1) << "the text is revealed anew";
        Frames(30);
        if (c.row >= 0) {
            DumpScreen("lobby-joiner");
            EXPECT_NE(MapInfoPixels(), empty) << "the description and the map's funds";
        } else {
            EXPECT_EQ(MapInfoPixels(), empty);
        }
    }
    // The state repeated changes nothing: the text goes on being shown.
    SendStateWithMap(other, hostId, "Twin Rivers");
    ASSERT_TRUE(FramesUntil([&] { return std::strcmp(area->mapTitle, "Twin Rivers") == 0; }));
    i32 built = area->panels[LOBBY_PANEL_MAPINFO].builtFrame;
    SendStateWithMap(other, hostId, "Twin Rivers");
    Frames(5);
    EXPECT_EQ(area->panels[LOBBY_PANEL_MAPINFO].builtFrame, built);
}

TEST_F(LobbyScreenTest, WhenTheHostsPlayerLeavesTheNextMachineTakesOverWithTheLastState)
{
    HostNetType* other = HostPeer("Their game", 4, exeCrc);
    u32 hostId = 0;
    JoinTheirLobby(other, &hostId);
    if (HasFatalFailure())
        return;
    StagingAreaType* area = stagingArea;
    ASSERT_EQ(area->lobbyPlayerCount, 2);
    EXPECT_EQ(area->localSlot, 1);
    EXPECT_EQ(area->lobbySlots[0].playerId, hostId);
    // A non-host's wish changes nothing here until the host's state says so.
    Click(260, RowY(1));
    EXPECT_EQ(area->lobbySlots[1].side, 0u);
    // The host's state, with this machine's side changed and sell price 3.
    StagingAreaType mine = *area;
    std::vector<u8> state(LOBBY_STATE_SIZE);
    area->lobbySlots[1].side = 1;
    area->sellPrice = 3;
    std::strcpy(area->mapTitle, "Four Corners");
    PackLobbyState(state.data());
    std::memcpy(area->lobbySlots, mine.lobbySlots, sizeof mine.lobbySlots);
    area->sellPrice = mine.sellPrice;
    area->mapTitle[0] = 0;
    ASSERT_EQ(HostNetSend(other, hostId, HNET_ALLPLAYERS, 0, state.data(), (u32)state.size()), HNET_OK);
    ASSERT_TRUE(FramesUntil([&] { return area->sellPrice == 3; }));
    EXPECT_EQ(area->lobbySlots[1].side, 1u);
    EXPECT_STREQ(area->mapTitle, "Four Corners");
    // The host goes; this machine becomes slot 0 and keeps the state.
    HostNetClose(other);
    ASSERT_TRUE(WaitUntil(
        [&] {
            Frames(1);
            return area->lobbyPlayerCount == 1;
        },
        10000));
    EXPECT_EQ(area->localSlot, 0);
    EXPECT_EQ(area->sellPrice, 3);
    EXPECT_EQ(area->lobbySlots[0].side, 1u);
    EXPECT_STREQ(area->mapTitle, "Four Corners");
    // As host it now applies its own clicks at once.
    HostAdvanceClock(600);
    Click(260, RowY(0));
    EXPECT_EQ(area->lobbySlots[0].side, 0u);
}

TEST_F(LobbyScreenTest, InTheLastFramesADepartureAndTheHostsEscapeChangeNothingHandedOver)
{
    HostLobby();
    StagingAreaType* area = stagingArea;
    ASSERT_EQ(JoinPeer("127.0.0.1", "Guest"), HNET_OK);
    HostNetType* guest = peers.back();
    ASSERT_TRUE(FramesUntil([&] { return area->lobbyPlayerCount == 2; }));
    u32 guestId = area->lobbySlots[1].playerId;
    Click(20, 254);
    Click(463, RowY(0));
    SendFrom(guest, guestId, LOBBY_TOGGLEREADY, guestId);
    ASSERT_TRUE(FramesUntil([&] { return area->lobbySlots[1].ready == 1; }));
    Click(560, 400);
    ASSERT_EQ(area->countdown, LOBBY_COUNTDOWN_FRAMES);
    area->countdown = LOBBY_LAST_FRAMES + 1;
    Frames(1);
    ASSERT_EQ(area->countdown, LOBBY_LAST_FRAMES);
    HostNetClose(guest);
    PressEscape();
    for (int i = 0; i < 20 && stagingArea; i++) {
        EXPECT_EQ(area->lobbyPlayerCount, 2);
        EXPECT_EQ(area->phase, PHASE_RUN);
        Frames(1);
    }
    EXPECT_EQ(stagingArea, nullptr);
    std::string log = Log();
    EXPECT_NE(log.find("Lobby state: map 'Twin Rivers', options 1 1 1, players 2:"), std::string::npos) << log;
}

std::vector<std::string> wrappedLines;

TEST_F(LobbyScreenTest, ChatLinesWrapAtSpacesOrWhereALongWordOverflowsAndTheViewFollows)
{
    HostLobby();
    StagingAreaType* area = stagingArea;
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"words", "\2Ann - several short words and then some more words that wrap around the edge of the chat "
                  "view more than once, as long lines do"},
        {"one long word", "\3Bob - " + std::string(200, 'W')},
        {"codes and breaks", "\1Ulvenn - x\r\n\4Dee - y\n"},
    };
    for (const Case& c : cases) {
        CopyString(area->chatText, c.text.c_str(), sizeof area->chatText);
        wrappedLines.clear();
        i32 count = WalkChatLines(0, [](i32, PFontType*, const char* text) { wrappedLines.push_back(text); });
        EXPECT_EQ(count, (i32)wrappedLines.size()) << c.what;
        std::string joined, printable;
        for (const std::string& line : wrappedLines) {
            EXPECT_LE(PFontStringWidth(area->font9Grn, line.c_str()), LOBBY_CHAT_WIDTH) << c.what << ": " << line;
            joined += line;
        }
        for (char ch : c.text)
            if ((u8)ch >= 32 && ch != ' ')
                printable += ch;
        joined.erase(std::remove(joined.begin(), joined.end(), ' '), joined.end());
        EXPECT_EQ(joined, printable) << c.what;
    }
    EXPECT_GE(WalkChatLines(0, nullptr), 2);
    // Twenty lines with the view on the last page: it follows; scrolled up, it stays.
    area->chatText[0] = 0;
    area->chatTop = 0;
    area->chatLineCount = 0;
    for (int i = 0; i < 20; i++) {
        AddChatLine(area->localPlayerId, "line");
        Frames(1);
    }
    EXPECT_EQ(area->chatLineCount, 20);
    EXPECT_EQ(area->chatTop, 13);
    AddChatLine(area->localPlayerId, "newest");
    Frames(1);
    EXPECT_EQ(area->chatTop, 14);
    area->chatTop = 3;
    AddChatLine(area->localPlayerId, "later");
    Frames(1);
    EXPECT_EQ(area->chatTop, 3);
}

} // namespace
