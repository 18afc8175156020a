/*
 * Stores and restores the units, the named units and the records of destroyed units. A unit is a
 * section of its own nested in the unit list section, written by Save_Unit and read by load_unit
 * in the same field order. Links between units travel as GUIDs, because a unit may refer to one
 * that comes later in the file. Load_UnitList therefore only gathers them, and RelinkLoadedUnits
 * must run once the whole list is loaded to turn them back into pointers.
 */
#include "ai/ai.h"
#include "session/players.h"
#include "orders/actions.h"
#include "game/savesections.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/ringlist.h"
#include "unitinfo/unitinfo.h"
#include "world/destroyed.h"
#include "world/orderlist.h"
#include "world/units.h"

#include <vector>

enum : u32 {
    UNITLIST_VERSION = 1,
    UNIT_VERSION = 1,
    NAMEDUNITS_VERSION = 1,
    DESTROYEDLIST_VERSION = 1,
    // A parameter block is stored this many times in a row; both sides use the constant to stay in
    // step.
    PARAM_COPIES = 4,
    // Two coordinates of 4 bytes, one flag byte and three bytes of padding.
    WAYPOINT_SIZE = 12,
    NAMED_UNIT_SIZE = 20,
    // A 4-byte GUID, then one byte each for type and owner.
    DESTROYED_UNIT_SIZE = 6,
    // A GUID and a type byte: all that load_unit reads for a unit of type UTYPE_NOTHING.
    UNIT_MIN_SIZE = 5,
};

// The pointer links of the units being loaded, as GUIDs, until relinking.
struct PendingLinkType {
    // Not owned. The unit has to stay alive until the links are resolved or cleared.
    UnitType* unit;
    // 0 stands for no host, matching GuidOf.
    u32 hostGuid;
};

// Shared by the loading functions: load_unit appends, RelinkLoadedUnits resolves and empties. It
// holds raw unit pointers, so it must not outlive the units.
static std::vector<PendingLinkType> pendingLinks;

static u32 GuidOf(const UnitType* unit)
{
    return unit ? unit->guid : 0;
}

static void SaveParams(SaveWriterType* file, const u8* params)
{
    for (u32 copy = 0; copy < PARAM_COPIES; copy++)
        WriteSaveBytes(file, params, UNIT_PARAM_BYTES);
}

// Writes 21 bytes, several values being repeated two or three times. LoadAnimationBytes must use
// the same repeat counts, or every later field of the unit shifts.
static void SaveAnimationBytes(SaveWriterType* file, const UnitType* unit)
{
    WriteSaveU8Repeated(file, unit->animFrame, 2);
    WriteSaveU8(file, unit->animCount);
    WriteSaveU8Repeated(file, unit->fuel, 2);
    WriteSaveU8Repeated(file, unit->animSeq, 2);
    WriteSaveU8Repeated(file, unit->animNext, 2);
    WriteSaveU8Repeated(file, unit->animDelay, 2);
    WriteSaveU8(file, unit->framesSinceHit);
    WriteSaveU8(file, unit->action);
    WriteSaveU8(file, unit->savedAction);
    // The signed value passes through u8 and is cast back to i8 on loading, so -1 is stored as 255
    // and returns as -1.
    WriteSaveU8(file, (u8)unit->formerOwner);
    WriteSaveU8(file, unit->aiList);
    WriteSaveU8Repeated(file, unit->padBits, 3);
    WriteSaveU8Repeated(file, (u8)unit->padSlot, 2);
}

// An entry takes 24 bytes: four single bytes and five words.
static void SaveAIStateEntry(SaveWriterType* file, const AIStateEntryType& entry)
{
    WriteSaveU8(file, entry.state);
    WriteSaveU8(file, entry.fresh);
    WriteSaveU8(file, entry.idleSteps);
    WriteSaveU8(file, entry.spare);
    WriteSaveU32(file, (u32)entry.x);
    WriteSaveU32(file, (u32)entry.y);
    WriteSaveU32(file, entry.target);
    WriteSaveU32(file, entry.building);
    WriteSaveU32(file, (u32)entry.range);
}

