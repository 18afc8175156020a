// Game frames under a player's script: the game thread held before its
// first frame, then granted frames one at a time while the script moves
// the local player's units, with the simulation's hash noted after each
// tick by the game thread.
#pragma once

#include "platform/types.h"

#include <atomic>
#include <string>

// From now on each game frame waits until it is granted.
void HoldGameFrames();
// The game thread runs at its own pace again.
void ReleaseGameFrames();
// Grants count frames one by one, ordering a unit of the local player to
// move every few frames, and writes "frame hash part-hashes..." lines of
// every frame stepped so far into the file. 0 when the game does not start or a frame
// does not end within the limit, or the program ends.
int StepGameFrames(i32 count, const std::string& file, int limitSeconds, const std::atomic<int>* ended);
// The local player's surrender, as the options page posts it.
void PostSurrender();
