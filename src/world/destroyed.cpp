#include "world/destroyed.h"

#include "platform/mem.h"

DestroyedUnitType* destroyedUnitRoot;

int InitDestroyedUnitList()
{
    destroyedUnitRoot = (DestroyedUnitType*)AllocMem(sizeof(DestroyedUnitType), "Destroyed unit list", __FILE__, __LINE__);
    if (!destroyedUnitRoot)
        return 0;
    std::memset(destroyedUnitRoot, 0, sizeof(DestroyedUnitType));
    destroyedUnitRoot->next = destroyedUnitRoot->prev = destroyedUnitRoot;
    return 1;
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
    record->prev = destroyedUnitRoot->prev;
    record->next = destroyedUnitRoot;
    destroyedUnitRoot->prev->next = record;
    destroyedUnitRoot->prev = record;
    return record;
}
