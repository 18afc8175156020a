// A hash of everything the simulation decides, to compare machines, runs,
// replays and loaded games frame by frame. It is a check for tests and
// tools; the game itself never computes it.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <string>
#include <vector>

u64 HashSimulation();
// One hash per part of the simulation (units, players, missiles, the
// mission, the computer player and so on), and the names of the parts in
// which two such lists differ: to say where two runs parted.
std::vector<u64> HashSimulationParts();
std::string NameSimulationDifference(const std::vector<u64>& parts, const std::vector<u64>& others);
void FoldHashBytes(u64* hash, const void* bytes, size_t size);
