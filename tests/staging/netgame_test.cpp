/*
 * Feeds hand-built lobby records into the start of a network game and checks the globals that come
 * out. Lobby turns rows of SlotSpec into a HandOverType; SetupNetworkGame then fills the player
 * table and the transport's player list. StartNetworkGame is run with the staging area open and is
 * expected to close it too, whether the start succeeds or fails. The results live in globals, so
 * the fixture resets the transport and networkGame after a test.
 */
#include "fixture.h"

#include "session/dx_play.h"
#include "session/mode.h"
#include "session/players.h"
#include "staging/netgame.h"
#include "world/fog.h"

#include <vector>

namespace {

// Colours count from 1 here, while the player table holds them from 0. Allies are named by player
// id, not by slot index.
struct SlotSpec {
    u32 id;
    const char* name;
    u8 side, colour;
    i32 cash;
    std::vector<u32> allies;
};

// A lobby state of the slots given, seen from the machine of local slot.
HandOverType Lobby(const std::vector<SlotSpec>& slots, i32 localSlot)
{
    // The record must start zeroed, because allyCount is counted up from 0 as the allies are
    // stored.
    HandOverType lobby = {};
    lobby.playerCount = (i32)slots.size();
    lobby.localSlot = localSlot;
    // An index outside the slots takes 0x7777, an id no list here uses, instead of reading past
    // the vector.
    lobby.localPlayerId = localSlot >= 0 && localSlot < (i32)slots.size() ? slots[localSlot].id : 0x7777;
    for (size_t s = 0; s < slots.size(); s++) {
        HandOverSlotType& slot = lobby.slots[s];
        slot.playerId = slots[s].id;
        CopyString(slot.name, slots[s].name, sizeof(slot.name));
        slot.side = slots[s].side, slot.colour = slots[s].colour, slot.cash = slots[s].cash;
        for (u32 ally : slots[s].allies)
            slot.allyIds[slot.allyCount++] = ally;
    }
    lobby.mapFound = 1;
    CopyString(lobby.mapFile, "n4r3m07.krm", sizeof(lobby.mapFile));
    // Three different figures, so that a mixed-up order would show.
    lobby.mapFog[0] = 10, lobby.mapFog[1] = 20, lobby.mapFog[2] = 30;
    lobby.mapRecommendedPlayers = 3;
    lobby.sellPrice = 2;
    lobby.changeAlliances = 1;
    lobby.alliesVisible = 1;
    return lobby;
}

// Ann names Cy (0x50) as her ally but Cy names nobody, which gives an alliance in one direction.
const std::vector<SlotSpec> threeSlots = {
    {0x30, "Ann", SIDE_HUMAN, 3, 0, {0x50}},
    {0x40, "Bob", SIDE_MACHINE, 1, 20000, {}},
    {0x50, "Cy", SIDE_HUMAN, 4, 12000, {}},
};

struct HandOverTest : StagingTest {
    void TearDown() override
    {
        RestartDPlay();
        networkGame = 0;
        StagingTest::TearDown();
    }
};

TEST_F(HandOverTest, LobbySlotsBecomePlayersInSlotOrder)
{
    const std::vector<SlotSpec> fourSlots = {
        {0x11, "Ann", SIDE_HUMAN, 1, 5000, {}},
        {0x12, "Bob", SIDE_MACHINE, 2, 0, {}},
        {0x13, "Cy", SIDE_MACHINE, 5, 7000, {}},
        {0x14, "Di", SIDE_HUMAN, 4, 9000, {}},
    };
    const std::vector<SlotSpec> twoSlots(threeSlots.begin(), threeSlots.begin() + 2);
    // The sizes run one after another with no reset between them, so a set-up has to replace what
    // the smaller lobby before it left.
    for (const std::vector<SlotSpec>* slots : {&twoSlots, &threeSlots, &fourSlots}) {
        HandOverType lobby = Lobby(*slots, 1);
        ASSERT_EQ(SetupNetworkGame(&lobby), 1);
        i32 n = (i32)slots->size();
        // Index 0 belongs to the neutral player, so slot s becomes player s + 1 and local slot 1
        // becomes player 2.
        ASSERT_EQ(playerCount, n + 1);
        EXPECT_STREQ(players[0].fullName, "Neutral player");
        EXPECT_EQ(players[0].hardwareType, SIDE_NEUTRAL);
        EXPECT_EQ(players[0].colourIndex & 0x3F, 3);
        for (i32 s = 0; s < n; s++) {
            const SlotSpec& spec = (*slots)[s];
            PlayerType* player = &players[s + 1];
            EXPECT_STREQ(player->fullName, spec.name) << n << " slots, slot " << s;
            EXPECT_EQ(player->hardwareType, spec.side) << n << " slots, slot " << s;
            // The colour is compared in the low six bits, one lower than in the lobby: lobby
            // colour 4 becomes 3.
            EXPECT_EQ(player->colourIndex & 0x3F, spec.colour - 1) << n << " slots, slot " << s;
            EXPECT_EQ(player->resources, spec.cash) << n << " slots, slot " << s;
            EXPECT_EQ(player->aiControlled, 0);
        }
        EXPECT_EQ(localPlayer, 2);
        // networkGame carries the number of slots, not just a flag.
        EXPECT_EQ(networkGame, n);
        EXPECT_EQ(unitLimit, 200);
        EXPECT_STREQ(levelFileName, "maps\\network\\n4r3m07.krm");
        EXPECT_EQ(gameMode, GAMEMODE_BEGINGAME);
        EXPECT_EQ(playerOptions.changeAlliances, 1);
        EXPECT_EQ(playerOptions.alliesVisible, 1);
        EXPECT_EQ(playerOptions.sellPrice, 2);
        EXPECT_EQ(sharedSightEnabled, 1);
    }
}

TEST_F(HandOverTest, AlliancesAreSetOneWayOnly)
{
    HandOverType lobby = Lobby(threeSlots, 0);
    ASSERT_EQ(SetupNetworkGame(&lobby), 1);
    // Cy's id 0x50 stands in slot 2, so Ann's ally 0x50 has to end up as player 3.
    EXPECT_EQ(players[1].allies[3], 1);
    EXPECT_EQ(players[3].allies[1], 0);
    for (i32 p = 1; p <= 3; p++)
        for (i32 q = 0; q < MAX_PLAYERS; q++)
            if (!(p == 1 && q == 3)) {
                EXPECT_EQ(players[p].allies[q], 0) << p << "," << q;
            }
}

TEST_F(HandOverTest, EveryMachineBuildsTheSameTransportListWithItsOwnLocalFlag)
{
    for (i32 local = 0; local < 3; local++) {
        HandOverType lobby = Lobby(threeSlots, local);
        ASSERT_EQ(SetupNetworkGame(&lobby), 1);
        EXPECT_EQ(dplayLocalId, threeSlots[local].id);
        EXPECT_EQ(dplayPlayerCount, 3);
        // The list runs in slot order on each machine, and the node after the third must be the
        // null end.
        DPlayPlayerType* node = dplayPlayers;
        for (i32 s = 0; s < 3; s++, node = node->next) {
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->id, threeSlots[s].id);
            EXPECT_EQ(node->isLocal, s == local) << "machine " << local << ", node " << s;
            EXPECT_STREQ(node->shortName, "shortname");
            EXPECT_STREQ(node->longName, threeSlots[s].name);
        }
        EXPECT_EQ(node, nullptr);
        EXPECT_EQ(localPlayer, local + 1);
    }
    // The log writes the id in decimal: 0x50 is 80.
    EXPECT_NE(Log().find("dpi.player ID 80, 'Cy'\n"), std::string::npos);
}

