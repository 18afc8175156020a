// The teams' poll: their tasks, the targets they choose, gathering at the
// generation points and recruiting.
#include "ai/teams.h"

#include "ai/ai.h"
#include "ai/ailists.h"
#include "ai/airules.h"
#include "ai/defcon.h"
#include "ai/modules.h"
#include "session/gameframe.h"
#include "session/players.h"
#include "platform/debug.h"
#include "unitinfo/unitinfo.h"
#include "world/boundquery.h"
#include "world/boxtests.h"
#include "world/conditions.h"
#include "world/units.h"

#include <cstdlib>

// ATTACK_THRESHOLD is what EndIdling measures the aiRules probabilities against. SPIRAL_POINTS,
// SPIRAL_STEP and SPIRAL_CLEARANCE shape the search in MoveSeaUnitNear.
enum : i32 {
    FIXED_DRAW = 398623,
    ATTACK_THRESHOLD = 77,
    GROUND_CLASS = 1,
    UNIT_PLACED_FLAG = 0x1000,
    SPIRAL_POINTS = 21,
    SPIRAL_STEP = 1000,
    SPIRAL_CLEARANCE = 333,
    TILE_SIZE = 1024,
};

// Tasks ------------------------------------------------------------------------

static void PushAttackOnMembers(AITeamType* team, u32 target)
{
    // The hunt is pushed first so that it lies beneath the attack on the unit's state stack. The
    // loop ends when it comes back to team->members, which is the ring's root and holds no unit.
    for (AITeamMemberType* member = team->members->next; member != team->members; member = member->next) {
        PushAIState(member->unit, AISTATE_HUNT);
        PushAIState(member->unit, AISTATE_ATTACK, target);
    }
}

// Writes team->task itself because it is also the fallback of the attack tasks, where
// AssignAITeamTask has already stored the attack's number.
static void Hunt(AITeamType* team)
{
    DebugPrintf("AssignAITeamTask: #%d TEAMTASK_HUNT\n", team->id);
    team->task = TEAMTASK_HUNT;
    for (AITeamMemberType* member = team->members->next; member != team->members; member = member->next)
        PushAIState(member->unit, AISTATE_HUNT);
}

// Without a target the team hunts instead and team->target goes to 0. Otherwise the guid is kept,
// not the pointer, so a later order has to look the unit up again.
static void AttackChosen(AITeamType* team, UnitType* target, const char* name)
{
    if (!target) {
        DebugPrintf("AssignAITeamTask: #%d %s[NULL]\n", team->id, name);
        team->target = 0;
        Hunt(team);
        return;
    }
    team->target = target->guid;
    DebugPrintf("AssignAITeamTask: #%d %s[0x%x,%s]\n", team->id, name, target->guid, GetUnitName(target));
    PushAttackOnMembers(team, target->guid);
}

// The guid may have been stored long before, for instance while the team was waiting, so it is
// looked up afresh. A unit that is gone turns the task into a hunt.
static void AttackSpecific(AITeamType* team, u32 guid)
{
    UnitType* target = FindUnitByGuid(guid);
    if (!target) {
        DebugPrintf("TEAMTASK_ATTACKSPECIFIC (#%d): Lost target\n", team->id);
        team->target = 0;
        Hunt(team);
        return;
    }
    team->target = guid;
    DebugPrintf("AssignAITeamTask: #%d TEAMTASK_ATTACKSPECIFIC[0x%x,%s]\n", team->id, guid, GetUnitName(target));
    PushAttackOnMembers(team, guid);
}

static void Patrol(AITeamType* team, u32 param)
{
    DebugPrintf("AssignAITeamTask: #%d TEAMTASK_PATROL[%d]\n", team->id, (i32)param);
    // For a patrol, target holds the packed tile position and not a guid. EndWaiting passes it
    // back unchanged as the parameter.
    team->target = param;
    // The high 16 bits are the x tile and the low 16 the y tile: 0x00050003 gives x = 5 * 1024 =
    // 5120 and y = 3 * 1024 = 3072.
    i32 x = (i32)(param >> 16) * TILE_SIZE, y = (i32)(param & 0xFFFF) * TILE_SIZE;
    for (AITeamMemberType* member = team->members->next; member != team->members; member = member->next)
        PushAIState(member->unit, AISTATE_PATROL, x, y);
}

