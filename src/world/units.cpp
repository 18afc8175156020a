/*
 * Owns the list of live units: it creates, initialises, finds and removes them, and keeps unit
 * counts and firepower totals per player. AddUnit links a zeroed record into the ring, has
 * InitUnit fill it and then enters it in the GUID index, while RemoveUnit takes it out of all
 * three accounts before freeing it. Changes of membership or type raise unitListChanges, which
 * tells holders of cached positions that these are stale. InitUnitList must run before units are
 * added.
 */
#include "world/units.h"

#include "session/players.h"
#include "platform/byteorder.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/ringlist.h"
#include "world/walker.h"
#include "unitinfo/unitinfo.h"
#include "unitinfo/weapon_type.h"
#include "world/destroyed.h"
#include "world/orderlist.h"
#include "world/guidindex.h"

UnitType displayUnits[MAX_DISPLAY_UNITS];
i32 displayUnitCount;

UnitType* unitListRoot;
i32 unitCount;
// Only a difference from a remembered value matters, not its size: one successful AddUnit raises
// it twice.
u32 unitListChanges;
NamedUnitType* namedUnitRoot;

static u32 unitGuidCounter = FIRST_UNIT_GUID;

enum : i32 { UNIT_LIST_WARNING = 900, COMPUTER_CENTRE_START = 50000 };

// SetUpTypeState returns at once for types outside this range, so a type that needs a starting
// state must lie within it.
enum : u8 {
    UNITTYPE_FIRST_SPECIAL = UTYPE_MOLE,
    UNITTYPE_LAST_SPECIAL = UTYPE_COMCENT,
};

