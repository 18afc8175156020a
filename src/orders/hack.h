// Hacking actions.
#pragma once

#include "platform/types.h"

struct UnitType;

// The game frame of the last reinforcement delivery; cleared when a map loads.
extern i32 lastDeliveryFrame;

int InitHacking();
void ShutdownHacking();

// Ends the hacker's running hack. Least form: the hacker only stops; the
// hacked building and player are not released.
void StopHackAction(UnitType* hacker);
