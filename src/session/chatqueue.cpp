/*
 * Keeps the waiting lines packed at the front of a fixed array, so count is both the number
 * waiting and the index of the next free line.
 */
#include "session/chatqueue.h"

#include "platform/debug.h"

#include <cstring>

void ClearChatQueue(ChatQueueType* queue)
{
    std::memset(queue, 0, sizeof(*queue));
}

int PushChatLine(ChatQueueType* queue, const u8* line, const char* owner)
{
    if (queue->count >= CHAT_QUEUE_LINES) {
        DebugPrintf("%s: Chat line from player %u dropped, %d lines wait\n", owner, line[0], queue->count);
        return 0;
    }
    std::memcpy(queue->lines[queue->count++], line, CHAT_LINE_SIZE);
    return 1;
}

// The two queues must be different ones, since from is cleared at the end.
void MoveChatLines(ChatQueueType* to, ChatQueueType* from, const char* owner)
{
    for (i32 i = 0; i < from->count; i++)
        PushChatLine(to, from->lines[i], owner);
    ClearChatQueue(from);
}

int PopChatLine(ChatQueueType* queue, u8* line)
{
    if (!queue->count)
        return 0;
    std::memcpy(line, queue->lines[0], CHAT_LINE_SIZE);
    queue->count--;
    // The count is already lowered here: with 8 lines waiting, 7 move down, and with one waiting
    // nothing moves.
    std::memmove(queue->lines[0], queue->lines[1], (size_t)queue->count * CHAT_LINE_SIZE);
    std::memset(queue->lines[queue->count], 0, CHAT_LINE_SIZE);
    return 1;
}
