/*
 * Builds the map's units from the unit section, then adjusts them for the kind of game and the
 * mission. Records come in two lists, placed units first and units inside others second, and each
 * is decoded, possibly skipped for a network game, and turned into a live unit. Passes over the
 * finished unit list then move cargo to its carrier, park aircraft on pads and set the money of
 * computer centres. Named units are registered while loading, and the campaign tables later find
 * them by name through their GUID, so those steps must follow both lists.
 */
#include "world/mapunits.h"

#include "session/campaign.h"
#include "session/globals.h"
#include "session/players.h"
#include "platform/datafile.h"
#include "platform/debug.h"
#include "platform/random.h"
#include "unitinfo/unitinfo.h"
#include "world/level.h"
#include "world/pads.h"
#include "world/units.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

// Bytes per stored record for versions 0 to 3. Each version only appends to the one before, so the
// earlier offsets hold for all of them.
enum : u32 { UNIT_RECORD_V0 = 112, UNIT_RECORD_V1 = 120, UNIT_RECORD_V2 = 124, UNIT_RECORD_V3 = 128 };
enum : i32 { HOSTAGE_MISSION = 14, MACHINE_BASE_MISSION = 15, MACHINE_BASE_RAISE = 5000 };

// One unit record of the section, as stored.
struct MapUnitRecordType {
    u32 guid;
    char name[NAMED_UNIT_NAME_SIZE];
    u8 type;
    u8 player;
    i32 x, y, z;
    i32 pitch, roll, heading;
    u16 health;
    // GUIDs of the units carried, one per slot; 0 marks an empty slot.
    u32 cargo[UNIT_CARGO_SLOTS];
    i32 money;
    u8 hasMoney; // version 0 holds none
    // Set to -1 for versions 0 and 1, which do not store it.
    i8 formerOwner;
};

// The version indexes the table directly and must be 0 to 3; LoadUnitSection checks it against
// UNIT_SECTION_LAST_VERSION before any record is read.
static u32 RecordSize(u16 version)
{
    static const u32 sizes[] = {UNIT_RECORD_V0, UNIT_RECORD_V1, UNIT_RECORD_V2, UNIT_RECORD_V3};
    return sizes[version];
}

// Joins four little-endian bytes. The top byte is widened to unsigned before the shift, so a set
// high bit does not overflow an int: FF FF FF FF gives -1.
static i32 Signed(const u8* bytes)
{
    return (i32)(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | (u32)bytes[3] << 24);
}

// Decodes by fixed offsets instead of reading into the struct, so the struct's padding and field
// order don't matter. Bytes 21, 23, 48 to 51, 54 and 55 are passed over.
static int ReadRecord(MemFileType* file, u16 version, MapUnitRecordType* record)
{
    u8 bytes[UNIT_RECORD_V3] = {};
    u32 size = RecordSize(version);
    if (FileReadX(bytes, 1, size, file) != size)
        return 0;
    record->guid = (u32)Signed(bytes);
    std::memcpy(record->name, bytes + 4, sizeof(record->name));
    // The stored name may fill its field without a terminator, and later code treats it as a C
    // string.
    record->name[sizeof(record->name) - 1] = 0;
    record->type = bytes[20];
    record->player = bytes[22];
    record->x = Signed(bytes + 24), record->y = Signed(bytes + 28), record->z = Signed(bytes + 32);
    record->pitch = Signed(bytes + 36), record->roll = Signed(bytes + 40), record->heading = Signed(bytes + 44);
    record->health = (u16)(bytes[52] | bytes[53] << 8);
    for (int i = 0; i < UNIT_CARGO_SLOTS; i++)
        record->cargo[i] = (u32)Signed(bytes + 56 + 4 * i);
    record->hasMoney = version >= 1;
    record->money = record->hasMoney ? Signed(bytes + 112) : 0;
    // Version 1 records are 120 bytes long, so byte 120 first exists in version 2.
    record->formerOwner = version >= 2 ? (i8)bytes[120] : -1;
    return 1;
}

