// The lobby's messages and the host's rules, on a bare staging record
// with three listed players (ids 10, 20 and 30) and no session: what the
// machines would send is built and read byte for byte.
#include "platform/mem.h"
#include "staging/lobby.h"
#include "staging/lobbynet.h"
#include "staging/lobbyplayers.h"
#include "staging/multimaps.h"
#include "staging/staging.h"
#include "support/scratch.h"

#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Writes value low byte first over four bytes that must already exist, since the vector isn't
// grown: 25000 (0x61A8) at 84 gives A8 61 00 00 in bytes 84 to 87.
void PutU32(std::vector<u8>& bytes, std::size_t at, u32 value)
{
    for (int i = 0; i < 4; i++)
        bytes[at + i] = (u8)(value >> (8 * i));
}

// The fixture owns the record, and the global stagingArea only borrows it. SetUp also serves as a
// reset: the table tests call it before each case, so that no case sees what the one before it
// changed.
struct LobbyRulesTest : ::testing::Test {
    std::unique_ptr<StagingAreaType> area{new StagingAreaType()};
    ScratchFolder root;

    void SetUp() override
    {
        UseLoggedRoot(root);
        stagingArea = area.get();
        // Everything not set below stays zero: no sides, funds, allies or ready marks, an empty
        // map title and an empty chat.
        std::memset(area.get(), 0, sizeof(StagingAreaType));
        // Four slots are filled but only three are listed, so Dee (id 40) stands in the array
        // without counting as a player. The tests use her as the sender or target that must be
        // turned away.
        area->lobbyPlayerCount = 3;
        const char* names[] = {"Ann", "Bob", "Cy", "Dee"};
        for (u32 i = 0; i < LOBBY_SLOT_COUNT; i++) {
            LobbySlotType& slot = area->lobbySlots[i];
            CopyString(slot.name, names[i], sizeof slot.name);
            slot.playerId = 10 * (i + 1);
            slot.colour = (i32)i + 1;
        }
        // The machine in slot 0 acts as the host. Tests that need another machine set localSlot to
        // 1 and localPlayerId to 20 together.
        area->localSlot = 0;
        area->localPlayerId = 10;
        area->sellPrice = 1;
        area->alliesVisible = area->changeAlliances = 1;
        area->countdown = LOBBY_NO_COUNTDOWN;
        // In this phase the host no longer takes a state message; the test that needs it to do so
        // sets PHASE_FADEIN itself.
        area->phase = PHASE_RUN;
        multiMapCount = 1;
        std::strcpy(multiMaps[0].title, "Twin Rivers");
    }
    void TearDown() override
    {
        // The pointer is cleared while the record still exists, because the fixture frees area
        // only after TearDown. The map list is global too and would carry over into later tests.
        stagingArea = nullptr;
        std::memset(multiMaps, 0, sizeof multiMaps);
        multiMapCount = 0;
    }
    // Builds the expected bytes by hand, apart from PackLobbyRequest, so that the two can be
    // compared. A title takes the same bytes as a and b, from offset 4, so a and b are ignored
    // when one is given. The zeros behind a short title end it.
    static std::vector<u8> Request(i32 kind, u32 a = 0, u32 b = 0, const char* title = nullptr)
    {
        std::vector<u8> bytes(LOBBY_REQUEST_SIZE, 0);
        PutU32(bytes, 0, (u32)kind);
        if (title)
            std::memcpy(bytes.data() + 4, title, std::strlen(title));
        else {
            PutU32(bytes, 4, a);
            PutU32(bytes, 8, b);
        }
        return bytes;
    }
    // The sender's id travels beside the message and not in it. A request can therefore name one
    // player while another sends it, which is how the cases try to change someone else's slot.
    static void Take(u32 from, const std::vector<u8>& bytes)
    {
        TakeLobbyMessage(from, bytes.data(), (u32)bytes.size());
    }
    // Packs whatever record stagingArea points to at the moment, not necessarily the fixture's
    // own.
    std::vector<u8> State() const
    {
        std::vector<u8> bytes(LOBBY_STATE_SIZE);
        PackLobbyState(bytes.data());
        return bytes;
    }
    // Marks the listed players alone, which is all LOBBY_START asks for: it starts the countdown
    // while Dee's slot is still not ready.
    void MakeReady()
    {
        for (i32 i = 0; i < area->lobbyPlayerCount; i++)
            area->lobbySlots[i].ready = 1;
    }
};

