// The older network page's start message and player table: the host
// sends "$<unit limit>|<map name>" with its NUL; every machine then fills
// the player table from the session's players.
#pragma once

#include "platform/types.h"

enum : i32 {
    NET_START_MESSAGE_SIZE = 508,
    NET_UNIT_LIMIT_MAX = 999,
    NET_PLAYERS_MIN = 2,
    NET_PLAYERS_MAX = 4,
};

// The message into out (room for size bytes); its length with the NUL,
// or 0 when it does not fit.
u32 FormatNetStartMessage(char* out, u32 size, i32 unitLimit, const char* mapName);
// 1 when the bytes received are a start message: "$", at least one digit,
// "|" and a map name of at least one character that fits mapSize with its
// NUL, ending at a NUL or at the end of the bytes. The limit is kept to 0
// to 999. Nothing is written on failure.
int ReadNetStartMessage(const u8* bytes, u32 size, i32* unitLimit, char* mapName, u32 mapSize);
// 1 when the name is "Maps\Network\" and one of this machine's network
// maps without its extension, in any letter case.
int IsOwnNetworkMap(const char* mapName);
// "Maps\Network\" and the file name up to its last "." into out.
void FormatNetworkMapName(char* out, u32 size, const char* fileName);
// 1 for a session a joiner can fill: two to four players.
int IsPlayableSessionSize(u32 maxPlayers);
// The side a short name's last letter gives (human for "H"), which is cut
// off; an empty name plays the machine side and keeps its length.
u8 TakeSideLetter(char* shortName);
// The neutral player, then one player per session player in list order,
// the local one made the local player; 0 when the local player is not
// among them (the table is then left empty).
int SetupNetPagePlayers();