static void SaveRoute(SaveWriterType* file, const UnitType* unit)
{
    // A count without an array is stored as 0, so the file never announces waypoints that do not
    // follow.
    i32 count = unit->waypoints ? unit->waypointCount : 0;
    WriteSaveU32(file, (u32)count);
    WriteSaveU32(file, (u32)unit->waypointIndex);
    WriteSaveU32(file, (u32)unit->routeGoalX);
    WriteSaveU32(file, (u32)unit->routeGoalY);
    WriteSaveU32(file, unit->routeTargetGuid);
    for (i32 i = 0; i < count; i++) {
        WriteSaveU32(file, (u32)unit->waypoints[i].x);
        WriteSaveU32(file, (u32)unit->waypoints[i].y);
        WriteSaveU8(file, unit->waypoints[i].flags);
        // Pads the entry from 9 bytes to WAYPOINT_SIZE, which LoadRoute uses to check the count.
        WriteSaveU8Repeated(file, 0, 3);
    }
}

void Save_Unit(SaveWriterType* file, const UnitType* unit)
{
    u32 position = BeginSaveSection(SECTION_UNIT, UNIT_VERSION, file);
    WriteSaveU32(file, unit->guid);
    WriteSaveU8(file, unit->type);
    WriteSaveU8(file, unit->owner);
    WriteSaveU8(file, unit->selected);
    WriteSaveU8(file, unit->inCarrier);
    WriteSaveU32(file, unit->flags);
    // The order matters beyond this function: load_unit reads the first six words to pass them to
    // AddUnit, and LoadUnitFields picks up the last two, drawDepth and speed.
    const i32 place[] = {unit->x,    unit->y,       unit->z,         unit->pitch,
                         unit->roll, unit->heading, unit->drawDepth, unit->speed};
    for (i32 word : place)
        WriteSaveU32(file, (u32)word);
    for (u32 guid : unit->cargo)
        WriteSaveU32(file, guid);
    for (i32 word : unit->screenBox)
        WriteSaveU32(file, (u32)word);
    WriteSaveU16(file, (u16)unit->hitPoints);
    SaveAnimationBytes(file, unit);
    // Only the GUID is written; the target pointer is looked up again in RelinkLoadedUnits.
    WriteSaveU32(file, unit->targetGuid);
    SaveParams(file, unit->params);
    WriteSaveU32(file, unit->savedTargetGuid);
    SaveParams(file, unit->savedParams);
    // The host is written from its pointer, so on loading its GUID needs a place in pendingLinks
    // until relinking.
    WriteSaveU32(file, GuidOf(unit->host));
    for (u16 counter : unit->reload)
        WriteSaveU16(file, counter);
    // Copied byte for byte, so resizing typeState changes the file layout.
    WriteSaveBytes(file, unit->typeState, sizeof(unit->typeState));
    WriteSaveU16(file, (u16)unit->blockedFrames);
    WriteSaveU8(file, unit->detourSide);
    WriteSaveU8(file, unit->detourState);
    WriteSaveU8(file, unit->cloak);
    WriteSaveU8(file, (u8)unit->rockX);
    WriteSaveU8(file, (u8)unit->rockY);
    WriteSaveU16(file, (u16)unit->detourCounter);
    for (u16 heading : unit->turretHeading)
        WriteSaveU16(file, heading);
    WriteSaveU32(file, (u32)unit->aiDefence);
    WriteSaveU32(file, (u32)unit->aiThreat);
    WriteSaveU32(file, (u32)unit->aiBalance);
    WriteSaveU32(file, unit->attackerGuid);
    WriteSaveU32(file, unit->deckGuid);
    for (i32 word : unit->special)
        WriteSaveU32(file, (u32)word);
    SaveRoute(file, unit);
    for (const AIStateEntryType& entry : unit->aiStack)
        SaveAIStateEntry(file, entry);
    WriteSaveU32(file, (u32)unit->aiStackTop);
    WriteSaveU32(file, (u32)unit->aiStackDepth);
    // This byte tells the loader whether UNIT_ORDER_LIST_SIZE bytes follow.
    WriteSaveU8(file, unit->orderList ? 1 : 0);
    if (unit->orderList) {
        u8 orders[UNIT_ORDER_LIST_SIZE];
        CopyOrderList(orders, unit->orderList);
        WriteSaveBytes(file, orders, UNIT_ORDER_LIST_SIZE);
    }
    EndSaveSection(position, file);
}

