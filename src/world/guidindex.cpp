/*
 * Maps GUIDs to units in one global hash table with open addressing and linear probing. A null
 * unit marks a free slot, and the table stays at most half full, so each probe ends at a free
 * slot. Removal closes the gap it leaves, which lets lookups stop at the first free slot.
 */
#include "world/guidindex.h"

#include "platform/mem.h"
#include "world/units.h"

#include <cstring>

UnitGuidIndexType unitGuidIndex;

enum : u32 { FIRST_CAPACITY = 1024 };

// The mask works only for a capacity that is a power of two. With 1024 slots GUID 1 lands on 433,
// 2 on 866 and 3 on 275.
static u32 HomeSlot(u32 guid, u32 capacity)
{
    return (guid * 0x9E3779B1u) & (capacity - 1);
}

static GuidIndexEntryType* FindEntry(u32 guid)
{
    UnitGuidIndexType& index = unitGuidIndex;
    if (!index.capacity)
        return nullptr;
    for (u32 slot = HomeSlot(guid, index.capacity);; slot = (slot + 1) & (index.capacity - 1)) {
        GuidIndexEntryType& entry = index.entries[slot];
        if (!entry.unit)
            return nullptr;
        if (entry.guid == guid)
            return &entry;
    }
}

// The GUID must not be in the table yet and a slot must be free. The caller keeps the count.
static void PutEntry(GuidIndexEntryType* entries, u32 capacity, u32 guid, UnitType* unit)
{
    u32 slot = HomeSlot(guid, capacity);
    while (entries[slot].unit)
        slot = (slot + 1) & (capacity - 1);
    entries[slot] = {guid, unit};
}

// Room for one more entry at most half full; 0 when the table cannot grow.
static int MakeRoom()
{
    UnitGuidIndexType& index = unitGuidIndex;
    // 1024 slots take 512 entries; the next one doubles the table.
    if (index.capacity && 2 * (index.count + 1) <= index.capacity)
        return 1;
    u32 capacity = index.capacity ? 2 * index.capacity : FIRST_CAPACITY;
    auto* entries = (GuidIndexEntryType*)AllocMem(capacity * sizeof(GuidIndexEntryType), "Unit GUID index", __FILE__,
                                                  __LINE__);
    // The old table is still whole here and stays in use.
    if (!entries)
        return 0;
    std::memset(entries, 0, capacity * sizeof(GuidIndexEntryType));
    // Home slots depend on the capacity, so entries are placed anew, not copied across.
    for (u32 i = 0; i < index.capacity; i++)
        if (index.entries[i].unit)
            PutEntry(entries, capacity, index.entries[i].guid, index.entries[i].unit);
    FreeMem(index.entries);
    index.entries = entries;
    index.capacity = capacity;
    return 1;
}

void IndexUnitGuid(UnitType* unit)
{
    if (FindEntry(unit->guid) || !MakeRoom())
        return;
    PutEntry(unitGuidIndex.entries, unitGuidIndex.capacity, unit->guid, unit);
    unitGuidIndex.count++;
}

void ReplaceIndexedGuid(u32 guid, UnitType* unit)
{
    if (GuidIndexEntryType* entry = FindEntry(guid)) {
        entry->unit = unit;
        return;
    }
    if (!MakeRoom())
        return;
    PutEntry(unitGuidIndex.entries, unitGuidIndex.capacity, guid, unit);
    unitGuidIndex.count++;
}

// Linear probing's removal: the entries after the hole that would no
// longer be found move back into it.
void ForgetIndexedGuid(u32 guid, const UnitType* unit)
{
    GuidIndexEntryType* entry = FindEntry(guid);
    if (!entry || (unit && entry->unit != unit))
        return;
    UnitGuidIndexType& index = unitGuidIndex;
    u32 mask = index.capacity - 1, hole = (u32)(entry - index.entries);
    index.entries[hole].unit = nullptr;
    index.count--;
    for (u32 slot = (hole + 1) & mask; index.entries[slot].unit; slot = (slot + 1) & mask) {
        u32 home = HomeSlot(index.entries[slot].guid, index.capacity);
        // An entry moves when its home is not after the hole, counted round the table's end. With
        // the hole at 5, an entry in 7 with home 4 moves (3 >= 2), one with home 6 stays (1 < 2).
        if (((slot - home) & mask) >= ((slot - hole) & mask)) {
            index.entries[hole] = index.entries[slot];
            index.entries[slot].unit = nullptr;
            hole = slot;
        }
    }
}

void ForgetIndexedUnit(const UnitType* unit)
{
    ForgetIndexedGuid(unit->guid, unit);
    // A removal may pull another entry of the same unit into this slot, hence the inner loop.
    for (u32 slot = 0; slot < unitGuidIndex.capacity; slot++)
        while (unitGuidIndex.entries[slot].unit == unit)
            ForgetIndexedGuid(unitGuidIndex.entries[slot].guid, unit);
}

UnitType* LookUpIndexedGuid(u32 guid)
{
    GuidIndexEntryType* entry = FindEntry(guid);
    return entry ? entry->unit : nullptr;
}

void FreeUnitGuidIndex()
{
    FreeMem(unitGuidIndex.entries);
    unitGuidIndex = {};
}
