// Ground heights under a point, the water waves and the water bits.
//
// The queries interpolate the four corner heights of the point's tile
// bilinearly, each term truncated on its own; points off the map are
// taken at the nearest point of its edge.
#pragma once

#include "platform/types.h"

struct LevelType;

enum : int { WAVE_TABLE_SIZE = 256 };

// Entry i is floor(64 sin(i 360 / 256 degrees)).
extern i32 waveTable[WAVE_TABLE_SIZE];

void FillWaveTable();

// The terrain without waves.
i32 GetTerrainHeight(const LevelType* record, i32 x, i32 y);
// The terrain with the waves of the current game frame on its water corners.
i32 GetGroundHeight(const LevelType* record, i32 x, i32 y);
// The top of a deck or bridge under the point, with its unit's GUID, or
// else the terrain without waves and GUID 0.
i32 GetSurfaceHeight(const LevelType* record, i32 x, i32 y, u32* deckGuid);
// Marks the water vertices in the level's lighting from the boundaries:
// 0x40 at the water's edge, 0x80 on open water (mixed with 0x40).
void FillWaveBits();