void Save_UnitList(SaveWriterType* file)
{
    u32 position = BeginSaveSection(SECTION_UNITLIST, UNITLIST_VERSION, file);
    // The loader reads one section per counted unit, so unitCount has to match the number of units
    // in the ring.
    WriteSaveU32(file, (u32)unitCount);
    // Stored with the units so that numbering goes on from where the saved game stood.
    WriteSaveU32(file, GetUnitGuidCounter());
    // The root is only the ring's anchor, not a unit; the walk starts after it and ends on
    // returning to it.
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        Save_Unit(file, unit);
    EndSaveSection(position, file);
}

// UTYPE_LANDSCAPE lies inside the valid range but is refused as a unit. UTYPE_NOTHING needs no
// test here, since load_unit has already returned for it.
static int IsLoadableType(u32 type)
{
    return type < UNIT_TYPE_COUNT && type != UTYPE_LANDSCAPE;
}

// Each pass overwrites the one before, so the last copy is the one that stays.
static void LoadParams(SaveReaderType* file, u8* params)
{
    for (u32 copy = 0; copy < PARAM_COPIES; copy++)
        ReadSaveBytes(file, params, UNIT_PARAM_BYTES);
}

static void LoadAnimationBytes(SaveReaderType* file, UnitType* unit)
{
    unit->animFrame = ReadSaveU8Repeated(file, 2);
    unit->animCount = ReadSaveU8(file);
    unit->fuel = ReadSaveU8Repeated(file, 2);
    unit->animSeq = ReadSaveU8Repeated(file, 2);
    unit->animNext = ReadSaveU8Repeated(file, 2);
    unit->animDelay = ReadSaveU8Repeated(file, 2);
    unit->framesSinceHit = ReadSaveU8(file);
    unit->action = ReadSaveU8(file);
    unit->savedAction = ReadSaveU8(file);
    unit->formerOwner = (i8)ReadSaveU8(file);
    unit->aiList = ReadSaveU8(file);
    unit->padBits = ReadSaveU8Repeated(file, 3);
    unit->padSlot = (i8)ReadSaveU8Repeated(file, 2);
}

// Falls back to 1 for a unit without info or with a maxhealth of 0.
static i16 MaximumHitPoints(const UnitType* unit)
{
    return unit->info && unit->info->maxhealth ? (i16)unit->info->maxhealth : 1;
}

static int LoadRoute(SaveReaderType* file, UnitType* unit)
{
    u32 count = ReadSaveU32(file);
    unit->waypointIndex = ReadSaveI32(file);
    unit->routeGoalX = ReadSaveI32(file);
    unit->routeGoalY = ReadSaveI32(file);
    unit->routeTargetGuid = ReadSaveU32(file);
    // The count is checked before the comparison and the allocation below rely on it.
    if (!CheckSaveCount(file, count, WAYPOINT_SIZE, SaveBytesLeft(file), "waypoints"))
        return 0;
    // Both ends of the range are wider than the array: with 5 waypoints, -1 to 5 are accepted, 5
    // being one past the last. Without waypoints only the lower bound applies.
    if (unit->waypointIndex < -1 || (count && unit->waypointIndex > (i32)count)) {
        FailSaveRead(file, "load_unit: Waypoint %d of a route of %u\n", unit->waypointIndex, count);
        return 0;
    }
    // An empty route gets no array, and the unit's waypoints pointer stays as AddUnit left it.
    if (!count)
        return 1;
    unit->waypoints = (WaypointType*)AllocMem(count * sizeof(WaypointType), "Nav Route", __FILE__, __LINE__);
    if (!unit->waypoints) {
        FailSaveRead(file, "load_unit: Out of memory for a route of %u waypoints\n", count);
        return 0;
    }
    // Set only once the array exists, so a failed allocation does not leave a count without
    // waypoints.
    unit->waypointCount = (i32)count;
    for (u32 i = 0; i < count; i++) {
        unit->waypoints[i].x = ReadSaveI32(file);
        unit->waypoints[i].y = ReadSaveI32(file);
        unit->waypoints[i].flags = ReadSaveU8(file);
        ReadSaveU8Repeated(file, 3);
    }
    // After a failed read the array stays attached to the unit; it is not released here.
    return !file->failed;
}

