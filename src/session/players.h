// The player table: the neutral player 0 and the fighting players 1 to 4.
#pragma once

#include "platform/types.h"
#include "unitinfo/sides.h"

enum : int { MAX_PLAYERS = 5, PLAYER_NAME_SIZE = 24, PLAYER_FULL_NAME_SIZE = 40, PLAYER_COLOUR_COUNT = 5 };

enum : u8 { COLOUR_INDEX_HUMAN = 0x40 };

// Starting money of both sides in a campaign mission or a game against the computer.
enum : i32 { COMPUTER_GAME_RESOURCES = 30000 };

// In memory the record keeps its natural layout; 232 bytes in the 32-bit build.
struct PlayerType {
    i32 index;
    char name[PLAYER_NAME_SIZE];
    char fullName[PLAYER_FULL_NAME_SIZE];
    u32 colour;
    u32 halfColour;
    i32 resources;
    i32 noofunitsiown;
    i32 firepower;
    u8 hardwareType;
    u8 present;
    u8 colourIndex;
    u8 aiControlled;
    // Two bytes and a 32-byte block that only the computer opponent uses.
    u8 aiHomeSquareX;
    u8 aiHomeSquareY;
    u8 invulnerable;
    i8 armourLevel;
    i8 speedLevel;
    i8 firepowerLevel;
    u32 aiBuildPending;
    u32 aiBuildCount[6];
    u32 aiEngineerCount;
    i32 complete;
    i32 failed;
    i32 emJam;
    i32 cashSpent;
    i32 unitsOrdered;
    i32 buildingsConstructed;
    i32 spareWord;
    i32 techLevel;
    i32 techProgress;
    i32 upgradeProgress[3];
    i32 degradeProgress[3];
    u8 allies[MAX_PLAYERS];
    i32 eliminated;
    i32 lost;
    i32 spareWords[2];
    i32 framesPlayed;
    i32 leaveFrame;
    i32 inGame;
    i32 finished;
};

extern PlayerType players[MAX_PLAYERS];
extern i32 playerCount;
extern i32 networkAwarePlayers;
extern i32 localPlayer;
extern PlayerType* localPlayerRecord;
// White, cyan, red, yellow and green in the display's pixel format.
extern u16 humanColours[PLAYER_COLOUR_COUNT];
extern u16 machineColours[PLAYER_COLOUR_COUNT];

// The options of a network game, as the lobby chose them for every player.
struct PlayerOptionsType {
    u8 changeAlliances;
    u8 alliesVisible;
    u8 sellPrice;
};
extern PlayerOptionsType playerOptions;

// Empties the table and fills the colour tables; returns 1.
int ResetPlayers();
// Fills record playerCount and counts it; the colour argument is not used.
void AddPlayer(const char* name, const char* fullName, u32 colour, u8 hardwareType, i32 resources, u8 colourIndex,
               u8 aiControlled);
void SetLocalPlayer(i32 index);
void FreePlayers();

// The table of a campaign mission or a game against the computer: the
// neutral player, the local player on the chosen side and the computer
// player on the other.
void SetupComputerGamePlayers(const char* name, const char* fullName, u8 side);

// 1 when player 2 is computer-controlled: a campaign mission or a game
// against the computer.
int IsComputerGame();

// 1 for a player the computer plays.
int IsComputerPlayer(i32 player);
// The human whose machine speaks for the computer players in a network
// game: the lowest-numbered one still in the game and not eliminated; 0
// when none is left.
i32 ComputerSpeaker();
// 1 when more than one machine has a human: with one, every message is
// that machine's own.
int IsSharedGame();
// 1 when this machine posts the orders for the owner's units: its own
// player's, and the computer players' while it speaks for them. With one
// human, that machine posts them all.
int PostsOrdersFor(i32 owner);
// 1 when the sender may give orders to the owner's units: its own, and the
// computer players' while it speaks for them.
int AcceptsOrdersFrom(i32 owner, i32 sender);
