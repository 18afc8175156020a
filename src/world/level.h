// The level: the map of one battle, loaded by the begin-game mode and
// freed by the end-game mode.
#pragma once

#include "platform/types.h"
#include "world/boundary.h"

struct TextureType;

enum : int { LEVEL_NAME_SIZE = 12, LEVEL_MAP_PATH_SIZE = 32, TILE_TEXTURE_SLOTS = 1024, LEVEL_GRID_SLACK = 2048 };

struct LevelType {
    char name[LEVEL_NAME_SIZE];
    char mapPath[LEVEL_MAP_PATH_SIZE];
    i32 width, height;
    i32 widthShift;
    // (width + 1) x (height + 1) vertex heights, and the heights as loaded.
    u16* heights;
    u16* baseHeights;
    i32 terrainType;
    // One list of boundary polygons per movement class, and the root of
    // the harbour points.
    BoundaryListType* boundaries[MOVEMENT_CLASS_COUNT];
    HarbourLocationType* harbours;
};

extern LevelType level;
// The textures the map's tiles use, by the tile's texture number.
extern TextureType* tileTextures[TILE_TEXTURE_SLOTS];
// Fog of war, (width + 1) x (height + 1) bytes each plus slack.
extern u8* fogShade;
extern u8* fogState;
extern u8* specialVisibility;
// Red, green and blue per vertex.
extern u8* effectMask;

// The number of vertices of the level's grids: (width + 1) x (height + 1).
u32 LevelVertexCount();

int InitLevel(LevelType* record);
// Loads a map file (its packed form when there is one); 1 when the level
// is ready to play. It reports its own failures and draws the loading
// screen up to 60 %.
int LoadKRM(const char* mapName);
// Allocates the height, fog and effect grids for the record's size; 0 when
// out of memory.
int SetupLevel(LevelType* record);
void FreeLevel(LevelType* record);
void EndLevel();
// Services the playing voice-mail streams, once per drawn frame.
void PollVoiceMail();
