/*
 * Keeps a level's scenery as a ring of records round a root that is no item itself, so a walk
 * starts at root->next and ends back at the root. InitSceneryTypes has to run first, since it
 * makes the root and looks up the model for each type. LoadScenery then reads fixed-size records
 * and hands them to AddScenic, which links an item at the tail or, for fences and windmills, makes
 * a unit instead. RemoveScenic sets a flag that FindScenicAt tests, and the record stays linked.
 */
#include "world/scenery.h"

#include "platform/datafile.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/ringlist.h"
#include "unitinfo/model_type.h"
#include "world/heights.h"
#include "world/level.h"
#include "world/levelsteps.h"
#include "world/units.h"
#include "world/vertexlight.h"

#include <cstring>

ScenicInfoType scenicInfo[SCENIC_TYPE_COUNT];
ScenicType* scenicListRoot;
// Also the next serial number; removing an item doesn't lower it.
i32 scenicCount;

enum : u8 { FENCE_UNIT_TYPE = 205, WINDMILL_UNIT_TYPE = 202 };
enum : i32 {
    MACHINE_BASE_MISSION = 15,
    MACHINE_BASE_RAISE = 5000,
    SCENIC_SIZE_DIVISOR = 20,
    SCENIC_MIN_SIZE = 50,
    SCENIC_MAX_SIZE = 1000,
    SCENIC_DEFAULT_SIZE = 300,
};

// The row number is the type byte of the map record, so the order is fixed: row 108 is the fence
// and row 201 the windmill, as SCENIC_FENCE and SCENIC_WINDMILL expect.
static const char* const scenicNames[SCENIC_TYPE_COUNT] = {
    "GALLERY",  "APART02",  "APART03",  "DEMBILD1", "DEMBILD2", "DEMBILD3", "FLAT",     "APART01",  "OFFICE01",
    "ALTREE1",  "ALTREE2",  "ALTREE3",  "CACTUS1",  "DEBUSH1",  "DETREE1",  "DETREE2",  "DETREE3",  "DETREE4",
    "DETREE5",  "JNTREES1", "JNTREES2", "JNTREES3", "JNTREES4", "LWTREE1",  "LWTREE2",  "LWTREE3",  "LWTREE4",
    "LWTREE5",  "LWTREE6",  "LWTREE7",  "PATREE1",  "PATREE2",  "PATREE3",  "PATREE4",  "PATREE5",  "PATREE6",
    "PATREE7",  "LOG1",     "PYLON1",   "BARN",     "LOG2",     "CHURCH01", "CHURCH02", "CHURCH03", "FARMHSE",
    "COTTAGE",  "COTTAGE2", "SHED",     "STABLE",   "FARMHSE2", "CHEMPL01", "COOLING",  "CRATE01",  "CRATE02",
    "CRATE03",  "CRATE04",  "FACTORY1", "POWSTN",   "PIPELNE",  "OILREF",   "WAREHSE",  "INDUNIT",  "NOMAD1",
    "OILTANK",  "AIRPRTA",  "747",      "WRKBILD1", "WRKBILD2", "WRKBILD3", "WRKBILD4", "WRAPART1", "CONDO",
    "HOTEL1",   "HOTEL2",   "MOSQUE1",  "PYRA1",    "PYRA2",    "SPHNX1",   "TEMP01",   "BUDSTA",   "BUDDTEMP",
    "HUT1",     "HUT2",     "HUT3",     "HUT4",     "SHACK",    "BUDDSTAT", "BACKWA3",  "NECREAT",  "LOG3",
    "PAGODA1",  "KREMLIN3", "CHMTRCK1", "CHMTRCK2", "NOMAD2",   "HIGH3",    "HIGH4",    "GRKBLD1",  "GRKBLD2",
    "WOOD1",    "MOTLIGHT", "WOOD2",    "PHONE",    "STOP",     "WOOD3",    "BACKWA1",  "BACKWA2",  "MANSION",
    "fence",    "ALTREE5",  "ALTREE6",  "ALTREE7",  "LWTREE8",  "LWTREE9",  "LWTREE10", "LWTREE11", "LWTREE12",
    "LWTREE13", "LWTREE14", "LWTREE15", "LWTREE16", "LWTREE17", "LWTREE18", "LWTREE19", "LWTREE20", "LWTREE21",
    "LWTREE22", "LWTREE23", "BURG01",   "BURG02",   "BURG03",   "OFF2",     "OFF3",     "OFF4",     "TOKYO3",
    "TOKYO6",   "TOKYO7",   "TOKYO15",  "TRASH",    "TRASH2",   "YORK3",    "YORK4",    "YORK10",   "CAR1",
    "CAR2",     "CAR3",     "CAR4",     "CAR5",     "CAR6",     "CAR7",     "CAR8",     "CAR9",     "BUSIGN",
    "BUSTOP",   "SUBWAY",   "BENCH",    "MAIL",     "ABODE1",   "ABODE2",   "ABODE3",   "ABODE4",   "ABODE5",
    "OILRIG2",  "ALTREE4",  "BDAMAGE0", "BDAMAGE1", "BDAMAGE2", "BDAMAGE3", "BDAMAGE4", "BDAMAGE5", "BDAMAGE6",
    "BDAMAGE7", "BDAMAGE8", "CAR10",    "CAR11",    "CAR12",    "CAR13",    "CAR14",    "CAR15",    "CAR16",
    "CAR17",    "CAR18",    "RUBBLE01", "RUBBLE02", "RUBBLE03", "RUBBLE04", "FACTORY2", "POST01",   "POST02",
    "POST03",   "BOUY",     "JNTREES5", "JNTREES6", "JNTREES7", "JNTREES8", "JNTREES9", "PAGODA2",  "PAGODA3",
    "DAMAGBRG", "TRACTOR",  "TRACTOR2", "WINDMILL", "SILO",     "MANGR1",   "MANGR2",   "MANGR3",   "MANGR4",
    "MANGR5",   "PILE1",    "WALLTWR1",
};

