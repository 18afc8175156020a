/*
 * Turns the lobby's hand-over into a network game about to begin. StartNetworkGame stores the
 * map's fog, the recommended player count and the sell percentage, then calls SetupNetworkGame,
 * which does its checks and the transport rebuild before it writes the game's globals and player
 * table. The transport list and the player table are both filled in slot order. A failed setup
 * shows a message, closes the session and leaves the staging area.
 */
#include "staging/netgame.h"

#include "session/dx_play.h"
#include "session/globals.h"
#include "session/mode.h"
#include "session/players.h"
#include "host/dialogs.h"
#include "platform/appwindow.h"
#include "platform/debug.h"
#include "platform/vbk/vbkdisplay.h"
#include "staging/staging.h"
#include "world/fog.h"

#include <cstdio>
#include <cstring>

char levelFileName[HANDOVER_FILE_SIZE];
static const char networkFolder[] = "maps\\network\\";

static int IsListedSlot(const HandOverType* handOver, i32 slot)
{
    return slot >= 0 && slot < handOver->playerCount;
}

static int CanSetUp(const HandOverType* handOver)
{
    if (handOver->playerCount < 1 || handOver->playerCount > HANDOVER_SLOTS) {
        DebugPrintf("SetupNetworkGame: A lobby of %d players\n", handOver->playerCount);
        return 0;
    }
    if (!handOver->mapFound || !handOver->mapFile[0]) {
        DebugPrintf("SetupNetworkGame: The chosen map is not in this machine's map list\n");
        return 0;
    }
    // sizeof(networkFolder) counts its terminator, so this test covers the whole path: 13 folder
    // characters and a name of up to 246 fill the 260 bytes exactly. strnlen stops at the array's
    // end should the name have no terminator.
    if (strnlen(handOver->mapFile, sizeof(handOver->mapFile)) + sizeof(networkFolder) > sizeof(levelFileName)) {
        DebugPrintf("SetupNetworkGame: The map's file name is too long\n");
        return 0;
    }
    if (!IsListedSlot(handOver, handOver->localSlot)) {
        DebugPrintf("SetupNetworkGame: This machine holds no slot (%d)\n", handOver->localSlot);
        return 0;
    }
    return 1;
}

static int ListsAlly(const HandOverSlotType* slot, u32 playerId)
{
    for (i32 i = 0; i < slot->allyCount && i < HANDOVER_SLOTS; i++)
        if (slot->allyIds[i] == playerId)
            return 1;
    return 0;
}

// The transport's list in slot order; 0 when it cannot be made.
static int RebuildTransportPlayers(const HandOverType* handOver)
{
    DPlayPlayerType records[HANDOVER_SLOTS] = {};
    for (i32 s = 0; s < handOver->playerCount; s++) {
        records[s].id = handOver->slots[s].playerId;
        CopyString(records[s].shortName, "shortname", sizeof(records[s].shortName));
        CopyString(records[s].longName, handOver->slots[s].name, sizeof(records[s].longName));
    }
    // The rebuild runs with the new local id in place; the old one comes back if it fails, so that
    // a refused start leaves the id as it was.
    u32 previousLocalId = dplayLocalId;
    dplayLocalId = handOver->localPlayerId;
    if (RebuildDPlayPlayers(records, handOver->playerCount))
        return 1;
    dplayLocalId = previousLocalId;
    return 0;
}

static void AddSlotPlayers(const HandOverType* handOver)
{
    // The neutral player must be added first, right after ResetPlayers, since the loop below takes
    // slot s to be players[s + 1].
    AddPlayer("Neutral", "Neutral player", rgb555 ? 0x7FFFu : 0xFFFFu, SIDE_NEUTRAL, 0, 3, 0);
    for (i32 s = 0; s < handOver->playerCount; s++) {
        const HandOverSlotType* slot = &handOver->slots[s];
        // Lobby colours count from 1 and the value passed on from 0: colour 3 becomes 2, and an
        // unset 0 stays 0.
        AddPlayer(".", slot->name, 0, slot->side, slot->cash, (u8)(slot->colour ? slot->colour - 1 : 0), 0);
        if (s == handOver->localSlot)
            SetLocalPlayer(s + 1);
        PlayerType* player = &players[s + 1];
        // Clearing the whole row first leaves no alliance with the neutral player or with unlisted
        // slots.
        for (u8& ally : player->allies)
            ally = 0;
        for (i32 t = 0; t < handOver->playerCount; t++)
            player->allies[t + 1] = (u8)ListsAlly(slot, handOver->slots[t].playerId);
    }
}

static void LogTransportPlayers()
{
    DebugPrintf("dpPlayerID = %d (0x%x)\n", (int)dplayLocalId, dplayLocalId);
    for (DPlayPlayerType* node = dplayPlayers; node; node = node->next)
        DebugPrintf("dpi.player ID %d, '%s'\n", (int)node->id, node->longName);
}

int SetupNetworkGame(const HandOverType* handOver)
{
    // The checks come first because the rebuild fills a fixed array of HANDOVER_SLOTS records by
    // playerCount. Past this line nothing refuses the start, so the globals are written without a
    // way back.
    if (!CanSetUp(handOver) || !RebuildTransportPlayers(handOver))
        return 0;
    std::snprintf(levelFileName, sizeof(levelFileName), "%s%.*s", networkFolder,
                  (int)(sizeof(levelFileName) - sizeof(networkFolder)), handOver->mapFile);
    unitLimit = NETWORK_UNIT_LIMIT;
    networkGame = handOver->playerCount;
    ResetPlayers();
    AddSlotPlayers(handOver);
    playerOptions = {handOver->changeAlliances, handOver->alliesVisible, handOver->sellPrice};
    sharedSightEnabled = handOver->alliesVisible;
    LogTransportPlayers();
    gameMode = GAMEMODE_BEGINGAME;
    return 1;
}

// A machine that cannot join the game tells its player and goes back to
// the main menu; the others go on without it.
static void FailNetworkGameStart()
{
    DebugPrintf("StartNetworkGame: This machine cannot join the game\n");
    HostMessageBox(mainWindow, "This machine cannot join the network game: it lacks the chosen map or its place in it.",
                   "Network game", HMB_OK | HMB_ICONSTOP);
    CloseSession();
    LeaveStagingArea(1);
}

int StartNetworkGame(const HandOverType* handOver)
{
    if (handOver->mapFound) {
        for (int i = 0; i < 3; i++)
            networkMapFog[i] = handOver->mapFog[i];
        mapRecommendedPlayers = handOver->mapRecommendedPlayers;
    }
    // Sell prices 1, 2 and 3 give 40, 60 and 80 percent.
    sellPercent = 20 * handOver->sellPrice + 20;
    networkPlayerCount = (u8)handOver->playerCount;
    if (!SetupNetworkGame(handOver)) {
        FailNetworkGameStart();
        return 0;
    }
    LeaveStagingArea(0);
    return 1;
}