static void LoadAIStateEntry(SaveReaderType* file, AIStateEntryType* entry)
{
    entry->state = ReadSaveU8(file);
    entry->fresh = ReadSaveU8(file);
    entry->idleSteps = ReadSaveU8(file);
    entry->spare = ReadSaveU8(file);
    entry->x = ReadSaveI32(file);
    entry->y = ReadSaveI32(file);
    entry->target = ReadSaveU32(file);
    entry->building = ReadSaveU32(file);
    entry->range = ReadSaveI32(file);
}

static int LoadAIState(SaveReaderType* file, UnitType* unit)
{
    for (AIStateEntryType& entry : unit->aiStack)
        LoadAIStateEntry(file, &entry);
    unit->aiStackTop = ReadSaveI32(file);
    unit->aiStackDepth = ReadSaveI32(file);
    // The top is an index and may be -1, while the depth is a count and may equal
    // AI_STACK_ENTRIES.
    if (unit->aiStackTop < -1 || unit->aiStackTop >= AI_STACK_ENTRIES || unit->aiStackDepth < 0 ||
        unit->aiStackDepth > AI_STACK_ENTRIES)
        FailSaveRead(file, "load_unit: Bad AI stack (top %d, depth %d)\n", unit->aiStackTop, unit->aiStackDepth);
    // The loop relies on the check above: a depth beyond the array has already failed the file,
    // which stops it before the first access. States are checked only below the depth, so entries
    // above it may hold any value.
    for (i32 i = 0; i < unit->aiStackDepth && !file->failed; i++)
        if (unit->aiStack[i].state >= AISTATE_COUNT)
            FailSaveRead(file, "load_unit: Bad AI state %u at stack entry %d\n", unit->aiStack[i].state, i);
    return !file->failed;
}

// The order list is read into the one AddUnit made; a unit without one
// drops the stored bytes.
static int LoadOrderList(SaveReaderType* file, UnitType* unit)
{
    u8 flag = ReadSaveU8(file);
    // The writer stores only 0 or 1; another value means the reader is out of step with the file.
    if (flag > 1)
        FailSaveRead(file, "load_unit: Bad order-list flag %u\n", flag);
    if (file->failed || !flag)
        return !file->failed;
    u8 orders[UNIT_ORDER_LIST_SIZE];
    ReadSaveBytes(file, orders, UNIT_ORDER_LIST_SIZE);
    if (unit->orderList)
        CopyOrderList(unit->orderList, orders);
    return !file->failed;
}

// Continues where load_unit stops, after the six placement words, and ends just before the route.
// The host's GUID goes into links, since the host itself may not be loaded yet.
static void LoadUnitFields(SaveReaderType* file, UnitType* unit, PendingLinkType* links)
{
    unit->drawDepth = ReadSaveI32(file);
    unit->speed = ReadSaveI32(file);
    for (u32& guid : unit->cargo)
        guid = ReadSaveU32(file);
    for (i32& word : unit->screenBox)
        word = ReadSaveI32(file);
    i16 hitPoints = (i16)ReadSaveU16(file);
    // Hit points are capped from above only. With a maxhealth of 400, a stored 500 becomes 400,
    // while a stored -20 stays -20.
    unit->hitPoints = hitPoints > MaximumHitPoints(unit) ? MaximumHitPoints(unit) : hitPoints;
    LoadAnimationBytes(file, unit);
    unit->targetGuid = ReadSaveU32(file);
    LoadParams(file, unit->params);
    unit->savedTargetGuid = ReadSaveU32(file);
    LoadParams(file, unit->savedParams);
    links->hostGuid = ReadSaveU32(file);
    for (u16& counter : unit->reload)
        counter = ReadSaveU16(file);
    ReadSaveBytes(file, unit->typeState, sizeof(unit->typeState));
    unit->blockedFrames = (i16)ReadSaveU16(file);
    unit->detourSide = ReadSaveU8(file);
    unit->detourState = ReadSaveU8(file);
    unit->cloak = ReadSaveU8(file);
    unit->rockX = (i8)ReadSaveU8(file);
    unit->rockY = (i8)ReadSaveU8(file);
    unit->detourCounter = (i16)ReadSaveU16(file);
    for (u16& heading : unit->turretHeading)
        heading = ReadSaveU16(file);
    unit->aiDefence = ReadSaveI32(file);
    unit->aiThreat = ReadSaveI32(file);
    unit->aiBalance = ReadSaveI32(file);
    unit->attackerGuid = ReadSaveU32(file);
    unit->deckGuid = ReadSaveU32(file);
    for (i32& word : unit->special)
        word = ReadSaveI32(file);
}

