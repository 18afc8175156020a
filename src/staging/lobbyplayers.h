// The lobby's players: the session's players listed into the lobby slots
// in order of network id (the first is the lobby host), each keeping what
// he chose, newcomers given a free colour, alliances with players gone
// forgotten; and the session closed to newcomers while the countdown runs.
#pragma once

#include "staging/staging.h"

enum : i32 { LOBBY_COLOUR_COUNT = 4, LOBBY_LAST_FRAMES = 5 };

struct StagingPlayerType {
    u32 id;
    char name[LOBBY_NAME_SIZE];
};

extern StagingPlayerType stagingPlayers[LOBBY_SLOT_COUNT];
extern i32 stagingPlayerCount;

void EnumStagingPlayers();
// Records one player of the session's list; asks for more while fewer than four are recorded.
int LobbyPlayerCallback(u32 id, u32 playerType, const char* shortName, const char* longName, u32 flags, void* context);
int CompareLobbyPlayerIds(u32 a, u32 b);
// The slots from a listing of that many players, sorted by id.
void TakeStagingPlayers(const StagingPlayerType* listed, i32 count);

void LockSession();
void UnlockSession();

// In the last frames of a countdown the lobby state stays as it is, so
// that every machine hands the same one over.
int LobbyInLastFrames();

int AllPlayersReady();
int IsAlly(i32 slot, u32 playerId);
void AddAlly(i32 slot, u32 playerId);
void RemoveAlly(i32 slot, u32 playerId);
// The listed slot of that player, or -1.
i32 FindLobbySlot(u32 playerId);
