// The random number generators.
//
// GameRandom is the simulation's: drawn only by the game thread and by
// start-up code before any game, and reseeded when a game begins, so that
// every machine of a game draws the same numbers. Window-thread drawing
// takes its numbers from VisualRandom, a generator of the same kind with
// its own state, so display work never moves the simulation. The game
// thread's purely visual draws (wakes and trails, emitted only where the
// local player looks) take theirs from a third state, GameVisualRandom:
// no generator is drawn from two threads.
#pragma once

#include "platform/types.h"

enum : u32 { RANDOM_START_SEED = 0x0006151F };

extern u32 randomSeed;
extern u32 visualRandomSeed;
extern u32 gameVisualRandomSeed;

// A number from 0 to n inclusive; n at most 0xFFFFFFFE.
u32 GameRandom(u32 n);
// Puts the simulation's generator back to its start state, and the
// order-pick sequence with it.
void ResetGameRandom();
// Game thread: the computer's weighted choice of a type to order draws from
// a linear congruence of its own (0..32767), apart from GameRandom.
u32 OrderPickRandom();
u32 VisualRandom(u32 n);
// Game thread, display-only effects.
u32 GameVisualRandom(u32 n);
