/*
 * Stores and restores the state of the level and its mission: flags and timers, fog and height
 * grids, and events with their condition trees. Grids carry no dimensions in the file; both
 * directions take the size from LevelVertexCount, so the matching level must be in place before
 * its grids are loaded. Condition trees are written parent first and rebuilt by ReadConditionTree,
 * which draws its words through ReadSaveWord.
 */
#include "game/savesections.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/ringlist.h"
#include "world/level.h"
#include "world/mission.h"

enum : u32 {
    MISSIONINFO_VERSION = 2,
    FOGOFWAR_VERSION = 1,
    HEIGHTS_VERSION = 1,
    EVENTS_VERSION = 1,
    EVENT_ARGS = 5,
    // Kind, method and arguments of a leaf. No stored tree is smaller, since other kinds hold at
    // least one leaf besides their own word.
    LEAF_CONDITION_SIZE = 24,
    EFFECT_MASK_BYTES = 3,
};

// A missing tree is written as a leaf without a method.
void Save_Condition(SaveWriterType* file, const MissionConditionType* condition)
{
    static const MissionConditionType noCondition = {};
    if (!condition)
        condition = &noCondition;
    WriteSaveU32(file, condition->kind);
    if (condition->kind == CONDITION_LEAF) {
        WriteSaveU32(file, condition->method);
        for (i32 arg : condition->args)
            WriteSaveU32(file, (u32)arg);
        return;
    }
    // Children follow their parent's kind word. A NOT over one leaf takes 4 + 24 = 28 bytes, a
    // two-child node over two leaves 4 + 24 + 24 = 52.
    Save_Condition(file, condition->children[0]);
    if (condition->kind != CONDITION_NOT)
        Save_Condition(file, condition->children[1]);
}

static int ReadSaveWord(void* source, u32* word)
{
    SaveReaderType* file = (SaveReaderType*)source;
    // Reports the end of the data by returning 0, leaving word untouched and the file not yet
    // failed; Load_Condition sets the failure when no tree comes back.
    if (SaveBytesLeft(file) < 4)
        return 0;
    *word = ReadSaveU32(file);
    return 1;
}

MissionConditionType* Load_Condition(SaveReaderType* file)
{
    ConditionReaderType reader = {ReadSaveWord, file, "Load_Condition", 0, 0};
    MissionConditionType* condition = ReadConditionTree(&reader);
    if (!condition)
        file->failed = 1;
    return condition;
}

// The flags, and from version 2 on the timers.
void Save_MissionInfo(SaveWriterType* file)
{
    u32 position = BeginSaveSection(SECTION_MISSIONINFO, MISSIONINFO_VERSION, file);
    for (i32 flag : missionFlags)
        WriteSaveU32(file, (u32)flag);
    for (i32 timer : missionTimers)
        WriteSaveU32(file, (u32)timer);
    EndSaveSection(position, file);
}

int Load_MissionInfo(SaveReaderType* file, u32 version)
{
    i32 flags[MISSION_FLAG_COUNT];
    // Version 1 has no timers. They stay zero here and are still copied below, so an old save
    // resets the running ones.
    i32 timers[MISSION_TIMER_COUNT] = {};
    for (i32& flag : flags)
        flag = ReadSaveI32(file);
    if (version >= 2)
        for (i32& timer : timers)
            timer = ReadSaveI32(file);
    // Nothing global has changed up to here, so a short section leaves flags and timers intact.
    if (file->failed)
        return 0;
    std::memcpy(missionFlags, flags, sizeof(missionFlags));
    std::memcpy(missionTimers, timers, sizeof(missionTimers));
    return 1;
}

// A grid the level does not have is written as zeros and read over.
template <typename CellType>
static void SaveGrid(SaveWriterType* file, const CellType* grid, u32 size)
{
    for (u32 i = 0; i < size; i++) {
        u32 value = grid ? grid[i] : 0;
        // Cells are written as one byte or else as two, so a wider cell type would lose its upper
        // bits.
        if (sizeof(CellType) == 1)
            WriteSaveU8(file, value);
        else
            WriteSaveU16(file, value);
    }
}

template <typename CellType>
static void LoadGrid(SaveReaderType* file, CellType* grid, u32 size)
{
    for (u32 i = 0; i < size && !file->failed; i++) {
        CellType value = sizeof(CellType) == 1 ? ReadSaveU8(file) : ReadSaveU16(file);
        // Without a grid the value is still read and dropped, which keeps the next grid aligned.
        if (grid)
            grid[i] = value;
    }
}