void AssignAITeamTask(AITeamType* team, u8 task, u32 param, int resetStacks)
{
    // Without the reset, the new states land on top of whatever the members were already doing.
    if (resetStacks)
        for (AITeamMemberType* member = team->members->next; member != team->members; member = member->next)
            ResetAIStateStack(member->unit);
    // Stored before the switch because Hunt may overwrite it: a failed attack or an unlisted task
    // number ends up as TEAMTASK_HUNT.
    team->task = task;
    switch (task) {
    case TEAMTASK_IDLE:
        team->idleCount = (i32)param;
        DebugPrintf("AssignAITeamTask: #%d TEAMTASK_IDLE[%d]\n", team->id, (i32)param);
        break;
    case TEAMTASK_ATTACKSPECIFIC:
        AttackSpecific(team, param);
        break;
    case TEAMTASK_ATTACKIMPORTANT:
        AttackChosen(team, FindImportantTarget(team), "TEAMTASK_ATTACKIMPORTANT");
        break;
    case TEAMTASK_ATTACKISOLATED:
        AttackChosen(team, FindIsolatedTarget(team), "TEAMTASK_ATTACKISOLATED");
        break;
    case TEAMTASK_RECRUIT:
        team->recruitTarget = (i32)param;
        DebugPrintf("AssignAITeamTask: #%d TEAMTASK_RECRUIT[%d]\n", team->id, (i32)param);
        break;
    case TEAMTASK_PATROL:
        Patrol(team, param);
        break;
    default:
        Hunt(team);
        break;
    }
}

// Targets ----------------------------------------------------------------------

static void TeamOrigin(const AITeamType* team, i32* x, i32* y)
{
    // In an empty ring the root's next is the root itself, so the team's own x and y stand in for
    // the first member's position.
    const AITeamMemberType* first = team->members->next;
    if (first != team->members)
        *x = first->unit->x, *y = first->unit->y;
    else
        *x = team->x, *y = team->y;
}

// The path is tested for GROUND_CLASS whatever the members are, so a building that has no clear
// straight ground segment from the origin is passed over.
static int IsCandidate(const UnitType* unit, i32 x, i32 y)
{
    return unit->owner != 0 && unitInfo[unit->type].category == CATEGORY_BUILDING &&
           IsSegmentClear(x, y, unit->x, unit->y, GROUND_CLASS);
}

// The candidate with the lowest score; the first of equal ones.
static UnitType* BestCandidate(const AITeamType* team, i64 (*score)(const UnitType* unit))
{
    i32 x, y;
    TeamOrigin(team, &x, &y);
    UnitType* best = nullptr;
    i64 bestScore = 0;
    FOR_EACH_AI_LIST_UNIT(aiNonAIList, unit)
    {
        if (!IsCandidate(unit, x, y))
            continue;
        i64 value = score(unit);
        // The !best test is needed because bestScore starts at 0, which no positive score would
        // undercut.
        if (!best || value < bestScore)
            best = unit, bestScore = value;
    }
    return best;
}

// Negated so that the lowest score is the most valuable building: a defensivevalue of 300 scores
// -300 and beats 100 at -100.
static i64 Unimportance(const UnitType* unit)
{
    return -(i64)unitInfo[unit->type].defensivevalue;
}

// Little defence around a building gives a low score, which is what makes it count as isolated in
// BestCandidate.
static i64 DefenceAroundTarget(const UnitType* target)
{
    return NonAIDefenceAround(target);
}

UnitType* FindImportantTarget(const AITeamType* team)
{
    return BestCandidate(team, Unimportance);
}

UnitType* FindIsolatedTarget(const AITeamType* team)
{
    return BestCandidate(team, DefenceAroundTarget);
}

// Team polls ---------------------------------------------------------------------

