/*
 * Keeps the lobby's slots in step with the players the session reports. EnumStagingPlayers gathers
 * the list through a callback into stagingPlayers, and TakeStagingPlayers sorts it and rebuilds
 * the slots, carrying over known players and giving newcomers a colour. The remaining functions
 * work on those slots or on the session's flags: ally lists, the ready check, and the lock. Slot
 * numbers shift when players come or go, so a player is remembered by id and looked up again with
 * FindLobbySlot.
 */
#include "staging/lobbyplayers.h"

#include "session/dx_play.h"
#include "host/net.h"
#include "platform/debug.h"

#include <algorithm>
#include <cstring>

StagingPlayerType stagingPlayers[LOBBY_SLOT_COUNT];
i32 stagingPlayerCount;

// The two flags are set and cleared together.
enum : u32 { SESSION_DESC_FLAGS_LOCKED = HNET_SESSION_NEWPLAYERSDISABLED | HNET_SESSION_JOINDISABLED };

int LobbyPlayerCallback(u32 id, u32, const char*, const char* longName, u32, void*)
{
    // Returning 0 asks the listing to stop; this test also protects the array should another call
    // come.
    if (stagingPlayerCount >= LOBBY_SLOT_COUNT)
        return 0;
    StagingPlayerType* player = &stagingPlayers[stagingPlayerCount++];
    player->id = id;
    CopyString(player->name, longName ? longName : "", sizeof player->name);
    return stagingPlayerCount < LOBBY_SLOT_COUNT;
}

int CompareLobbyPlayerIds(u32 a, u32 b)
{
    // Compares instead of subtracting, because ids are unsigned: 3000000000 - 1 does not fit a
    // signed int and would give the wrong sign.
    return a < b ? -1 : a > b ? 1 : 0;
}

i32 FindLobbySlot(u32 playerId)
{
    StagingAreaType* area = stagingArea;
    // Only the first lobbyPlayerCount slots are searched, so leftovers of departed players beyond
    // them cannot match.
    for (i32 i = 0; i < area->lobbyPlayerCount; i++)
        if (area->lobbySlots[i].playerId == playerId)
            return i;
    return -1;
}

static void PickColour(i32 slot)
{
    StagingAreaType* area = stagingArea;
    DebugPrintf("\n");
    DebugPrintf("Looking for unused colour...\n");
    int used[LOBBY_COLOUR_COUNT + 1] = {};
    for (i32 i = 0; i < area->lobbyPlayerCount; i++) {
        const LobbySlotType& other = area->lobbySlots[i];
        // Newcomers still waiting for a colour hold -1, which must not be used as an index into
        // used.
        if (other.colour < 1 || other.colour > LOBBY_COLOUR_COUNT)
            continue;
        DebugPrintf("Player %d '%s' is using colour %d\n", i, other.name, other.colour);
        used[other.colour] = 1;
    }
    LobbySlotType* own = &area->lobbySlots[slot];
    own->colour = 1;
    // The lowest free colour wins: with 1 and 3 taken, the result is 2.
    for (i32 c = 1; c <= LOBBY_COLOUR_COUNT; c++)
        if (!used[c]) {
            own->colour = c;
            DebugPrintf("Picked colour %d for player '%s'\n", c, own->name);
            return;
        }
}

// Setting the entry to 0 also frees it for AddAlly. It must run after the new slots are in place,
// because FindLobbySlot decides who is gone.
static void ForgetGoneAllies()
{
    StagingAreaType* area = stagingArea;
    for (i32 i = 0; i < area->lobbyPlayerCount; i++)
        for (u32& ally : area->lobbySlots[i].allies)
            if (ally && FindLobbySlot(ally) < 0)
                ally = 0;
}

