// The building module: each computer player's counts of its base buildings
// and engineers, and the base building it lacks.
#include "ai/modules.h"

#include "session/players.h"
#include "platform/debug.h"
#include "unitinfo/unitinfo.h"
#include "world/units.h"

#include <cstring>

// Per kind the human side's and the machine side's type: landing pad,
// command building, airfield, harbour, troop factory, repair depot.
static const u8 baseBuildingTypes[BASE_BUILDING_KINDS][2] = {{34, 79}, {43, 88}, {35, 80},
                                                             {36, 81}, {33, 78}, {45, 90}};

enum : u8 { CONSTRUCTOR = 30, CONSTRUCTOBOT = 75 };
enum : i32 { NO_KIND = -1 };

// Both sides' types share one kind, which is also the index into aiBuildCount: 43 and 88 both give
// 1.
static i32 BaseBuildingKind(u8 type)
{
    for (i32 kind = 0; kind < BASE_BUILDING_KINDS; kind++)
        if (baseBuildingTypes[kind][0] == type || baseBuildingTypes[kind][1] == type)
            return kind;
    return NO_KIND;
}

static int IsEngineer(u8 type)
{
    return type == CONSTRUCTOR || type == CONSTRUCTOBOT;
}

// Raises one count at most; a type that is neither a base building nor an engineer changes
// nothing.
static void CountUnit(PlayerType* player, u8 type)
{
    i32 kind = BaseBuildingKind(type);
    if (kind != NO_KIND)
        player->aiBuildCount[kind]++;
    else if (IsEngineer(type))
        player->aiEngineerCount++;
}

int InitAIBuilding()
{
    // Starts at 1, so player 0 is never counted.
    for (i32 p = 1; p < playerCount && p < MAX_PLAYERS; p++) {
        PlayerType* player = &players[p];
        if (!player->aiControlled)
            continue;
        // Clearing before the walk makes this a full recount, so running it again does not count
        // units twice.
        player->aiEngineerCount = 0;
        std::memset(player->aiBuildCount, 0, sizeof(player->aiBuildCount));
        for (UnitType* unit = unitListRoot ? unitListRoot->next : nullptr; unit && unit != unitListRoot;
             unit = unit->next)
            if (unit->owner == p)
                CountUnit(player, unit->type);
    }
    return 1;
}

void ShutdownAIBuilding()
{
}

static i32 FirstMissingKind(const PlayerType* player)
{
    // The order of the table is the order of priority: a player lacking kinds 0 and 3 gets 0.
    for (i32 kind = 0; kind < BASE_BUILDING_KINDS; kind++)
        if (player->aiBuildCount[kind] == 0)
            return kind;
    return NO_KIND;
}

void PollAIBuilding(PlayerType* player)
{
    // A pending build holds back the search for the next one until a new unit, a finished build or
    // a lost engineer clears the mark.
    if (!player || player->aiBuildPending)
        return;
    i32 kind = FirstMissingKind(player);
    if (kind == NO_KIND)
        return;
    // The second column is the machine side's: kind 1 gives 88 there and 43 otherwise.
    u8 type = baseBuildingTypes[kind][player->hardwareType == SIDE_MACHINE ? 1 : 0];
    if (player->aiEngineerCount && player->resources < (i32)unitInfo[type].cost)
        DebugPrintf("Insufficient funds to build %d\n", (i32)type);
}

i32 AIBuildingNewUnit(UnitType* unit)
{
    if (!IsComputerPlayer(unit->owner))
        return 0;
    PlayerType* player = &players[unit->owner];
    // Only units that arrive while a build is pending are counted, which is why LowerCount must
    // allow for uncounted ones.
    if (!player->aiBuildPending)
        return 0;
    i32 kind = BaseBuildingKind(unit->type);
    // Other types leave the mark standing, so a tank that arrives meanwhile does not end the wait.
    if (kind == NO_KIND && !IsEngineer(unit->type))
        return 0;
    CountUnit(player, unit->type);
    player->aiBuildPending = 0;
    return 0;
}

i32 ClearAIBuildPending(UnitType* builder)
{
    // The owner is checked before it indexes players; for others the call does nothing.
    if (IsComputerPlayer(builder->owner))
        players[builder->owner].aiBuildPending = 0;
    return 0;
}

// A count never falls below 0: a unit that came to the player uncounted
// (captured, or come into play with no build pending) is not taken off.
static void LowerCount(u32* count)
{
    // The count is unsigned: lowering 0 would wrap to 4294967295, and FirstMissingKind would no
    // longer see the kind as missing.
    if (*count)
        --*count;
}

i32 AIBuildingUnitDestroyedPoll(UnitType* unit)
{
    if (!IsComputerPlayer(unit->owner))
        return 0;
    PlayerType* player = &players[unit->owner];
    i32 kind = BaseBuildingKind(unit->type);
    // Losing a building lowers its count but leaves a pending build as it is. At 0 the kind is
    // missing again for the next poll.
    if (kind != NO_KIND) {
        LowerCount(&player->aiBuildCount[kind]);
        DebugPrintf("AIBuildingUnitDestroyedPoll: Decreased player #%d's buildcount[%d] (%s) to %d\n", (i32)unit->owner,
                    kind, GetUnitName(unit), (i32)player->aiBuildCount[kind]);
    } else if (IsEngineer(unit->type)) {
        // The loss of an engineer ends the wait whether or not it was the one building, since
        // otherwise a build that died with its engineer could block PollAIBuilding.
        player->aiBuildPending = 0;
        LowerCount(&player->aiEngineerCount);
        DebugPrintf("AIBuildingUnitDestroyedPoll: Decreased player #%d's engineer count to %d\n", (i32)unit->owner,
                    (i32)player->aiEngineerCount);
    }
    return 0;
}
