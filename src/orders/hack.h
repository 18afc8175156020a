// Hacking actions.
#pragma once

#include "platform/types.h"

struct UnitType;

int InitHacking();
void ShutdownHacking();
// The game frame of the last reinforcement delivery; cleared when a map loads.
extern i32 lastDeliveryFrame;

// Ends the hacker's running hack. Least form: the hacker only stops; the
// hacked building and player are not released.
void StopHackAction(UnitType* hacker);

// Starts a hack of the type by a hacker inside its building. Stand-in:
// the hacker is only marked as hacking.
void InitHackAction(UnitType* hacker, i32 hackType);
// One frame of the hacker's hack. Stand-in: nothing happens.
void PollHackAction(UnitType* hacker);
