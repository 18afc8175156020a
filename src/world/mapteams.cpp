/*
 * Reads two map sections, team records and generation points, into global tables and releases them
 * again. Both loaders first drop what an earlier load left, then read a count and that many
 * records; a damaged record makes them free everything read so far and return 0. A condition
 * belongs to its table slot or point and is freed with it, unless a team has taken it. The
 * sections share only the small byte readers, so either can be loaded without the other.
 */
#include "world/mapteams.h"

#include "platform/bytestream.h"
#include "platform/datafile.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "unitinfo/sides.h"
#include "unitinfo/unitinfo.h"
#include "world/conditions.h"

#include <cstring>

GenPointType* genPoints;
i32 genPointCount;
i32 mapTeamCount;
MapTeamType mapTeams[MAX_MAP_TEAMS];
MissionConditionType* mapTeamConditions[MAX_MAP_TEAMS];
AITeamType* mapTeamTeams[MAX_MAP_TEAMS];

enum : i32 {
    MAP_TEAM_UNUSED_BYTES = 64,
    GENPOINT_UNUSED_BYTES = 64,
    CONDITION_PAD_BYTES = 64,
    GENPOINT_RECORD_BYTES = 400,
    MAX_GEN_POINTS = 4096,
};

static int ReadWord(MemFileType* file, i32* word)
{
    u8 bytes[4];
    if (FileReadX(bytes, 1, 4, file) != 4)
        return 0;
    *word = (i32)ReadLittle32(bytes);
    return 1;
}

// The bytes land in a 64-byte buffer, so a larger count is refused before anything is read.
static int SkipSectionBytes(MemFileType* file, u32 count)
{
    u8 bytes[MAP_TEAM_UNUSED_BYTES];
    return count <= sizeof(bytes) && FileReadX(bytes, 1, count, file) == count;
}

static int ShortTeams(i32 record)
{
    DebugPrintf("LoadAITeams: The section ends inside team %d\n", record);
    return 0;
}

void FreeMapTeams()
{
    for (i32 i = 0; i < MAX_MAP_TEAMS; i++)
        FreeCondition(mapTeamConditions[i]);
    // Clearing the pointers keeps a second call from freeing the same conditions again. mapTeams
    // keeps its old contents, so mapTeamCount alone tells which records are valid.
    std::memset(mapTeamConditions, 0, sizeof(mapTeamConditions));
    std::memset(mapTeamTeams, 0, sizeof(mapTeamTeams));
    mapTeamCount = 0;
}

// A record past the table is read and dropped with its condition.
static int ReadMapTeam(MemFileType* file, i32 record)
{
    // The record is built in a local and copied to the table only after its condition has loaded,
    // so a failed read never leaves half a record in a slot.
    MapTeamType team = {};
    i32 hasCondition;
    if (!ReadWord(file, &team.task) || !ReadWord(file, (i32*)&team.param) ||
        !SkipSectionBytes(file, MAP_TEAM_UNUSED_BYTES) || !ReadWord(file, &hasCondition))
        return ShortTeams(record);
    MissionConditionType* condition = nullptr;
    if (hasCondition) {
        if (!SkipSectionBytes(file, CONDITION_PAD_BYTES))
            return ShortTeams(record);
        DebugPrintf("TEAM #%d PENDING CONDITION:\n", record);
        condition = LoadCondition(file);
        if (!condition) {
            DebugPrintf("LoadAITeams: Team %d has a damaged condition\n", record);
            return 0;
        }
    }
    // The condition had to be parsed even for a dropped record, because the next record starts
    // right after it. No slot will own it, so it is freed here.
    if (record >= MAX_MAP_TEAMS) {
        FreeCondition(condition);
        return 1;
    }
    mapTeams[record] = team;
    mapTeamConditions[record] = condition;
    return 1;
}

int LoadAITeams(MemFileType* file, u16 version)
{
    (void)version;
    FreeMapTeams();
    i32 count;
    if (!ReadWord(file, &count))
        return ShortTeams(0);
    if (count < 0) {
        DebugPrintf("LoadAITeams: A count of %d teams\n", count);
        return 0;
    }
    if (count > MAX_MAP_TEAMS)
        DebugPrintf("**WARNING - #teams>32\n");
    for (i32 i = 0; i < count; i++) {
        if (!ReadMapTeam(file, i)) {
            FreeMapTeams();
            return 0;
        }
        // With a count of 40, all 40 records are read but mapTeamCount stops at 32.
        if (i < MAX_MAP_TEAMS)
            mapTeamCount = i + 1;
    }
    return 1;
}

// Generation points ----------------------------------------------------------

static int BadPoint(i32 point, const char* what, i32 value)
{
    // Returns 0 so that a reader can log and fail in one statement; point -1 stands for the
    // section as a whole.
    DebugPrintf("LoadGenPoints: Point %d has %s %d\n", point, what, value);
    return 0;
}

