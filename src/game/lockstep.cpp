#include "game/lockstep.h"

#include "session/dx_play.h"
#include "game/gamethread.h"
#include "session/globals.h"
#include "session/players.h"
#include "game/record.h"
#include "host/clock.h"
#include "platform/debug.h"

u32 lastMessageTick;
u8 lastMessageTickSet;

static void AppendToInbox(const GameMessageType* message, i32 sender)
{
    gameMessageInboxSenders[gameMessageInboxCount] = sender;
    gameMessageInbox[gameMessageInboxCount++] = *message;
}

// The local share: the outbox up to and including its first marker; what
// was posted behind the marker moves to the front for the next frame. In
// play-back only the marker is taken.
static void TakeLocalFrame()
{
    i32 taken = 0;
    while (taken < gameMessageOutboxCount) {
        const GameMessageType* message = &gameMessageOutbox[taken++];
        if (message->id == KRMSG_ENDFRAME || recordMode != RECORD_PLAYBACK)
            AppendToInbox(message, localPlayer);
        if (message->id == KRMSG_ENDFRAME)
            break;
    }
    for (i32 i = taken; i < gameMessageOutboxCount; i++)
        gameMessageOutbox[i - taken] = gameMessageOutbox[i];
    gameMessageOutboxCount -= taken;
}

// Reception of one player's frame, record by record.
struct PlayerFrameType {
    i32 player;
    i32 messages; // records other than the marker taken so far
    u8 overflowReported;
};

// Takes one payload of the player; 1 when it was the frame's marker.
static int TakeRemoteRecord(PlayerFrameType* frame, const u8* payload, u32 size)
{
    if (size != GAME_MESSAGE_SIZE) {
        DebugPrintf("GatherFrameMessages: Dropped a %u-byte message from player %d\n", size, frame->player);
        return 0;
    }
    GameMessageType message;
    DecodeGameMessage(payload, &message);
    if (message.id == KRMSG_ENDFRAME) {
        AppendToInbox(&message, frame->player);
        return 1;
    }
    if (frame->messages >= OUTBOX_MESSAGE_LIMIT) {
        if (!frame->overflowReported)
            DebugPrintf("GatherFrameMessages: Player %d sent more than %d messages in frame %d\n", frame->player,
                        OUTBOX_MESSAGE_LIMIT, gframecount.load());
        frame->overflowReported = 1;
        return 0;
    }
    AppendToInbox(&message, frame->player);
    frame->messages++;
    return 0;
}

// Waits for the player's next message with the queue mutex released, so
// that the window thread can post meanwhile; reports and resends after
// MESSAGE_WAIT_MS of silence. 0 when the run flag dropped.
static int AwaitRemoteMessage(std::unique_lock<std::mutex>& lock, i32 player)
{
    if (!gameThreadRunning)
        return 0;
    if (!lastMessageTickSet) {
        lastMessageTick = HostGetTicks();
        lastMessageTickSet = 1;
    }
    lock.unlock();
    int signalled = WaitForDPlayMessage(MESSAGE_WAIT_MS);
    lock.lock();
    if (signalled && HostGetTicks() - lastMessageTick <= MESSAGE_WAIT_MS)
        return 1;
    if (!gameThreadRunning)
        return 0;
    lastMessageTick = HostGetTicks();
    DebugPrintf("Timed out waiting for network message: gframecount=%d\n", gframecount.load());
    ResendDPlayMessages(localPlayer, player);
    return 1;
}

// Takes the player's records up to its marker; 0 when the run flag dropped.
static int TakeRemoteFrame(std::unique_lock<std::mutex>& lock, i32 player)
{
    PlayerFrameType frame = {player, 0, 0};
    for (;;) {
        if (!gameThreadRunning)
            return 0;
        u8 payload[DPLAY_MAX_PAYLOAD];
        u32 size = ReceiveDPlayMessage(player, payload, sizeof(payload));
        if (size) {
            lastMessageTick = HostGetTicks();
            lastMessageTickSet = 1;
            if (TakeRemoteRecord(&frame, payload, size))
                return 1;
        } else if (!AwaitRemoteMessage(lock, player)) {
            return 0;
        }
    }
}

static int IsWaitedFor(i32 player)
{
    return !players[player].aiControlled && players[player].inGame;
}

static void RecordGatheredMessages()
{
    for (i32 i = 0; i < gameMessageInboxCount; i++)
        if (gameMessageInbox[i].id != KRMSG_ENDFRAME)
            RecordMessage(&gameMessageInbox[i]);
}

i32 GatherFrameMessages()
{
    PostFrameMarker();
    std::unique_lock<std::mutex> lock(gameMessageMutex);
    if (!gameThreadRunning)
        return 0;
    gameMessageInboxCount = 0;
    for (i32 player = 1; player < playerCount; player++) {
        if (player == localPlayer)
            TakeLocalFrame();
        else if (IsWaitedFor(player) && !TakeRemoteFrame(lock, player))
            return 0;
    }
    gameMessageInboxRead = 0;
    if (recordMode == RECORD_RECORD)
        RecordGatheredMessages();
    return gameMessageInboxCount;
}

GameMessageType* NextFrameMessage(i32* sender)
{
    std::lock_guard<std::mutex> lock(gameMessageMutex);
    if (gameMessageInboxRead >= gameMessageInboxCount)
        return nullptr;
    if (sender)
        *sender = gameMessageInboxSenders[gameMessageInboxRead];
    return &gameMessageInbox[gameMessageInboxRead++];
}