TEST_F(LobbyRulesTest, TheStateMessageIsLaidOutByteForByte)
{
    area->changeAlliances = 0;
    area->alliesVisible = 1;
    area->sellPrice = 3;
    area->countdown = 150;
    area->lobbySlots[1].side = 1;
    area->lobbySlots[2].ready = 1;
    area->lobbySlots[0].allies[1] = 30;
    // Four different bytes show the order in which an id is written: 04 03 02 01. Using the last
    // ally of the last slot also shows that a slot beyond the listed players is packed.
    area->lobbySlots[3].allies[3] = 0x01020304;
    area->lobbySlots[1].cash = 25000;
    std::strcpy(area->mapTitle, "Twin Rivers");
    std::vector<u8> expected(LOBBY_STATE_SIZE, 0);
    // Byte 1 is the alliance switch set to 0 above, byte 3 the sell price and byte 4 the
    // countdown. The colours follow at 5 to 8 and the sides at 9 to 12, one byte for each slot.
    expected[0] = 1, expected[1] = 0, expected[2] = 1, expected[3] = 3, expected[4] = 150;
    for (int i = 0; i < 4; i++)
        expected[5 + i] = (u8)(i + 1);
    expected[10] = 1;
    // The allies start at 16, with four ids of four bytes for each slot. Slot 0's second ally is
    // at 16 + 4 = 20, and slot 3's last is at 16 + 3 * 16 + 12 = 76, which ends right before the
    // funds at 80.
    PutU32(expected, 16 + 4, 30);
    PutU32(expected, 16 + 48 + 12, 0x01020304);
    PutU32(expected, 84, 25000);
    // The ready marks start at 96, one byte for each slot, so slot 2 has byte 98.
    expected[98] = 1;
    std::memcpy(expected.data() + 104, "Twin Rivers", 11);
    EXPECT_EQ(State(), expected);

    // A non-host takes it whole from the host's player.
    std::unique_ptr<StagingAreaType> other(new StagingAreaType());
    std::memset(other.get(), 0, sizeof(StagingAreaType));
    std::memcpy(other->lobbySlots, area->lobbySlots, sizeof other->lobbySlots);
    other->lobbyPlayerCount = 3;
    other->localSlot = 1;
    other->localPlayerId = 20;
    // The slots are emptied so that the values compared at the end can only have come from the
    // message.
    for (LobbySlotType& slot : other->lobbySlots)
        slot = {}, slot.colour = 1;
    // The message carries no player ids, so the receiver must know them beforehand: it accepts the
    // state because sender 10 is the player in its slot 0.
    for (u32 i = 0; i < 4; i++)
        other->lobbySlots[i].playerId = 10 * (i + 1);
    // From here Take and State both work on the second machine's record.
    stagingArea = other.get();
    Take(10, expected);
    EXPECT_EQ(State(), expected);
}