static int HasAllUnits(const GenPointType* point)
{
    // loadedEntries holds the wanted numbers and entries the arrivals counted by
    // OfferUnitToGenPointTeams. A point with no entries counts as full at once.
    for (i32 e = 0; e < point->entryCount; e++)
        if (point->entries[e].count < point->loadedEntries[e].count)
            return 0;
    return 1;
}

static int AnyMemberBusy(const AITeamType* team)
{
    for (AITeamMemberType* member = team->members->next; member != team->members; member = member->next)
        if (member->unit->action != 0)
            return 1;
    return 0;
}

static void RestartGenPoint(GenPointType* point, i32 index)
{
    // PollGenPointTeam has already taken the departed team off teamsLeft, which still includes the
    // one made here, hence the 1 less in the log.
    DebugPrintf("Spawning new team for GENPOINT#%d (%d to go)\n", index + 1, point->teamsLeft - 1);
    point->team = CreateGenPointTeam(index);
    point->complete = 0;
    point->state = GENPOINT_ACTIVE;
    // The arrival counts go back to 0 over the whole array while the unit types are copied again
    // from the loaded order. Old counts would make HasAllUnits pass too early.
    for (i32 e = 0; e < GENPOINT_ENTRIES; e++)
        point->entries[e] = {point->loadedEntries[e].unitType, 0};
    point->entryCount = point->loadedEntryCount;
    point->nextOrderFrame = (i32)gframecount + point->interval;
}

// Takes a team through gathering, assembling and departure. It waits until all ordered units have
// joined, then until they have come to rest, and only then hands over the point's task.
static void PollGenPointTeam(AITeamType* team)
{
    i32 index = team->genPointIndex;
    if (index < 0 || index >= genPointCount)
        return;
    GenPointType* point = &genPoints[index];
    if (point->state != GENPOINT_ACTIVE)
        return;
    // Completeness is latched in the point, so a member lost afterwards does not send the team
    // back to gathering. Departure is considered from the next poll on.
    if (!point->complete) {
        if (HasAllUnits(point)) {
            point->complete = 1;
            DebugPrintf("Team GENPOINT#%d is complete\n", index + 1);
        }
        return;
    }
    // Checked only after completion, since a team that is still gathering may well have no members
    // yet.
    if (!team->memberCount) {
        DeleteAITeam(team);
        return;
    }
    if (AnyMemberBusy(team))
        return;
    // With the flag gone, PollAITeam treats this as an ordinary team from the next poll on.
    team->flags &= ~TEAMFLAG_GENPOINT;
    // FindNeedingEntry skips a point without a team, so no new unit joins the departing one.
    // RestartGenPoint fills the pointer again.
    if (point->team == team)
        point->team = nullptr;
    DebugPrintf("Assigning task to team GENPOINT#%d\n", index + 1);
    AssignAITeamTask(team, (u8)point->task, point->taskParam, 1);
    // A teamsLeft of 3 restarts the point at 2 and at 1 and stops at 0.
    if (--point->teamsLeft > 0)
        RestartGenPoint(point, index);
}

// Once the condition holds, gives the stored task again through AssignAITeamTask, with the
// parameter taken from the field where that task keeps it. The flag is cleared first, so later
// polls run the task normally.
static void EndWaiting(AITeamType* team)
{
    if (!EvalCondition(team->condition))
        return;
    team->flags &= ~TEAMFLAG_WAITING;
    switch (team->task) {
    case TEAMTASK_IDLE:
        AssignAITeamTask(team, team->task, (u32)team->idleCount, 1);
        break;
    case TEAMTASK_ATTACKSPECIFIC:
    case TEAMTASK_PATROL:
        AssignAITeamTask(team, team->task, team->target, 1);
        break;
    case TEAMTASK_RECRUIT:
        AssignAITeamTask(team, team->task, (u32)team->recruitTarget, 1);
        break;
    default:
        // The remaining tasks take no parameter: the two choosing attacks look for their target
        // now, not when the wait began.
        AssignAITeamTask(team, team->task, 0, 1);
        break;
    }
}

