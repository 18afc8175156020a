/*
 * Turns orders, chat and frame markers into fixed-size records. A posted message is built from its
 * variable arguments, put in the outbox and broadcast under gameMessageMutex, whereas
 * ExecuteLocalMessage hands its record straight to the dispatcher without queueing or sending it.
 * The parameter table decides which ids may be posted and how many arguments are read.
 */
#include "session/gamemsg.h"

#include "session/dx_play.h"
#include "session/gameframe.h"
#include "session/msgdispatch.h"
#include "session/players.h"
#include "platform/debug.h"

#include <cstdarg>

GameMessageType gameMessageOutbox[OUTBOX_SIZE];
i32 gameMessageOutboxCount;
GameMessageType gameMessageInbox[INBOX_SIZE];
i32 gameMessageInboxSenders[INBOX_SIZE];
i32 gameMessageInboxCount;
i32 gameMessageInboxRead;
std::mutex gameMessageMutex;

// Parameters per id from -1 to 29; -1 marks the ids that are refused.
static const i8 paramCounts[GAME_MESSAGE_IDS + 1] = {
    1,                               // -1 end of frame
    -1, 4, 4, 3, 4,  2, 1,  3, 2, 2, // 0-9
    2,  2, 1, 3, 1,  4, -1, 1, 1, 1, // 10-19
    1,  1, 4, 2, -1, 2, 4,  1, 1, 4, // 20-29
};

int GameMessageParamCount(i32 id)
{
    if (id < KRMSG_ENDFRAME || id >= GAME_MESSAGE_IDS)
        return -1;
    // Shifted by one because the table starts at id -1: the end of frame reads entry 0, and id 29
    // reads entry 30.
    return paramCounts[id + 1];
}

static void StoreWord(u8* out, u32 word)
{
    for (int i = 0; i < 4; i++)
        out[i] = (u8)(word >> (8 * i));
}

static u32 LoadWord(const u8* in)
{
    return (u32)in[0] | (u32)in[1] << 8 | (u32)in[2] << 16 | (u32)in[3] << 24;
}

void EncodeGameMessage(const GameMessageType* message, u8* out)
{
    StoreWord(out, (u32)message->id);
    for (int i = 0; i < GAME_MESSAGE_PARAMS; i++)
        StoreWord(out + 4 + 4 * i, message->data[i]);
}

void DecodeGameMessage(const u8* in, GameMessageType* message)
{
    message->id = (i32)LoadWord(in);
    for (int i = 0; i < GAME_MESSAGE_PARAMS; i++)
        message->data[i] = LoadWord(in + 4 + 4 * i);
}

void InitNetwork()
{
    DebugPrintf("InitNetwork...\n");
    std::lock_guard<std::mutex> lock(gameMessageMutex);
    gameMessageOutboxCount = 0;
    gameMessageInboxCount = 0;
    gameMessageInboxRead = 0;
}

void ShutdownNetwork()
{
    DebugPrintf("ShutdownNetwork...\n");
}

// The record with the id's parameters; the words it does not carry are zero.
static void BuildGameMessage(GameMessageType* message, i32 id, int count, va_list args)
{
    message->id = id;
    // Reading stops at count, since taking an argument that the caller did not pass is undefined
    // behaviour.
    for (int i = 0; i < GAME_MESSAGE_PARAMS; i++)
        message->data[i] = i < count ? va_arg(args, u32) : 0;
}

// Ordinary messages stop at 30 of the 32 places, so a player who fills the frame with orders can
// still close it with a marker.
static int OutboxHasRoom(i32 id)
{
    if (id == KRMSG_ENDFRAME)
        return gameMessageOutboxCount < OUTBOX_SIZE;
    return gameMessageOutboxCount < OUTBOX_MESSAGE_LIMIT;
}

static void QueueGameMessage(const GameMessageType* message)
{
    // Held across the broadcast too, so that messages go out in the order they stand in the
    // outbox.
    std::lock_guard<std::mutex> lock(gameMessageMutex);
    if (!OutboxHasRoom(message->id)) {
        if (message->id == KRMSG_ENDFRAME)
            DebugPrintf("PostGameMessage: No room for the end of frame %d\n", (i32)message->data[0]);
        return;
    }
    gameMessageOutbox[gameMessageOutboxCount++] = *message;
    u8 packet[GAME_MESSAGE_SIZE];
    EncodeGameMessage(message, packet);
    BroadcastMessage(localPlayer, packet, sizeof(packet));
}

void PostGameMessage(i32 id, ...)
{
    int count = GameMessageParamCount(id);
    if (count < 0)
        return;
    GameMessageType message;
    va_list args;
    va_start(args, id);
    BuildGameMessage(&message, id, count, args);
    va_end(args);
    QueueGameMessage(&message);
}

void PostFrameMarker()
{
    // The cast reads the atomic counter and passes a plain u32, the type BuildGameMessage takes
    // from the argument list.
    PostGameMessage(KRMSG_ENDFRAME, (u32)gframecount);
}

static u32 ChatChunkHeader(int chunk, i32 destination)
{
    u32 frame = (u32)gframecount % CHAT_FRAME_MODULO;
    // Chunk 2 from player 1 in frame 5000 to player 3 gives 0x33880102: 5000 modulo 4096 is 904,
    // or 0x388, which fits the 12 bits below the destination.
    return (u32)chunk | (u32)localPlayer << 8 | frame << 16 | (u32)destination << 28;
}

void PostChatMessage(const char* text, i32 destination)
{
    DebugPrintf("PostChatMessage(%s)\n", text);
    u8 line[CHAT_LINE_SIZE] = {};
    CopyString((char*)line, text, CHAT_MAX_TEXT + 1);
    // All six chunks of 12 bytes go out even for a short text, so one line takes six outbox places
    // and five lines use up a frame's 30.
    for (int chunk = 0; chunk < CHAT_CHUNKS; chunk++) {
        const u8* words = line + CHAT_CHUNK_BYTES * chunk;
        PostGameMessage(KRMSG_CHAT, ChatChunkHeader(chunk, destination), LoadWord(words), LoadWord(words + 4),
                        LoadWord(words + 8));
    }
}

static int IsLocallyExecutable(i32 id)
{
    return (id >= KRMSG_ATTACK && id <= KRMSG_ORDER) || id == KRMSG_SELFDESTRUCT || id == KRMSG_CLEARMINE ||
           (id >= KRMSG_CAPTURE && id <= KRMSG_CHAT);
}

i32 ExecuteLocalMessage(i32 id, ...)
{
    // The ids let through here all have a parameter count, so BuildGameMessage never gets -1.
    if (!IsLocallyExecutable(id))
        return 0;
    GameMessageType message;
    va_list args;
    va_start(args, id);
    BuildGameMessage(&message, id, GameMessageParamCount(id), args);
    va_end(args);
    i32 result = 0;
    DispatchGameMessage(&message, &result, 1);
    return result;
}
