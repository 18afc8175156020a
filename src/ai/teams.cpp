/*
 * Keeps the computer's teams in a ring, each team holding a ring of member records that point to
 * units. The member count and firepower of a team are running totals, kept right only while
 * members come and go through AddTeamMember and RemoveTeamMember. InitAITeams has to run first,
 * since without the root no team can be created and lookups find nothing. Map records and
 * generation points also hold pointers to teams, so a team must be ended through DeleteAITeam,
 * which clears them. Mission conditions reach the list through a hook that is set at start and
 * cleared at the end.
 */
#include "ai/teams.h"

#include "ai/ai.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/ringlist.h"
#include "unitinfo/unitinfo.h"
#include "world/conditions.h"
#include "world/mission.h"
#include "world/units.h"

AITeamType* aiTeamList;
i32 aiTeamCount;
u32 nextTeamId;

enum : i32 { TEAM_IDLE_NEW = 0x7fffffff };

static void FreeTeamList()
{
    if (!aiTeamList)
        return;
    // DeleteAITeam unlinks the team it frees, so the root's next moves on by itself until the root
    // points to itself. The root is freed last because the ring closes through it.
    while (aiTeamList->next != aiTeamList)
        DeleteAITeam(aiTeamList->next);
    FreeMem(aiTeamList);
    aiTeamList = nullptr;
}

// A team that is missing from the list and one that has no members both count as destroyed, so a
// team that never received a unit does too.
static int IsTeamDestroyed(i32 number)
{
    for (const AITeamType* team = aiTeamList ? aiTeamList->next : nullptr; team && team != aiTeamList;
         team = team->next)
        if (team->id == number && team->memberCount != 0)
            return 0;
    return 1;
}

// The map's team records, read before, stay for SetupAITeams.
int InitAITeams()
{
    // A list left from an earlier game is freed first. FreeAITeams would not do here, as it also
    // drops the map's records.
    FreeTeamList();
    aiTeamList = NewRingRoot<AITeamType>("AI Team root");
    if (!aiTeamList) {
        DebugPrintf("InitAITeams: Out of memory\n");
        return 0;
    }
    aiTeamCount = 0;
    nextTeamId = 1;
    conditionTeamHooks.isTeamDestroyed = IsTeamDestroyed;
    return 1;
}

static i32 MemberFirepower(const AITeamType* team, const UnitType* unit)
{
    const UnitInfoType& info = unitInfo[unit->type];
    // The domain picks which firepower counts. It must be the same when a member leaves as when it
    // joined, or the team's total drifts.
    return team->domain == 1 ? info.seafirepower : team->domain == 2 ? info.airfirepower : info.groundfirepower;
}

void RemoveTeamMember(AITeamType* team, AITeamMemberType* member)
{
    UnlinkFromRing(member);
    team->memberCount--;
    // The unit's type is read here, so the unit must still exist when its member record is
    // removed. Its aiList is not touched; RemoveUnitFromTeams resets that.
    team->firepower -= MemberFirepower(team, member->unit);
    FreeMem(member);
}

static void ForgetTeam(const AITeamType* team)
{
    // The whole table is searched, and any pointer left in it would lead to freed memory.
    for (i32 i = 0; i < MAX_MAP_TEAMS; i++)
        if (mapTeamTeams[i] == team)
            mapTeamTeams[i] = nullptr;
    for (i32 i = 0; i < genPointCount; i++)
        if (genPoints[i].team == team)
            genPoints[i].team = nullptr;
}

void DeleteAITeam(AITeamType* team)
{
    ForgetTeam(team);
    if (team->hasCondition)
        FreeCondition(team->condition);
    UnlinkFromRing(team);
    while (team->members->next != team->members)
        RemoveTeamMember(team, team->members->next);
    FreeMem(team->members);
    FreeMem(team);
    aiTeamCount--;
}

void FreeAITeams()
{
    FreeMapTeams();
    FreeTeamList();
    conditionTeamHooks.isTeamDestroyed = nullptr;
}

AITeamType* CreateAITeam()
{
    if (!aiTeamList)
        return nullptr;
    AITeamType* team = (AITeamType*)AllocMem(sizeof(AITeamType), "AI Team", __FILE__, __LINE__);
    if (!team)
        return nullptr;
    std::memset(team, 0, sizeof(AITeamType));
    // The team joins the list only once its member root exists, so a failed allocation leaves no
    // half-built team behind.
    team->members = NewRingRoot<AITeamMemberType>("Team member root");
    if (!team->members) {
        FreeMem(team);
        return nullptr;
    }
    // The counter has 32 bits but the id keeps 16, so after 65535 comes 0 again.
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
    // The memory is not cleared, so each field has to be set, the two links by LinkAtTail. Nothing
    // checks for a unit that is already a member; adding it twice would count it twice.
    member->unit = unit;
    member->team = team;
    LinkAtTail(team->members, member);
    team->memberCount++;
    team->firepower += MemberFirepower(team, unit);
    unit->aiList = AILIST_TEAM;
    return member;
}

AITeamMemberType* FindTeamMember(const UnitType* unit)
{
    if (!aiTeamList)
        return nullptr;
    for (AITeamType* team = aiTeamList->next; team != aiTeamList; team = team->next)
        for (AITeamMemberType* member = team->members->next; member != team->members; member = member->next)
            if (member->unit == unit)
                return member;
    return nullptr;
}

AITeamType* CreateGenPointTeam(i32 index)
{
    AITeamType* team = CreateAITeam();
    if (!team)
        return nullptr;
    team->flags = TEAMFLAG_GENPOINT;
    team->genPointIndex = index;
    return team;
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
        // The successor is saved because removal frees the record. The walk goes on after a match
        // and so catches duplicate records.
        AITeamMemberType* next = member->next;
        if (member->unit == unit)
            RemoveTeamMember(team, member);
        member = next;
    }
}

void RemoveUnitFromTeams(UnitType* unit)
{
    // The mark is reset even when there is no team list.
    unit->aiList = 0;
    if (!aiTeamList)
        return;
    for (AITeamType* team = aiTeamList->next; team != aiTeamList; team = team->next)
        RemoveMembersOf(team, unit);
}
