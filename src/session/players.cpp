/*
 * Builds the player table and decides who may give orders for whom. ResetPlayers must run before
 * AddPlayer, since it zeroes the count and fills the colour tables that AddPlayer reads. Records
 * are filled in call order, so the neutral player has to be added first to become number 0. The
 * questions at the end work from the computer-control flags and the count of human players, with
 * one human standing in for the computer players.
 */
#include "session/players.h"

#include "session/globals.h"
#include "platform/debug.h"
#include "platform/vbk/vbkdisplay.h"

PlayerType players[MAX_PLAYERS];
i32 playerCount;
i32 networkAwarePlayers;
i32 localPlayer;
PlayerType* localPlayerRecord;
u16 humanColours[PLAYER_COLOUR_COUNT];
u16 machineColours[PLAYER_COLOUR_COUNT];
PlayerOptionsType playerOptions;

static const u16 colours565[PLAYER_COLOUR_COUNT] = {0xFFFF, 0x07FF, 0xF800, 0xFFE0, 0x07E0};
static const u16 colours555[PLAYER_COLOUR_COUNT] = {0x7FFF, 0x03FF, 0x7C00, 0x7FE0, 0x03E0};

static void FillColourTables()
{
    const u16* colours = rgb555 ? colours555 : colours565;
    for (int i = 0; i < PLAYER_COLOUR_COUNT; i++)
        humanColours[i] = machineColours[i] = colours[i];
}

int ResetPlayers()
{
    FillColourTables();
    playerCount = 0;
    networkAwarePlayers = 0;
    // AddPlayer does not touch firepower, invulnerable or emJam, so they have to be cleared here.
    for (PlayerType& player : players) {
        player.resources = 0;
        player.noofunitsiown = 0;
        player.firepower = 0;
        player.invulnerable = 0;
        player.emJam = 0;
        player.present = 1;
    }
    return 1;
}

// Halves all three channels at once. The shift pushes each channel's lowest bit into its neighbour
// and the mask removes it: in 565 format, white 0xFFFF becomes 0x7FFF and then 0x7BEF.
static u32 HalfColour(u32 colour)
{
    return (colour >> 1) & (rgb555 ? 0x3DEF : 0x7BEF);
}

// The colour from the side's table; against the computer players 1 and 2
// take their side's colour whatever index they were given.
static void SetPlayerColour(PlayerType* player, u8 colourIndex)
{
    if (!networkGame && (player->index == 1 || player->index == 2))
        colourIndex = player->hardwareType == SIDE_HUMAN ? 0 : 1;
    const u16* table = player->hardwareType == SIDE_HUMAN ? humanColours : machineColours;
    // Entry 0, white, is skipped: index 0 gives cyan, 1 red and 3 green, while 4 and above give
    // colour 0.
    player->colour = colourIndex + 1 < PLAYER_COLOUR_COUNT ? table[colourIndex + 1] : 0;
    player->halfColour = HalfColour(player->colour);
    // The side is stored as a flag beside the index, so index 1 on the human side becomes 0x41.
    player->colourIndex = colourIndex | (player->hardwareType == SIDE_HUMAN ? COLOUR_INDEX_HUMAN : 0);
}

static void ClearPlayerProgress(PlayerType* player)
{
    player->present = 1;
    player->noofunitsiown = 0;
    player->complete = player->failed = 0;
    player->cashSpent = player->unitsOrdered = player->buildingsConstructed = 0;
    player->techProgress = 0;
    player->spareWords[0] = player->spareWords[1] = 0;
    player->eliminated = player->lost = 0;
    player->framesPlayed = 0;
    player->finished = 0;
    for (int i = 0; i < 3; i++)
        player->upgradeProgress[i] = player->degradeProgress[i] = 0;
    player->leaveFrame = -1;
    player->inGame = 1;
    player->techLevel = networkGame ? 1 : 3;
    player->armourLevel = player->speedLevel = player->firepowerLevel = 0;
}

static void ClearComputerPlayerBlock(PlayerType* player)
{
    player->aiBuildPending = 0;
    for (u32& count : player->aiBuildCount)
        count = 0;
    player->aiEngineerCount = 0;
}

