// The computer player's teams, made from the map's team records and
// generation points (world/mapteams.h).
#pragma once

#include "platform/types.h"
#include "world/mapteams.h"

struct MissionConditionType;
struct UnitType;
struct AITeamMemberType;

enum : int { TEAM_POLL_FRAMES = 40 };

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

// The circular team list behind its root; null while the AI is not set up.
extern AITeamType* aiTeamList;
extern i32 aiTeamCount;
extern u32 nextTeamId;

// Links each generation point to its side's nearest factories.
void FindGenPointFactories();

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