// Grids are read in place only once the section is known to hold them.
static int HoldsGrids(SaveReaderType* file, u32 bytes, const char* reader)
{
    // Only a shortage fails; a section with bytes to spare is accepted.
    if (bytes <= SaveBytesLeft(file))
        return 1;
    FailSaveRead(file, "%s: The section holds %u bytes, not the level's %u\n", reader, SaveBytesLeft(file), bytes);
    return 0;
}

void Save_FogOfWar(SaveWriterType* file)
{
    u32 position = BeginSaveSection(SECTION_FOGOFWAR, FOGOFWAR_VERSION, file);
    u32 vertices = LevelVertexCount();
    SaveGrid(file, fogShade, vertices);
    SaveGrid(file, fogState, vertices);
    SaveGrid(file, specialVisibility, vertices);
    SaveGrid(file, effectMask, vertices * EFFECT_MASK_BYTES);
    EndSaveSection(position, file);
}

int Load_FogOfWar(SaveReaderType* file, u32 version)
{
    (void)version;
    u32 vertices = LevelVertexCount();
    // Three grids of one byte per vertex and three effect bytes make 6, so 100 vertices need 600
    // bytes. A cell type of another size would need a new factor here.
    if (!HoldsGrids(file, vertices * (3 + EFFECT_MASK_BYTES), "Load_FogOfWar"))
        return 0;
    LoadGrid(file, fogShade, vertices);
    LoadGrid(file, fogState, vertices);
    LoadGrid(file, specialVisibility, vertices);
    LoadGrid(file, effectMask, vertices * EFFECT_MASK_BYTES);
    return !file->failed;
}

void Save_Heights(SaveWriterType* file)
{
    u32 position = BeginSaveSection(SECTION_HEIGHTS, HEIGHTS_VERSION, file);
    u32 vertices = LevelVertexCount();
    SaveGrid(file, level.heights, vertices);
    SaveGrid(file, level.baseHeights, vertices);
    EndSaveSection(position, file);
}

int Load_Heights(SaveReaderType* file, u32 version)
{
    (void)version;
    u32 vertices = LevelVertexCount();
    // Two grids of two-byte cells: 100 vertices need 400 bytes.
    if (!HoldsGrids(file, vertices * 4, "Load_Heights"))
        return 0;
    LoadGrid(file, level.heights, vertices);
    LoadGrid(file, level.baseHeights, vertices);
    return !file->failed;
}

void Save_Events(SaveWriterType* file)
{
    u32 position = BeginSaveSection(SECTION_EVENTS, EVENTS_VERSION, file);
    WriteSaveU32(file, CountRing(missionEventRoot));
    // Copes with a missing list as well as with the ring's return to its root.
    for (MissionEventType* event = missionEventRoot ? missionEventRoot->next : nullptr;
         event && event != missionEventRoot; event = event->next) {
        Save_Condition(file, event->condition);
        WriteSaveU32(file, event->method);
        for (i32 arg : event->args)
            WriteSaveU32(file, (u32)arg);
    }
    EndSaveSection(position, file);
}

int Load_Events(SaveReaderType* file, u32 version)
{
    (void)version;
    // The old events are dropped before the first read, so a failed load does not bring them back.
    FreeMissionEvents();
    if (!InitMissionEvents()) {
        FailSaveRead(file, "Load_Events: Out of memory\n");
        return 0;
    }
    u32 count = ReadSaveU32(file);
    // The smallest event is a leaf, a method and five arguments: 24 + 4 + 20 = 48 bytes.
    if (!CheckSaveCount(file, count, LEAF_CONDITION_SIZE + 4 + 4 * EVENT_ARGS, SaveBytesLeft(file), "events"))
        return 0;
    for (u32 i = 0; i < count && !file->failed; i++) {
        MissionEventType* event = AddMissionEvent();
        if (!event) {
            FailSaveRead(file, "Load_Events: Out of memory\n");
            return 0;
        }
        // A tree that cannot be read leaves null here and fails the file, so the loop ends after
        // this event and the function returns 0.
        event->condition = Load_Condition(file);
        event->method = ReadSaveU32(file);
        for (i32& arg : event->args)
            arg = ReadSaveI32(file);
    }
    return !file->failed;
}