static int ReadCount(MemFileType* file, u32* count)
{
    u8 bytes[4];
    if (FileReadX(bytes, 1, 4, file) != 4)
        return 0;
    *count = (u32)Signed(bytes);
    return 1;
}

static i32 CampaignSide()
{
    return players[1].hardwareType;
}

static int IsMachineBaseMission()
{
    return IsMachineCampaignMission(MACHINE_BASE_MISSION);
}

// Outside a network game nothing is skipped. With networkGame at 2, records of players 3 and up
// are dropped, while those of players 0 to 2 are kept.
static int SkippedForNetwork(const MapUnitRecordType& record, const char* what)
{
    if (networkGame <= 0 || record.player <= networkGame)
        return 0;
    DebugPrintf("Skipping player %d %s (type %d, guid 0x%x)\n", record.player, what, record.type, record.guid);
    return 1;
}

// A network player of the other side gets that side's harbour and yard.
static void SwitchSides(MapUnitRecordType* record)
{
    // The type and player limits come before the side comparison because both values are used as
    // indexes there. Player 0 and units already of the player's side are left alone.
    if (networkGame <= 0 || record->player == 0 || record->type >= UTYPE_NEUTRAL_FIRST - 1 ||
        record->player >= MAX_PLAYERS || unitInfo[record->type].side == players[record->player].hardwareType)
        return;
    DebugPrintf("Switching HW player %d unit (type %d, guid 0x%x)\n", record->player, record->type, record->guid);
    // Types 75 and 30 change places, as do 81 and 36; any other type stays as it is, even if it
    // belongs to the wrong side.
    static const u8 swaps[][2] = {{75, 30}, {81, 36}};
    for (const auto& swap : swaps) {
        // The else keeps a type that was just swapped from being swapped straight back.
        if (record->type == swap[0])
            record->type = swap[1];
        else if (record->type == swap[1])
            record->type = swap[0];
    }
}

// Registers the name with the GUID before the unit exists, so a listed name may have no unit if
// AddUnit fails later. The hostage change must also come first, since AddUnit receives the player
// from the record.
static void NameUnit(MapUnitRecordType* record)
{
    if (!record->name[0])
        return;
    DebugPrintf("Adding unit '%s' to named list (type %d, guid 0x%x (%d))...\n", record->name, record->type,
                record->guid, record->guid);
    AddNamedUnit(record->name, record->guid);
    if ((std::strncmp(record->name, "Hostage", 7) == 0 || std::strncmp(record->name, "hostage", 7) == 0) &&
        CampaignSide() == SIDE_HUMAN && gameSave.currLevel == HOSTAGE_MISSION)
        record->player = 1;
}

// Turns four types into mines and gives them to player 0. It edits the record, so it has to run
// before AddMapUnit.
static void MakeMines(MapUnitRecordType* record)
{
    if (record->type == UTYPE_SANBAG || record->type == UTYPE_LASFNC)
        record->type = UTYPE_LANDMINE, record->player = 0;
    else if (record->type == UTYPE_FORFLD || record->type == UTYPE_REPFLD)
        record->type = UTYPE_SEAMINE, record->player = 0;
}

static UnitType* AddMapUnit(const MapUnitRecordType& record)
{
    // In the machine side's mission 15 each unit is raised by 5000, so a stored z of 1200 becomes
    // 6200.
    i32 z = record.z + (IsMachineBaseMission() ? MACHINE_BASE_RAISE : 0);
    UnitType* unit = AddUnit(record.guid, record.type, record.player, record.x, record.y, z, record.pitch, record.roll,
                             record.heading);
    if (!unit)
        DebugPrintf("LoadUnitSection: Skipped unit 0x%x (type %d, player %d)\n", record.guid, record.type,
                    record.player);
    return unit;
}

// The sum goes into slots 0 and 2, and AverageCentreMoney later reads it back from slot 2.
static void SetCentreMoney(UnitType* unit, i32 money)
{
    unit->special[0] = money;
    unit->special[1] = 0;
    unit->special[2] = money;
}

