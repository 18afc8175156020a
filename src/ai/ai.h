// The computer opponent: its unit lists, the round of computer players, and
// the entry points other modules call for computer-owned units.
#pragma once

#include "platform/types.h"

struct UnitType;
struct PlayerType;

// Rules values read under their own names: each is its field of aiRules,
// in game frames, 0 until a rules file sets it.
// Hold-offs of the base and unit under-attack warnings.
extern i32& baseAttackDelay;
extern i32& underAttackDelay;
// Frames between two recomputations of the DEFCON level.
extern i32& defconFrequency;
// The computer's factories order by themselves after the initial delays,
// every frequency frames.
extern i32& groundAutoOrderInitialDelay;
extern i32& airAutoOrderInitialDelay;
extern i32& troopAutoOrderFrequency;
extern i32& groundAutoOrderFrequency;
extern i32& shipAutoOrderFrequency;
extern i32& airAutoOrderFrequency;

// The standing behaviours of a unit's AI state stack.
enum : i32 {
    AISTATE_FREE = 0,
    AISTATE_PASSIVEDEFENCE = 1,
    AISTATE_DEFEND = 2,
    AISTATE_GUARD = 3,
    AISTATE_RETALIATE = 4,
    AISTATE_HUNT = 5,
    AISTATE_MOVE = 6,
    AISTATE_MOVEQ = 7,
    AISTATE_RETURN = 8,
    AISTATE_ATTACK = 9,
    AISTATE_PATROL = 10,
    AISTATE_PATROLLEG = 11,
    AISTATE_COUNT = 12,
};

// The unit's aiList byte: which list holds it.
enum : u8 { AILIST_NONAI = 0, AILIST_FREE = 1, AILIST_DEFENCE = 2, AILIST_TEAM = 3, AILIST_HACK = 4 };

struct AIListEntryType;

// The computer player being polled, kept from one game to the next.
extern i32 aiCurrentPlayer;
extern PlayerType* aiCurrentPlayerRecord;
// Module switches, set by InitAI.
extern u8 aiPollDefence, aiPollTeams, aiPollBuilding, aiPollHacking, aiPollOrdering, aiStateSwitch;

// 1 when some player after the neutral one is played by the computer.
int HasComputerPlayers();

// One computer player's step, then every computer unit's state step.
void PollAI();
void PollAIUnitStates();
// Recomputes the DEFCON level, every defconFrequency frames.
void UpdateDefconLevel();

// Per game: the AI unit lists and teams (from the map unless a saved game
// is loaded), and their release. InitAI fails when a list, the teams, the
// route finder or a module cannot be set up.
int InitAI(i32 loadingSavedGame);
void ShutdownAI(i32 loadingSavedGame);
void SetupAITeams();
// Takes a destroyed unit out of the lists and its team.
void RemoveUnitFromAI(UnitType* unit);
// A unit that changed owner leaves the computer's lists; its Non-AI entry.
AIListEntryType* MoveUnitToNonAIList(UnitType* unit);
// Gives the world the lists' steps for a destroyed or captured unit
// (aiUnitHooks), and takes them back.
void InitAIUnitHooks();
void ShutdownAIUnitHooks();
// Sorts every unit into the AI lists; first 1 also gives each computer
// unit its first state.
void AddAllUnitsToAIFreeList(i32 first);

// A unit just come into play joins its AI list.
void AddNewUnitToAI(UnitType* unit);
// The unit's entry of the list of units no computer player commands, or
// null; removing a null entry does nothing.
AIListEntryType* FindNonAIListEntry(UnitType* unit);
void RemoveNonAIListEntry(AIListEntryType* entry);
// The unit's AI state stack: emptied, and a state pushed with the state's
// parameters (a target GUID for an attack).
void ResetAIStateStack(UnitType* unit);
void PushAIState(UnitType* unit, i32 state, ...);
// A computer unit answers the player's submarines and stealth units near it.
void AttackNearbySubmarine(UnitType* unit);
void AttackStealthUnitsNear(UnitType* unit);