int load_unit(SaveReaderType* file)
{
    u32 guid = ReadSaveU32(file);
    u8 type = ReadSaveU8(file);
    // A unit of type UTYPE_NOTHING is accepted and creates nothing.
    if (file->failed || type == UTYPE_NOTHING)
        return !file->failed;
    u8 owner = ReadSaveU8(file);
    u8 selected = ReadSaveU8(file);
    u8 inCarrier = ReadSaveU8(file);
    u32 flags = ReadSaveU32(file);
    i32 place[6];
    for (i32& word : place)
        word = ReadSaveI32(file);
    // Type and owner are checked before AddUnit turns them into a unit.
    if (!IsLoadableType(type) || owner >= MAX_PLAYERS)
        FailSaveRead(file, "load_unit: Bad unit type %u or owner %u\n", type, owner);
    if (file->failed)
        return 0;
    UnitType* unit = AddUnit(guid, type, owner, place[0], place[1], place[2], place[3], place[4], place[5]);
    // A unit that cannot be created is logged but counts as success, so the rest of the list still
    // loads; its remaining fields stay unread in the section body.
    if (!unit) {
        DebugPrintf("load_unit: ** ERROR - Could not create unit **\n");
        return 1;
    }
    // Set after AddUnit, so the stored values replace whatever it chose.
    unit->selected = selected;
    unit->inCarrier = inCarrier;
    unit->flags = flags;
    unit->owner = owner;
    PendingLinkType links = {unit, 0};
    LoadUnitFields(file, unit, &links);
    // Queued before the checks below, so a unit that fails them still has an entry here. After a
    // failed load the list has to be emptied before those units are freed.
    pendingLinks.push_back(links);
    if (!IsUnitActionCode(unit->action) || !IsUnitActionCode(unit->savedAction))
        FailSaveRead(file, "load_unit: Bad action %u or saved action %u\n", unit->action, unit->savedAction);
    // The calls follow the file order, and the first failure skips the others. The unit is not
    // removed here when one of them fails.
    if (file->failed || !LoadRoute(file, unit) || !LoadAIState(file, unit) || !LoadOrderList(file, unit))
        return 0;
    // Neither blocker field is in the file, so a loaded unit starts without a blocker.
    unit->blockerGuid = 0;
    unit->blockerFrame = -100;
    return 1;
}

int Load_UnitList(SaveReaderType* file, u32 version)
{
    (void)version;
    // Drops links left by an earlier load, whose units may be gone.
    pendingLinks.clear();
    u32 count = ReadSaveU32(file);
    SetUnitGuidCounter(ReadSaveU32(file));
    // The least a counted entry can take is a section header and the five bytes of an empty unit.
    if (!CheckSaveCount(file, count, (u32)SAVE_SECTION_HEADER_SIZE + (u32)UNIT_MIN_SIZE, SaveBytesLeft(file), "units"))
        return 0;
    for (u32 i = 0; i < count; i++) {
        SaveSectionType section;
        if (!ReadSaveSection(file, &section))
            return 0;
        // Sections with another id are passed over, though they use up one of the count. A 0 from
        // load_unit is recorded in the body, so the failure is there when EndReadSaveSection gets
        // the section.
        if (section.id == SECTION_UNIT && !load_unit(&section.body))
            section.body.failed = 1;
        if (!EndReadSaveSection(file, &section))
            return 0;
    }
    return 1;
}