void AddPlayer(const char* name, const char* fullName, u32 colour, u8 hardwareType, i32 resources, u8 colourIndex,
               u8 aiControlled)
{
    (void)colour;
    char shownName[PLAYER_NAME_SIZE], shownFullName[PLAYER_FULL_NAME_SIZE];
    DebugPrintf("Adding Player '%s' '%s', hardware %d, resources %d, aicontrolled %d\n",
                PrintableText(name, shownName, sizeof(shownName)),
                PrintableText(fullName, shownFullName, sizeof(shownFullName)), hardwareType, resources, aiControlled);
    // A sixth player is logged and dropped, leaving the table and count as they were.
    if (playerCount >= MAX_PLAYERS) {
        DebugPrintf("AddPlayer: The player table is full\n");
        return;
    }
    i32 i = playerCount;
    PlayerType* player = &players[i];
    player->index = i;
    CopyString(player->name, name, sizeof(player->name));
    CopyString(player->fullName, fullName, sizeof(player->fullName));
    player->hardwareType = hardwareType;
    // Needs index and hardwareType from the lines above, as the colour depends on both.
    SetPlayerColour(player, colourIndex);
    player->resources = resources;
    player->aiControlled = aiControlled;
    ClearPlayerProgress(player);
    playerCount++;
    // The neutral player is added without computer control, so the test on i keeps it out of the
    // count of humans.
    if (i >= 1 && !aiControlled) {
        networkAwarePlayers++;
        DebugPrintf("AddPlayer: %d of %d players are network aware\n", networkAwarePlayers, playerCount);
    } else {
        ClearComputerPlayerBlock(player);
    }
}

void SetLocalPlayer(i32 index)
{
    // Checked against the table size, not playerCount, so a player can be selected before its
    // record is filled.
    if (index < 0 || index >= MAX_PLAYERS) {
        DebugPrintf("SetLocalPlayer: No player #%d\n", index);
        return;
    }
    localPlayer = index;
    localPlayerRecord = &players[index];
    DebugPrintf("Local player is set as #%d\n", index);
}

void FreePlayers()
{
}

// The order of the calls fixes the numbers: neutral 0, local player 1, computer 2. IsComputerGame
// relies on the computer being number 2. Outside a network game the colour index 0 passed for both
// fighters is replaced by their side's, giving cyan for human and red for machine.
void SetupComputerGamePlayers(const char* name, const char* fullName, u8 side)
{
    ResetPlayers();
    AddPlayer("Neutral", "Neutral player", 0, SIDE_HUMAN, 0, 3, 0);
    AddPlayer(name, fullName, 0, side, COMPUTER_GAME_RESOURCES, 0, 0);
    u8 otherSide = side == SIDE_HUMAN ? SIDE_MACHINE : SIDE_HUMAN;
    AddPlayer("Player 2 (AI)", "Player 2 (AI)", 0, otherSide, COMPUTER_GAME_RESOURCES, 0, 1);
    SetLocalPlayer(1);
}

int IsComputerGame()
{
    return players[2].aiControlled != 0;
}

int IsComputerPlayer(i32 player)
{
    return player > 0 && player < MAX_PLAYERS && players[player].aiControlled;
}

i32 ComputerSpeaker()
{
    // Starts at 1 to pass over the neutral player. If player 1 is eliminated and player 2 is a
    // human still in the game, the answer is 2.
    for (i32 p = 1; p < playerCount && p < MAX_PLAYERS; p++)
        if (!players[p].aiControlled && players[p].inGame && !players[p].eliminated)
            return p;
    return 0;
}

int IsSharedGame()
{
    return networkAwarePlayers > 1;
}

int AcceptsOrdersFrom(i32 owner, i32 sender)
{
    // With player 3 run by the computer and player 1 speaking for it, orders for 3 are accepted
    // from 1 or 3 but not from 2.
    return owner == sender || (IsComputerPlayer(owner) && sender == ComputerSpeaker());
}

int PostsOrdersFor(i32 owner)
{
    // With a single human the first test already holds, so that machine posts for every owner, the
    // neutral player included.
    return !IsSharedGame() || AcceptsOrdersFrom(owner, localPlayer);
}
