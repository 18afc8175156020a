/*
 * Writes the AI teams and the generation points into two sections of a save and rebuilds them from
 * it. Writer and reader mirror one another field by field, so a change to the order or width on
 * one side needs the same change on the other. References go out as numbers: a member unit as its
 * GUID, a generation point's team as its id. The units must therefore exist before the teams are
 * loaded, and the teams before the generation points. A bad value marks the reader as failed, and
 * the loaders then return 0.
 */
#include "ai/teams.h"
#include "game/savesections.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "unitinfo/unitinfo.h"
#include "world/mission.h"
#include "world/units.h"

enum : u32 {
    TEAMS_VERSION = 1,
    GENPOINTS_VERSION = 3,
    TEAM_MARKER = 1,
    // A team without members or condition: 8 bytes up to the flags, 16 for four words, 4 for the
    // member count, 16 for four more words and 1 condition flag, 45 in all.
    TEAM_MIN_SIZE = 45,
    GENPOINT_WORDS = 13,
    // The words, two entry lists of two words a slot, and the condition and team flags. Factories
    // and side are left out because older versions do not hold them.
    GENPOINT_MIN_SIZE = GENPOINT_WORDS * 4 + 4 * GENPOINT_ENTRIES * 4 + 2,
};

// A null condition costs a single 0 byte, which LoadConditionFlag turns back into a null pointer.
static void SaveConditionFlag(SaveWriterType* file, const MissionConditionType* condition)
{
    WriteSaveU8(file, condition ? 1 : 0);
    if (condition)
        Save_Condition(file, condition);
}

// A flag byte and, when it is 1, the tree; 0 with the file failed for a
// bad flag or tree.
static int LoadConditionFlag(SaveReaderType* file, MissionConditionType** condition)
{
    *condition = nullptr;
    u8 flag = ReadSaveU8(file);
    if (flag > 1)
        FailSaveRead(file, "LoadConditionFlag: Bad condition flag %u\n", flag);
    // With flag 0 the condition stays null and the result is still 1, so callers tell "none" from
    // "failed" by the result and not by the pointer.
    if (flag == 1 && !file->failed)
        *condition = Load_Condition(file);
    return !file->failed;
}

// Members form a ring that is walked until it is back at its root, which is not written itself.
// memberCount has to equal the number of nodes walked, since LoadTeamMembers reads that many
// GUIDs.
static void SaveTeam(SaveWriterType* file, const AITeamType* team)
{
    WriteSaveU8(file, TEAM_MARKER);
    WriteSaveU16(file, team->id);
    WriteSaveU8(file, team->domain);
    WriteSaveU8(file, team->task);
    WriteSaveU8(file, team->hasCondition);
    WriteSaveU16(file, team->flags);
    // The member root and the condition are pointers: their words hold 0.
    for (u32 word : {(u32)team->x, (u32)team->y, team->target, 0u})
        WriteSaveU32(file, word);
    WriteSaveU32(file, (u32)team->memberCount);
    for (u32 word : {(u32)team->firepower, (u32)team->recruitTarget, (u32)team->idleCount, 0u})
        WriteSaveU32(file, word);
    // A member without a unit still takes up a word, GUID 0, so the list stays as long as
    // memberCount says.
    for (AITeamMemberType* member = team->members->next; member != team->members; member = member->next)
        WriteSaveU32(file, member->unit ? member->unit->guid : 0);
    // hasCondition decides: while it is 0, a condition pointer that is still set is not saved.
    SaveConditionFlag(file, team->hasCondition ? team->condition : nullptr);
}

// Without a team list the section still holds a count of 0 and the next id. Otherwise aiTeamCount
// must match the ring, because the reader goes by the count alone.
void Save_Teams(SaveWriterType* file)
{
    u32 position = BeginSaveSection(SECTION_TEAMS, TEAMS_VERSION, file);
    WriteSaveU32(file, aiTeamList ? (u32)aiTeamCount : 0);
    for (AITeamType* team = aiTeamList ? aiTeamList->next : nullptr; team && team != aiTeamList; team = team->next)
        SaveTeam(file, team);
    WriteSaveU32(file, nextTeamId);
    EndSaveSection(position, file);
}