void InitSceneryTypes()
{
    scenicListRoot = NewRingRoot<ScenicType>("Scenic");
    if (!scenicListRoot)
        DebugPrintf("InitSceneryTypes: Out of memory for the scenery list\n");
    scenicCount = 0;
    for (int row = 0; row < SCENIC_TYPE_COUNT; row++)
        scenicInfo[row] = {scenicNames[row], levelLoadSteps.findModel(scenicNames[row])};
}

// Builds the value byte by byte, low byte first, because offsets such as 26 and 30 aren't aligned
// for an i32. The bytes 0x10, 0x27, 0, 0 give 10000.
static i32 Field(const u8* record, int offset)
{
    return (i32)((u32)record[offset] | (u32)record[offset + 1] << 8 | (u32)record[offset + 2] << 16 |
                 (u32)record[offset + 3] << 24);
}

int LoadScenery(MemFileType* file)
{
    scenicCount = 0;
    u8 head[4] = {};
    // A section too short for its count is logged but still returns 1, with scenicCount left at 0.
    if (FileReadX(head, 1, sizeof(head), file) != sizeof(head)) {
        DebugPrintf("LoadScenery: The scenery section has no item count\n");
        return 1;
    }
    u32 count = (u32)Field(head, 0);
    DebugPrintf("%d scenic items\n", (i32)count);
    // Counts whole records only: 100 bytes left hold 2 of 38. Capping the count keeps the loop
    // from reading past the last whole record, also when a negative count turns into a huge
    // unsigned one.
    u32 room = (u32)file->remaining / SCENIC_RECORD_BYTES;
    if (count > room) {
        DebugPrintf("LoadScenery: %u items do not fit the section; reading %u\n", count, room);
        count = room;
    }
    i32 raise = IsMachineCampaignMission(MACHINE_BASE_MISSION) ? MACHINE_BASE_RAISE : 0;
    for (u32 i = 0; i < count; i++) {
        u8 record[SCENIC_RECORD_BYTES];
        FileReadX(record, 1, sizeof(record), file);
        u8 type = record[4];
        // Records have a fixed size and this one is already read, so skipping it leaves the next
        // one lined up.
        if (type >= SCENIC_TYPE_COUNT) {
            DebugPrintf("LoadScenery: Item %u has type %d, beyond the scenery table\n", i, type);
            continue;
        }
        AddScenic(type, Field(record, 8), Field(record, 12), Field(record, 16) + raise, Field(record, 20),
                  Field(record, 26), Field(record, 30), Field(record, 34));
    }
    return 1;
}

