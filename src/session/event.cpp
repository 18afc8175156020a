/*
 * Keeps small event queues as rings of nodes, each closed by a dummy header that carries no event.
 * InitEvent must run first; a queue whose header could not be made stays null, and posting or
 * peeking there gives null. Removal goes through PeekEvent, and flushing repeats removal until the
 * queue is empty.
 */
#include "session/event.h"

#include "platform/debug.h"
#include "platform/mem.h"

EventInfoType* eventQueues[EVENT_QUEUE_COUNT];

static EventInfoType* QueueHeader(int queue)
{
    if (queue < 0 || queue >= EVENT_QUEUE_COUNT)
        return nullptr;
    return eventQueues[queue];
}

int InitEvent()
{
    int made = 1;
    for (EventInfoType*& header : eventQueues) {
        header = (EventInfoType*)AllocMem(sizeof(EventInfoType), "Event list dummy header", "event", __LINE__);
        if (!header) {
            made = 0;
            continue;
        }
        header->event = 0;
        // An empty queue is a header linked to itself, which is what PeekEvent tests for.
        header->next = header->prev = header;
    }
    if (!made)
        DebugPrintf("InitEvent: Out of memory for event queue root\n");
    return made;
}

void ShutdownEvent()
{
    for (int queue = 0; queue < EVENT_QUEUE_COUNT; queue++) {
        // The flush has to come before the header is freed, because it finds the nodes through it.
        FlushEvents(queue);
        FreeMem(eventQueues[queue]);
        eventQueues[queue] = nullptr;
    }
}

EventInfoType* PostEvent(int queue, u32 event)
{
    EventInfoType* header = QueueHeader(queue);
    if (!header)
        return nullptr;
    EventInfoType* node = (EventInfoType*)AllocMem(sizeof(EventInfoType), "'EventInfoType' event record", "event",
                                                   __LINE__);
    if (!node)
        return nullptr;
    // In an empty queue last is the header itself, so the same four links serve both cases.
    EventInfoType* last = header->prev;
    last->next = node;
    node->prev = last;
    header->prev = node;
    node->next = header;
    node->event = event;
    return node;
}

EventInfoType* PeekEvent(int queue, int fromTail)
{
    EventInfoType* header = QueueHeader(queue);
    if (!header || header->next == header)
        return nullptr;
    return fromTail ? header->prev : header->next;
}

int RemoveEvent(int queue, int fromTail)
{
    EventInfoType* node = PeekEvent(queue, fromTail);
    if (!node)
        return 0;
    node->prev->next = node->next;
    node->next->prev = node->prev;
    FreeMem(node);
    return 1;
}

void FlushEvents(int queue)
{
    if (queue == EVENT_ALL_QUEUES) {
        for (int each = 0; each < EVENT_QUEUE_COUNT; each++)
            FlushEvents(each);
        return;
    }
    while (RemoveEvent(queue, 0))
        ;
}
