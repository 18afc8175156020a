#include "ai/teams.h"

#include "ai/ai.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/ringlist.h"
#include "world/mission.h"
#include "world/units.h"

AITeamType* aiTeamList;
i32 aiTeamCount;
u32 nextTeamId;
GenPointType* genPoints;
i32 genPointCount;
i32 mapTeamCount;

enum : i32 { TEAM_IDLE_NEW = 0x7fffffff };

int InitAITeams()
{
    FreeAITeams();
    aiTeamList = NewRingRoot<AITeamType>("AI Team root");
    if (!aiTeamList) {
        DebugPrintf("InitAITeams: Out of memory\n");
        return 0;
    }
    aiTeamCount = 0;
    nextTeamId = 1;
    return 1;
}

static void DeleteAITeam(AITeamType* team)
{
    if (team->hasCondition)
        FreeCondition(team->condition);
    UnlinkFromRing(team);
    while (team->members->next != team->members) {
        AITeamMemberType* member = team->members->next;
        team->members->next = member->next;
        FreeMem(member);
    }
    FreeMem(team->members);
    FreeMem(team);
    aiTeamCount--;
}

void FreeAITeams()
{
    if (!aiTeamList)
        return;
    while (aiTeamList->next != aiTeamList)
        DeleteAITeam(aiTeamList->next);
    FreeMem(aiTeamList);
    aiTeamList = nullptr;
}

AITeamType* CreateAITeam()
{
    if (!aiTeamList)
        return nullptr;
    AITeamType* team = (AITeamType*)AllocMem(sizeof(AITeamType), "AI Team", __FILE__, __LINE__);
    if (!team)
        return nullptr;
    std::memset(team, 0, sizeof(AITeamType));
    team->members = NewRingRoot<AITeamMemberType>("Team member root");
    if (!team->members) {
        FreeMem(team);
        return nullptr;
    }
    team->id = (u16)nextTeamId++;
    team->idleCount = TEAM_IDLE_NEW;
    LinkAtTail(aiTeamList, team);
    aiTeamCount++;
    return team;
}

AITeamMemberType* AddTeamMember(AITeamType* team, UnitType* unit)
{
    AITeamMemberType* member = (AITeamMemberType*)AllocMem(sizeof(AITeamMemberType), "AI Team member", __FILE__,
                                                           __LINE__);
    if (!member)
        return nullptr;
    member->unit = unit;
    member->team = team;
    LinkAtTail(team->members, member);
    team->memberCount++;
    unit->aiList = AILIST_TEAM;
    return member;
}

AITeamType* FindAITeam(u16 id)
{
    if (!aiTeamList)
        return nullptr;
    for (AITeamType* team = aiTeamList->next; team != aiTeamList; team = team->next)
        if (team->id == id)
            return team;
    return nullptr;
}

static void RemoveMembersOf(AITeamType* team, const UnitType* unit)
{
    AITeamMemberType* member = team->members->next;
    while (member != team->members) {
        AITeamMemberType* next = member->next;
        if (member->unit == unit) {
            UnlinkFromRing(member);
            FreeMem(member);
            team->memberCount--;
        }
        member = next;
    }
}

void RemoveUnitFromTeams(UnitType* unit)
{
    unit->aiList = 0;
    if (!aiTeamList)
        return;
    for (AITeamType* team = aiTeamList->next; team != aiTeamList; team = team->next)
        RemoveMembersOf(team, unit);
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

// Stand-in until the generation points are built: the section is skipped.
int LoadGenPoints(MemFileType* file, u16 version)
{
    (void)file, (void)version;
    return 1;
}

// Stand-in until the AI teams are read from the map: the section is skipped.
int LoadAITeams(MemFileType* file, u16 version)
{
    (void)file, (void)version;
    return 1;
}

// Stand-in until the generation points are built: there are none to link.
void FindGenPointFactories()
{
}

// Stand-in until the teams are built: no team takes a step.
void PollAITeams()
{
}

// Stand-in until the generation points are built: no team takes the unit,
// so it goes hunting.
void OfferUnitToGenPointTeams(UnitType* unit)
{
    PushAIState(unit, AISTATE_HUNT);
}