TEST_F(LobbyRulesTest, RequestsAndChatAreLaidOutByteForByte)
{
    struct Case {
        i32 kind;
        u32 a, b;
        const char* title;
    } cases[] = {
        {LOBBY_SETMAP, 0, 0, "Twin Rivers"}, {LOBBY_TOGGLECHANGEALLIANCES, 0, 0, nullptr},
        {LOBBY_SETSELLPRICE, 2, 0, nullptr}, {LOBBY_SETCASH, 20, 12000, nullptr},
        {LOBBY_TOGGLEALLY, 20, 30, nullptr}, {LOBBY_CHAT, 0, 0, "hello there"},
    };
    for (const Case& c : cases) {
        // The buffer starts with 0xEE to show that packing writes the whole request: a byte left
        // alone would differ from the zeros that Request puts there.
        std::vector<u8> built(LOBBY_REQUEST_SIZE, 0xEE);
        PackLobbyRequest(built.data(), c.kind, c.a, c.b, c.title);
        EXPECT_EQ(built, Request(c.kind, c.a, c.b, c.title)) << c.kind;
    }
    std::vector<u8> built(LOBBY_REQUEST_SIZE);
    // The text field is 64 bytes from offset 4. Of the 80 characters 63 are kept, the last at 4 +
    // 62, and the byte after it ends the text.
    std::string longText(80, 'x');
    PackLobbyRequest(built.data(), LOBBY_CHAT, 0, 0, longText.c_str());
    EXPECT_EQ(built[4 + 62], 'x');
    EXPECT_EQ(built[4 + 63], 0);
}

TEST_F(LobbyRulesTest, TheHostAppliesEachKindFromItsRightfulSender)
{
    // Each case sends one message to the host and checks one effect. Bob's next colour is 4,
    // because Cy holds 3 and Dee, who also has 4, isn't listed. Funds are clamped to 5000 and
    // 50000, and 0x80000000 must come out as 50000: read as a signed number it would be negative
    // and end at 5000.
    struct Case {
        const char* what;
        u32 from;
        std::vector<u8> message;
        std::function<bool(const StagingAreaType&)> holds;
    } cases[] = {
        {"a map it has", 20, Request(LOBBY_SETMAP, 0, 0, "twin rivers"),
         [](const StagingAreaType& a) { return std::strcmp(a.mapTitle, "twin rivers") == 0; }},
        {"a map it lacks", 20, Request(LOBBY_SETMAP, 0, 0, "Nowhere"),
         [](const StagingAreaType& a) {
             // A missing map empties the title, takes back the host's own ready mark and tells the
             // players by a chat line that opens with the byte 1.
             return a.mapTitle[0] == 0 && a.lobbySlots[0].ready == 0 &&
                    std::strstr(a.chatText, "Ulvenn - <Missing map 'Nowhere'>") != nullptr && a.chatText[0] == 1;
         }},
        {"the alliance switch", 30, Request(LOBBY_TOGGLECHANGEALLIANCES),
         [](const StagingAreaType& a) { return a.changeAlliances == 0; }},
        {"the sight switch", 30, Request(LOBBY_TOGGLEALLIESVISIBLE),
         [](const StagingAreaType& a) { return a.alliesVisible == 0; }},
        {"a sell price", 20, Request(LOBBY_SETSELLPRICE, 3), [](const StagingAreaType& a) { return a.sellPrice == 3; }},
        {"a sell price out of range", 20, Request(LOBBY_SETSELLPRICE, 4),
         [](const StagingAreaType& a) { return a.sellPrice == 1; }},
        {"the next colour", 20, Request(LOBBY_NEXTCOLOUR, 20),
         [](const StagingAreaType& a) { return a.lobbySlots[1].colour == 4; }},
        {"a side", 20, Request(LOBBY_TOGGLESIDE, 20),
         [](const StagingAreaType& a) { return a.lobbySlots[1].side == 1; }},
        {"another player's side", 30, Request(LOBBY_TOGGLESIDE, 20),
         [](const StagingAreaType& a) { return a.lobbySlots[1].side == 0; }},
        {"an unlisted sender", 40, Request(LOBBY_TOGGLECHANGEALLIANCES),
         [](const StagingAreaType& a) { return a.changeAlliances == 1; }},
        {"an unlisted player", 40, Request(LOBBY_TOGGLESIDE, 40),
         [](const StagingAreaType& a) { return a.lobbySlots[3].side == 0; }},
        {"funds too low", 20, Request(LOBBY_SETCASH, 20, 4000),
         [](const StagingAreaType& a) { return a.lobbySlots[1].cash == 5000; }},
        {"funds too high", 20, Request(LOBBY_SETCASH, 20, 0x80000000u),
         [](const StagingAreaType& a) { return a.lobbySlots[1].cash == 50000; }},
        {"an ally", 20, Request(LOBBY_TOGGLEALLY, 20, 30),
         [](const StagingAreaType& a) { return a.lobbySlots[1].allies[0] == 30; }},
        {"an unlisted ally", 20, Request(LOBBY_TOGGLEALLY, 20, 40),
         [](const StagingAreaType& a) { return a.lobbySlots[1].allies[0] == 0; }},
        {"himself as ally", 20, Request(LOBBY_TOGGLEALLY, 20, 20),
         [](const StagingAreaType& a) { return a.lobbySlots[1].allies[0] == 0; }},
        {"ready", 30, Request(LOBBY_TOGGLEREADY, 30),
         [](const StagingAreaType& a) { return a.lobbySlots[2].ready == 1; }},
        {"start while not all are ready", 30, Request(LOBBY_START),
         [](const StagingAreaType& a) { return a.countdown == LOBBY_NO_COUNTDOWN; }},
        {"a clear-ready from another machine", 20, Request(LOBBY_CLEARREADY, 20),
         [](const StagingAreaType& a) { return a.lobbySlots[1].ready == 0; }},
        {"a chat line", 30, Request(LOBBY_CHAT, 0, 0, "hi"),
         [](const StagingAreaType& a) { return std::strcmp(a.chatText, "\3Cy - hi\n") == 0; }},
        {"a chat line from outside", 40, Request(LOBBY_CHAT, 0, 0, "hi"),
         [](const StagingAreaType& a) { return a.chatText[0] == 0; }},
    };
    for (const Case& c : cases) {
        SetUp();
        // The host starts ready so that the missing map has a mark to clear. Bob and Cy aren't
        // ready, which is what holds back the start request.
        area->lobbySlots[0].ready = 1;
        Take(c.from, c.message);
        EXPECT_TRUE(c.holds(*area)) << c.what;
    }
}