static void SetUpByType(UnitType* unit, const MapUnitRecordType& record)
{
    switch (unit->type) {
    case 43:
    case 88:
    case 92: {
        i32 firstWord;
        // The type's own value is read out before SetCentreMoney runs; it serves as the fallback
        // for version 0 records and for the log line.
        std::memcpy(&firstWord, unit->params, sizeof(firstWord));
        // Without money in the record a centre keeps its type's value.
        i32 money = record.hasMoney ? record.money : firstWord;
        // A centre of player 2 ignores both the record and the type's value and gets 5000 plus a
        // random draw.
        if (record.player == 2) {
            money = (i32)GameRandom(10000) + 5000;
            DebugPrintf("AI Computer centre money set to %d\n", money);
        }
        SetCentreMoney(unit, money);
        DebugPrintf("Com centre value=%d\n", firstWord);
        break;
    }
    case 106:
        unit->params[0] = unit->params[1] = 0;
        std::memset(unit->params + 4, 0, 4);
        break;
    case 110:
    case 111:
    case 112:
        std::memset(unit->params, 0, 8);
        break;
    case 117:
        unit->params[0] = 0;
        unit->flags |= UNIT_INVULNERABLE;
        break;
    case 134:
        // Four 0xFF bytes read as -1 when taken as a signed word.
        std::memset(unit->params, 0xFF, 4);
        break;
    case 136:
        unit->flags |= UNIT_BURNINGWELL;
        break;
    }
}

// The type's maximum health scaled by the percentage, within the i16 range.
static i16 HitPoints(const UnitType* unit, u16 percent)
{
    // The product is formed in 64 bits so that a large maximum cannot overflow. A maximum of 400
    // at 50 percent gives 200, and anything above 32767 is cut to 32767.
    i64 points = (i64)unit->info->maxhealth * percent / 100;
    return (i16)(points > INT16_MAX ? INT16_MAX : points);
}

static void SetUpMapUnit(UnitType* unit, const MapUnitRecordType& record)
{
    if (unit->type == UTYPE_LANDMINE || unit->type == UTYPE_SEAMINE)
        unit->fuel = 2;
    if (unit->info->flags & UNITFLAG_BRIDGE)
        unit->flags |= UNIT_INVULNERABLE;
    SetUpByType(unit, record);
    unit->hitPoints = HitPoints(unit, record.health);
    // The division rounds down, so a maximum of 50 at 1 percent would give 0; a placed unit starts
    // with 1 instead.
    if (unit->hitPoints == 0)
        unit->hitPoints = 1;
    unit->flags |= UNIT_PLACED;
    unit->formerOwner = record.formerOwner;
    // These are still GUIDs. The carried units come from the second list, so they can only be
    // looked up once that has been read.
    std::memcpy(unit->cargo, record.cargo, sizeof(unit->cargo));
}

// The three edits change the type and player in the record, and AddMapUnit passes both to AddUnit,
// so they must come first. MakeMines follows SwitchSides because the side check needs the original
// player.
static void AddPlacedUnit(MapUnitRecordType& record)
{
    SwitchSides(&record);
    NameUnit(&record);
    MakeMines(&record);
    if (UnitType* unit = AddMapUnit(record))
        SetUpMapUnit(unit, record);
}

// Contained units skip the side switch, the naming and the mine change. All of them start as
// carried; ParkAircraft later takes the aircraft out again.
static void AddContainedUnit(MapUnitRecordType& record)
{
    UnitType* unit = AddMapUnit(record);
    if (!unit)
        return;
    unit->inCarrier = 1;
    unit->hitPoints = HitPoints(unit, record.health);
    unit->formerOwner = record.formerOwner;
    // A contained unit carries nothing itself, so FindContainer won't take it for a host.
    std::memset(unit->cargo, 0, sizeof(unit->cargo));
}

