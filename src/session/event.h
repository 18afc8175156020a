// The three event queues: circular doubly linked lists of pool records
// behind a dummy header.
#pragma once

#include "platform/types.h"

enum : int { EVENT_QUEUE_COUNT = 3, EVENT_ALL_QUEUES = 255 };

struct EventInfoType {
    u32 event;
    EventInfoType* next;
    EventInfoType* prev;
};

extern EventInfoType* eventQueues[EVENT_QUEUE_COUNT];

// 1 when all three headers were made; tries every one even after a failure.
int InitEvent();
void ShutdownEvent();
// Appends at the tail; null when there is no memory or no such queue.
EventInfoType* PostEvent(int queue, u32 event);
// The first node (fromTail 0) or the last, null when the queue is empty.
EventInfoType* PeekEvent(int queue, int fromTail);
// 1 when the first (or last) node was unlinked and freed.
int RemoveEvent(int queue, int fromTail);
// Empties one queue, or all three for EVENT_ALL_QUEUES.
void FlushEvents(int queue);