// Only a title that another machine sends must be in the host's map list.
TEST_F(LobbyRulesTest, TheHostsOwnMapChoiceStandsAndOnlyAReceivedOneIsChecked)
{
    // received picks the way in: 1 sends the title as Bob's message, 0 makes the host choose it
    // through LobbyRequest. The other fields are what must be left afterwards.
    struct Case {
        const char* title;
        int received;
        const char* mapTitle;
        u32 hostReady;
        const char* chat;
    } const cases[] = {
        {"Nowhere", 0, "Nowhere", 1, ""},
        {"Twin Rivers", 0, "Twin Rivers", 1, ""},
        {"Nowhere", 1, "", 0, "\1Ulvenn - <Missing map 'Nowhere'>\n"},
        {"Twin Rivers", 1, "Twin Rivers", 1, ""},
    };
    for (const Case& c : cases) {
        SetUp();
        // An earlier title tells a refused map that empties the field from one that leaves it
        // alone.
        std::strcpy(area->mapTitle, "Old");
        area->lobbySlots[0].ready = 1;
        if (c.received)
            Take(20, Request(LOBBY_SETMAP, 0, 0, c.title));
        else
            LobbyRequest(LOBBY_SETMAP, 0, 0, c.title);
        EXPECT_STREQ(area->mapTitle, c.mapTitle) << c.title << " " << c.received;
        EXPECT_EQ(area->lobbySlots[0].ready, c.hostReady) << c.title << " " << c.received;
        EXPECT_STREQ(area->chatText, c.chat) << c.title << " " << c.received;
    }
}

// Bob steps on from 2: 3 and 4 are held by the others, so the search wraps round to 1.
TEST_F(LobbyRulesTest, ColoursStepToTheNextFreeOneAndNotWithFourPlayers)
{
    area->lobbySlots[0].colour = 3;
    area->lobbySlots[1].colour = 2;
    area->lobbySlots[2].colour = 4;
    LobbyRequest(LOBBY_NEXTCOLOUR, 20, 0);
    EXPECT_EQ(area->lobbySlots[1].colour, 1);
    // The slots now hold 3, 1, 4 and 4, so 2 would be free. The colour stays at 1 because of the
    // player count alone.
    area->lobbyPlayerCount = 4;
    LobbyRequest(LOBBY_NEXTCOLOUR, 20, 0);
    EXPECT_EQ(area->lobbySlots[1].colour, 1);
}