// A count (logged when a line is given) and that many records, each made
// by add unless the network game skips it; 0 when the section ends first.
static int ReadUnitList(MemFileType* file, u16 version, const char* what, void (*add)(MapUnitRecordType&),
                        const char* countLine)
{
    u32 count;
    if (!ReadCount(file, &count))
        return 0;
    if (countLine)
        DebugPrintf(countLine, count);
    for (u32 i = 0; i < count; i++) {
        MapUnitRecordType record;
        // Units made from earlier records stay in the unit list when the section ends early.
        if (!ReadRecord(file, version, &record))
            return 0;
        // The skip comes after the read because the record's bytes must be consumed either way for
        // the next one to line up.
        if (!SkippedForNetwork(record, what))
            add(record);
    }
    return 1;
}

// Gives carried units the position of their carrier. The list is a ring with unitListRoot as its
// end marker, and a GUID without a live unit, such as one skipped for the network game, is passed
// over.
static void MoveCargoToCarriers()
{
    for (UnitType* carrier = unitListRoot->next; carrier != unitListRoot; carrier = carrier->next)
        for (u32 guid : carrier->cargo)
            if (UnitType* cargo = guid ? FindUnitByGuid(guid) : nullptr)
                cargo->x = carrier->x, cargo->y = carrier->y, cargo->z = carrier->z;
}

// The unit whose cargo holds the GUID, with the slot; null when none does.
static UnitType* FindContainer(u32 guid, int* slot)
{
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        for (int i = 0; i < UNIT_CARGO_SLOTS; i++)
            if (unit->cargo[i] == guid) {
                *slot = i;
                // The slot is written only on this path, so callers may use it only when a unit
                // comes back.
                return unit;
            }
    return nullptr;
}

// Changes aircraft from cargo into units standing on their host's pad, using the cargo slot number
// as the pad number.
static void ParkAircraft()
{
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next) {
        if (unit->info->category != CATEGORY_AIR || !unit->inCarrier)
            continue;
        int slot;
        UnitType* host = FindContainer(unit->guid, &slot);
        if (!host) {
            DebugPrintf("** ERROR: (LoadUnitSection) Could not find container for air unit\n");
            continue;
        }
        unit->inCarrier = 0;
        // Emptying the slot keeps the aircraft from counting as both cargo and a parked unit.
        host->cargo[slot] = 0;
        FindPadPosition(host, slot, &unit->x, &unit->y, &unit->z);
        unit->flags |= UNIT_ONPAD | UNIT_LANDED;
        unit->padSlot = (i8)slot;
        unit->host = host;
        unit->params[UNIT_PARAM_BYTES - 1] = 0;
        // One bit marks each taken pad, so slot 2 sets 0x04.
        host->padBits |= (u8)(1 << slot);
    }
}

// The neutral computer centres share their money out evenly.
static void AverageCentreMoney()
{
    // Summed in 64 bits so that many rich centres cannot overflow the total.
    i64 total = 0;
    i32 centres = 0;
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        if (unit->type == UTYPE_COMCENT)
            total += unit->special[2], centres++;
    // Also keeps the division below from dividing by zero.
    if (!centres)
        return;
    // The remainder is dropped: centres with 10000, 5000 and 5000 each end up with 6666.
    i32 average = (i32)(total / centres);
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        if (unit->type == UTYPE_COMCENT)
            SetCentreMoney(unit, average);
}

// Null when the name is not listed, or when it is listed but its unit does not exist.
static UnitType* FindNamedUnit(const char* name)
{
    u32 guid = FindNamedUnitGuid(name);
    return guid ? FindUnitByGuid(guid) : nullptr;
}

// REMOVE takes the unit out of play without deleting it, FLAGS changes its flags, and TYPE changes
// its flags and then its type.
enum SetUpKind : u8 { SETUP_REMOVE, SETUP_FLAGS, SETUP_TYPE };

