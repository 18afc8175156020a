/*
 * Sorts the map's units into the AI lists when a game starts, then on each PollAI call runs the
 * modules for one computer player and steps the states of the listed computer units. InitAI makes
 * the lists before it sorts units into them. ShutdownAI must run while the player counts are still
 * those InitAI saw, since both ask HasComputerPlayers whether the modules are in use. The shared
 * state is aiCurrentPlayer with its record, set before the modules are polled. The hooks let
 * destroyed and captured units leave the lists between polls.
 */
#include "ai/ai.h"

#include "ai/ailists.h"
#include "ai/aistate.h"
#include "ai/defcon.h"
#include "ai/modules.h"
#include "ai/teams.h"
#include "session/gameframe.h"
#include "session/players.h"
#include "platform/debug.h"
#include "unitinfo/unitinfo.h"
#include "world/aihooks.h"
#include "world/buildbound.h"
#include "world/units.h"
#include "world/vecroute.h"

// Types from 92 up go to the Non-AI list even when a computer player owns them; 91 is the last
// type that can reach the Free or Defence list through SortUnit.
enum : u8 { NEUTRAL_TYPE_FIRST = 92 };

i32 aiCurrentPlayer;
PlayerType* aiCurrentPlayerRecord;
u8 aiPollDefence, aiPollTeams, aiPollBuilding, aiPollHacking, aiPollOrdering, aiStateSwitch;

int HasComputerPlayers()
{
    // The minus one leaves out neutral slot 0: with playerCount 4 and networkAwarePlayers 2, 3
    // differs from 2, so one slot is the computer's.
    return playerCount - 1 != networkAwarePlayers;
}

// The next computer player after the current one, round the table; the
// search gives up after one round, leaving the last index tried.
static void SelectNextComputerPlayer()
{
    // With playerCount 4 and current player 3, this tries 0 (skipped as neutral), then 1, 2 and 3.
    // A full round ends on the starting index, so a sole computer player is picked again.
    for (i32 step = 0; step < playerCount; step++) {
        aiCurrentPlayer = (aiCurrentPlayer + 1) % playerCount;
        if (aiCurrentPlayer != 0 && players[aiCurrentPlayer].aiControlled)
            break;
    }
    aiCurrentPlayerRecord = &players[aiCurrentPlayer];
}

static void SetModuleSwitches()
{
    // While this stays 0, PollAI skips PollAIGroundDefence, although InitModules still sets that
    // module up.
    aiPollDefence = 0;
    aiPollTeams = aiPollBuilding = aiPollHacking = aiPollOrdering = aiStateSwitch = 1;
}

static int InitModules()
{
    // The chain stops at the first module that fails, leaving the later ones without their set-up.
    return InitAIStates() && InitAIBuilding() && InitAIOrdering() && InitAIGroundDefence() && InitAIHacking();
}

int InitAI(i32 loadingSavedGame)
{
    // The last game's alerts must not hold back this one's.
    lastDefconAlertFrame = 0;
    if (!InitAILists()) {
        DebugPrintf("InitAI: Out of memory for the AI unit lists\n");
        return 0;
    }
    if (!InitAITeams())
        return 0;
    if (!loadingSavedGame && !InitFindVecRoute())
        return 0;
    // Runs even without computer players, because the other units still need their Non-AI entries.
    AddAllUnitsToAIFreeList(1);
    if (!HasComputerPlayers())
        return 1;
    SelectNextComputerPlayer();
    SetModuleSwitches();
    return InitModules();
}

void ShutdownAI(i32 loadingSavedGame)
{
    FreeAILists();
    FreeAITeams();
    FreeGenPoints();
    // Mirrors InitAI, which sets up the route finder only when no saved game is being loaded.
    if (!loadingSavedGame)
        FreeFindVecRoute();
    if (!HasComputerPlayers())
        return;
    ShutdownAIBuilding();
    ShutdownAIGroundDefence();
    ShutdownAIHacking();
    ShutdownAIOrdering();
}

static int IsUpgradeFrame()
{
    return gframecount >= UPGRADE_FIRST_FRAME && gframecount % UPGRADE_STEP_FRAMES == 0;
}

void PollAI()
{
    if (!HasComputerPlayers())
        return;
    // Moving on first gives all the modules below the same player. With three computer players,
    // each gets its module step on every third call.
    SelectNextComputerPlayer();
    if (IsUpgradeFrame())
        CheckAIUpgradesAndDegrades();
    if (aiPollDefence)
        PollAIGroundDefence();
    if (aiPollBuilding)
        PollAIBuilding(aiCurrentPlayerRecord);
    if (aiPollOrdering)
        PollGenPointOrdering();
    if (aiPollTeams)
        PollAITeams();
    if (aiPollHacking)
        PollAIHacking();
    // Not tied to the current player: listed units of all computer players are stepped on each
    // call, while the modules take turns.
    PollAIUnitStates();
}

// A state step may push and pop states but never changes list membership
// of another unit, so the next entry is taken before the step.
static void StepListUnits(AIListEntryType* root)
{
    for (AIListEntryType* entry = root ? root->next : nullptr; entry && entry != root;) {
        AIListEntryType* next = entry->next;
        UpdateAIState(entry->unit);
        entry = next;
    }
}

