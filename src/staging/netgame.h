// The hand-over from the lobby into a network game: the game's globals,
// the player table in lobby slot order after the neutral player, and the
// transport's player list rebuilt in the same order, so that every machine
// numbers the players alike (slot s is player s + 1).
#pragma once

#include "platform/types.h"

enum : i32 { HANDOVER_SLOTS = 4, HANDOVER_NAME_SIZE = 40, HANDOVER_FILE_SIZE = 260, NETWORK_UNIT_LIMIT = 200 };

// One listed lobby slot as the hand-over reads it.
struct HandOverSlotType {
    u32 playerId;
    char name[HANDOVER_NAME_SIZE];
    u8 side;
    i32 cash;
    u8 colour; // 1 to 5
    u32 allyIds[HANDOVER_SLOTS];
    i32 allyCount;
};

// What the lobby hands over: its listed slots, this machine's slot and
// id, the chosen map as this machine's map list has it, and the options.
struct HandOverType {
    i32 playerCount;
    i32 localSlot; // -1 when this machine holds none
    u32 localPlayerId;
    HandOverSlotType slots[HANDOVER_SLOTS];
    i32 mapFound;
    char mapFile[HANDOVER_FILE_SIZE];
    u8 mapFog[3];
    u8 mapRecommendedPlayers;
    u8 sellPrice; // 1 to 3
    u8 changeAlliances;
    u8 alliesVisible;
};

// The network map the begin-game mode loads ("maps\network\<file>"); empty
// outside a network game begun from the staging screens.
extern char levelFileName[HANDOVER_FILE_SIZE];

// The game set up from the lobby: 1, or 0 when the map is not in this
// machine's list, this machine holds no slot or the transport's list
// cannot be made (then none of the game is changed).
int SetupNetworkGame(const HandOverType* handOver);
// The whole start: the map's fog and counts, the sell percentage, then
// SetupNetworkGame; on failure it is logged and shown, the session is
// closed and the main menu comes back. 1 when the game begins.
int StartNetworkGame(const HandOverType* handOver);
