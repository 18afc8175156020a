// Hacking actions.
#pragma once

#include "session/hack_type.h"
#include "platform/types.h"

struct UnitType;

// The global effect list's head, its counts and the hack names; 0 when out
// of memory.
int InitHacking();
void ShutdownHacking();
// The names of the hack types, from the game text.
extern const char* hackTypeNames[HACK_TYPE_COUNT];

// A hacker inside its building: the hack's type, its frame counter, the
// frames of a timed hack's round (a steal's total) and its percent are the
// hacker's four special words; the hacked building's hold its money, the
// hackers at work on it and its money at the start.

// Starts a hack of the type; a repeating hack starts its next round so.
void InitHackAction(UnitType* hacker, i32 hackType);
// One frame of the hacker's hack; a step every 32 frames.
void PollHackAction(UnitType* hacker);
// Ends the hacker's hack: it stays inside, idle.
void StopHackAction(UnitType* hacker);
// A value from the game frame, -n..n, for the intelligence hack's spot.
i32 HackRandom(i32 n);
