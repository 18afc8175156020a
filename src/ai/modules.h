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
void PollAIHacking();

// The building module's counts of a computer player's base buildings and
// engineers: a unit come into play, a unit destroyed, a build finished.
i32 AIBuildingNewUnit(UnitType* unit);
i32 AIBuildingUnitDestroyedPoll(UnitType* unit);
void ClearAIBuildPending(UnitType* builder);