// Adds the saved members through AddTeamMember, so the links are built anew and nothing of the old
// ring comes from the file.
static int LoadTeamMembers(SaveReaderType* file, AITeamType* team, u32 count)
{
    if (!CheckSaveCount(file, count, 4, SaveBytesLeft(file), "team members"))
        return 0;
    for (u32 i = 0; i < count; i++) {
        UnitType* unit = FindUnitByGuid(ReadSaveU32(file));
        // A GUID that finds no unit is dropped without failing the load: of 5 GUIDs with 1
        // unknown, 4 members are added.
        if (unit && !AddTeamMember(team, unit)) {
            FailSaveRead(file, "Load_Teams: Out of memory\n");
            return 0;
        }
    }
    return !file->failed;
}

static int LoadTeam(SaveReaderType* file)
{
    u8 marker = ReadSaveU8(file);
    if (marker != TEAM_MARKER)
        FailSaveRead(file, "Load_Teams: Bad team marker %u\n", marker);
    AITeamType* team = file->failed ? nullptr : CreateAITeam();
    if (!team) {
        FailSaveRead(file, "Load_Teams: Could not create a team\n");
        return 0;
    }
    team->id = ReadSaveU16(file);
    team->domain = ReadSaveU8(file);
    team->task = ReadSaveU8(file);
    // The saved hasCondition byte is passed over; the field is set below from the condition that
    // was really loaded.
    ReadSaveU8(file);
    team->flags = ReadSaveU16(file);
    team->x = ReadSaveI32(file);
    team->y = ReadSaveI32(file);
    team->target = ReadSaveU32(file);
    ReadSaveU32(file);
    u32 members = ReadSaveU32(file);
    // Held back until the members are in, so that the saved figure stands whatever adding them
    // does to the field.
    i32 firepower = ReadSaveI32(file);
    team->recruitTarget = ReadSaveI32(file);
    team->idleCount = ReadSaveI32(file);
    ReadSaveU32(file);
    if (!LoadTeamMembers(file, team, members) || !LoadConditionFlag(file, &team->condition))
        return 0;
    team->firepower = firepower;
    team->hasCondition = team->condition ? 1 : 0;
    return 1;
}

int Load_Teams(SaveReaderType* file, u32 version)
{
    (void)version;
    u32 count = ReadSaveU32(file);
    if (!CheckSaveCount(file, count, TEAM_MIN_SIZE, SaveBytesLeft(file), "teams"))
        return 0;
    for (u32 i = 0; i < count; i++)
        if (!LoadTeam(file))
            return 0;
    // Read after the teams are created, so the saved value replaces whatever creating them left
    // here.
    nextTeamId = ReadSaveU32(file);
    return !file->failed;
}

// Writes the unused slots too, which gives the list a fixed size in the file whatever the entry
// count is.
static void SaveEntries(SaveWriterType* file, const GenPointEntryType* entries)
{
    for (i32 i = 0; i < GENPOINT_ENTRIES; i++) {
        WriteSaveU32(file, (u32)entries[i].unitType);
        WriteSaveU32(file, (u32)entries[i].count);
    }
}

// Gives the addresses of the point's plain words in file order, so that saving and loading share
// one list and cannot drift apart. The caller's array needs room for GENPOINT_WORDS pointers, and
// each field listed must be 32 bits wide, since it is accessed as an i32.
static void GenPointWords(GenPointType* point, i32** words)
{
    i32* fields[GENPOINT_WORDS] = {&point->x,
                                   &point->y,
                                   &point->z,
                                   (i32*)&point->task,
                                   (i32*)&point->flags,
                                   (i32*)&point->taskParam,
                                   &point->teamsLeft,
                                   &point->interval,
                                   &point->nextOrderFrame,
                                   &point->entryCount,
                                   &point->loadedEntryCount,
                                   &point->complete,
                                   &point->state};
    std::memcpy(words, fields, sizeof(fields));
}

static void SaveGenPoint(SaveWriterType* file, GenPointType* point)
{
    i32* words[GENPOINT_WORDS];
    GenPointWords(point, words);
    for (i32* word : words)
        WriteSaveU32(file, (u32)*word);
    SaveEntries(file, point->entries);
    SaveEntries(file, point->loadedEntries);
    SaveConditionFlag(file, point->condition);
    WriteSaveU8(file, point->team ? 1 : 0);
    if (point->team)
        WriteSaveU16(file, point->team->id);
    for (u32 factory : point->factories)
        WriteSaveU32(file, factory);
    WriteSaveU32(file, (u32)point->side);
}

