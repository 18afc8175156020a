/*
 * Checks how the player table is reset, filled for a computer or a network game, and guarded
 * against bad indices. ResetPlayers empties the table and rebuilds the colour tables, AddPlayer
 * then takes the next free record, and the two setup functions fill a whole game's table. The
 * colours depend on rgb555 at that moment, so a case sets the layout before the reset or setup.
 */
#include "gameflow_fixture.h"

#include "platform/vbk/vbkdisplay.h"

namespace {

// The display module puts its pixel layout back to 5:6:5.
struct PlayersTest : GameFlowTest {
    void SetUp() override
    {
        GameFlowTest::SetUp();
        vbkInit();
    }
    void TearDown() override
    {
        vbkShutdown();
        GameFlowTest::TearDown();
    }
};

TEST_F(PlayersTest, ResetLeavesEveryRecordPresentWithoutMoney)
{
    // Every record is dirtied first, so the values checked below can only come from the reset. It
    // must cover the whole array and not just the three records in use.
    for (PlayerType& player : players) {
        player.resources = 500;
        player.present = 0;
        player.emJam = 9;
    }
    playerCount = 3;
    EXPECT_EQ(ResetPlayers(), 1);
    EXPECT_EQ(playerCount, 0);
    EXPECT_EQ(networkAwarePlayers, 0);
    for (const PlayerType& player : players) {
        EXPECT_EQ(player.present, 1);
        EXPECT_EQ(player.resources, 0);
        EXPECT_EQ(player.emJam, 0);
    }
}

TEST_F(PlayersTest, ColourTablesFollowThePixelFormat)
{
    // White, cyan, red, yellow and green in each layout. In 5:5:5 green has one bit less and red
    // moves down by one, so red is 0xF800 here and 0x7C00 there.
    const u16 expected565[] = {0xFFFF, 0x07FF, 0xF800, 0xFFE0, 0x07E0};
    const u16 expected555[] = {0x7FFF, 0x03FF, 0x7C00, 0x7FE0, 0x03E0};
    for (u8 format : {0, 1}) {
        rgb555 = format;
        ResetPlayers();
        const u16* expected = format ? expected555 : expected565;
        for (int i = 0; i < PLAYER_COLOUR_COUNT; i++) {
            EXPECT_EQ(humanColours[i], expected[i]);
            EXPECT_EQ(machineColours[i], expected[i]);
        }
    }
}

TEST_F(PlayersTest, ComputerGameTable)
{
    networkGame = 0;
    SetupComputerGamePlayers("Commander", "Commander Vale", SIDE_MACHINE);
    ASSERT_EQ(playerCount, 3);
    EXPECT_EQ(localPlayer, 1);
    EXPECT_EQ(localPlayerRecord, &players[1]);
    EXPECT_TRUE(IsComputerGame());
    EXPECT_TRUE(Logged("Local player is set as #1\n"));
    EXPECT_TRUE(Logged("Adding Player 'Player 2 (AI)' 'Player 2 (AI)', hardware 0, resources 30000, aicontrolled 1\n"));

    // The neutral player is green with the human flag; the local player on
    // the machine side is red whatever index it was given; the computer
    // player on the human side is cyan.
    EXPECT_EQ(players[0].colour, 0x07E0u);
    // The low bits number the colour and 0x40 marks the human side. Number n stands for entry n +
    // 1 of the colour table: 0 is cyan, 1 red and 3 green.
    EXPECT_EQ(players[0].colourIndex, 0x43);
    EXPECT_EQ(players[1].colour, 0xF800u);
    EXPECT_EQ(players[1].colourIndex, 0x01);
    EXPECT_EQ(players[2].colour, 0x07FFu);
    EXPECT_EQ(players[2].colourIndex, 0x40);
    // Halving shifts all channels at once, and the mask drops the bit each one pushes into its
    // neighbour: 0xF800 becomes 0x7C00 and then 0x7800, which is red 15 instead of 31. The 5:5:5
    // layout needs its own mask, 0x3DEF.
    EXPECT_EQ(players[1].halfColour, (0xF800u >> 1) & 0x7BEF);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(players[i].techLevel, 3);
        EXPECT_EQ(players[i].leaveFrame, -1);
        EXPECT_EQ(players[i].inGame, 1);
        EXPECT_EQ(players[i].index, i);
    }
    EXPECT_EQ(players[1].resources, 30000);
    // Neither the neutral nor the computer player is network aware.
    EXPECT_EQ(networkAwarePlayers, 1);
}