// One scripted change of a campaign mission to a named unit.
struct CampaignSetUpType {
    u8 side, mission;
    const char* name;
    SetUpKind kind;
    u32 setFlags, clearFlags;
    // Read only for SETUP_TYPE; the other kinds leave it 0.
    u8 type;
};

// All rows matching the side and mission are applied in table order. Names match without regard to
// case, but must otherwise equal the name in the map.
static const CampaignSetUpType campaignSetUps[] = {
    {0, 4, "Brannoc", SETUP_REMOVE, 0, 0, 0},
    {0, 4, "Hacker01", SETUP_REMOVE, 0, 0, 0},
    {0, 4, "Hacker02", SETUP_REMOVE, 0, 0, 0},
    {0, 5, "FirstBridge", SETUP_FLAGS, UNIT_DESTROYABLEBRIDGE, 0, 0},
    {0, 6, "RailBridge", SETUP_FLAGS, UNIT_DESTROYABLEBRIDGE, 0, 0},
    {0, 6, "RoadBridge01", SETUP_FLAGS, UNIT_DESTROYABLEBRIDGE, 0, 0},
    {0, 10, "Agent01", SETUP_FLAGS, UNIT_INDISGUISE, 0, 0},
    {0, 10, "Agent02", SETUP_FLAGS, UNIT_INDISGUISE, 0, 0},
    {0, 10, "Agent03", SETUP_FLAGS, UNIT_INDISGUISE, 0, 0},
    {0, 12, "BurnOil01", SETUP_FLAGS, UNIT_BIGBURNINGWELL | UNIT_INVULNERABLE, UNIT_BURNINGWELL, 0},
    {0, 12, "BurnOil02", SETUP_FLAGS, UNIT_BIGBURNINGWELL | UNIT_INVULNERABLE, UNIT_BURNINGWELL, 0},
    {0, 12, "BurnOil03", SETUP_FLAGS, UNIT_BIGBURNINGWELL | UNIT_INVULNERABLE, UNIT_BURNINGWELL, 0},
    {0, 15, "mainqornthingy", SETUP_FLAGS, UNIT_INVULNERABLE, 0, 0},
    {1, 3, "Villager1", SETUP_TYPE, UNIT_INDISGUISE | UNIT_SPECIALVISIBLE, 0, 25},
    {1, 3, "Villager2", SETUP_TYPE, UNIT_INDISGUISE | UNIT_SPECIALVISIBLE, 0, 25},
    {1, 3, "Villager3", SETUP_TYPE, UNIT_INDISGUISE | UNIT_SPECIALVISIBLE, 0, 25},
    {1, 4, "VEQ", SETUP_TYPE, UNIT_INVULNERABLE, 0, UTYPE_VEQ},
    {1, 5, "VEQ", SETUP_REMOVE, 0, 0, 0},
    {1, 5, "RailwayBridge", SETUP_FLAGS, UNIT_DESTROYABLEBRIDGE, UNIT_INVULNERABLE, 0},
    {1, 5, "GONV1", SETUP_FLAGS, UNIT_INVULNERABLE, 0, 0},
    {1, 10, "tranr1", SETUP_FLAGS, UNIT_SPECIALVISIBLE, 0, 0},
    {1, 10, "tranr2", SETUP_FLAGS, UNIT_SPECIALVISIBLE, 0, 0},
    {1, 10, "tran3", SETUP_FLAGS, UNIT_SPECIALVISIBLE, 0, 0},
    {1, 11, "Bridge", SETUP_FLAGS, UNIT_DESTROYABLEBRIDGE, 0, 0},
    {1, 13, "bridge", SETUP_FLAGS, UNIT_DESTROYABLEBRIDGE, 0, 0},
    {1, 13, "Scientist", SETUP_FLAGS, UNIT_INDISGUISE, 0, 0},
    {1, 14, "Bridge1", SETUP_FLAGS, UNIT_DESTROYABLEBRIDGE, UNIT_INVULNERABLE, 0},
    {1, 14, "unleader", SETUP_FLAGS, UNIT_INDISGUISE, 0, 0},
};

