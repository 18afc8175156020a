// The four AI unit lists: circular and doubly linked behind dummy roots,
// each with its count; the unit's aiList byte names the list it joined.
#pragma once

#include "platform/types.h"

struct UnitType;

struct AIListEntryType {
    UnitType* unit;
    AIListEntryType* next;
    AIListEntryType* prev;
};

// Null while no game has set them up.
extern AIListEntryType* aiDefenceList;
extern AIListEntryType* aiFreeList;
extern AIListEntryType* aiHackList;
extern AIListEntryType* aiNonAIList;
extern i32 aiDefenceCount, aiFreeCount, aiHackCount, aiNonAICount;
// Counts up whenever a unit joins or leaves the Non-AI list.
extern u32 aiNonAIListChanges;

// The four empty lists; 0 when out of memory (the lists made are kept for
// FreeAILists).
int InitAILists();
// Frees every entry and root: Defence, Free, Hack, then Non-AI.
void FreeAILists();

// Each add appends at the tail and sets the unit's aiList byte (null when
// out of memory or without the list); each find gives the unit's entry or
// null; each remove unlinks and frees an entry, ignoring null.
AIListEntryType* AddUnitToDefenceList(UnitType* unit);
AIListEntryType* FindDefenceListEntry(UnitType* unit);
void RemoveDefenceListEntry(AIListEntryType* entry);
AIListEntryType* AddUnitToFreeList(UnitType* unit);
AIListEntryType* FindFreeListEntry(UnitType* unit);
void RemoveFreeListEntry(AIListEntryType* entry);
AIListEntryType* AddUnitToHackList(UnitType* unit);
void RemoveHackListEntry(AIListEntryType* entry);
AIListEntryType* AddUnitToNonAIList(UnitType* unit);

// Walks a list in order; the step may not remove other entries.
#define FOR_EACH_AI_LIST_UNIT(root, unitVar)                                                                           \
    for (AIListEntryType* aiEntry_ = (root) ? (root)->next : nullptr; aiEntry_ && aiEntry_ != (root);                  \
         aiEntry_ = aiEntry_->next)                                                                                    \
        if (UnitType* unitVar = aiEntry_->unit; unitVar)