void TakeStagingPlayers(const StagingPlayerType* listed, i32 count)
{
    StagingAreaType* area = stagingArea;
    StagingPlayerType sorted[LOBBY_SLOT_COUNT];
    count = std::clamp(count, 0, (i32)LOBBY_SLOT_COUNT);
    std::copy(listed, listed + count, sorted);
    std::sort(sorted, sorted + count, [](const StagingPlayerType& a, const StagingPlayerType& b) {
        return CompareLobbyPlayerIds(a.id, b.id) < 0;
    });
    // The new slots are built aside because FindLobbySlot still searches the old ones. If 10 joins
    // a session of 20 and 30, then 10 takes slot 0 and becomes host while 20 and 30 move up one;
    // writing in place would overwrite 20 before it was copied.
    LobbySlotType slots[LOBBY_SLOT_COUNT];
    for (i32 i = 0; i < count; i++) {
        i32 known = FindLobbySlot(sorted[i].id);
        if (known >= 0) {
            slots[i] = area->lobbySlots[known];
        } else {
            slots[i] = {};
            slots[i].playerId = sorted[i].id;
            // Marks a newcomer until PickColour runs below, once all the slots and the count are
            // set.
            slots[i].colour = -1;
        }
        CopyString(slots[i].name, sorted[i].name, sizeof slots[i].name);
        if (sorted[i].id == area->localPlayerId)
            area->localSlot = i;
    }
    std::copy(slots, slots + count, area->lobbySlots);
    area->lobbyPlayerCount = count;
    // Colours are given one after another, so two newcomers in the same listing see each other's
    // choice and differ.
    for (i32 i = 0; i < count; i++)
        if (area->lobbySlots[i].colour == -1)
            PickColour(i);
    ForgetGoneAllies();
}

int LobbyInLastFrames()
{
    i32 countdown = stagingArea->countdown;
    // True from 5 down to 0, false at 6 and when no countdown runs.
    return countdown != LOBBY_NO_COUNTDOWN && countdown <= LOBBY_LAST_FRAMES;
}

void EnumStagingPlayers()
{
    stagingPlayerCount = 0;
    if (!directPlay)
        return;
    u32 result = HostNetEnumPlayers(directPlay, LobbyPlayerCallback, nullptr, 0);
    if (result != HNET_OK) {
        DebugPrintf("EnumStagingPlayers: Error enumerating players '%s'\n", GetDPlayErrorText(result));
        return;
    }
    // An empty listing keeps the slots as they are, and so do the last frames, where a departing
    // player must not renumber them.
    if (stagingPlayerCount == 0 || LobbyInLastFrames())
        return;
    TakeStagingPlayers(stagingPlayers, stagingPlayerCount);
}

// Sets or clears the flags that close the session; 1 when the description was read.
static int WriteSessionFlags(int locked)
{
    HostNetSessionDescType desc = {};
    if (!directPlay)
        return 0;
    u32 result = HostNetGetSessionDesc(directPlay, &desc);
    if (result != HNET_OK) {
        DebugPrintf("GetSessionDesc: Failed '%s' (%d bytes)\n", GetDPlayErrorText(result), (int)sizeof desc);
        return 0;
    }
    // Starts from the flags just read, so the session's other flags survive.
    desc.flags = locked ? desc.flags | SESSION_DESC_FLAGS_LOCKED : desc.flags & ~(u32)SESSION_DESC_FLAGS_LOCKED;
    result = HostNetSetSessionDesc(directPlay, &desc, 0);
    if (result != HNET_OK)
        DebugPrintf("SetSessionDesc: Failed '%s'\n", GetDPlayErrorText(result));
    return 1;
}

// sessionLocked spares the session a write on each repeated call. It stays clear when the
// description could not be read, so the next call tries again; UnlockSession mirrors this.
void LockSession()
{
    if (!stagingArea->sessionLocked && WriteSessionFlags(1))
        stagingArea->sessionLocked = 1;
}

void UnlockSession()
{
    if (stagingArea->sessionLocked && WriteSessionFlags(0))
        stagingArea->sessionLocked = 0;
}

int AllPlayersReady()
{
    StagingAreaType* area = stagingArea;
    i32 ready = 0;
    for (i32 i = 0; i < area->lobbyPlayerCount; i++)
        ready += area->lobbySlots[i].ready == 1;
    // With no players listed, 0 equals 0 and the answer is yes.
    return ready == area->lobbyPlayerCount;
}

int IsAlly(i32 slot, u32 playerId)
{
    for (u32 ally : stagingArea->lobbySlots[slot].allies)
        if (ally == playerId)
            return 1;
    return 0;
}

// Takes the first free entry and does nothing when the list is full. It does not look for
// duplicates; ToggleAlly asks IsAlly first.
void AddAlly(i32 slot, u32 playerId)
{
    for (u32& ally : stagingArea->lobbySlots[slot].allies)
        if (ally == 0) {
            ally = playerId;
            return;
        }
}

void RemoveAlly(i32 slot, u32 playerId)
{
    for (u32& ally : stagingArea->lobbySlots[slot].allies)
        if (ally == playerId) {
            // The gap stays where it is, since the order of entries has no meaning, and AddAlly
            // fills it later.
            ally = 0;
            return;
        }
}
