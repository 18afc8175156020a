// The live lists of the missile and effect pools: a dummy head record
// whose prev is the tail, linked through next in creation order and ended
// by null.
#pragma once

template <typename RecordType>
void AppendToPoolList(RecordType* head, RecordType* record)
{
    record->next = nullptr;
    record->prev = head->prev;
    head->prev->next = record;
    head->prev = record;
}

template <typename RecordType>
void UnlinkFromPoolList(RecordType* head, RecordType* record)
{
    record->prev->next = record->next;
    if (record->next)
        record->next->prev = record->prev;
    else
        head->prev = record->prev;
    record->next = record->prev = nullptr;
}
