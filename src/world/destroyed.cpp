#include "world/destroyed.h"

#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/ringlist.h"

DestroyedUnitType* destroyedUnitRoot;

int InitDestroyedUnitList()
{
    destroyedUnitRoot = NewRingRoot<DestroyedUnitType>("Destroyed unit list");
    if (!destroyedUnitRoot) {
        DebugPrintf("InitDestroyedUnitList: Out of memory\n");
        return 0;
    }
    return 1;
}

void FreeDestroyedUnitList()
{
    if (!destroyedUnitRoot)
        return;
    while (destroyedUnitRoot->next != destroyedUnitRoot)
        RemoveDestroyedUnit(destroyedUnitRoot->next);
    FreeMem(destroyedUnitRoot);
    destroyedUnitRoot = nullptr;
}

DestroyedUnitType* AddDestroyedUnit(u32 guid, u8 type, u8 owner)
{
    if (!destroyedUnitRoot)
        return nullptr;
    DestroyedUnitType* record = (DestroyedUnitType*)AllocMem(sizeof(DestroyedUnitType), "Destroyed unit", __FILE__,
                                                             __LINE__);
    if (!record) {
        DebugPrintf("AddDestroyedUnit: Out of memory\n");
        return nullptr;
    }
    record->guid = guid;
    record->type = type;
    record->owner = owner;
    LinkAtTail(destroyedUnitRoot, record);
    return record;
}

void RemoveDestroyedUnit(DestroyedUnitType* record)
{
    UnlinkFromRing(record);
    FreeMem(record);
}
