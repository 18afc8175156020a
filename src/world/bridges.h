// Bridges: a fallen bridge kills the units on its deck and swaps in the
// boundary file made for the new state of the mission's bridges, then the
// routes near it are planned again.
#pragma once

#include "platform/types.h"

#include <atomic>
#include <mutex>

struct UnitType;

// The boundary file in use: 0 the level's own, else its letter.
extern u32 bridgeBoundaryLetter;
// Set while the boundaries are being replaced; the window thread's mouse
// handler takes no mouse message meanwhile.
extern std::atomic<u8> boundaryReloadBusy;
// Held while the level's boundary lists are swapped; window-thread readers
// of the lists hold it while they walk them.
extern std::mutex boundarySwapMutex;

// The letter of the boundary file for the mission's bridges once the
// bridge is gone: 0 (the level's own), 'b', 'c' or 'd'. 0 outside the
// campaign missions that have bridge files.
u32 GetBridgeBoundaryLetter(const UnitType* removed);
// Kills the troops and ground units on the bridge's deck and swaps in the
// boundaries of the new bridge state.
void RemoveBridge(UnitType* bridge);
// Replaces the level's boundaries by those of the letter's file and, when
// asked, re-plans the routes near (x, y) (all of them for x = -1). 1 when
// the file was used; 0, with the boundaries and letter as they were, when
// it is missing or damaged.
int LoadExtendedBoundaryFile(u32 letter, i32 replan, i32 x, i32 y);
