/*
 * Packs a unit limit and a map name into one start message, checks and unpacks such a message, and
 * fills the player table from the session's player list. This machine's maps are compared in the
 * form FormatNetworkMapName builds, folder in front and extension cut. Players are numbered by
 * their place in the list, so two machines agree on the numbers when their lists have the same
 * order.
 */
#include "frontend/netstart.h"

#include "session/dx_play.h"
#include "session/maplist.h"
#include "session/players.h"
#include "platform/debug.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

static const char networkMapFolder[] = "Maps\\Network\\";

u32 FormatNetStartMessage(char* out, u32 size, i32 unitLimit, const char* mapName)
{
    int length = std::snprintf(out, size, "$%d|%s", unitLimit, mapName);
    // snprintf returns the length the whole text needs, so size or more means the text was cut.
    if (length < 0 || (u32)length >= size)
        return 0;
    // The NUL counts too: "$100|A" has 6 characters and gives 7.
    return (u32)length + 1;
}

// The digits from at up to the first non-digit, kept to 0..999; the
// position after them, or null when there is no digit.
static const u8* ReadLimit(const u8* at, const u8* end, i32* limit)
{
    i32 value = 0;
    const u8* start = at;
    // Every digit is passed over, but adding stops once the value is above 999, so it cannot
    // overflow: "12345" stops at 1234 and is then cut to 999.
    for (; at < end && std::isdigit(*at); at++)
        if (value <= NET_UNIT_LIMIT_MAX)
            value = value * 10 + (*at - '0');
    if (at == start)
        return nullptr;
    *limit = value > NET_UNIT_LIMIT_MAX ? NET_UNIT_LIMIT_MAX : value;
    return at;
}

int ReadNetStartMessage(const u8* bytes, u32 size, i32* unitLimit, char* mapName, u32 mapSize)
{
    const u8* end = bytes + size;
    if (size < 1 || bytes[0] != '$')
        return 0;
    i32 limit = 0;
    const u8* at = ReadLimit(bytes + 1, end, &limit);
    if (!at || at >= end || *at != '|')
        return 0;
    at++;
    // The bytes need not hold a NUL, so the search is bounded by their end.
    const u8* nameEnd = (const u8*)std::memchr(at, 0, (size_t)(end - at));
    u32 length = (u32)((nameEnd ? nameEnd : end) - at);
    if (length == 0 || length >= mapSize)
        return 0;
    std::memcpy(mapName, at, length);
    mapName[length] = 0;
    *unitLimit = limit;
    return 1;
}

void FormatNetworkMapName(char* out, u32 size, const char* fileName)
{
    char name[260];
    CopyString(name, fileName, sizeof(name));
    if (char* dot = std::strrchr(name, '.'))
        *dot = 0;
    std::snprintf(out, size, "%s%s", networkMapFolder, name);
}

int IsOwnNetworkMap(const char* mapName)
{
    for (FileListType* file = networkMapFiles; file; file = file->next) {
        char own[sizeof(file->name) + sizeof(networkMapFolder)];
        FormatNetworkMapName(own, sizeof(own), file->name);
        if (strcasecmp(own, mapName) == 0)
            return 1;
    }
    return 0;
}

int IsPlayableSessionSize(u32 maxPlayers)
{
    return maxPlayers >= NET_PLAYERS_MIN && maxPlayers <= NET_PLAYERS_MAX;
}

u8 TakeSideLetter(char* shortName)
{
    size_t length = std::strlen(shortName);
    if (length == 0)
        return SIDE_MACHINE;
    // The last letter is cut whatever it is: "BobH" becomes "Bob" on the human side, "BobM"
    // becomes "Bob" on the machine side.
    u8 side = shortName[length - 1] == 'H' ? SIDE_HUMAN : SIDE_MACHINE;
    shortName[length - 1] = 0;
    return side;
}

int SetupNetPagePlayers()
{
    ResetPlayers();
    AddPlayer("Neutral", "Neutral player", 0, SIDE_NEUTRAL, 0, 3, 0);
    i32 local = 0;
    // A full table ends the loop, so a local player further down the list counts as missing.
    for (DPlayPlayerType* node = dplayPlayers; node && playerCount < MAX_PLAYERS; node = node->next) {
        char shortName[DPLAY_NAME_SIZE];
        CopyString(shortName, node->shortName, sizeof(shortName));
        u8 side = TakeSideLetter(shortName);
        i32 k = playerCount;
        AddPlayer(shortName, node->longName, (u32)k, side, COMPUTER_GAME_RESOURCES, (u8)(k - 1), 0);
        if (node->isLocal)
            local = k;
    }
    // Index 0 belongs to the neutral player, so it can stand for "not found" here.
    if (!local) {
        DebugPrintf("SetupNetPagePlayers: The local player is not in the session\n");
        ResetPlayers();
        return 0;
    }
    SetLocalPlayer(local);
    return 1;
}