static void AddSceneryUnit(u8 unitType, i32 x, i32 y, i32 heading, int clearParams)
{
    // The height comes from the ground at (x, y); the z and scales of the map record play no part
    // for these units.
    UnitType* unit = AddNewUnit(unitType, 0, x, y, GetGroundHeight(&level, x, y), 0, 0, heading);
    if (!unit) {
        DebugPrintf("AddScenic: Could not make unit type %d at (%d, %d)\n", unitType, x, y);
        return;
    }
    unit->formerOwner = -1;
    if (clearParams)
        std::memset(unit->params, 0, 8);
}

static i16 SizeValue(const QmtObjectType* object)
{
    if (!object)
        return SCENIC_DEFAULT_SIZE;
    // A planRadius of 8000 gives 400, and 600 gives 30, raised to 50. The upper limit also keeps
    // the value within an i16.
    i32 size = object->planRadius / SCENIC_SIZE_DIVISOR;
    return (i16)(size < SCENIC_MIN_SIZE ? SCENIC_MIN_SIZE : size > SCENIC_MAX_SIZE ? SCENIC_MAX_SIZE : size);
}

ScenicType* AddScenic(u8 type, i32 x, i32 y, i32 z, i32 heading, i32 scaleX, i32 scaleY, i32 scaleZ)
{
    // Fence and windmill are handled before the test for a root, so they are made even without a
    // scenery list, and they take no serial number.
    if (type == SCENIC_FENCE) {
        AddSceneryUnit(FENCE_UNIT_TYPE, x, y, heading, 0);
        return nullptr;
    }
    if (type == SCENIC_WINDMILL) {
        AddSceneryUnit(WINDMILL_UNIT_TYPE, x, y, heading, 1);
        return nullptr;
    }
    // A missing root, a type past the table and a failed allocation all end in the same log line
    // and null.
    ScenicType* item = scenicListRoot && type < SCENIC_TYPE_COUNT
                           ? (ScenicType*)AllocMem(sizeof(ScenicType), "Scenic", __FILE__, __LINE__)
                           : nullptr;
    if (!item) {
        DebugPrintf("AddScenic: Could not make scenery item '%s' at (%d, %d)\n",
                    type < SCENIC_TYPE_COUNT ? scenicNames[type] : "?", x, y);
        return nullptr;
    }
    *item = ScenicType{};
    item->object = scenicInfo[type].object;
    item->type = type;
    item->serial = scenicCount++;
    item->x = x, item->y = y, item->z = z;
    item->heading = heading;
    item->sizeValue = SizeValue(item->object);
    item->scaleX = scaleX, item->scaleY = scaleY, item->scaleZ = scaleZ;
    // Linked last, once the fields are filled, because a walk of the ring reads them. Adding at
    // the tail keeps load order, so FindScenicAt returns the earlier of two items on one spot.
    LinkAtTail(scenicListRoot, item);
    return item;
}

void FreeScenery()
{
    FreeRing(scenicListRoot);
}

void DarkenUnderScenery()
{
    if (!scenicListRoot)
        return;
    for (ScenicType* item = scenicListRoot->next; item != scenicListRoot; item = item->next) {
        const QmtObjectType* object = scenicInfo[item->type].object;
        if (!object)
            continue;
        // One and a half times planRadius: 1000 gives 1500. The four corners are those of the
        // unturned, unscaled box, as the item's heading and scales aren't applied.
        i32 radius = (3 * object->planRadius) >> 1;
        DarkenLandscapeArea(item->x + object->minX, item->y + object->minY, radius, 1);
        DarkenLandscapeArea(item->x + object->minX, item->y + object->maxY, radius, 1);
        DarkenLandscapeArea(item->x + object->maxX, item->y + object->maxY, radius, 2);
        DarkenLandscapeArea(item->x + object->maxX, item->y + object->minY, radius, 2);
    }
}

ScenicType* FindScenicAt(i32 x, i32 y)
{
    if (!scenicListRoot)
        return nullptr;
    // Removed items are passed over, so another item on the same spot can still be found.
    for (ScenicType* item = scenicListRoot->next; item != scenicListRoot; item = item->next)
        if (item->x == x && item->y == y && !item->removed)
            return item;
    return nullptr;
}

void RemoveScenic(ScenicType* item)
{
    item->removed = 1;
}
