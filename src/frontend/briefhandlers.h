// The running of a briefing script's effects, one tick at a time: which
// effects start, run or finish, and the handler of each kind.
#pragma once

// The effects of the tick in ring order, background effects left out; 0
// when a finish effect started in this tick.
int ProcessEffects();
// The background effects of the tick.
void ProcessBackgroundEffects();
