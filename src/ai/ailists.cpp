/*
 * Keeps the four AI unit lists through one set of static functions, each taking an AIListType that
 * says which root, count and membership value to use. The public functions only choose the list,
 * and those for the Non-AI list also raise its change counter. InitAILists must run before units
 * are added, and FreeAILists releases everything. An entry belongs to its list and is freed on
 * removal; the unit it points to is not.
 */
#include "ai/ailists.h"

#include "ai/ai.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/ringlist.h"
#include "world/units.h"

AIListEntryType* aiDefenceList;
AIListEntryType* aiFreeList;
AIListEntryType* aiHackList;
AIListEntryType* aiNonAIList;
i32 aiDefenceCount, aiFreeCount, aiHackCount, aiNonAICount;
u32 aiNonAIListChanges;

// One list with what tells it apart from the others.
struct AIListType {
    // Root and count are references, so work done through this struct changes the global variables
    // that other files read.
    AIListEntryType*& root;
    i32& count;
    const char* rootDescription;
    const char* entryDescription;
    u8 membership;
};

static AIListType defenceList{aiDefenceList, aiDefenceCount, "Ai Defence unit list root", "AI Defence list entry",
                              AILIST_DEFENCE};
static AIListType freeList{aiFreeList, aiFreeCount, "AI Free unit list root", "AI Free list entry", AILIST_FREE};
static AIListType hackList{aiHackList, aiHackCount, "AI Hack unit list root", "AI Hack list entry", AILIST_HACK};
static AIListType nonAIList{aiNonAIList, aiNonAICount, "Non-AI unit list root", "Non-AI list entry", AILIST_NONAI};

static int InitList(AIListType& list)
{
    list.count = 0;
    list.root = NewRingRoot<AIListEntryType>(list.rootDescription);
    if (!list.root)
        DebugPrintf("InitAILists: Out of memory (%s)\n", list.rootDescription);
    return list.root != nullptr;
}

int InitAILists()
{
    // Releases what an earlier game may have left, so calling this again does not leak the old
    // rings.
    FreeAILists();
    return InitList(defenceList) && InitList(freeList) && InitList(hackList) && InitList(nonAIList);
}

static void FreeList(AIListType& list)
{
    // Raised for each of the four lists, so FreeAILists adds 4. Only a change in the counter
    // carries meaning, not the size of the step.
    aiNonAIListChanges++;
    FreeRing(list.root);
    list.count = 0;
}

void FreeAILists()
{
    FreeList(defenceList);
    FreeList(freeList);
    FreeList(hackList);
    FreeList(nonAIList);
}

static AIListEntryType* AddToList(AIListType& list, UnitType* unit)
{
    // Nothing checks whether the unit is already listed; the caller must see to that, or it gets
    // two entries.
    if (!list.root)
        return nullptr;
    AIListEntryType* entry = (AIListEntryType*)AllocMem(sizeof(AIListEntryType), list.entryDescription, __FILE__,
                                                        __LINE__);
    // Failing here leaves the count and the unit's aiList byte as they were.
    if (!entry) {
        DebugPrintf("AddToAIList: Out of memory (%s)\n", list.entryDescription);
        return nullptr;
    }
    entry->unit = unit;
    LinkAtTail(list.root, entry);
    list.count++;
    unit->aiList = list.membership;
    return entry;
}

static AIListEntryType* FindInList(const AIListType& list, const UnitType* unit)
{
    // The macro's own loop variable aiEntry_ is the entry being visited, so it can be returned
    // directly. The search is linear, and a null root gives null.
    FOR_EACH_AI_LIST_UNIT(list.root, member)
    if (member == unit)
        return aiEntry_;
    return nullptr;
}

static void RemoveFromList(AIListType& list, AIListEntryType* entry)
{
    if (!entry)
        return;
    UnlinkFromRing(entry);
    FreeMem(entry);
    // The entry must come from this same list, or the wrong count drops. The unit's aiList byte
    // keeps its old value until another add sets it.
    list.count--;
}

AIListEntryType* AddUnitToDefenceList(UnitType* unit)
{
    return AddToList(defenceList, unit);
}

AIListEntryType* FindDefenceListEntry(UnitType* unit)
{
    return FindInList(defenceList, unit);
}

void RemoveDefenceListEntry(AIListEntryType* entry)
{
    RemoveFromList(defenceList, entry);
}

AIListEntryType* AddUnitToFreeList(UnitType* unit)
{
    return AddToList(freeList, unit);
}

AIListEntryType* FindFreeListEntry(UnitType* unit)
{
    return FindInList(freeList, unit);
}

void RemoveFreeListEntry(AIListEntryType* entry)
{
    RemoveFromList(freeList, entry);
}

AIListEntryType* AddUnitToHackList(UnitType* unit)
{
    // This list has no find function here, so the returned pointer is what RemoveHackListEntry
    // needs later.
    return AddToList(hackList, unit);
}

void RemoveHackListEntry(AIListEntryType* entry)
{
    RemoveFromList(hackList, entry);
}

AIListEntryType* AddUnitToNonAIList(UnitType* unit)
{
    aiNonAIListChanges++;
    return AddToList(nonAIList, unit);
}

AIListEntryType* FindNonAIListEntry(UnitType* unit)
{
    return FindInList(nonAIList, unit);
}

void RemoveNonAIListEntry(AIListEntryType* entry)
{
    // Counts even when the entry is null, so a raised counter means the list may have changed, not
    // that it did.
    aiNonAIListChanges++;
    RemoveFromList(nonAIList, entry);
}
