/*
 * Turns the lobby's final state into the plain record a network game starts from. HandOverLobby
 * has ReadLobbyState copy players, options and map out of stagingArea, marks the session to stay
 * open, and passes the record to StartNetworkGame.
 */
#include "staging/handover.h"

#include "platform/debug.h"
#include "staging/multimaps.h"
#include "staging/netgame.h"
#include "staging/staging.h"

#include <cstring>

// The lobby's listed slots, this machine's place, the options and the
// chosen map as the hand-over reads them.
static void ReadLobbyState(const StagingAreaType* area, HandOverType* handOver)
{
    *handOver = {};
    i32 count = area->lobbyPlayerCount;
    // Clamped to 0..HANDOVER_SLOTS, because the loop below indexes both slot arrays up to it.
    handOver->playerCount = count < 0 ? 0 : count > HANDOVER_SLOTS ? HANDOVER_SLOTS : count;
    handOver->localSlot = area->localSlot;
    handOver->localPlayerId = area->localPlayerId;
    handOver->sellPrice = (u8)area->sellPrice;
    handOver->changeAlliances = (u8)area->changeAlliances;
    handOver->alliesVisible = (u8)area->alliesVisible;
    for (i32 s = 0; s < handOver->playerCount; s++) {
        const LobbySlotType* from = &area->lobbySlots[s];
        HandOverSlotType* to = &handOver->slots[s];
        to->playerId = from->playerId;
        CopyString(to->name, from->name, sizeof(to->name));
        to->side = (u8)from->side;
        to->cash = from->cash;
        // A colour outside 1..LOBBY_SLOT_COUNT becomes 1.
        to->colour = (u8)(from->colour >= 1 && from->colour <= LOBBY_SLOT_COUNT ? from->colour : 1);
        // Zero entries are skipped and the rest close up: allies 0, 7, 0, 9 give allyIds 7, 9 and
        // allyCount 2.
        for (u32 ally : from->allies)
            if (ally && to->allyCount < HANDOVER_SLOTS)
                to->allyIds[to->allyCount++] = ally;
    }
    char file[MULTIMAP_NAME_SIZE] = {};
    i32 map = FindMultiMap(area->mapTitle, file);
    // Without a listed map, mapFound and the map fields stay zero.
    if (map < 0)
        return;
    handOver->mapFound = 1;
    CopyString(handOver->mapFile, file, sizeof(handOver->mapFile));
    std::memcpy(handOver->mapFog, multiMaps[map].fog, sizeof(handOver->mapFog));
    handOver->mapRecommendedPlayers = (u8)multiMaps[map].recommended;
}

void HandOverLobby()
{
    HandOverType handOver;
    ReadLobbyState(stagingArea, &handOver);
    DebugPrintf("HandOverLobby: %d players on '%s'\n", handOver.playerCount, stagingArea->mapTitle);
    // StagingExit_Lobby would close the session while this is set.
    stagingArea->closeSessionOnExit = 0;
    stagingArea->countdown = LOBBY_NO_COUNTDOWN;
    StartNetworkGame(&handOver);
}
