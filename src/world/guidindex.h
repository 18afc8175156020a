// The unit list's index by GUID: it finds a unit of the list at once. An
// entry is only a hint, checked against the unit's own GUID; a miss falls
// back to walking the list.
#pragma once

#include "platform/types.h"

struct UnitType;

struct GuidIndexEntryType {
    u32 guid;
    UnitType* unit; // null for a free slot
};

struct UnitGuidIndexType {
    GuidIndexEntryType* entries;
    u32 capacity; // a power of two, or 0 without a table
    u32 count;
};

// The index of the list in use; a test running several machines swaps it
// with their lists.
extern UnitGuidIndexType unitGuidIndex;

// Adds the unit under its GUID unless a unit is indexed under it already;
// without memory the index just misses more.
void IndexUnitGuid(UnitType* unit);
// Puts the unit under the GUID in place of whatever was there.
void ReplaceIndexedGuid(u32 guid, UnitType* unit);
// Drops the GUID's entry when it names this unit (or any, for null).
void ForgetIndexedGuid(u32 guid, const UnitType* unit);
// Drops every entry that names the unit, whatever its GUID now is.
void ForgetIndexedUnit(const UnitType* unit);
// The unit indexed under the GUID, or null.
UnitType* LookUpIndexedGuid(u32 guid);
void FreeUnitGuidIndex();