static void ApplySetUp(const CampaignSetUpType& setUp)
{
    if (setUp.kind == SETUP_REMOVE) {
        RemoveForSpecialTreatment(setUp.name);
        return;
    }
    UnitType* unit = FindNamedUnit(setUp.name);
    if (!unit)
        return;
    // Clearing comes before setting, so a bit named in both masks ends up set.
    unit->flags = (unit->flags & ~setUp.clearFlags) | setUp.setFlags;
    if (setUp.kind == SETUP_TYPE)
        SetUnitType(unit, setUp.type);
}

// The twelve hostages of the human side's mission 14 are set aside.
static void SetAsideHostages()
{
    for (int i = 1; i <= 12; i++) {
        char name[NAMED_UNIT_NAME_SIZE];
        // Two digits with a leading zero, giving Hostage01 to Hostage12.
        std::snprintf(name, sizeof(name), "Hostage%02d", i);
        RemoveForSpecialTreatment(name);
        // The unit can still be found here because removal only moves and hides it.
        if (UnitType* unit = FindNamedUnit(name))
            unit->flags |= UNIT_INDISGUISE;
    }
}

static void ApplyCampaignSetUp()
{
    i32 side = CampaignSide(), mission = gameSave.currLevel;
    // This mission is handled wholly in code, so the table is not searched for it.
    if (side == SIDE_HUMAN && mission == HOSTAGE_MISSION) {
        SetAsideHostages();
        return;
    }
    int handled = 0;
    // A matching row counts as handled even if its unit is not on the map.
    for (const CampaignSetUpType& setUp : campaignSetUps)
        if (setUp.side == side && setUp.mission == mission)
            ApplySetUp(setUp), handled = 1;
    if (!handled)
        DebugPrintf("** No special units handled for mission %d:%d\n", side, mission);
}

int LoadUnitSection(MemFileType* file, u16 version)
{
    if (version > UNIT_SECTION_LAST_VERSION) {
        DebugPrintf("LoadUnitSection: Unknown unit section version %d\n", version);
        return 0;
    }
    // The placed list must be read first, as it comes first in the section; if it fails, the
    // second is not tried.
    if (!ReadUnitList(file, version, "unit", AddPlacedUnit, "Map has %d units...\n") ||
        !ReadUnitList(file, version, "contained unit", AddContainedUnit, nullptr)) {
        DebugPrintf("LoadUnitSection: Unit section ends inside a record\n");
        return 0;
    }
    MoveCargoToCarriers();
    ParkAircraft();
    // Evens out the centres only when the number of network players differs from what the map
    // recommends.
    if (!IsComputerGame() && networkPlayerCount != mapRecommendedPlayers)
        AverageCentreMoney();
    if (IsComputerGame())
        ApplyCampaignSetUp();
    // Runs last so that the table's sums replace the money set while loading or averaging.
    SetComputerCentreMoney();
    return 1;
}

// Walks the ring of names and returns the first match, ignoring case, so "COMP01" finds "Comp01".
// A GUID of 0 means none was found, which also covers a list that was never made.
u32 FindNamedUnitGuid(const char* name)
{
    if (namedUnitRoot)
        for (NamedUnitType* named = namedUnitRoot->next; named != namedUnitRoot; named = named->next)
            if (strcasecmp(named->name, name) == 0)
                return named->guid;
    DebugPrintf("** FindNamedUnitGuid: Could not find GUID for unit '%s'\n", name);
    return 0;
}

void RemoveForSpecialTreatment(const char* name)
{
    UnitType* unit = FindNamedUnit(name);
    if (!unit) {
        DebugPrintf("** Could not find '%s' unit for special treatment!\n", name);
        return;
    }
    // The unit stays in the unit list and keeps its name and GUID, so later lookups still find it.
    unit->x = unit->y = 0;
    unit->z = 36863;
    unit->flags |= UNIT_INVULNERABLE | UNIT_AUTOCONTROL | UNIT_HIDDEN;
    DebugPrintf("** Removed '%s' for special treatment...\n", name);
}

