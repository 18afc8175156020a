#include "game/dispatch.h"

#include "game/gamethread.h"
#include "session/globals.h"
#include "game/lockstep.h"
#include "session/players.h"
#include "game/record.h"
#include "world/units.h"
#include "orders/handlers.h"
#include "orders/orderrules.h"
#include "platform/debug.h"

GameMessageHandlerType gameMessageHandlers[GAME_MESSAGE_IDS];
i32 chatLineFrame[MAX_CHAT_SENDERS];
u32 chatChunkMask[MAX_CHAT_SENDERS];
u8 chatLines[MAX_CHAT_SENDERS][CHAT_LINE_SIZE];
ChatQueueType pendingChat;

struct HandlerEntryType {
    i32 id;
    GameMessageHandlerType handler;
};

static const HandlerEntryType handlerEntries[] = {
    {KRMSG_ATTACK, MessageExHandler_Attack},
    {KRMSG_BUILD, MessageExHandler_Build},
    {KRMSG_LAYMINE, MessageExHandler_LayMine},
    {KRMSG_MOVE, MessageExHandler_Move},
    {KRMSG_OCCUPY, MessageExHandler_Occupy},
    {KRMSG_LEAVE, MessageExHandler_Leave},
    {KRMSG_PATROL, MessageExHandler_Patrol},
    {KRMSG_PICKUP, MessageExHandler_Pickup},
    {KRMSG_PLACEBOMB, MessageExHandler_PlaceBomb},
    {KRMSG_PROTECT, MessageExHandler_Protect},
    {KRMSG_REPAIR, MessageExHandler_Repair},
    {KRMSG_RETURN, MessageExHandler_Return},
    {KRMSG_MOVEQ, MessageExHandler_Move},
    {KRMSG_STOP, MessageExHandler_Stop},
    {KRMSG_ORDER, MessageExHandler_Order},
    {KRMSG_PAUSE, MessageExHandler_Pause},
    {KRMSG_QUIT, MessageExHandler_Quit},
    {KRMSG_CANCELORDER, MessageExHandler_CancelOrder},
    {KRMSG_SELFDESTRUCT, MessageExHandler_SelfDestruct},
    {KRMSG_HACK, MessageExHandler_Hack},
    {KRMSG_CLEARMINE, MessageExHandler_ClearMine},
    {KRMSG_CAPTURE, MessageExHandler_Capture},
    {KRMSG_SYSTEM, MessageExHandler_System},
    {KRMSG_SELL, MessageExHandler_Sell},
    {KRMSG_CANCEL, MessageExHandler_Cancel},
};

void InitMessageHandlers()
{
    for (GameMessageHandlerType& handler : gameMessageHandlers)
        handler = MessageExHandler_Unsupported;
    gameMessageHandlers[0] = nullptr;
    for (const HandlerEntryType& entry : handlerEntries)
        gameMessageHandlers[entry.id] = entry.handler;
}

void ResetChatAssembly()
{
    for (int sender = 0; sender < MAX_CHAT_SENDERS; sender++) {
        chatLineFrame[sender] = -1;
        chatChunkMask[sender] = 0;
        std::memset(chatLines[sender], 0, CHAT_LINE_SIZE);
    }
    ClearChatQueue(&pendingChat);
}

struct ChatChunkType {
    u32 chunk;
    u32 sender;
    i32 stamp;
    u32 destination;
};

static ChatChunkType ReadChatChunk(const GameMessageType* message)
{
    u32 header = message->data[0];
    return {header & 0xFF, (header >> 8) & 0xFF, (i32)((header >> 16) & 0xFFF), header >> 28};
}

static void CopyChunkText(u8* out, const GameMessageType* message)
{
    for (int word = 0; word < 3; word++)
        for (int i = 0; i < 4; i++)
            out[4 * word + i] = (u8)(message->data[1 + word] >> (8 * i));
}

