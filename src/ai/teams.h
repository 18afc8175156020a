// The computer player's teams and generation points.
#pragma once

#include "platform/types.h"

struct MemFileType;
struct MissionConditionType;
struct UnitType;
struct AITeamMemberType;

enum : int { GENPOINT_ENTRIES = 20, GENPOINT_FACTORIES = 4, MAX_MAP_TEAMS = 32, TEAM_POLL_FRAMES = 40 };

enum : u8 {
    TEAMTASK_IDLE = 0,
    TEAMTASK_ATTACKSPECIFIC = 1,
    TEAMTASK_ATTACKIMPORTANT = 2,
    TEAMTASK_ATTACKISOLATED = 3,
    TEAMTASK_HUNT = 4,
    TEAMTASK_RECRUIT = 5,
    TEAMTASK_PATROL = 6,
};

// A team's flags.
enum : u16 { TEAMFLAG_WAITING = 0x1, TEAMFLAG_RECRUIT_PAUSED = 0x2, TEAMFLAG_GENPOINT = 0x4 };

// A generation point's state and flags.
enum : i32 { GENPOINT_DISABLED = -1, GENPOINT_WAITING = 0, GENPOINT_ACTIVE = 1 };
enum : u32 { GENPOINT_WAITS = 0x1 };

struct AITeamType {
    u16 id;
    u8 domain;
    u8 task;
    u8 hasCondition;
    u16 flags;
    i32 x, y;
    u32 target;
    AITeamMemberType* members;
    i32 memberCount;
    i32 firepower;
    i32 recruitTarget;
    i32 idleCount;
    MissionConditionType* condition;
    i32 genPointIndex;
    AITeamType* next;
    AITeamType* prev;
};

struct AITeamMemberType {
    UnitType* unit;
    AITeamMemberType* next;
    AITeamMemberType* prev;
    AITeamType* team;
};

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

// The circular team list behind its root; null while the AI is not set up.
extern AITeamType* aiTeamList;
extern i32 aiTeamCount;
extern u32 nextTeamId;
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
// Links each generation point to its side's nearest factories.
void FindGenPointFactories();
// Frees the map team records' conditions no team took, and clears the tables.
void FreeMapTeams();

// The team root; 0 when out of memory.
int InitAITeams();
// Deletes every team with its members and condition, and the root.
void FreeAITeams();
// A new idle team at the end of the list with the next id; null when out
// of memory or without a list.
AITeamType* CreateAITeam();
// A new team gathering for the generation point; null as above.
AITeamType* CreateGenPointTeam(i32 index);
// Frees the team with its members and condition; its map table entry and
// its point's link are cleared.
void DeleteAITeam(AITeamType* team);
// Appends a member, raising the count and the firepower; null when out of
// memory.
AITeamMemberType* AddTeamMember(AITeamType* team, UnitType* unit);
void RemoveTeamMember(AITeamType* team, AITeamMemberType* member);
// The unit's member record in any team, or null.
AITeamMemberType* FindTeamMember(const UnitType* unit);
AITeamType* FindAITeam(u16 id);
// Takes the unit out of every team; its AI list becomes none.
void RemoveUnitFromTeams(UnitType* unit);
// Frees the generation points with their conditions.
void FreeGenPoints();

// Every TEAM_POLL_FRAMES frames, one step of every team in list order.
void PollAITeams();
void PollAITeam(AITeamType* team);
// Gives the team its task with the parameter; resetStacks first empties
// every member's AI state stack.
void AssignAITeamTask(AITeamType* team, u8 task, u32 param, int resetStacks);
// The buildings a team would attack from its first member (or its x, y):
// the most important, and the least defended; null without one.
UnitType* FindImportantTarget(const AITeamType* team);
UnitType* FindIsolatedTarget(const AITeamType* team);
// A new unit of the current computer player: a generation point's team
// takes it, or it goes hunting.
void OfferUnitToGenPointTeams(UnitType* unit);