TEST_F(PlayersTest, NetworkPlayersKeepTheirColourAndStartAtTechLevelOne)
{
    rgb555 = 1;
    SetupNetworkPlayers(3, 2);
    // Three players make four records, as the neutral one in record 0 is added as well but is not
    // network aware.
    EXPECT_EQ(networkAwarePlayers, 3);
    EXPECT_TRUE(Logged("AddPlayer: 3 of 4 players are network aware\n"));
    // Player 2 is on the machine side with colour index 1: red.
    EXPECT_EQ(players[2].colour, 0x7C00u);
    EXPECT_EQ(players[2].halfColour, (0x7C00u >> 1) & 0x3DEF);
    EXPECT_EQ(players[3].colourIndex, 0x42);
    EXPECT_EQ(players[0].colourIndex, 0x03);
    EXPECT_EQ(players[1].techLevel, 1);
    EXPECT_FALSE(IsComputerGame());
}

TEST_F(PlayersTest, AddingClearsAnEarlierGamesProgress)
{
    networkGame = 2;
    ResetPlayers();
    PlayerType& second = players[1];
    // Dirtied after the reset, so it must be AddPlayer that clears the old progress. The neutral
    // player takes record 0 first, which puts the second player added into this record.
    second.complete = second.failed = second.eliminated = second.lost = second.finished = 1;
    second.framesPlayed = 77;
    second.upgradeProgress[2] = second.degradeProgress[0] = 5;
    second.armourLevel = 2;
    second.aiBuildCount[3] = 4;
    second.leaveFrame = 40;
    second.inGame = 0;
    AddPlayer("Neutral", "Neutral player", 0, SIDE_NEUTRAL, 0, 3, 0);
    AddPlayer("Bot", "Bot", 0, SIDE_HUMAN, 100, 0, 1);
    EXPECT_EQ(second.complete + second.failed + second.eliminated + second.lost + second.finished, 0);
    EXPECT_EQ(second.framesPlayed, 0);
    EXPECT_EQ(second.upgradeProgress[2] + second.degradeProgress[0] + second.armourLevel, 0);
    EXPECT_EQ(second.aiBuildCount[3], 0u);
    EXPECT_EQ(second.leaveFrame, -1);
    EXPECT_EQ(second.inGame, 1);
}

TEST_F(PlayersTest, BadIndicesNeverReachOutsideTheTable)
{
    networkGame = 4;
    ResetPlayers();
    // Fills every record, each with colour index 200, far beyond the colour table. The next player
    // must then be refused without changing the count.
    for (int i = 0; i < MAX_PLAYERS; i++)
        AddPlayer("P", "P", 0, SIDE_HUMAN, 0, 200, 0);
    AddPlayer("Sixth", "Sixth", 0, SIDE_HUMAN, 0, 0, 0);
    EXPECT_EQ(playerCount, MAX_PLAYERS);
    EXPECT_TRUE(Logged("AddPlayer: The player table is full\n"));
    // A colour index beyond the table gives no colour.
    EXPECT_EQ(players[3].colour, 0u);
    SetLocalPlayer(2);
    // There is no record 7, so the call is ignored and the earlier choice of 2 stands.
    SetLocalPlayer(7);
    EXPECT_EQ(localPlayer, 2);
}

} // namespace