static void AssembleChat(const GameMessageType* message)
{
    ChatChunkType chunk = ReadChatChunk(message);
    if (chunk.destination != 0 && chunk.destination != (u32)localPlayer)
        return;
    if (chunk.sender >= MAX_CHAT_SENDERS || chunk.chunk >= CHAT_CHUNKS) {
        DebugPrintf("DispatchGameMessage: Bad chat chunk %u from sender %u\n", chunk.chunk, chunk.sender);
        return;
    }
    u32 sender = chunk.sender;
    if (chunk.stamp > chatLineFrame[sender]) {
        chatLineFrame[sender] = chunk.stamp;
        chatChunkMask[sender] = 0;
    }
    chatChunkMask[sender] |= 1u << chunk.chunk;
    chatLines[sender][0] = (u8)sender;
    CopyChunkText(&chatLines[sender][1 + CHAT_CHUNK_BYTES * chunk.chunk], message);
    if (chatChunkMask[sender] == CHAT_ALL_CHUNKS) {
        PushChatLine(&pendingChat, chatLines[sender], "DispatchGameMessage");
        chatLineFrame[sender] = -1;
    }
}

// While paused only unpausing and quitting get through.
static void DispatchWhilePaused(GameMessageType* message, i32* result, u32 isLocal)
{
    if (message->id == KRMSG_UNPAUSE) {
        pauseRequest = 0;
        DebugPrintf("%d: KRMSG_UNPAUSE received\n", gframecount.load());
    } else if (message->id == KRMSG_QUIT) {
        gameMessageHandlers[KRMSG_QUIT](message, result, isLocal);
    }
}

void DispatchGameMessage(GameMessageType* message, i32* result, u32 isLocal)
{
    if (paused) {
        DispatchWhilePaused(message, result, isLocal);
        return;
    }
    if (message->id == KRMSG_CHAT) {
        AssembleChat(message);
        return;
    }
    if (message->id < KRMSG_ENDFRAME || message->id >= GAME_MESSAGE_IDS) {
        DebugPrintf("DispatchGameMessage: No message %d\n", message->id);
        return;
    }
    if (message->id == KRMSG_ENDFRAME)
        return;
    GameMessageHandlerType handler = gameMessageHandlers[message->id];
    if (handler)
        handler(message, result, isLocal);
}

static int CarriesUnit(i32 id)
{
    return (id >= KRMSG_ATTACK && id <= KRMSG_ORDER) || (id >= KRMSG_CANCELORDER && id <= KRMSG_CLEARMINE) ||
           id == KRMSG_CAPTURE || id == KRMSG_SELL || id == KRMSG_CANCEL;
}

// Every machine runs the computer's poll alike, but only one human's
// machine posts the orders it decides: the lowest-numbered human still in
// the game. Each machine knows who is in the game at every frame, so all
// agree on the speaker, and the next one takes over on the frame the
// speaker leaves or is eliminated.
// A system message may speak only for its sender, but for the leave frame,
// which the claim of victory posts for every absent player.
static int SpeaksForOthers(const GameMessageType* message, i32 sender)
{
    if (message->id == KRMSG_SYSTEM)
        return message->data[0] != SYSMSG_LEAVE && message->data[1] != (u32)sender;
    if (message->id == KRMSG_CHAT)
        return ReadChatChunk(message).sender != (u32)sender;
    if (!CarriesUnit(message->id))
        return 0;
    const UnitType* unit = FindUnitByGuid(message->data[0]);
    return unit && !AcceptsOrdersFrom(unit->owner, sender);
}

// In a network game a player acts only for itself, and the computer's
// speaker for the computer; every machine refuses the same messages, since
// each knows who sent what.
static int IsRefusedFromSender(const GameMessageType* message, i32 sender)
{
    if (!IsSharedGame() || recordMode == RECORD_PLAYBACK || !SpeaksForOthers(message, sender))
        return 0;
    DebugPrintf("DispatchGameMessage: Refused message %d of player %d for another player (0x%x)\n", message->id, sender,
                message->data[0]);
    return 1;
}

void DispatchFrameMessages(i32 count)
{
    for (i32 i = 0; i < count; i++) {
        i32 sender = 0;
        GameMessageType* message = NextFrameMessage(&sender);
        if (!message || message->id == KRMSG_ENDFRAME || IsRefusedFromSender(message, sender))
            continue;
        i32 result = 0;
        DispatchGameMessage(message, &result, 0);
    }
}
