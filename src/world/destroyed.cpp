#include "world/destroyed.h"

#include "platform/mem.h"
#include "platform/ringlist.h"

DestroyedUnitType* destroyedUnitRoot;

int InitDestroyedUnitList()
{
    destroyedUnitRoot = NewRingRoot<DestroyedUnitType>("Destroyed unit list");
    return destroyedUnitRoot != nullptr;
}

void FreeDestroyedUnitList()
{
    if (!destroyedUnitRoot)
        return;
    while (destroyedUnitRoot->next != destroyedUnitRoot) {
        DestroyedUnitType* record = destroyedUnitRoot->next;
        destroyedUnitRoot->next = record->next;
        FreeMem(record);
    }
    FreeMem(destroyedUnitRoot);
    destroyedUnitRoot = nullptr;
}

DestroyedUnitType* AddDestroyedUnit(u32 guid, u8 type, u8 owner)
{
    if (!destroyedUnitRoot)
        return nullptr;
    DestroyedUnitType* record = (DestroyedUnitType*)AllocMem(sizeof(DestroyedUnitType), "Destroyed unit", __FILE__, __LINE__);
    if (!record)
        return nullptr;
    record->guid = guid;
    record->type = type;
    record->owner = owner;
    LinkAtTail(destroyedUnitRoot, record);
    return record;
}
