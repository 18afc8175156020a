// The computer opponent.
#pragma once

#include "platform/types.h"

struct UnitType;

// Hold-offs of the under-attack warnings in game frames, from the rules
// values "base_attack_delay" and "under_attack_delay"; 0 until set.
extern i32 baseAttackDelay, underAttackDelay;

// GUIDs that computer players' aircraft and submarines go after.
extern u32 aiSubmarineTarget;
extern u32 aiGunshipTarget;
// Frames between two recomputations of the DEFCON level (AI rules).
extern i32 defconFrequency;

// Reads an AI rules file into the computer opponent's settings; 1 on success.
int LoadAIRulesFile(const char* fileName);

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
// Puts a unit on the list of units no computer player commands. Stand-in:
// the lists are not built, nothing is done.
void AddUnitToNonAIList(UnitType* unit);
// Forgets the building a computer player's builder was sent to put up.
// Stand-in: nothing is kept.
void ClearAIBuildPending(UnitType* builder);

enum : i32 { AISTATE_HUNT = 5 };
// Pushes a state with its parameters on the unit's AI state stack.
// Stand-in: nothing is pushed.
void PushAIState(UnitType* unit, i32 state, ...);

// Sorts every unit into the AI lists.
void AddAllUnitsToAIFreeList(i32 first);