static void EndIdling(AITeamType* team)
{
    // Counts polls, not frames. An idleCount of 2 goes to 1, 0 and -1, so the team acts on the
    // third poll.
    if (--team->idleCount >= 0)
        return;
    i32 level = DefconRulesIndex(defconLevel);
    i32 important = aiRules.attackImportantProbability[level], lowly = aiRules.attackLowlyProbability[level];
    // The probabilities are compared with a constant, so a defcon level gives the same choice each
    // time. With 50 and 30 the sum 80 exceeds 77 and the team attacks an isolated target; with 50
    // and 20 it hunts.
    if (important > ATTACK_THRESHOLD)
        AssignAITeamTask(team, TEAMTASK_ATTACKIMPORTANT, 0, 0);
    else if (important + lowly > ATTACK_THRESHOLD)
        AssignAITeamTask(team, TEAMTASK_ATTACKISOLATED, 0, 0);
    else
        AssignAITeamTask(team, TEAMTASK_HUNT, 0, 0);
}

static UnitType* ClosestRecruit(i32 need)
{
    UnitType* best = nullptr;
    i64 bestGap = 0;
    FOR_EACH_AI_LIST_UNIT(aiFreeList, unit)
    {
        u8 category = unitInfo[unit->type].category;
        // Only troops and ground units qualify, and a unit with more than one state on its stack
        // is left to what it is doing.
        if ((category != CATEGORY_TROOP && category != CATEGORY_GROUND) || unit->aiStackDepth > 1 ||
            (unit->flags & UNIT_PLACED_FLAG))
            continue;
        // The gap counts both ways, so a unit may overshoot: for a need of 100, a firepower of 120
        // (gap 20) beats 70 (gap 30).
        i64 gap = std::llabs((i64)need - unitInfo[unit->type].groundfirepower);
        if (!best || gap < bestGap)
            best = unit, bestGap = gap;
    }
    return best;
}

static i32 IdleDelay()
{
    i32 level = DefconRulesIndex(defconLevel);
    i32 low = aiRules.minTeamActionDelay[level], span = aiRules.maxTeamActionDelay[level] - low + 1;
    // For delays of 10 to 20 the span is 11 and 398623 % 11 is 5, giving 15. A maximum below the
    // minimum returns the minimum, and the test also keeps a span of 0 out of the division.
    return low + (span > 0 ? FIXED_DRAW % span : 0);
}

// Adds at most one free unit per poll until firepower reaches recruitTarget, then lets the team
// idle before it picks an attack.
static void Recruit(AITeamType* team)
{
    if (team->flags & TEAMFLAG_RECRUIT_PAUSED)
        return;
    if (team->firepower >= team->recruitTarget) {
        AssignAITeamTask(team, TEAMTASK_IDLE, (u32)IdleDelay(), 0);
        return;
    }
    i32 need = team->recruitTarget - team->firepower;
    UnitType* unit = ClosestRecruit(need);
    if (unit) {
        // The unit leaves the free list as it joins, so ClosestRecruit cannot hand it to a second
        // team.
        RemoveFreeListEntry(FindFreeListEntry(unit));
        AddTeamMember(team, unit);
        DebugPrintf("Team #%d: Added team member 0x%x '%s'\n", team->id, unit->guid, GetUnitName(unit));
        return;
    }
    const PlayerType& player = players[aiCurrentPlayer];
    // An answer of 0 or more pauses the team until ReleaseRecruitingTeams clears the flag. A
    // negative one leaves it trying again at the next poll.
    if (ChooseUnitToOrder(need, player.resources, 0, player.hardwareType) >= 0)
        team->flags |= TEAMFLAG_RECRUIT_PAUSED;
}

void PollAITeam(AITeamType* team)
{
    if (team->flags & TEAMFLAG_GENPOINT) {
        PollGenPointTeam(team);
        return;
    }
    // A recruiting team may be empty because it is still looking for its first member. Any other
    // ordinary team without members is deleted, even while it waits.
    if (!team->memberCount && team->task != TEAMTASK_RECRUIT) {
        DeleteAITeam(team);
        return;
    }
    if (team->flags & TEAMFLAG_WAITING) {
        EndWaiting(team);
        return;
    }
    if (team->task == TEAMTASK_IDLE)
        EndIdling(team);
    else if (team->task == TEAMTASK_RECRUIT)
        Recruit(team);
}

