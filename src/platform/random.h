// The random number generators.
//
// GameRandom is the simulation's: drawn only by the game thread and by
// start-up code before any game, and reseeded when a game begins, so that
// every machine of a game draws the same numbers. Window-thread drawing
// takes its numbers from VisualRandom, a generator of the same kind with
// its own state, so display work never moves the simulation.
#pragma once

#include "platform/types.h"

enum : u32 { RANDOM_START_SEED = 0x0006151F };

extern u32 randomSeed;
extern u32 visualRandomSeed;

// A number from 0 to n inclusive; n at most 0xFFFFFFFE.
u32 GameRandom(u32 n);
// Puts the simulation's generator back to its start state.
void ResetGameRandom();
u32 VisualRandom(u32 n);
