// The computer player's modules under PollAI: building, ground defence,
// hacking and ordering, each switched by its module switch.
#pragma once

#include "platform/types.h"

struct PlayerType;
struct UnitType;

// Each initialiser gives 1 when set up.
int InitAIBuilding();
int InitAIOrdering();
int InitAIGroundDefence();
int InitAIHacking();
void ShutdownAIBuilding();
void ShutdownAIGroundDefence();
void ShutdownAIHacking();
void ShutdownAIOrdering();

void PollAIGroundDefence();
void PollAIBuilding(PlayerType* player);
void PollGenPointOrdering();
// A unit type for the computer to order toward the firepower need, within
// its resources, of the class (0 ground, 1 sea, 2 air) and side; -1 for none.
i32 ChooseUnitToOrder(i32 need, i32 resources, i32 orderClass, i32 side);
void PollAIHacking();

// The building module's counts of a computer player's base buildings and
// engineers: a unit come into play, a unit destroyed, a build finished.
i32 AIBuildingNewUnit(UnitType* unit);
i32 AIBuildingUnitDestroyedPoll(UnitType* unit);
void ClearAIBuildPending(UnitType* builder);
