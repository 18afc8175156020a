// A hash of the simulation's state, to compare machines and runs frame by
// frame: the units, the players and the simulation's random generator.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <vector>

// Folds one part of the simulation's state into the hash.
typedef void (*HashPartType)(u64* hash);
// The parts hashed: the units, the players and the simulation's random
// generator; later modules add their records here.
extern std::vector<HashPartType> simulationHashParts;
u64 HashSimulation();
void FoldHashBytes(u64* hash, const void* bytes, size_t size);