// The named computer centres of the machine campaign and their money.
struct CentreMoneyType {
    u8 side, mission;
    const char* name;
    i32 money;
};

// Every row is for side 1, so the human campaign gets nothing from this table.
static const CentreMoneyType centreMoney[] = {
    {1, 2, "Comp01", 15000},    {1, 2, "Comp02", 8000},        {1, 3, "Comp01", 40000},    {1, 3, "Comp02", 10000},
    {1, 3, "Comp03", 10000},    {1, 3, "Comp04", 20000},       {1, 3, "Comp05", 50000},    {1, 4, "CompCentre", 35000},
    {1, 4, "Comp01", 10000},    {1, 4, "Comp02", 20000},       {1, 5, "COMP01", 40000},    {1, 5, "Comp02", 30000},
    {1, 5, "Comp03", 10000},    {1, 6, "CompCent1", 60000},    {1, 6, "CompCent2", 40000}, {1, 6, "Comp01", 40000},
    {1, 7, "Comp01", 50000},    {1, 7, "Comp02", 20000},       {1, 7, "Comp03", 10000},    {1, 7, "Comp04", 20000},
    {1, 7, "Comp05", 20000},    {1, 7, "Comp06", 20000},       {1, 8, "Comp01", 60000},    {1, 8, "Comp02", 20000},
    {1, 8, "CC3", 30000},       {1, 8, "Comp03", 10000},       {1, 9, "Comp01", 50000},    {1, 9, "Comp02", 5000},
    {1, 9, "Comp03", 10000},    {1, 9, "Comp04", 5000},        {1, 9, "Comp05", 20000},    {1, 10, "Comp01", 100000},
    {1, 10, "Comp02", 30000},   {1, 10, "Comp03", 20000},      {1, 10, "Comp04", 20000},   {1, 10, "Comp05", 20000},
    {1, 11, "Comp01", 25000},   {1, 11, "CompCentre", 110000}, {1, 11, "Comp02", 55000},   {1, 11, "Comp03", 40000},
    {1, 12, "Primary1", 60000}, {1, 12, "Comp01", 100000},     {1, 12, "Comp02", 45000},   {1, 12, "Comp03", 60000},
    {1, 12, "Comp04", 20000},   {1, 13, "Comp01", 35000},      {1, 13, "Comp02", 25000},   {1, 13, "Comp03", 25000},
    {1, 13, "Comp04", 25000},   {1, 13, "Comp05", 15000},      {1, 13, "Comp06", 25000},   {1, 14, "Comp01", 55000},
    {1, 14, "Comp02", 25000},   {1, 14, "Comp03", 35000},      {1, 14, "Comp04", 25000},   {1, 15, "Primary2", 60000},
    {1, 15, "Comp01", 30000},   {1, 15, "Comp02", 30000},      {1, 15, "Comp03", 20000},   {1, 15, "Comp04", 20000},
    {1, 15, "Comp05", 30000},   {1, 15, "Comp06", 30000},
};

void SetComputerCentreMoney()
{
    // Gives 1 for the machine side and 0 for anything else, to match the side column.
    u8 side = CampaignSide() == SIDE_MACHINE;
    for (const CentreMoneyType& entry : centreMoney) {
        if (entry.side != side || entry.mission != gameSave.currLevel)
            continue;
        // A centre missing from the map is passed over, and the remaining rows still apply.
        UnitType* unit = FindNamedUnit(entry.name);
        if (!unit)
            continue;
        // Unlike SetCentreMoney this leaves slot 1 as it is. In mission 2, Comp01 gets 15000 in
        // slots 0 and 2.
        unit->special[0] = unit->special[2] = entry.money;
        DebugPrintf("Setting Computer centre money: Campaign %d, level %d, centre '%s', money %d\n", side,
                    entry.mission, entry.name, entry.money);
    }
}
