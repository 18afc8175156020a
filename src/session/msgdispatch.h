// Execution of game messages: the pause filter, chat assembly and the
// handler table, which the game fills with the orders' handlers.
#pragma once

#include "session/chatqueue.h"
#include "session/gamemsg.h"

enum : u32 { CHAT_ALL_CHUNKS = (1u << CHAT_CHUNKS) - 1 };

extern GameMessageHandlerType gameMessageHandlers[GAME_MESSAGE_IDS];

// Chat lines being assembled, one per sending player: the line's frame
// stamp (-1 none), the chunks arrived, and the line record (byte 0 the
// sender, then the text).
extern i32 chatLineFrame[MAX_CHAT_SENDERS];
extern u32 chatChunkMask[MAX_CHAT_SENDERS];
extern u8 chatLines[MAX_CHAT_SENDERS][CHAT_LINE_SIZE];
// Completed lines until the display hand-over takes them.
extern ChatQueueType pendingChat;

// The header word of a chat chunk.
struct ChatChunkType {
    u32 chunk;
    u32 sender;
    i32 stamp;
    u32 destination;
};

ChatChunkType ReadChatChunk(const GameMessageType* message);
void ResetChatAssembly();
void DispatchGameMessage(GameMessageType* message, i32* result, u32 isLocal);
