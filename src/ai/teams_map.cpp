// The factories of the generation points, and the teams a game starts with.
#include "ai/teams.h"

#include "ai/modules.h"
#include "session/players.h"
#include "platform/debug.h"
#include "unitinfo/unitinfo.h"
#include "world/hosting.h"
#include "world/units.h"

enum : i32 { NO_TEAM = 255, COMPUTER = 2 };

// FindGenPointFactories uses one index for both the point's factories and the rows of
// orderFactoryTypes, so the two sizes must agree.
static_assert((i32)GENPOINT_FACTORIES == (i32)ORDER_FACTORY_KINDS);

void FindGenPointFactories()
{
    for (i32 i = 0; i < genPointCount; i++) {
        GenPointType* point = &genPoints[i];
        // A negative side means the point takes the computer player's own side.
        i32 side = point->side < 0 ? players[COMPUTER].hardwareType : point->side;
        for (i32 k = 0; k < GENPOINT_FACTORIES; k++) {
            const UnitType* factory = unitListRoot ? FindNearestUnitOfType(point->x, point->y,
                                                                           orderFactoryTypes[k][side ? 1 : 0], COMPUTER)
                                                   : nullptr;
            // The id is stored instead of the pointer, so that a factory destroyed later is
            // noticed when the id is looked up. 0 marks a kind without a factory.
            point->factories[k] = factory ? factory->guid : 0;
        }
    }
}

// Setting up a game's teams ---------------------------------------------------

static void CreateMapTeams()
{
    for (i32 i = 0; i < mapTeamCount; i++) {
        AITeamType* team = CreateAITeam();
        // A failed creation leaves null in the table, and the later passes test for it.
        mapTeamTeams[i] = team;
        if (!team)
            continue;
        // The team owns the condition from now on.
        team->condition = mapTeamConditions[i];
        // Clearing the table entry leaves the condition with a single owner, as DeleteAITeam will
        // free it.
        mapTeamConditions[i] = nullptr;
        team->hasCondition = team->condition != nullptr;
        if (team->hasCondition)
            team->flags |= TEAMFLAG_WAITING;
    }
}

static void PlaceMapUnitsInTeams()
{
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next) {
        // Until this pass, formerOwner carries the number of the unit's map team; read as
        // unsigned, -1 becomes 255, which is no team.
        u8 number = (u8)unit->formerOwner;
        if (number < NO_TEAM && number < MAX_MAP_TEAMS && number < mapTeamCount && mapTeamTeams[number])
            AddTeamMember(mapTeamTeams[number], unit);
        // From here on the field holds the real owner. A second run of this pass would therefore
        // take owners for team numbers.
        unit->formerOwner = (i8)unit->owner;
    }
}

static void LogTeamMembers(i32 record, const AITeamType* team)
{
    DebugPrintf("TEAM #%d MEMBERS:\n", record);
    for (AITeamMemberType* member = team->members->next; member != team->members; member = member->next)
        DebugPrintf("  '%s' (type %d)\n", GetUnitName(member->unit), member->unit->type);
}

static void GiveMapTeamsTasks()
{
    for (i32 i = 0; i < mapTeamCount; i++) {
        AITeamType* team = mapTeamTeams[i];
        if (!team)
            continue;
        const MapTeamType& record = mapTeams[i];
        // A team with a condition only has its task and target noted and keeps its waiting flag.
        // The others are assigned theirs at once, with their members' state stacks left as they
        // are, and a negative task leaves the team idle.
        if (team->flags & TEAMFLAG_WAITING) {
            team->task = (u8)record.task;
            team->target = record.param;
            DebugPrintf("TEAM #%d TASK: %d[%d]\n", i, team->task, (i32)team->target);
        } else if (record.task >= 0) {
            AssignAITeamTask(team, (u8)record.task, record.param, 0);
        }
        LogTeamMembers(i, team);
    }
}

static void CreateGenPointTeams()
{
    for (i32 i = 0; i < genPointCount; i++)
        genPoints[i].team = CreateGenPointTeam(i);
}

// The order matters: teams must exist before units can join them, and members are placed before
// tasks are handed out. The generation points' teams come last, so their ids follow those of the
// map teams.
void SetupAITeams()
{
    if (!mapTeamCount || !aiTeamList)
        return;
    // Restarting at 0 makes ids match the map's record numbers, record 3 getting id 3, provided
    // that every team before it could be created.
    nextTeamId = 0;
    CreateMapTeams();
    if (unitListRoot)
        PlaceMapUnitsInTeams();
    GiveMapTeamsTasks();
    CreateGenPointTeams();
}
