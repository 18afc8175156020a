/*
 * Keeps the records of destroyed units in a ring and hands out their memory from blocks.
 * AddDestroyedUnit takes a removed record if there is one, otherwise the next unused one of the
 * newest block, and links it at the tail. InitDestroyedUnitList has to succeed before records can
 * be added, and FreeDestroyedUnitList ends the life of all of them at once.
 */
#include "world/destroyed.h"

#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/ringlist.h"

#include <cstddef>

struct DestroyedUnitBlockType {
    DestroyedUnitBlockType* next;
    i32 used; // records handed out from the front
    DestroyedUnitType records[DESTROYED_UNITS_PER_BLOCK];
};

// The root is the first field, so that the list's own record is found
// from destroyedUnitRoot.
struct DestroyedUnitListType {
    DestroyedUnitType root;
    DestroyedUnitBlockType* blocks; // the newest first
    DestroyedUnitType* spare;       // removed records, chained through next
};
// DestroyedList casts the root pointer back to the whole list, which holds only while root sits at
// offset 0.
static_assert(offsetof(DestroyedUnitListType, root) == 0);

DestroyedUnitType* destroyedUnitRoot;

static DestroyedUnitListType* DestroyedList()
{
    return (DestroyedUnitListType*)destroyedUnitRoot;
}

int InitDestroyedUnitList()
{
    auto* list = (DestroyedUnitListType*)AllocMem(sizeof(DestroyedUnitListType), "Destroyed unit list", __FILE__,
                                                  __LINE__);
    if (!list) {
        DebugPrintf("InitDestroyedUnitList: Out of memory\n");
        return 0;
    }
    *list = {};
    // An empty ring points at itself, so a walk from root->next stops at once.
    list->root.next = list->root.prev = &list->root;
    destroyedUnitRoot = &list->root;
    return 1;
}

void FreeDestroyedUnitList()
{
    DestroyedUnitListType* list = DestroyedList();
    if (!list)
        return;
    while (DestroyedUnitBlockType* block = list->blocks) {
        // The next block is read before this one is freed; the records lie inside the blocks and
        // need no freeing of their own.
        list->blocks = block->next;
        FreeMem(block);
    }
    FreeMem(list);
    destroyedUnitRoot = nullptr;
}

static DestroyedUnitType* TakeRecord(DestroyedUnitListType* list)
{
    if (DestroyedUnitType* record = list->spare) {
        list->spare = record->next;
        return record;
    }
    DestroyedUnitBlockType* block = list->blocks;
    // A block is added only when the newest is full, so the older ones have no unused records
    // left.
    if (!block || block->used == DESTROYED_UNITS_PER_BLOCK) {
        block = (DestroyedUnitBlockType*)AllocMem(sizeof(DestroyedUnitBlockType), "Destroyed unit", __FILE__, __LINE__);
        if (!block)
            return nullptr;
        block->used = 0;
        block->next = list->blocks;
        list->blocks = block;
    }
    return &block->records[block->used++];
}

DestroyedUnitType* AddDestroyedUnit(u32 guid, u8 type, u8 owner)
{
    DestroyedUnitListType* list = DestroyedList();
    if (!list)
        return nullptr;
    DestroyedUnitType* record = TakeRecord(list);
    if (!record) {
        DebugPrintf("AddDestroyedUnit: Out of memory\n");
        return nullptr;
    }
    *record = {guid, type, owner, nullptr, nullptr};
    LinkAtTail(&list->root, record);
    return record;
}

// The memory stays in its block and next now leads into the spare chain, so a walk over the ring
// must fetch the following record before removing this one.
void RemoveDestroyedUnit(DestroyedUnitType* record)
{
    UnlinkFromRing(record);
    DestroyedUnitListType* list = DestroyedList();
    record->next = list->spare;
    record->prev = nullptr;
    list->spare = record;
}