void Save_GenPoints(SaveWriterType* file)
{
    u32 position = BeginSaveSection(SECTION_GENPOINTS, GENPOINTS_VERSION, file);
    WriteSaveU32(file, genPoints ? (u32)genPointCount : 0);
    for (i32 i = 0; genPoints && i < genPointCount; i++)
        SaveGenPoint(file, &genPoints[i]);
    EndSaveSection(position, file);
}

// A count equal to GENPOINT_ENTRIES is a full list and still valid.
static int IsEntryCount(i32 count)
{
    return count >= 0 && count <= GENPOINT_ENTRIES;
}

// The entries in use must name unit types.
static int LoadEntries(SaveReaderType* file, GenPointEntryType* entries, i32 used)
{
    for (i32 i = 0; i < GENPOINT_ENTRIES; i++) {
        entries[i].unitType = ReadSaveI32(file);
        entries[i].count = ReadSaveI32(file);
        // Slots past the used ones may hold anything: with 2 in use, only slots 0 and 1 are
        // checked.
        if (i < used && (entries[i].unitType < 0 || entries[i].unitType >= UNIT_TYPE_COUNT))
            FailSaveRead(file, "Load_GenPoints: Bad unit type %d\n", entries[i].unitType);
    }
    return !file->failed;
}

// Relies on point->team being null on entry, as Load_GenPoints zeroes the array. The team's link
// back to its point is not part of the team's own record and is set here from the index.
static int LoadGenPointTeam(SaveReaderType* file, GenPointType* point, i32 index)
{
    u8 flag = ReadSaveU8(file);
    if (flag > 1)
        FailSaveRead(file, "Load_GenPoints: Bad team flag %u\n", flag);
    if (flag == 1 && !file->failed)
        point->team = FindAITeam(ReadSaveU16(file));
    if (point->team)
        point->team->genPointIndex = index;
    return !file->failed;
}

static int LoadGenPoint(SaveReaderType* file, i32 index, GenPointType* point, u32 version)
{
    i32* words[GENPOINT_WORDS];
    GenPointWords(point, words);
    for (i32* word : words)
        *word = ReadSaveI32(file);
    // A bad count does not return at once. LoadEntries runs over the fixed number of slots, so it
    // stays inside the array, and then returns 0 for the failed file.
    if (!IsEntryCount(point->entryCount) || !IsEntryCount(point->loadedEntryCount))
        FailSaveRead(file, "Load_GenPoints: Bad entry counts %d and %d\n", point->entryCount, point->loadedEntryCount);
    if (!LoadEntries(file, point->entries, point->entryCount) ||
        !LoadEntries(file, point->loadedEntries, point->loadedEntryCount) ||
        !LoadConditionFlag(file, &point->condition))
        return 0;
    if (point->condition)
        DebugPrintf("Loaded genpoint #%d activation condition\n", index);
    else
        DebugPrintf("Genpoint #%d has no activation condition\n", index);
    if (!LoadGenPointTeam(file, point, index))
        return 0;
    // Factories came with version 2 and the side with version 3; an older save gets -1 for what it
    // lacks.
    for (u32& factory : point->factories)
        factory = version >= 2 ? ReadSaveU32(file) : (u32)-1;
    point->side = version >= 3 ? ReadSaveI32(file) : -1;
    return !file->failed;
}

// The old points are freed first, so a save with no points leaves none behind.
int Load_GenPoints(SaveReaderType* file, u32 version)
{
    FreeGenPoints();
    u32 count = ReadSaveU32(file);
    // A refused count returns 0 here, while a valid count of 0 returns 1 without allocating.
    if (!CheckSaveCount(file, count, GENPOINT_MIN_SIZE, SaveBytesLeft(file), "generation points") || !count)
        return !file->failed;
    genPoints = (GenPointType*)AllocMem(count * sizeof(GenPointType), "GenerationPoints", __FILE__, __LINE__);
    if (!genPoints) {
        FailSaveRead(file, "Load_GenPoints: Out of memory for %u points\n", count);
        return 0;
    }
    // Zeroing gives null teams and conditions to the points not yet read, also when the load stops
    // halfway.
    std::memset(genPoints, 0, count * sizeof(GenPointType));
    genPointCount = (i32)count;
    for (u32 i = 0; i < count; i++)
        if (!LoadGenPoint(file, (i32)i, &genPoints[i], version))
            return 0;
    return 1;
}
