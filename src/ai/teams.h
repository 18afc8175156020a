// The computer player's teams and generation points.
#pragma once

#include "platform/types.h"

struct MemFileType;
struct MissionConditionType;
struct UnitType;
struct AITeamMemberType;

enum : int { GENPOINT_ENTRIES = 20, GENPOINT_FACTORIES = 4 };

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

// The circular team list behind its root; null while the AI is not set up.
extern AITeamType* aiTeamList;
extern i32 aiTeamCount;
extern u32 nextTeamId;
extern GenPointType* genPoints;
extern i32 genPointCount;
// The teams the map's team section holds.
extern i32 mapTeamCount;

// The map's generation-point and team sections; 1 when read.
int LoadGenPoints(MemFileType* file, u16 version);
int LoadAITeams(MemFileType* file, u16 version);
// Links each generation point to its side's nearest factories.
void FindGenPointFactories();

// The team root; 0 when out of memory.
int InitAITeams();
// Deletes every team with its members and condition, and the root.
void FreeAITeams();
// A new idle team at the end of the list with the next id; null when out
// of memory or without a list.
AITeamType* CreateAITeam();
// Appends a member; null when out of memory.
AITeamMemberType* AddTeamMember(AITeamType* team, UnitType* unit);
AITeamType* FindAITeam(u16 id);
// Takes the unit out of every team; its AI list becomes none.
void RemoveUnitFromTeams(UnitType* unit);
// Frees the generation points with their conditions.
void FreeGenPoints();

// One step of every team of the current computer player.
void PollAITeams();
// A new unit of the current computer player: a generation point's team
// takes it, or it goes hunting.
void OfferUnitToGenPointTeams(UnitType* unit);