TEST_F(HandOverTest, TheStartSetsTheMapsFogCountsAndSellPercentage)
{
    // Steps 1, 2 and 3 give 20 + 20 * step percent.
    const struct {
        u8 sellPrice;
        i32 percent;
    } cases[] = {{1, 40}, {2, 60}, {3, 80}};
    for (const auto& c : cases) {
        // A start frees the staging area, so each case needs a new one.
        EnterRoster();
        HandOverType lobby = Lobby(threeSlots, 0);
        lobby.sellPrice = c.sellPrice;
        ASSERT_EQ(StartNetworkGame(&lobby), 1);
        EXPECT_EQ(sellPercent, c.percent);
        EXPECT_EQ(networkMapFog[2], 30);
        EXPECT_EQ(mapRecommendedPlayers, 3);
        EXPECT_EQ(networkPlayerCount, 3);
        EXPECT_EQ(stagingArea, nullptr);
        EXPECT_EQ(gameMode, GAMEMODE_BEGINGAME);
    }
}

TEST_F(HandOverTest, AMissingMapOrNoSlotOfItsOwnEndsInTheMainMenu)
{
    const struct {
        const char* what;
        void (*damage)(HandOverType*);
    } cases[] = {
        {"a map this machine lacks", [](HandOverType* lobby) { lobby->mapFound = 0; }},
        {"no local slot", [](HandOverType* lobby) { lobby->localSlot = -1; }},
        {"a local slot past the listed ones", [](HandOverType* lobby) { lobby->localSlot = 3; }},
    };
    for (const auto& c : cases) {
        EnterRoster();
        // A successful set-up would leave 3 and 200 here, so the values 0 and 100 show that a
        // refused one changed neither.
        networkGame = 0, unitLimit = 100;
        gameMode = GAMEMODE_MAINMENU;
        HandOverType lobby = Lobby(threeSlots, 1);
        c.damage(&lobby);
        EXPECT_EQ(StartNetworkGame(&lobby), 0) << c.what;
        EXPECT_EQ(gameMode, GAMEMODE_MAINMENU) << c.what;
        EXPECT_EQ(menuPage, MENU_MAIN) << c.what;
        EXPECT_EQ(stagingArea, nullptr) << c.what;
        EXPECT_EQ(networkGame, 0) << c.what;
        EXPECT_EQ(unitLimit, 100) << c.what;
        EXPECT_EQ(dplayPlayers, nullptr) << c.what;
        EXPECT_EQ(directPlay, nullptr) << c.what;
    }
    // The -1 comes from the second case; the log is searched once after the loop.
    EXPECT_NE(Log().find("SetupNetworkGame: This machine holds no slot (-1)\n"), std::string::npos);
}

} // namespace