// Forgets the gathered links without resolving them, for a load that is given up before
// RelinkLoadedUnits.
void ClearPendingLinks()
{
    pendingLinks.clear();
}

// Targets are resolved for the units in the ring from the GUIDs they carry, hosts only for those
// queued by load_unit. Called before the last unit is loaded, it would miss links to units still
// to come, and the emptied list could not supply the hosts again.
void RelinkLoadedUnits()
{
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next) {
        unit->target = FindUnitByGuid(unit->targetGuid);
        unit->savedTarget = FindUnitByGuid(unit->savedTargetGuid);
    }
    for (const PendingLinkType& links : pendingLinks) {
        links.unit->host = links.hostGuid ? FindUnitByGuid(links.hostGuid) : nullptr;
    }
    pendingLinks.clear();
}

void Save_NamedUnits(SaveWriterType* file)
{
    u32 position = BeginSaveSection(SECTION_NAMEDUNITS, NAMEDUNITS_VERSION, file);
    WriteSaveU32(file, CountRing(namedUnitRoot));
    for (NamedUnitType* named = namedUnitRoot->next; named != namedUnitRoot; named = named->next) {
        // The name takes a fixed-size field, which lets the loader check the count against
        // NAMED_UNIT_SIZE.
        WriteSaveBytes(file, named->name, NAMED_UNIT_NAME_SIZE);
        WriteSaveU32(file, named->guid);
    }
    EndSaveSection(position, file);
}

// Entries are added to what the list already holds, since nothing here empties it.
int Load_NamedUnits(SaveReaderType* file, u32 version)
{
    (void)version;
    u32 count = ReadSaveU32(file);
    if (!CheckSaveCount(file, count, NAMED_UNIT_SIZE, SaveBytesLeft(file), "named units"))
        return 0;
    for (u32 i = 0; i < count; i++) {
        char name[NAMED_UNIT_NAME_SIZE];
        ReadSaveBytes(file, name, NAMED_UNIT_NAME_SIZE);
        // Ends the name whatever the file held; a name filling the whole field loses its last
        // character.
        name[NAMED_UNIT_NAME_SIZE - 1] = 0;
        u32 guid = ReadSaveU32(file);
        if (!AddNamedUnit(name, guid)) {
            FailSaveRead(file, "Load_NamedUnits: Out of memory\n");
            return 0;
        }
    }
    return !file->failed;
}

void Save_DestroyedList(SaveWriterType* file)
{
    u32 position = BeginSaveSection(SECTION_DESTROYEDLIST, DESTROYEDLIST_VERSION, file);
    WriteSaveU32(file, CountRing(destroyedUnitRoot));
    for (DestroyedUnitType* record = destroyedUnitRoot->next; record != destroyedUnitRoot; record = record->next) {
        WriteSaveU32(file, record->guid);
        WriteSaveU8(file, record->type);
        WriteSaveU8(file, record->owner);
    }
    EndSaveSection(position, file);
}

int Load_DestroyedList(SaveReaderType* file, u32 version)
{
    (void)version;
    // The list is rebuilt from empty, so a failure further down leaves the records added up to
    // then and none of the old ones.
    FreeDestroyedUnitList();
    if (!InitDestroyedUnitList()) {
        FailSaveRead(file, "Load_DestroyedList: Out of memory for the list\n");
        return 0;
    }
    u32 count = ReadSaveU32(file);
    if (!CheckSaveCount(file, count, DESTROYED_UNIT_SIZE, SaveBytesLeft(file), "destroyed units"))
        return 0;
    for (u32 i = 0; i < count; i++) {
        u32 guid = ReadSaveU32(file);
        u8 type = ReadSaveU8(file);
        u8 owner = ReadSaveU8(file);
        if (!AddDestroyedUnit(guid, type, owner)) {
            // The message counts from one: a failure at i = 2 of 10 records reports unit 3 of 10.
            FailSaveRead(file, "Load_DestroyedList: Out of memory for destroyed unit %u of %u\n", i + 1, count);
            return 0;
        }
    }
    return !file->failed;
}
