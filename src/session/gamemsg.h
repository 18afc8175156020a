// Game messages: the order and system records every machine executes, the
// frame outbox and inbox, and the queue mutex that guards both.
#pragma once

#include "platform/types.h"

#include <mutex>

enum GameMessageId : i32 {
    KRMSG_ENDFRAME = -1,
    KRMSG_ATTACK = 1,
    KRMSG_BUILD = 2,
    KRMSG_LAYMINE = 3,
    KRMSG_MOVE = 4,
    KRMSG_OCCUPY = 5,
    KRMSG_LEAVE = 6,
    KRMSG_PATROL = 7,
    KRMSG_PICKUP = 8,
    KRMSG_PLACEBOMB = 9,
    KRMSG_PROTECT = 10,
    KRMSG_REPAIR = 11,
    KRMSG_RETURN = 12,
    KRMSG_MOVEQ = 13,
    KRMSG_STOP = 14,
    KRMSG_ORDER = 15,
    KRMSG_PAUSE = 17,
    KRMSG_UNPAUSE = 18,
    KRMSG_QUIT = 19,
    KRMSG_CANCELORDER = 20,
    KRMSG_SELFDESTRUCT = 21,
    KRMSG_HACK = 22,
    KRMSG_CLEARMINE = 23,
    KRMSG_CAPTURE = 25,
    KRMSG_SYSTEM = 26,
    KRMSG_SELL = 27,
    KRMSG_CANCEL = 28,
    KRMSG_CHAT = 29,
};

// Subtypes of KRMSG_SYSTEM (data[0]).
enum : u32 { SYSMSG_ELIMINATED = 0, SYSMSG_ALLIANCE = 1, SYSMSG_LEAVE = 2, SYSMSG_FINISHED = 3 };

enum : int {
    GAME_MESSAGE_IDS = 30, // ids 0 to 29 have a slot in the handler table
    GAME_MESSAGE_PARAMS = 4,
    GAME_MESSAGE_SIZE = 20,    // bytes on the wire and in recordings
    OUTBOX_MESSAGE_LIMIT = 30, // messages a player may post in one frame
    OUTBOX_SIZE = 32,
    INBOX_SIZE = 160,
    CHAT_CHUNKS = 6,
    CHAT_CHUNK_BYTES = 12,
    CHAT_TEXT_BYTES = CHAT_CHUNKS * CHAT_CHUNK_BYTES,
    CHAT_LINE_SIZE = 96, // sender byte, 72 text bytes, the rest zero
    CHAT_MAX_TEXT = 71,
    CHAT_FRAME_MODULO = 4096,
    MAX_CHAT_SENDERS = 5,
};

struct GameMessageType {
    i32 id;
    u32 data[GAME_MESSAGE_PARAMS];
};

// A message handler: reports 1 accepted, -1 refused or 0 not the local
// player's unit through result, and returns 1 when it handled the message.
typedef u32 (*GameMessageHandlerType)(GameMessageType* message, i32* result, u32 isLocal);

extern GameMessageType gameMessageOutbox[OUTBOX_SIZE];
extern i32 gameMessageOutboxCount;
extern GameMessageType gameMessageInbox[INBOX_SIZE];
// The player who sent each inbox record (never on the wire).
extern i32 gameMessageInboxSenders[INBOX_SIZE];
extern i32 gameMessageInboxCount;
extern i32 gameMessageInboxRead;
extern std::mutex gameMessageMutex;

// The number of parameters the id carries, or -1 for an id that is refused.
int GameMessageParamCount(i32 id);
void EncodeGameMessage(const GameMessageType* message, u8* out);
void DecodeGameMessage(const u8* in, GameMessageType* message);

void InitNetwork();
void ShutdownNetwork();

// The id and as many u32 parameters as the id carries.
void PostGameMessage(i32 id, ...);
// Closes the local player's frame.
void PostFrameMarker();
// A line of at most 71 characters, for one player or 0 for all.
void PostChatMessage(const char* text, i32 destination);
// Executes an order at once on this machine only; returns the handler's
// result, 0 for an id refused here.
i32 ExecuteLocalMessage(i32 id, ...);
