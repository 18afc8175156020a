#include "world/units.h"

#include "game/players.h"
#include "platform/debug.h"

#include <cstdlib>

UnitType* unitListRoot;
i32 unitCount;
// The GUID of the next unit made during play.
static u32 unitGuidCounter = FIRST_UNIT_GUID;

enum : i32 { UNIT_LIST_WARNING = 900 };

// A zeroed record. The pool's blocks are aligned to 4 bytes only, too
// little for a record that holds pointers, so the stand-in takes the heap.
static UnitType* NewUnitRecord()
{
    return (UnitType*)std::calloc(1, sizeof(UnitType));
}

int InitUnitList()
{
    unitListRoot = NewUnitRecord();
    if (!unitListRoot) {
        DebugPrintf("InitUnitList: Out of memory for the unit list root\n");
        return 0;
    }
    unitListRoot->next = unitListRoot->prev = unitListRoot;
    unitCount = 0;
    return 1;
}

static void RemoveUnit(UnitType* unit)
{
    unit->next->prev = unit->prev;
    unit->prev->next = unit->next;
    if (unit->owner < MAX_PLAYERS)
        players[unit->owner].noofunitsiown--;
    std::free(unit);
    unitCount--;
}

void FreeUnitList()
{
    if (!unitListRoot)
        return;
    while (unitListRoot->next != unitListRoot)
        RemoveUnit(unitListRoot->next);
    std::free(unitListRoot);
    unitListRoot = nullptr;
}

// Stand-in until the world model is built: a zeroed record with its place
// and one hit point, appended to the list and counted for its owner.
UnitType* AddUnit(u32 guid, u8 type, u8 owner, i32 x, i32 y, i32 z, i32 pitch, i32 roll, i32 heading)
{
    UnitType* unit = NewUnitRecord();
    if (!unit) {
        DebugPrintf("AddUnit: Out of memory for unit type %d\n", type);
        return nullptr;
    }
    unit->guid = guid;
    unit->type = type;
    unit->owner = owner;
    unit->x = x, unit->y = y, unit->z = z;
    unit->pitch = pitch, unit->roll = roll, unit->heading = heading;
    unit->hitPoints = 1;
    unit->prev = unitListRoot->prev;
    unit->next = unitListRoot;
    unitListRoot->prev->next = unit;
    unitListRoot->prev = unit;
    if (owner < MAX_PLAYERS)
        players[owner].noofunitsiown++;
    if (unitCount++ > UNIT_LIST_WARNING)
        DebugPrintf("### UNIT LIST OVERFLOW\n");
    return unit;
}

UnitType* FindUnitByGuid(u32 guid)
{
    if (!unitListRoot)
        return nullptr;
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        if (unit->guid == guid)
            return unit;
    return nullptr;
}

// Stand-in until the world model is built: marks the unit destroyed.
void DestroyUnit(UnitType* unit)
{
    unit->flags |= UNIT_DESTROYED | UNIT_AUTOCONTROL;
    unit->hitPoints = 0;
}

void RecountPlayerUnits()
{
    for (PlayerType& player : players)
        player.noofunitsiown = 0;
    if (!unitListRoot)
        return;
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        if (unit->owner < MAX_PLAYERS)
            players[unit->owner].noofunitsiown++;
}

// Stand-in until the unit-type table is built.
const char* GetUnitName(const UnitType* unit)
{
    (void)unit;
    return "<unknown>";
}

void ResetUnitGuid()
{
    unitGuidCounter = FIRST_UNIT_GUID;
}