int InitUnitList()
{
    // A new list starts a new index; the old one went with its list.
    unitGuidIndex = {};
    unitListRoot = NewRingRoot<UnitType>("Unit list dummy root");
    namedUnitRoot = NewRingRoot<NamedUnitType>("Named unit root");
    unitCount = 0;
    unitListChanges++;
    // When a root is missing, the destroyed-unit list is not set up at all. FreeUnitList tests
    // each root, so it can clear up a half-made start.
    if (!unitListRoot || !namedUnitRoot || !InitDestroyedUnitList()) {
        DebugPrintf("InitUnitList: Out of memory for the unit list roots\n");
        FreeUnitList();
        return 0;
    }
    return 1;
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

static i32 TypeFirepower(const UnitInfoType* info)
{
    return info->groundfirepower + info->airfirepower + info->seafirepower;
}

// The GUID-sized value is split over two reload words, low half first: 0x1234 and 0x0001 give
// 0x00011234.
u32 GetMoleHole(const UnitType* unit)
{
    return (u32)unit->reload[0] | (u32)unit->reload[1] << 16;
}

// The x lies at byte 0 of the type state and the y at byte 8, not directly after it.
i32 GetMoleHoleX(const UnitType* unit)
{
    return (i32)GetU32(&unit->typeState[0]);
}

i32 GetMoleHoleY(const UnitType* unit)
{
    return (i32)GetU32(&unit->typeState[8]);
}

static void SetTurretsAtRest(UnitType* unit)
{
    for (int slot = 0; slot < UNIT_SLOT_COUNT; slot++) {
        const WeaponSystemType* weapon = unit->info->weaponSystems[slot];
        // The table's heading is scaled by four, so 90 becomes 360. A slot without a weapon or
        // without a turret object rests at 0.
        unit->turretHeading[slot] = weapon && weapon->turretObject ? (u16)(4 * weapon->panelTurretHeading) : 0;
    }
}

static void LoadWeapons(UnitType* unit)
{
    // A reload time of 30 starts the slot at 29. Slots without a weapon are not written and keep
    // the 0 of a fresh record.
    for (int slot = 0; slot < UNIT_SLOT_COUNT; slot++)
        if (const WeaponSystemType* weapon = unit->info->weaponSystems[slot])
            unit->reload[slot] = (u16)(weapon->reloadTime - 1);
}

static int IsFactory(u8 type)
{
    return (type >= UTYPE_CLONING && type <= UTYPE_ADVHPAD) || (type >= UTYPE_ROMAFA && type <= UTYPE_ADVLPAD);
}

static int IsComputerCentre(u8 type)
{
    return type == UTYPE_COMCTR || type == UTYPE_QCOCEN || type == UTYPE_COMCENT;
}

static int IsWalker(u8 type)
{
    return type == UTYPE_MK1WKR || type == UTYPE_MK4WKR || type == UTYPE_MK3WKR || type == UTYPE_MK5WKR;
}

// A failure here travels up through InitUnit, and AddUnit then discards the unit.
static int GiveOrderList(UnitType* unit)
{
    unit->orderList = (u8*)AllocMem(UNIT_ORDER_LIST_SIZE, "Unit order list", __FILE__, __LINE__);
    if (!unit->orderList) {
        DebugPrintf("InitUnit: Out of memory for the order list of '%s'\n", GetUnitName(unit));
        return 0;
    }
    std::memset(unit->orderList, 0, UNIT_ORDER_LIST_SIZE);
    return 1;
}

// What some types of the two sides start with.
static int SetUpTypeState(UnitType* unit)
{
    // Set for every type, so that only factories go on to own a list.
    unit->orderList = nullptr;
    u8 type = unit->type;
    if (type < UNITTYPE_FIRST_SPECIAL || type > UNITTYPE_LAST_SPECIAL)
        return 1;
    if (type == UTYPE_MOLE)
        unit->reload[0] = unit->reload[1] = 0;
    else if (IsFactory(type))
        return GiveOrderList(unit);
    else if (IsComputerCentre(type))
        PutU32(unit->params, COMPUTER_CENTRE_START);
    else if (IsWalker(type))
        InitWalkerAnim(unit);
    return 1;
}

// Type and owner must be in range, as both index tables unchecked here. The GUID is left to the
// caller. Firepower is added to the owner even when the result is 0, so a caller that gives the
// unit up must take it back.
int InitUnit(UnitType* unit, u8 type, u8 owner, i32 x, i32 y, i32 z, i32 pitch, i32 roll, i32 heading)
{
    const UnitInfoType* info = unit->info = &unitInfo[type];
    unit->type = type;
    unitListChanges++;
    unit->selected = unit->inCarrier = unit->action = unit->savedAction = 0;
    unit->owner = owner;
    unit->formerOwner = (i8)owner;
    unit->x = x, unit->y = y, unit->z = z;
    unit->pitch = pitch, unit->roll = roll, unit->heading = heading;
    unit->animDelay = 0, unit->drawDepth = 0;
    std::memset(unit->screenBox, 0, sizeof(unit->screenBox));
    unit->detourSide = unit->detourState = unit->padBits = 0;
    unit->aiStackTop = -1, unit->aiStackDepth = 0;
    SetTurretsAtRest(unit);
    unit->flags = 0;
    unit->framesSinceHit = 255;
    unit->targetGuid = unit->savedTargetGuid = 0;
    unit->target = unit->savedTarget = unit->host = nullptr;
    std::memset(unit->params, 0, sizeof(unit->params));
    std::memset(unit->savedParams, 0, sizeof(unit->savedParams));
    unit->padSlot = info->category == CATEGORY_AIR ? -1 : 0;
    unit->animFrame = 0;
    if (info->category == CATEGORY_TROOP)
        unit->animSeq = unit->animNext = unit->animDelay = unit->animFrame = 1;
    else
        unit->animSeq = unit->animNext = 0;
    unit->speed = 0, unit->cloak = 0;
    // A type without a maximum health starts with 1 hit point instead of 0.
    unit->hitPoints = info->maxhealth ? (i16)info->maxhealth : 1;
    unit->waypointIndex = -1, unit->waypoints = nullptr, unit->waypointCount = 0;
    unit->attackerGuid = 0;
    unit->fuel = type == UTYPE_CRMISI ? 0 : info->maxfuel;
    players[owner].firepower += TypeFirepower(info);
    unit->animCount = 0, unit->animNext = 1, unit->animDelay = 0;
    unit->rockX = unit->rockY = 0;
    unit->blockerGuid = 0, unit->blockerFrame = -100;
    LoadWeapons(unit);
    // Must follow the clearing of the parameters and LoadWeapons: it writes a computer centre's
    // starting value into the parameters and zeroes the reload words in which a mole keeps its
    // hole.
    int made = SetUpTypeState(unit);
    std::memset(unit->cargo, 0, sizeof(unit->cargo));
    if (info->category == CATEGORY_BUILDING)
        unit->flags |= UNIT_BUILDING;
    DebugPrintf("Initialised unit '%s' [0x%x / %d]\n", GetUnitName(unit), unit->guid, unit->guid);
    return made;
}

static int IsUnitTypeAndOwner(u8 type, u8 owner)
{
    return type < UNIT_TYPE_COUNT && owner < MAX_PLAYERS;
}

// Also serves refused units in debug messages, so it accepts a type beyond the table and an entry
// without a name.
static const char* TypeName(u8 type)
{
    const char* name = type < UNIT_TYPE_COUNT ? unitInfo[type].name : nullptr;
    return name ? name : "<unknown>";
}

UnitType* AddUnit(u32 guid, u8 type, u8 owner, i32 x, i32 y, i32 z, i32 pitch, i32 roll, i32 heading)
{
    // Tested before anything else, because InitUnit indexes the type and player tables with these
    // values.
    if (!IsUnitTypeAndOwner(type, owner)) {
        DebugPrintf("AddUnit: Refused unit 0x%x of type %d for player %d\n", guid, type, owner);
        return nullptr;
    }
    if (!unitListRoot) {
        DebugPrintf("AddUnit: No unit list for '%s'\n", TypeName(type));
        return nullptr;
    }
    UnitType* unit = (UnitType*)AllocMem(sizeof(UnitType), "'UnitType' Unit record", __FILE__, __LINE__);
    if (!unit) {
        DebugPrintf("AddUnit: Out of memory for '%s'\n", TypeName(type));
        return nullptr;
    }
    std::memset(unit, 0, sizeof(UnitType));
    LinkAtTail(unitListRoot, unit);
    // Set before InitUnit, whose debug line prints it.
    unit->guid = guid;
    if (!InitUnit(unit, type, owner, x, y, z, pitch, roll, heading)) {
        DebugPrintf("AddUnit: Out of memory for '%s'\n", TypeName(type));
        // InitUnit has already counted the firepower when it fails. The index and the unit counts
        // come later, so they need no undoing.
        players[owner].firepower -= TypeFirepower(unit->info);
        UnlinkFromRing(unit);
        FreeMem(unit);
        return nullptr;
    }
    // Indexed only after success, so the index never receives a record that is freed on the
    // failure path.
    IndexUnitGuid(unit);
    players[owner].noofunitsiown++;
    unitListChanges++;
    // Tests the count before this unit: the message first appears when the 902nd is added. It is
    // only a warning, and the unit stays.
    if (unitCount++ > UNIT_LIST_WARNING)
        DebugPrintf("### UNIT LIST OVERFLOW\n");
    return unit;
}

UnitType* AddNewUnit(u8 type, u8 owner, i32 x, i32 y, i32 z, i32 pitch, i32 roll, i32 heading)
{
    // The counter rises before use, so the first unit after a reset gets FIRST_UNIT_GUID + 1.
    // AddUnit itself does not move the counter when given a GUID.
    return AddUnit(++unitGuidCounter, type, owner, x, y, z, pitch, roll, heading);
}

void SetUnitType(UnitType* unit, u8 type)
{
    unit->type = type;
    unit->info = &unitInfo[type];
    // Membership is unchanged, but the unit grid derives its reach from the units' models and must
    // be made again.
    unitListChanges++;
}

// The record is freed here, so a caller walking the list must take the next pointer beforehand.
void RemoveUnit(UnitType* unit)
{
    // Comes first, while the record and its GUID can still be read.
    ForgetIndexedUnit(unit);
    UnlinkFromRing(unit);
    players[unit->owner].noofunitsiown--;
    players[unit->owner].firepower -= TypeFirepower(unit->info);
    FreeMem(unit->waypoints);
    // Handed over rather than freed on the spot; FreeUnitList releases the retired lists through
    // FreeRetiredOrderLists.
    RetireOrderList(unit->orderList);
    unit->waypoints = nullptr;
    unit->orderList = nullptr;
    FreeMem(unit);
    unitCount--;
    unitListChanges++;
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
    // Follows the removal of the units, because each RemoveUnit still calls into the index.
    FreeUnitGuidIndex();
    if (namedUnitRoot)
        FreeNamedUnits();
    FreeDestroyedUnitList();
    // Comes after the units are gone, since removing them retires further order lists.
    FreeRetiredOrderLists();
}

// The index holds the first unit of each GUID; a unit whose GUID was
// changed after it joined the list is found by the walk and indexed anew.
UnitType* FindUnitByGuid(u32 guid)
{
    if (!unitListRoot)
        return nullptr;
    UnitType* indexed = LookUpIndexedGuid(guid);
    // An entry counts only while its unit still bears the GUID; otherwise the walk decides.
    if (indexed && indexed->guid == guid)
        return indexed;
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        if (unit->guid == guid) {
            ReplaceIndexedGuid(guid, unit);
            return unit;
        }
    // No unit bears the GUID any more, so the outdated entry is dropped.
    if (indexed)
        ForgetIndexedGuid(guid, indexed);
    return nullptr;
}

// Rebuilds the counts from the list itself; without a list every player ends at 0.
void RecountPlayerUnits()
{
    for (PlayerType& player : players)
        player.noofunitsiown = 0;
    if (!unitListRoot)
        return;
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        players[unit->owner].noofunitsiown++;
}

const char* GetUnitName(const UnitType* unit)
{
    return TypeName(unit->type);
}

UnitInfoType* GetModelInfo(const UnitType* unit)
{
    if (unit->type != UTYPE_UNUSED)
        return &unitInfo[unit->type];
    // A unit of the unused type carries a type number in targetGuid, whose row is returned
    // instead. A number out of range, or the unused type itself, gives null, which callers must
    // expect.
    u32 borrowed = unit->targetGuid;
    if (borrowed >= UNIT_TYPE_COUNT || borrowed == UTYPE_UNUSED)
        return nullptr;
    return &unitInfo[borrowed];
}

// Neither the name nor the GUID is checked against earlier entries, so duplicates are possible.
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

UnitType* FindDisplayUnit(u32 guid)
{
    // Only the first displayUnitCount entries are current. The result points into the display
    // array, not at the live unit.
    for (i32 i = 0; i < displayUnitCount; i++)
        if (displayUnits[i].guid == guid)
            return &displayUnits[i];
    return nullptr;
}