TEST_F(LobbyRulesTest, ReadyChangesStopTheCountdownAndTheLastFramesChangeNothing)
{
    // A start is refused unless all listed players are ready, so this must come before each
    // LOBBY_START.
    MakeReady();
    LobbyRequest(LOBBY_START, 0, 0);
    EXPECT_EQ(area->countdown, LOBBY_COUNTDOWN_FRAMES);
    Take(20, Request(LOBBY_TOGGLEREADY, 20));
    EXPECT_EQ(area->countdown, LOBBY_NO_COUNTDOWN);
    // Only the sender's mark falls; the countdown stops because of it.
    EXPECT_EQ(area->lobbySlots[1].ready, 0u);
    MakeReady();
    LobbyRequest(LOBBY_START, 0, 0);
    // With five frames or fewer left the lobby is locked. The four requests below come from other
    // machines and from the host itself, and a second start must not set the countdown back to its
    // full length either.
    area->countdown = 5;
    std::vector<u8> before = State();
    Take(20, Request(LOBBY_TOGGLEREADY, 20));
    LobbyRequest(LOBBY_TOGGLEREADY, 10, 0);
    LobbyRequest(LOBBY_SETSELLPRICE, 2, 0);
    Take(30, Request(LOBBY_START));
    EXPECT_EQ(State(), before);
    // Nor does the host's Escape leave then.
    area->screen = STAGING_LOBBY;
    // 5 is the last count at which the host's Escape is refused and 6 the first at which it works.
    // A machine in another slot may leave even at 3.
    struct Case {
        i32 countdown, localSlot;
        int refused;
    } cases[] = {{5, 0, 1}, {1, 0, 1}, {6, 0, 0}, {LOBBY_NO_COUNTDOWN, 0, 0}, {3, 1, 0}};
    for (const Case& c : cases) {
        area->countdown = c.countdown;
        area->localSlot = c.localSlot;
        EXPECT_EQ(LobbyRefusesEscape(), c.refused) << c.countdown << " " << c.localSlot;
    }
}

TEST_F(LobbyRulesTest, HostilePacketsChangeNothingOrOnlyWhatIsInRange)
{
    std::vector<u8> good = State();
    struct Case {
        const char* what;
        u32 from;
        i32 localSlot;
        std::vector<u8> message;
    };
    std::vector<u8> longState = good;
    longState.push_back(0);
    std::vector<u8> shortRequest = Request(LOBBY_TOGGLESIDE, 20);
    shortRequest.pop_back();
    // The price of 2 differs from the 1 that SetUp gives, so the state would visibly change if one
    // of these messages were taken.
    std::vector<u8> spoofed = good;
    spoofed[3] = 2;
    std::vector<u8> unterminated = Request(LOBBY_SETMAP, 0, 0, nullptr);
    // Fills the title to the very end of the request, leaving no zero to stop at. Such a title is
    // dropped whole, without even the chat line about a missing map.
    std::memset(unterminated.data() + 4, 'A', LOBBY_REQUEST_SIZE - 4);
    std::vector<Case> cases = {
        {"empty", 20, 1, {}},
        {"a short state", 10, 1, std::vector<u8>(good.begin(), good.end() - 1)},
        {"a long state", 10, 1, longState},
        {"a short request", 20, 0, shortRequest},
        {"a state from a non-host", 30, 1, spoofed},
        {"a state to the host after its fade-in", 20, 0, spoofed},
        {"a state from an unlisted sender", 50, 1, spoofed},
        {"an unterminated map title", 20, 0, unterminated},
        {"an unknown kind", 20, 0, Request(99)},
    };
    for (const Case& c : cases) {
        SetUp();
        area->localSlot = c.localSlot;
        area->localPlayerId = c.localSlot == 0 ? 10 : 20;
        // The snapshot is taken after the machine's role is set, so that only the message can make
        // a difference.
        std::vector<u8> before = State();
        Take(c.from, c.message);
        EXPECT_EQ(State(), before) << c.what;
        // The state message doesn't carry the chat, so it needs a check of its own.
        EXPECT_EQ(area->chatText[0], 0) << c.what;
    }
}

