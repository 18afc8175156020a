// Circular doubly linked lists through next and prev behind a dummy root
// record, as the game's lists of units, effects, teams and messages are.
#pragma once

#include "platform/mem.h"
#include "platform/types.h"

// A zeroed root linked to itself, or null when out of memory.
template <typename RecordType>
RecordType* NewRingRoot(const char* description)
{
    RecordType* root = (RecordType*)AllocMem(sizeof(RecordType), description, __FILE__, __LINE__);
    if (!root)
        return nullptr;
    std::memset(root, 0, sizeof(RecordType));
    root->next = root->prev = root;
    return root;
}

template <typename RecordType>
void LinkAtTail(RecordType* root, RecordType* record)
{
    record->prev = root->prev;
    record->next = root;
    root->prev->next = record;
    root->prev = record;
}

template <typename RecordType>
void UnlinkFromRing(RecordType* record)
{
    record->next->prev = record->prev;
    record->prev->next = record->next;
}

// The records behind the root; 0 without a root.
template <typename RecordType>
u32 CountRing(const RecordType* root)
{
    u32 count = 0;
    for (const RecordType* record = root ? root->next : nullptr; record && record != root; record = record->next)
        count++;
    return count;
}

// Frees every record behind the root; the root stays, linked to itself.
template <typename RecordType>
void FreeRingRecords(RecordType* root)
{
    while (root->next != root) {
        RecordType* record = root->next;
        UnlinkFromRing(record);
        FreeMem(record);
    }
}

// Frees every record behind the root, then the root, and clears it.
template <typename RecordType>
void FreeRing(RecordType*& root)
{
    if (!root)
        return;
    FreeRingRecords(root);
    FreeMem(root);
    root = nullptr;
}
