// The computer opponent.
#pragma once

#include "platform/types.h"

struct UnitType;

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

// GUIDs that computer players' aircraft and submarines go after.
extern u32 aiSubmarineTarget;
extern u32 aiGunshipTarget;

enum : i32 { AISTATE_HUNT = 5, AISTATE_ATTACK = 9 };

struct AIListEntryType;

void PollAI();
void UpdateDefconLevel();

// Per game: the AI unit lists and teams (from the map unless a saved game
// is loaded), and their release.
int InitAI(i32 loadingSavedGame);
void ShutdownAI(i32 loadingSavedGame);
void SetupAITeams();
// Takes a unit out of the computer opponent's lists and teams. Least form:
// only the teams exist, and the unit leaves every team it is in.
void RemoveUnitFromAI(UnitType* unit);
// Puts a unit that changed owner on the list of units no computer player
// commands. Stand-in: the lists are not built, nothing is done.
void MoveUnitToNonAIList(UnitType* unit);
// Sorts every unit into the AI lists.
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