// Each field is judged alone: a bad one keeps its old value while a good one in the same message
// is taken. Here only slot 2's funds of 12000 get through.
TEST_F(LobbyRulesTest, AStateWithBadValuesKeepsThoseFields)
{
    area->localSlot = 1;
    area->localPlayerId = 20;
    area->lobbySlots[1].cash = 7000;
    std::strcpy(area->mapTitle, "Kept");
    std::vector<u8> bad = State();
    // Each value is just or clearly outside its range: switches, sides and ready marks are 0 or 1,
    // the sell price 1 to 3, colours 1 to 4, and a countdown of 150 is accepted elsewhere while
    // 151 is not. Funds of 4999 are refused here, not raised to 5000 as in a request.
    bad[1] = 2, bad[2] = 9, bad[3] = 0, bad[4] = 151;
    bad[5] = 0, bad[6] = 5, bad[9] = 2, bad[96] = 7;
    PutU32(bad, 80 + 4, 4999);
    PutU32(bad, 80 + 8, 12000);
    // The title's 24 bytes hold no ending zero, so "Kept" stays.
    std::memset(bad.data() + 104, 'B', 24);
    std::vector<u8> before = State();
    Take(10, bad);
    std::vector<u8> expected = before;
    PutU32(expected, 80 + 8, 12000);
    EXPECT_EQ(State(), expected);
    // The host takes a state only while it fades in, and from a listed player.
    area->localSlot = 0;
    area->localPlayerId = 10;
    area->phase = PHASE_FADEIN;
    std::vector<u8> resent = State();
    resent[3] = 2;
    // Bob isn't in slot 0, yet the host takes his state during the fade-in.
    Take(20, resent);
    EXPECT_EQ(area->sellPrice, 2);
}

TEST_F(LobbyRulesTest, ChatIsCleanedAndTheOldestLinesMakeRoom)
{
    // Control characters are dropped from the text, since a line break would split the line and a
    // low byte could pass for the code that opens one. The name gets the same treatment below.
    AddChatLine(20, "line\n\2with codes\r");
    EXPECT_STREQ(area->chatText, "\2Bob - linewith codes\n");
    std::strcpy(area->lobbySlots[2].name, "C\ny");
    AddChatLine(30, "x");
    EXPECT_STREQ(area->chatText, "\2Bob - linewith codes\n\3Cy - x\n");
    // Fill with lines of 100 bytes until the next line must chop.
    area->chatText[0] = 0;
    // The code, "Bob - " and the line break add 1 + 6 + 1 to the 92 characters, so ten lines fill
    // exactly 1000.
    std::string text(92, 't');
    for (int i = 0; i < 10; i++)
        AddChatLine(20, text.c_str());
    EXPECT_EQ(std::strlen(area->chatText), 1000u);
    // This line takes 6 + 30 + 1 = 37 bytes. Dropping the oldest line whole makes enough room, so
    // nine old lines stay uncut.
    std::string newText(30, 'n');
    AddChatLine(30, newText.c_str());
    std::string chat = area->chatText;
    EXPECT_EQ(chat,
              [&] {
                  std::string kept;
                  for (int i = 0; i < 9; i++)
                      kept += "\2Bob - " + text + "\n";
                  return kept;
              }() +
                  "\3Cy - " + newText + "\n");
    // An overlong line is cut to 127 characters.
    area->chatText[0] = 0;
    std::string longText(200, 'w');
    AddChatLine(LOBBY_SYSTEM_WRITER, longText.c_str());
    // The 127 characters don't include the code in front or the line break behind.
    EXPECT_EQ(std::strlen(area->chatText), 1u + 127u + 1u);
    EXPECT_EQ(area->chatText[0], 1);
    // A countdown holds the chat.
    area->chatText[0] = 0;
    area->countdown = 100;
    SendChatLine("during", 1);
    EXPECT_EQ(area->chatText[0], 0);
}

