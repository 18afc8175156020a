// Completed chat lines waiting to be shown, first in first out.
#pragma once

#include "session/gamemsg.h"

enum : int { CHAT_QUEUE_LINES = 8 };

// Each line: byte 0 the sender, then the text.
struct ChatQueueType {
    u8 lines[CHAT_QUEUE_LINES][CHAT_LINE_SIZE];
    i32 count;
};

void ClearChatQueue(ChatQueueType* queue);
// Appends the line; 0 when the queue is full and the line is dropped (the
// owner's name starts the log line).
int PushChatLine(ChatQueueType* queue, const u8* line, const char* owner);
// Appends every line of from and empties it.
void MoveChatLines(ChatQueueType* to, ChatQueueType* from, const char* owner);
// Takes the oldest line into line; 0 when the queue is empty.
int PopChatLine(ChatQueueType* queue, u8* line);