static void StepTeamMembers()
{
    // Only the member link is saved ahead of the step. The team's own next link is read
    // afterwards, so a state step must not free the team being walked.
    for (AITeamType* team = aiTeamList ? aiTeamList->next : nullptr; team && team != aiTeamList; team = team->next)
        for (AITeamMemberType* member = team->members->next; member != team->members;) {
            AITeamMemberType* next = member->next;
            UpdateAIState(member->unit);
            member = next;
        }
}

void PollAIUnitStates()
{
    // Units on the Hack and Non-AI lists get no state step here.
    StepListUnits(aiFreeList);
    StepListUnits(aiDefenceList);
    StepTeamMembers();
}

// A building stands in the way of routes, but for a deck, and a dummy
// that stands for a ship.
static int HasBuildingBoundary(const UnitType* unit)
{
    const UnitInfoType& info = unitInfo[unit->type];
    if (info.category != CATEGORY_BUILDING || (info.flags & UNITFLAG_BRIDGE))
        return 0;
    if (unit->type != UTYPE_UNUSED)
        return 1;
    // The dummy type is judged by the model it borrows; without model info it gets no boundary.
    const UnitInfoType* borrowed = GetModelInfo(unit);
    return borrowed && borrowed->category != CATEGORY_SEA;
}

// In a loaded game the teams come back from the save with their members,
// which stay out of the Free list.
static void SortUnit(UnitType* unit, i32 first)
{
    // With first set, the aiList byte is ignored and the unit is sorted afresh.
    if (!first && unit->aiList == AILIST_TEAM && IsComputerPlayer(unit->owner))
        return;
    if (!IsComputerPlayer(unit->owner) || unit->type >= NEUTRAL_TYPE_FIRST) {
        AddUnitToNonAIList(unit);
        return;
    }
    AIListEntryType* entry = unitInfo[unit->type].category == CATEGORY_BUILDING ? AddUnitToDefenceList(unit)
                                                                                : AddUnitToFreeList(unit);
    if (entry && first)
        PushAIState(unit, AISTATE_GUARD);
}

void AddAllUnitsToAIFreeList(i32 first)
{
    for (UnitType* unit = unitListRoot ? unitListRoot->next : nullptr; unit && unit != unitListRoot;
         unit = unit->next) {
        if (HasBuildingBoundary(unit))
            AddBuildingBoundary(unit);
        SortUnit(unit, first);
    }
    DebugPrintf("AddAllUnitsToAIFreeList: Free list has %d units\n", aiFreeCount);
    DebugPrintf("AddAllUnitsToAIFreeList: Defence list has %d units\n", aiDefenceCount);
    DebugPrintf("AddAllUnitsToAIFreeList: Non-AI list has %d units\n", aiNonAICount);
    for (i32 player = 0; player < playerCount; player++)
        if (IsComputerPlayer(player)) {
            // FindAIHomeSquare takes no argument, so the player is handed over in this global. It
            // stays on the last computer player, and its record is not updated until
            // SelectNextComputerPlayer runs.
            aiCurrentPlayer = player;
            FindAIHomeSquare();
        }
}

// A unit of the computer player polled this frame joins the Free list;
// any other, even another computer player's, the Non-AI list.
void AddNewUnitToAI(UnitType* unit)
{
    if (unit->owner != aiCurrentPlayer || !IsComputerPlayer(unit->owner)) {
        DebugPrintf("Added new %s to nonai list\n", GetUnitName(unit));
        AddUnitToNonAIList(unit);
        return;
    }
    AIBuildingNewUnit(unit);
    DebugPrintf("Added new %s to free list\n", GetUnitName(unit));
    // Buildings join the Free list here too, unlike in SortUnit, and no state is pushed. The teams
    // are offered the unit last, after its entry is made.
    AddUnitToFreeList(unit);
    OfferUnitToGenPointTeams(unit);
}

void RemoveUnitFromAI(UnitType* unit)
{
    // All three lists are searched, since a find gives null where the unit is absent. Removal
    // leaves the aiList byte alone, so the team test below still sees its value.
    RemoveNonAIListEntry(FindNonAIListEntry(unit));
    RemoveDefenceListEntry(FindDefenceListEntry(unit));
    RemoveFreeListEntry(FindFreeListEntry(unit));
    if (unit->aiList == AILIST_TEAM)
        RemoveUnitFromTeams(unit);
    AIBuildingUnitDestroyedPoll(unit);
}

AIListEntryType* MoveUnitToNonAIList(UnitType* unit)
{
    RemoveDefenceListEntry(FindDefenceListEntry(unit));
    RemoveFreeListEntry(FindFreeListEntry(unit));
    // An existing entry is reused, so a second call does not list the unit twice.
    AIListEntryType* entry = FindNonAIListEntry(unit);
    return entry ? entry : AddUnitToNonAIList(unit);
}

static void LeaveComputerLists(UnitType* unit)
{
    MoveUnitToNonAIList(unit);
}

void InitAIUnitHooks()
{
    aiUnitHooks.unitDestroyed = RemoveUnitFromAI;
    aiUnitHooks.unitCaptured = LeaveComputerLists;
}

void ShutdownAIUnitHooks()
{
    aiUnitHooks = {};
}