TEST_F(LobbyRulesTest, PlayersAreListedByIdKeepTheirChoicesAndGetFreeColours)
{
    // With no one listed, the slots that SetUp filled don't count as earlier players whose choices
    // must be kept.
    area->lobbyPlayerCount = 0;
    area->localPlayerId = 3;
    area->localSlot = -1;
    StagingPlayerType first[] = {{7, "Seven"}, {3, "Three"}, {12, "Twelve"}};
    TakeStagingPlayers(first, 3);
    ASSERT_EQ(area->lobbyPlayerCount, 3);
    u32 ids[] = {3, 7, 12};
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(area->lobbySlots[i].playerId, ids[i]);
        EXPECT_EQ(area->lobbySlots[i].colour, i + 1);
    }
    EXPECT_EQ(area->localSlot, 0);
    // Player 12 gets a value in each field that must move along when he changes slots, and two
    // slots name player 7, who is about to leave.
    area->lobbySlots[2].cash = 9000;
    area->lobbySlots[2].side = 1;
    area->lobbySlots[2].ready = 1;
    area->lobbySlots[2].colour = 4;
    area->lobbySlots[0].allies[0] = 7;
    area->lobbySlots[2].allies[2] = 7;
    // The list arrives out of order and without 7, so 12 moves from slot 2 to slot 1. Choices
    // follow the id and not the slot, and an ally who has left is set to 0 in place.
    StagingPlayerType gone[] = {{12, "Twelve"}, {3, "Three"}};
    TakeStagingPlayers(gone, 2);
    ASSERT_EQ(area->lobbyPlayerCount, 2);
    const LobbySlotType& moved = area->lobbySlots[1];
    EXPECT_EQ(moved.playerId, 12u);
    EXPECT_EQ(moved.cash, 9000);
    EXPECT_EQ(moved.side, 1u);
    EXPECT_EQ(moved.ready, 1u);
    EXPECT_EQ(moved.colour, 4);
    EXPECT_EQ(area->lobbySlots[0].allies[0], 0u);
    EXPECT_EQ(moved.allies[2], 0u);
    // Newcomers: with 1 and 4 taken, two of them get 2 and 3.
    area->lobbySlots[0].colour = 1;
    // 20 comes before 15 here, but colours are given out in the order of ids: 15 gets 2 and 20
    // gets 3.
    StagingPlayerType more[] = {{3, "Three"}, {12, "Twelve"}, {20, "Twenty"}, {15, "Fifteen"}};
    TakeStagingPlayers(more, 4);
    EXPECT_EQ(area->lobbySlots[2].playerId, 15u);
    EXPECT_EQ(area->lobbySlots[2].colour, 2);
    EXPECT_EQ(area->lobbySlots[3].colour, 3);
    // A long name is cut to 31 characters.
    stagingPlayerCount = 0;
    LobbyPlayerCallback(5, 0, nullptr, std::string(50, 'n').c_str(), 0, nullptr);
    EXPECT_EQ(std::strlen(stagingPlayers[0].name), 31u);
    // The player list is global and not reset by TearDown.
    stagingPlayerCount = 0;
}

// Text that gives no number, or 0, stays 0 and isn't raised to the minimum. Any other number is
// clamped to 5000 to 50000, and digits count up to the first letter: "12a" is 12 and becomes 5000.
TEST(LobbyFundsTest, TheEntryIsClampedAsTheHostClampsIt)
{
    struct Case {
        const char* typed;
        i32 value;
    } cases[] = {{"4000", 5000}, {"60000", 50000}, {"0", 0},       {"", 0},          {"abc", 0},
                 {"12a", 5000},  {"25000", 25000}, {"5000", 5000}, {"99999", 50000}, {"1", 5000}};
    for (const Case& c : cases)
        EXPECT_EQ(LobbyFundsValue(c.typed), c.value) << c.typed;
}

} // namespace
