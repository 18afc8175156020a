// The level record: the map's size and its per-vertex grids.
#pragma once

#include "platform/types.h"

enum : i32 { LEVEL_GRID_SLACK = 2048 };

// The fields the game flow and the saves use; the world model completes it.
struct LevelType {
    char name[12];
    char mapPath[32];
    i32 width, height;
    i32 widthShift;
    u16* heights;
    u16* baseHeights;
};

extern LevelType level;
// The campaign mission number of the level: the row of its fog colour.
extern i32 missionColourIndex;
// Fog of war, (width + 1) x (height + 1) bytes each plus slack.
extern u8* fogShade;
extern u8* fogState;
extern u8* specialVisibility;
// Red, green and blue per vertex.
extern u8* effectMask;

// The number of vertices of the level's grids: (width + 1) x (height + 1).
u32 LevelVertexCount();
// Clears the record; returns 1.
int InitLevel(LevelType* record);
// Allocates the height, fog and effect grids for the record's size; 0 when
// out of memory.
int SetupLevel(LevelType* record);
void FreeLevel(LevelType* record);
