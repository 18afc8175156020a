/*
 * Checks the network game's front end from its parts up to the page. The start message is read and
 * written, its map is matched against the machine's own list, and session sizes and side letters
 * are judged. The session's players are then turned into the game's player table. The last tests
 * open the page in a chosen state, send it clicks and keys, and read the shared network globals.
 */
#include "menu_fixture.h"

#include "frontend/netpage.h"
#include "frontend/netstart.h"
#include "session/dx_play.h"
#include "session/globals.h"
#include "session/maplist.h"
#include "session/players.h"
#include "platform/gametext.h"
#include "platform/mem.h"
#include "platform/textstr.h"

#include <cstring>
#include <string>

namespace {

// One message with its expected outcome. The size is that of the map buffer handed to the reader,
// and a null map means that the message is refused.
struct StartMessageCase {
    const char* label;
    std::string bytes;
    u32 mapSize;
    int read;
    i32 limit;
    const char* map;
};

TEST(NetStartMessage, OnlyAWholeMessageIsTaken)
{
    const std::string overlong = "$100|Maps\\Network\\" + std::string(300, 'a');
    // Limits above 999 are clamped to it instead of refused. A map buffer of 4 holds "abc" with
    // its NUL but not "abcd", and a name that does not fit refuses the whole message instead of
    // being cut.
    const StartMessageCase cases[] = {
        {"the host's message", std::string("$100|Maps\\Network\\n2r2m04.krm") + '\0', 260, 1, 100,
         "Maps\\Network\\n2r2m04.krm"},
        {"a limit of 0", "$0|m", 260, 1, 0, "m"},
        {"no NUL at the end of the bytes", "$250|abc", 260, 1, 250, "abc"},
        {"bytes after the NUL", std::string("$007|abc\0junk", 13), 260, 1, 7, "abc"},
        {"a huge limit", "$99999999999999999999|m", 260, 1, 999, "m"},
        {"a limit of 1000", "$1000|m", 260, 1, 999, "m"},
        {"a name that just fits", "$5|abc", 4, 1, 5, "abc"},
        {"a name one too long", "$5|abcd", 4, 0, -1, nullptr},
        {"an overlong path", overlong, 260, 0, -1, nullptr},
        {"no $", "100|map", 260, 0, -1, nullptr},
        {"no |", "$100map", 260, 0, -1, nullptr},
        {"no digits", "$|map", 260, 0, -1, nullptr},
        {"a letter among the digits", "$1x|map", 260, 0, -1, nullptr},
        {"a sign", "$-5|map", 260, 0, -1, nullptr},
        {"an empty map", "$12|", 260, 0, -1, nullptr},
        {"an empty map before the NUL", std::string("$12|\0m", 6), 260, 0, -1, nullptr},
        {"only $", "$", 260, 0, -1, nullptr},
        {"nothing", "", 260, 0, -1, nullptr},
    };
    for (const StartMessageCase& c : cases) {
        // These starting values show that a refused message writes neither output, not even a
        // limit it had already parsed.
        i32 limit = -1;
        char map[300] = "untouched";
        int read = ReadNetStartMessage((const u8*)c.bytes.data(), (u32)c.bytes.size(), &limit, map, c.mapSize);
        EXPECT_EQ(read, c.read) << c.label;
        EXPECT_EQ(limit, c.limit) << c.label;
        EXPECT_STREQ(map, c.map ? c.map : "untouched") << c.label;
    }
}

TEST(NetStartMessage, TheHostsMessageReadsBack)
{
    char message[NET_START_MESSAGE_SIZE];
    u32 size = FormatNetStartMessage(message, sizeof(message), 250, "Maps\\Network\\n4r3m07.krm");
    // The size counts the terminating NUL, so the map name arrives closed.
    ASSERT_EQ(size, std::strlen("$250|Maps\\Network\\n4r3m07.krm") + 1);
    i32 limit = 0;
    char map[260];
    ASSERT_EQ(ReadNetStartMessage((const u8*)message, size, &limit, map, sizeof(map)), 1);
    EXPECT_EQ(limit, 250);
    EXPECT_STREQ(map, "Maps\\Network\\n4r3m07.krm");
    // When the buffer is too small the result is 0, so no cut message can be taken for a valid
    // one.
    EXPECT_EQ(FormatNetStartMessage(message, 8, 250, "Maps\\Network\\x"), 0u);
}

TEST(NetStartMessage, OnlyTheMachinesOwnMapsAreTaken)
{
    // The second node is declared first because the first links to it. List entries carry a
    // trailing .fla, while a message names the map without it and with its folder; letter case
    // does not matter.
    FileListType second = {"n4r3m07.krm.fla", nullptr}, first = {"n2r2m04.krm.fla", &second};
    networkMapFiles = &first;
    const struct {
        const char* map;
        int own;
    } cases[] = {
        {"Maps\\Network\\n2r2m04.krm", 1},     {"maps\\network\\N4R3M07.KRM", 1}, {"Maps\\Network\\n2r2m05.krm", 0},
        {"Maps\\Network\\n2r2m04.krm.fla", 0}, {"Maps\\Human\\hMiss01.krm", 0},   {"n2r2m04.krm", 0},
        {"Maps\\Network\\..\\n2r2m04.krm", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsOwnNetworkMap(c.map), c.own) << c.map;
    // The nodes live on this test's stack, so the global must be cleared before it returns; the
    // cleared list then serves to show that no map is accepted without one.
    networkMapFiles = nullptr;
    EXPECT_EQ(IsOwnNetworkMap("Maps\\Network\\n2r2m04.krm"), 0);
}

TEST(NetSessions, OnlyTwoToFourPlayersCanBeJoined)
{
    const struct {
        u32 maxPlayers;
        int playable;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 0}, {9, 0}, {0xFFFFFFFF, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(IsPlayableSessionSize(c.maxPlayers), c.playable) << c.maxPlayers;
}

TEST(NetSessions, TheShortNamesLastLetterIsTheSide)
{
    const struct {
        const char* name;
        u8 side;
        const char* kept;
    } cases[] = {
        {"annH", SIDE_HUMAN, "ann"},   {"annQ", SIDE_MACHINE, "ann"}, {"annX", SIDE_MACHINE, "ann"},
        {"annh", SIDE_MACHINE, "ann"}, {"H", SIDE_HUMAN, ""},         {"", SIDE_MACHINE, ""},
    };
    // The last letter is always removed, but only a capital H means the human side. An empty name
    // stays empty and counts as the machine's.
    for (const auto& c : cases) {
        char name[DPLAY_NAME_SIZE];
        CopyString(name, c.name, sizeof(name));
        EXPECT_EQ(TakeSideLetter(name), c.side) << c.name;
        EXPECT_STREQ(name, c.kept) << c.name;
    }
}

struct NetPlayersTest : ::testing::Test {
    void SetUp() override { ASSERT_EQ(InitMem(0x100000), 1); }
    void TearDown() override
    {
        // The network state is dropped first, while the memory it was built on is still set up.
        RestartDPlay();
        ShutdownMem();
    }
    static void AddSessionPlayer(u32 id, const char* shortName, const char* longName)
    {
        ASSERT_EQ(DPlayPlayerCallback(id, HNET_PLAYERTYPE_PLAYER, shortName, longName, 0, nullptr), 1);
        dplayPlayerCount++;
    }
};

TEST_F(NetPlayersTest, EverySessionPlayerTakesItsSideAndNumber)
{
    networkGame = 3;
    dplayLocalId = 0x30;
    // The players join out of order on purpose: slots go by rising id, so 0x10 becomes player 1,
    // 0x20 player 2 and 0x30, the local one, player 3.
    AddSessionPlayer(0x30, "bobQ", "Bob Jones");
    AddSessionPlayer(0x10, "annH", "Ann Smith");
    AddSessionPlayer(0x20, "", "Cy");
    ASSERT_EQ(SetupNetPagePlayers(), 1);
    ASSERT_EQ(playerCount, 4);
    EXPECT_STREQ(players[0].fullName, "Neutral player");
    EXPECT_EQ(players[0].hardwareType, SIDE_NEUTRAL);
    const struct {
        const char* name;
        const char* fullName;
        u8 side;
    } expected[] = {{"ann", "Ann Smith", SIDE_HUMAN}, {"", "Cy", SIDE_MACHINE}, {"bob", "Bob Jones", SIDE_MACHINE}};
    for (i32 k = 1; k <= 3; k++) {
        EXPECT_STREQ(players[k].name, expected[k - 1].name) << k;
        EXPECT_STREQ(players[k].fullName, expected[k - 1].fullName) << k;
        EXPECT_EQ(players[k].hardwareType, expected[k - 1].side) << k;
        EXPECT_EQ(players[k].resources, COMPUTER_GAME_RESOURCES) << k;
        // The low six bits of the colour index hold the player's number counted from 0; the other
        // bits are masked off here.
        EXPECT_EQ(players[k].colourIndex & 0x3F, k - 1) << k;
        EXPECT_EQ(players[k].aiControlled, 0) << k;
    }
    EXPECT_EQ(localPlayer, 3);
}

TEST_F(NetPlayersTest, ALocalPlayerMissingFromTheSessionStartsNothing)
{
    networkGame = 2;
    dplayLocalId = 0x99;
    AddSessionPlayer(0x10, "annH", "Ann");
    AddSessionPlayer(0x20, "bobQ", "Bob");
    // With no slot for the local id there is nobody to play as, so the setup fails and leaves the
    // player table empty.
    EXPECT_EQ(SetupNetPagePlayers(), 0);
    EXPECT_EQ(playerCount, 0);
}

// Page 8 on the demo root, opened as its caller would.
struct NetworkPageTest : MenuTest {
    void Open(i32 state = NETPAGE_PROTOCOL)
    {
        // The old page is left before the new state is set, and the counter goes to 0 so that the
        // page runs its opening frame in that state.
        LeaveMenuPage();
        networkPageState = state;
        menuFrame = 0;
        menuPage = MENU_NETWORK;
        Frames(2);
    }
    void Click(i32 x, i32 y) { MenuClick(HMSG_LBUTTONDOWN, 0, MenuPoint(x, y)); }
    void Hover(i32 x, i32 y) { MenuClick(HMSG_MOUSEMOVE, 0, MenuPoint(x, y)); }
};

TEST_F(NetworkPageTest, ThePageOpensOnItsProvidersAndEscapeDropsTheNetwork)
{
    Open();
    EXPECT_EQ(menuPage, MENU_NETWORK);
    EXPECT_EQ(networkPageState, NETPAGE_PROTOCOL);
    EXPECT_NE(directPlay, nullptr);
    DumpScreen("netpage_protocol");
    keyState[VKEY_ESCAPE] = KEY_PRESSED;
    Frames(1);
    EXPECT_EQ(menuPage, MENU_MAIN);
    EXPECT_EQ(directPlay, nullptr);
}

TEST_F(NetworkPageTest, TheNameIsTypedUpToThirtyCharacters)
{
    netPlayerName[0] = 0;
    Open();
    EXPECT_EQ(netEditing, 1);
    EXPECT_STREQ(netPlayerName, "-");
    // More keys are pushed than the name can hold, one per frame; those beyond the thirtieth
    // character are dropped, as is the ~ that follows.
    for (int i = 0; i < 32; i++) {
        PushKey('a' + i % 26);
        Frames(1);
    }
    PushKey('~');
    Frames(1);
    EXPECT_EQ(std::strlen(netPlayerName), 30u);
    PushKey('\b');
    Frames(1);
    EXPECT_EQ(std::strlen(netPlayerName), 29u);
    keyState[VKEY_RETURN] = KEY_PRESSED;
    Frames(1);
    EXPECT_EQ(netEditing, 0);
}

TEST_F(NetworkPageTest, TheHostChoosesPlayersLimitAndAMapOfEnoughPlayers)
{
    Open(NETPAGE_START);
    EXPECT_EQ(networkGame, 2);
    EXPECT_EQ(unitLimit, 100);
    // The choices stand 64 pixels apart with the player count as the factor, so three players are
    // at x 462.
    Click(64 * 3 + 270, 164);
    EXPECT_EQ(networkGame, 3);
    Click(400, 198);
    Frames(1);
    EXPECT_EQ(netEditing, 1);
    // The x is ignored as no digit and the 7 as a fourth digit, which leaves 250.
    for (char c : {'2', 'x', '5', '0', '7'}) {
        PushKey((u32)c);
        Frames(1);
    }
    EXPECT_EQ(unitLimit, 250);
    Click(480, 440);
    EXPECT_EQ(networkPageState, NETPAGE_MAPS);
    Frames(2);
    DumpScreen("netpage_maps");
    // Of the demo's network maps only the one for four players is listed, in the only row.
    i32 top = 240 - 8;
    // One row centred on 240 starts at 232. The pointer is moved there before the click, so that
    // the row is already under it.
    Hover(300, top + 6);
    Click(300, top + 6);
    EXPECT_EQ(CountLogged("Looking for network map 'Maps\\Network\\n4r3m07.krm'...\n"), 1u);
}

// The waiting line's text comes from the data folder: conversions that do
// not match the two counts draw as they stand.
TEST_F(NetworkPageTest, TheWaitingLineDrawsWhateverConversionsItsTextHolds)
{
    // The table entry is shared by all tests, so the original pointer is kept and put back at the
    // end.
    const char* saved = gameText[TEXTSTR_NET_WAITING];
    for (const char* text : {"%d of %d players are here", "%s of %s", "%d%d%d%s"}) {
        SCOPED_TRACE(text);
        gameText[TEXTSTR_NET_WAITING] = text;
        Open(NETPAGE_WAIT);
        EXPECT_EQ(networkPageState, NETPAGE_WAIT);
    }
    gameText[TEXTSTR_NET_WAITING] = saved;
}

TEST_F(NetworkPageTest, ASessionOfTheWrongSizeIsNotJoined)
{
    for (u32 maxPlayers : {0u, 1u, 5u, 9u}) {
        // The session comes from the game's own allocator because the page takes over the list:
        // dplaySessions is null after the click. Each pass therefore makes a new one.
        auto* session = (DPlaySessionType*)AllocMem(sizeof(DPlaySessionType), "DirectPlay session", "test", 0);
        *session = {};
        CopyString(session->name, "Ann's game", sizeof(session->name));
        session->maxPlayers = maxPlayers;
        session->next = dplaySessions;
        dplaySessions = session;
        Open(NETPAGE_JOIN);
        // A single row centred on 245 starts at 237, so y 243 lies inside it.
        Hover(230, 245 - 8 + 6);
        Click(230, 245 - 8 + 6);
        EXPECT_EQ(menuPage, MENU_MAIN) << maxPlayers;
        EXPECT_EQ(dplaySessions, nullptr) << maxPlayers;
    }
}

} // namespace
