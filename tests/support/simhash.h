// A hash of everything the simulation decides, to compare machines, runs,
// replays and loaded games frame by frame. It is a check for tests and
// tools; the game itself never computes it.
#pragma once

#include "platform/types.h"

#include <cstddef>

u64 HashSimulation();
void FoldHashBytes(u64* hash, const void* bytes, size_t size);
