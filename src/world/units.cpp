#include "world/units.h"

#include "game/players.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/ringlist.h"
#include "unitinfo/unitinfo.h"
#include "world/buildbound.h"
#include "world/destroyed.h"

UnitType* unitListRoot;
i32 unitCount;
NamedUnitType* namedUnitRoot;

static u32 unitGuidCounter = FIRST_UNIT_GUID;

enum : i32 { UNIT_LIST_WARNING = 900 };

int InitUnitList()
{
    unitListRoot = NewRingRoot<UnitType>("Unit list dummy root");
    namedUnitRoot = NewRingRoot<NamedUnitType>("Named unit root");
    unitCount = 0;
    if (!unitListRoot || !namedUnitRoot || !InitDestroyedUnitList()) {
        DebugPrintf("InitUnitList: Out of memory for the unit list roots\n");
        FreeUnitList();
        return 0;
    }
    return 1;
}

static void RemoveUnit(UnitType* unit)
{
    UnlinkFromRing(unit);
    if (unit->owner < MAX_PLAYERS)
        players[unit->owner].noofunitsiown--;
    if (unit->waypoints)
        FreeMem(unit->waypoints);
    if (unit->orderList)
        FreeMem(unit->orderList);
    FreeMem(unit);
    unitCount--;
}

static void FreeNamedUnits()
{
    while (namedUnitRoot->next != namedUnitRoot) {
        NamedUnitType* named = namedUnitRoot->next;
        UnlinkFromRing(named);
        FreeMem(named);
    }
    FreeMem(namedUnitRoot);
    namedUnitRoot = nullptr;
}

void FreeUnitList()
{
    if (unitListRoot) {
        while (unitListRoot->next != unitListRoot)
            RemoveUnit(unitListRoot->next);
        FreeMem(unitListRoot);
        unitListRoot = nullptr;
    }
    if (namedUnitRoot)
        FreeNamedUnits();
    FreeDestroyedUnitList();
}

static int HasOrderList(u8 type)
{
    return (type >= 33 && type <= 37) || (type >= 78 && type <= 82);
}

// Stand-in until the world model is built: the defaults the game flow and
// the save loader rely on, without the unit-type row's weapons and
// animations.
static int InitUnit(UnitType* unit, u8 type, u8 owner)
{
    unit->info = type < UNIT_TYPE_COUNT ? &unitInfo[type] : nullptr;
    unit->type = type;
    unit->owner = owner;
    unit->formerOwner = (i8)owner;
    unit->framesSinceHit = 255;
    unit->hitPoints = unit->info && unit->info->maxhealth ? (i16)unit->info->maxhealth : 1;
    unit->waypointIndex = -1;
    unit->aiStackTop = -1;
    unit->animNext = 1;
    unit->blockerFrame = -100;
    if (unit->info && unit->info->category == 5)
        unit->flags |= UNIT_BUILDING;
    if (!HasOrderList(type))
        return 1;
    unit->orderList = (u8*)AllocMem(UNIT_ORDER_LIST_SIZE, "Unit order list", __FILE__, __LINE__);
    if (!unit->orderList)
        return 0;
    std::memset(unit->orderList, 0, UNIT_ORDER_LIST_SIZE);
    return 1;
}

UnitType* AddUnit(u32 guid, u8 type, u8 owner, i32 x, i32 y, i32 z, i32 pitch, i32 roll, i32 heading)
{
    UnitType* unit = (UnitType*)AllocMem(sizeof(UnitType), "'UnitType' Unit record", __FILE__, __LINE__);
    if (!unit) {
        DebugPrintf("AddUnit: Out of memory for unit type %d\n", type);
        return nullptr;
    }
    std::memset(unit, 0, sizeof(UnitType));
    if (!InitUnit(unit, type, owner)) {
        DebugPrintf("AddUnit: Out of memory for unit type %d\n", type);
        FreeMem(unit);
        return nullptr;
    }
    unit->guid = guid;
    unit->x = x, unit->y = y, unit->z = z;
    unit->pitch = pitch, unit->roll = roll, unit->heading = heading;
    LinkAtTail(unitListRoot, unit);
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
    RemoveBuildingBoundary(FindBuildingBoundary(unit));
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

const char* GetUnitName(const UnitType* unit)
{
    const char* name = unit->type < UNIT_TYPE_COUNT ? unitInfo[unit->type].name : nullptr;
    return name ? name : "<unknown>";
}

UnitInfoType* GetModelInfo(const UnitType* unit)
{
    if (unit->type != UTYPE_DUMMY)
        return &unitInfo[unit->type];
    u32 borrowed = unit->targetGuid;
    if (borrowed >= UNIT_TYPE_COUNT || borrowed == UTYPE_DUMMY)
        return nullptr;
    return &unitInfo[borrowed];
}

void ResetUnitGuid()
{
    unitGuidCounter = FIRST_UNIT_GUID;
}

u32 GetUnitGuidCounter()
{
    return unitGuidCounter;
}

void SetUnitGuidCounter(u32 value)
{
    unitGuidCounter = value;
}

NamedUnitType* AddNamedUnit(const char* name, u32 guid)
{
    if (!namedUnitRoot)
        return nullptr;
    NamedUnitType* named = (NamedUnitType*)AllocMem(sizeof(NamedUnitType), "Named unit", __FILE__, __LINE__);
    if (!named)
        return nullptr;
    std::memset(named, 0, sizeof(NamedUnitType));
    CopyString(named->name, name, sizeof(named->name));
    named->guid = guid;
    LinkAtTail(namedUnitRoot, named);
    return named;
}
