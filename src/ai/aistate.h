// The per-unit AI state machine: one step of the top state of a computer
// unit's stack each game frame, then its answer to an attack.
#pragma once

#include "platform/types.h"

struct UnitType;

// The state module needs no set-up; 1.
int InitAIStates();
void UpdateAIState(UnitType* unit);

// The nearest unit of the local player that the hunter may go after, by
// the hunter's kind; null when none fits.
UnitType* FindGroundHuntTarget(UnitType* hunter);
UnitType* FindSeaHuntTarget(UnitType* hunter);
UnitType* FindAirHuntTarget(UnitType* hunter);
