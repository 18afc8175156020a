/*
 * Carries out game messages one at a time. A paused game passes them through a narrow filter;
 * otherwise chat chunks are gathered per sender until a line is whole and queued, and the
 * remaining messages go to a handler looked up by message id. ResetChatAssembly drops half-built
 * lines as well as finished ones still in the queue.
 */
#include "session/msgdispatch.h"

#include "session/gameframe.h"
#include "session/players.h"
#include "platform/debug.h"

#include <cstring>

GameMessageHandlerType gameMessageHandlers[GAME_MESSAGE_IDS];
i32 chatLineFrame[MAX_CHAT_SENDERS];
u32 chatChunkMask[MAX_CHAT_SENDERS];
u8 chatLines[MAX_CHAT_SENDERS][CHAT_LINE_SIZE];
ChatQueueType pendingChat;

void ResetChatAssembly()
{
    for (int sender = 0; sender < MAX_CHAT_SENDERS; sender++) {
        chatLineFrame[sender] = -1;
        chatChunkMask[sender] = 0;
        std::memset(chatLines[sender], 0, CHAT_LINE_SIZE);
    }
    ClearChatQueue(&pendingChat);
}

ChatChunkType ReadChatChunk(const GameMessageType* message)
{
    // For example, 0x20050301 splits into chunk 1, sender 3, stamp 5 and destination 2. The stamp
    // has 12 bits, so it is never negative.
    u32 header = message->data[0];
    return {header & 0xFF, (header >> 8) & 0xFF, (i32)((header >> 16) & 0xFFF), header >> 28};
}

// Unpacks three words into 12 bytes, lowest byte first: 0x44434241 becomes "ABCD".
static void CopyChunkText(u8* out, const GameMessageType* message)
{
    for (int word = 0; word < 3; word++)
        for (int i = 0; i < 4; i++)
            out[4 * word + i] = (u8)(message->data[1 + word] >> (8 * i));
}

static void AssembleChat(const GameMessageType* message)
{
    ChatChunkType chunk = ReadChatChunk(message);
    // Destination 0 means everyone; another number must match the local player.
    if (chunk.destination != 0 && chunk.destination != (u32)localPlayer)
        return;
    // Both values come from the message and serve as an array index and a shift below, so they are
    // checked first.
    if (chunk.sender >= MAX_CHAT_SENDERS || chunk.chunk >= CHAT_CHUNKS) {
        DebugPrintf("DispatchGameMessage: Bad chat chunk %u from sender %u\n", chunk.chunk, chunk.sender);
        return;
    }
    u32 sender = chunk.sender;
    // A newer stamp begins a new line and forgets the chunks of an unfinished one.
    if (chunk.stamp > chatLineFrame[sender]) {
        chatLineFrame[sender] = chunk.stamp;
        chatChunkMask[sender] = 0;
    }
    chatChunkMask[sender] |= 1u << chunk.chunk;
    chatLines[sender][0] = (u8)sender;
    CopyChunkText(&chatLines[sender][1 + CHAT_CHUNK_BYTES * chunk.chunk], message);
    if (chatChunkMask[sender] == CHAT_ALL_CHUNKS) {
        PushChatLine(&pendingChat, chatLines[sender], "DispatchGameMessage");
        // With -1 here, the sender's next chunk has a greater stamp and so clears the full mask.
        chatLineFrame[sender] = -1;
    }
}

// While paused only unpausing and quitting get through.
static void DispatchWhilePaused(GameMessageType* message, i32* result, u32 isLocal)
{
    if (message->id == KRMSG_UNPAUSE) {
        pauseRequest = 0;
        DebugPrintf("%d: KRMSG_UNPAUSE received\n", gframecount.load());
    } else if (message->id == KRMSG_QUIT && gameMessageHandlers[KRMSG_QUIT]) {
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
    // Keeps the table index in range; chat has already been dealt with above.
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