void PollAITeams()
{
    if (!aiTeamList || gframecount % TEAM_POLL_FRAMES != 0)
        return;
    for (AITeamType *team = aiTeamList->next, *next; team != aiTeamList; team = next) {
        // Read before the poll, because PollAITeam may delete the team.
        next = team->next;
        PollAITeam(team);
    }
}

// New units at the generation points ---------------------------------------------

static int FindNeedingEntry(const UnitType* unit, i32* pointIndex, i32* entryIndex, i32* passed)
{
    // Points are tried in index order and the first one short of this type wins. The outputs are
    // meaningful only when 1 is returned.
    for (i32 i = 0; i < genPointCount; i++) {
        const GenPointType* point = &genPoints[i];
        if (point->state != GENPOINT_ACTIVE || !point->team)
            continue;
        *passed = 0;
        // Entries are searched from the last to the first, and passed counts those skipped in this
        // point: with four entries and a match at index 1 it is 2. MoveSeaUnitNear starts its
        // spiral there, which spreads different entries out.
        for (i32 e = point->entryCount - 1; e >= 0; e--, ++*passed) {
            if (point->entries[e].unitType == unit->type && point->entries[e].count < point->loadedEntries[e].count) {
                *pointIndex = i, *entryIndex = e;
                return 1;
            }
        }
    }
    return 0;
}

static void ReleaseRecruitingTeams()
{
    for (AITeamType* team = aiTeamList->next; team != aiTeamList; team = team->next)
        team->flags &= ~TEAMFLAG_RECRUIT_PAUSED;
}

// Tries 21 spiral points from start on (2 to 22 for a start of 2) and takes the first that is
// valid for the movement class and has no unit near. If none fits, the unit goes to the point
// itself.
static void MoveSeaUnitNear(UnitType* unit, const GenPointType* point, i32 start)
{
    u8 movementClass = unitInfo[unit->type].movementClass;
    for (i32 k = start; k < start + SPIRAL_POINTS; k++) {
        i32 x, y;
        GetSpiralPoint(point->x, point->y, k, &x, &y, SPIRAL_STEP);
        if (IsValidRoutePoint(movementClass, x, y) && !FindUnitAtPoint(x, y, unit, SPIRAL_CLEARANCE)) {
            PushAIState(unit, AISTATE_MOVE, x, y);
            return;
        }
    }
    PushAIState(unit, AISTATE_MOVE, point->x, point->y);
}

void OfferUnitToGenPointTeams(UnitType* unit)
{
    i32 index, entry, passed;
    if (!aiTeamList || !FindNeedingEntry(unit, &index, &entry, &passed)) {
        // A unit that no point needs may suit a recruiting team, so the paused ones look again at
        // their next poll.
        if (aiTeamList)
            ReleaseRecruitingTeams();
        if (unit->type != UTYPE_SPYPNL && unit->type != UTYPE_RECFLY)
            PushAIState(unit, AISTATE_HUNT);
        return;
    }
    GenPointType* point = &genPoints[index];
    u8 category = unitInfo[unit->type].category;
    // One troop or ground unit without a clear segment disables the whole point. FindNeedingEntry
    // and PollGenPointTeam both skip it from then on.
    if ((category == CATEGORY_TROOP || category == CATEGORY_GROUND) &&
        !IsSegmentClear(unit->x, unit->y, point->x, point->y, unitInfo[unit->type].movementClass)) {
        DebugPrintf("Gen point #%d disabled due to inability to route find\n", index);
        point->state = GENPOINT_DISABLED;
        PushAIState(unit, AISTATE_HUNT);
        return;
    }
    // The count and the membership must change together: HasAllUnits reads only the count.
    // FindNeedingEntry has made sure that point->team is not null.
    point->entries[entry].count++;
    AddTeamMember(point->team, unit);
    DebugPrintf("Added '%s' to GENPOINT#%d team\n", GetUnitName(unit), index + 1);
    if (category == CATEGORY_SEA)
        MoveSeaUnitNear(unit, point, passed);
    else
        PushAIState(unit, AISTATE_MOVE, point->x, point->y);
}
