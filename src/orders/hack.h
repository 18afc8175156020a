// Hacking actions.
#pragma once

struct UnitType;

int InitHacking();
void ShutdownHacking();
// Ends the hacker's running hack. Least form: the hacker only stops; the
// hacked building and player are not released.
void StopHackAction(UnitType* hacker);