static int ReadEntries(MemFileType* file, GenPointType* point, i32 index)
{
    for (i32 e = 0; e < point->loadedEntryCount; e++) {
        i32 type, count;
        if (!ReadWord(file, &type) || !ReadWord(file, &count))
            return BadPoint(index, "a short entry", e);
        // Checked before the type is used as an index into unitInfo.
        if (type < 0 || type >= UNIT_TYPE_COUNT)
            return BadPoint(index, "the unit type", type);
        // loadedEntries keeps the count from the map, while entries starts with the same type at
        // 0.
        point->loadedEntries[e] = {type, count};
        point->entries[e] = {type, 0};
        // Each entry overwrites the side, so the last one decides; a point without entries keeps
        // the -1 from ReadGenPoint.
        point->side = unitInfo[type].side == SIDE_MACHINE ? 1 : 0;
        DebugPrintf("    %d x %s\n", count, unitInfo[type].name ? unitInfo[type].name : "");
    }
    return 1;
}

static int ReadPointCondition(MemFileType* file, GenPointType* point, i32 index)
{
    // Without the flag the record ends here, and reading on would eat into the next point.
    if (!(point->flags & GENPOINT_WAITS)) {
        point->state = GENPOINT_ACTIVE;
        return 1;
    }
    point->state = GENPOINT_WAITING;
    if (!SkipSectionBytes(file, CONDITION_PAD_BYTES))
        return BadPoint(index, "a short condition", 0);
    DebugPrintf("  -- Point %d:\n", index);
    point->condition = LoadCondition(file);
    DebugPrintf("  --\n");
    return point->condition ? 1 : BadPoint(index, "a damaged condition", 0);
}

static int ReadGenPoint(MemFileType* file, GenPointType* point, i32 index)
{
    i32 ignored, task, param, n, flags;
    if (!ReadWord(file, &ignored) || !ReadWord(file, &point->x) || !ReadWord(file, &point->y) ||
        !ReadWord(file, &point->z))
        return BadPoint(index, "a short record", 0);
    DebugPrintf("Loaded genpoint %d @ (%d, %d, %d)\n", index, point->x, point->y, point->z);
    if (!ReadWord(file, &task) || !ReadWord(file, &param) || !SkipSectionBytes(file, GENPOINT_UNUSED_BYTES) ||
        !ReadWord(file, &point->teamsLeft) || !ReadWord(file, &point->interval) || !ReadWord(file, &n))
        return BadPoint(index, "a short record", 1);
    point->task = (u32)task, point->taskParam = (u32)param;
    // Both entry arrays hold 20 elements, so the count is checked before ReadEntries fills them.
    if (n < 0 || n > GENPOINT_ENTRIES)
        return BadPoint(index, "an entry count of", n);
    point->entryCount = point->loadedEntryCount = n;
    point->side = -1;
    DebugPrintf("  Point %d: %d units\n", index, n);
    if (!ReadEntries(file, point, index) || !ReadWord(file, &flags))
        return BadPoint(index, "a short record", 2);
    point->flags = (u32)flags;
    return ReadPointCondition(file, point, index);
}

int LoadGenPoints(MemFileType* file, u16 version)
{
    DebugPrintf("LoadGenPoints (%d)\n", version);
    FreeGenPoints();
    // Another version counts as success with no points, and nothing is read from the section.
    if (version != 1)
        return 1;
    i32 count;
    if (!ReadWord(file, &count))
        return BadPoint(-1, "no count", 0);
    DebugPrintf("  %d points\n", count);
    if (count < 0 || count > MAX_GEN_POINTS)
        return BadPoint(-1, "a count of", count);
    if (!count)
        return 1;
    genPoints = (GenPointType*)AllocMem((u32)count * sizeof(GenPointType), "GenerationPoints", __FILE__, __LINE__);
    if (!genPoints) {
        DebugPrintf("LoadGenPoints: Out of memory for %d points\n", count);
        return 0;
    }
    // Zeroing gives points not yet read a null condition, so FreeGenPoints can walk the whole
    // array when a later record fails.
    std::memset(genPoints, 0, (u32)count * sizeof(GenPointType));
    genPointCount = count;
    for (i32 i = 0; i < count; i++) {
        if (!ReadGenPoint(file, &genPoints[i], i)) {
            FreeGenPoints();
            return 0;
        }
    }
    return 1;
}

void FreeGenPoints()
{
    for (i32 i = 0; genPoints && i < genPointCount; i++)
        FreeCondition(genPoints[i].condition);
    if (genPoints)
        FreeMem(genPoints);
    genPoints = nullptr;
    genPointCount = 0;
}
