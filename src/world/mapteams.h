// The computer's team records and generation points as the map holds
// them: read with the map, freed with the level, used by the computer.
#pragma once

#include "platform/types.h"

struct AITeamType;
struct MemFileType;
struct MissionConditionType;

enum : int { GENPOINT_ENTRIES = 20, GENPOINT_FACTORIES = 4, MAX_MAP_TEAMS = 32 };

// A generation point's state and flags.
enum : i32 { GENPOINT_DISABLED = -1, GENPOINT_WAITING = 0, GENPOINT_ACTIVE = 1 };
enum : u32 { GENPOINT_WAITS = 0x1 };

struct GenPointEntryType {
    i32 unitType;
    i32 count;
};

struct GenPointType {
    i32 x, y, z;
    u32 task;
    u32 flags;
    u32 taskParam;
    i32 teamsLeft;
    i32 interval;
    i32 nextOrderFrame;
    i32 entryCount;
    i32 loadedEntryCount;
    i32 complete;
    i32 state;
    MissionConditionType* condition;
    GenPointEntryType entries[GENPOINT_ENTRIES];
    GenPointEntryType loadedEntries[GENPOINT_ENTRIES];
    AITeamType* team;
    u32 factories[GENPOINT_FACTORIES];
    i32 side;
};

// A team record of the map: its task (negative: none; the low byte is the
// task) and the task's parameter.
struct MapTeamType {
    i32 task;
    u32 param;
};

extern GenPointType* genPoints;
extern i32 genPointCount;
// The team records the map's team section holds (at most MAX_MAP_TEAMS),
// their conditions until a team takes them, and the teams made from them.
extern i32 mapTeamCount;
extern MapTeamType mapTeams[MAX_MAP_TEAMS];
extern MissionConditionType* mapTeamConditions[MAX_MAP_TEAMS];
extern AITeamType* mapTeamTeams[MAX_MAP_TEAMS];

// The map's generation-point and team sections; 1 when read, 0 with a
// log line for a damaged section.
int LoadGenPoints(MemFileType* file, u16 version);
int LoadAITeams(MemFileType* file, u16 version);
// Frees the map team records' conditions no team took, and clears the tables.
void FreeMapTeams();
// Frees the generation points with their conditions.
void FreeGenPoints();
