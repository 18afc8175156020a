// The level: the map of one battle, loaded by the begin-game mode and
// freed by the end-game mode.
//
// A level of W x H tiles has (W + 1) x (H + 1) vertices. Per-vertex grids
// are row-major with a stride of W + 1, the tile grid with a stride of W.
#pragma once

#include "platform/streamsample.h"
#include "platform/types.h"
#include "world/boundary.h"

struct TextureType;
struct TextureLibType;
struct SfxIndexEntryType;

enum : int {
    LEVEL_NAME_SIZE = 12,
    LEVEL_MAP_PATH_SIZE = 32,
    TILE_TEXTURE_SLOTS = 1024,
    LEVEL_GRID_SLACK = 2048,
    SIGHT_MASK_COUNT = 4,
    VOICE_MAIL_SLOTS = 8,
    LEVEL_PALETTE_BYTES = 768,
    MAX_LEVEL_SIDE = 128,
    FOG_COLOUR_ROWS = 31,
};

enum TerrainType : i32 {
    TERRAIN_ALPINE,
    TERRAIN_FAR_EAST,
    TERRAIN_DESERT,
    TERRAIN_LOWLANDS,
    TERRAIN_PACIFIC,
    TERRAIN_URBAN,
    TERRAIN_TYPE_COUNT
};

// The lighting byte of a vertex: the shade level and the water bits.
enum : u8 { LIGHTING_SHADE_MASK = 0x3F, LIGHTING_WATER_EDGE = 0x40, LIGHTING_OPEN_WATER = 0x80 };

struct LevelTileType {
    u8 flags;        // low 4 bits: the texture's orientation
    u8 terrainClass; // 0 to 9, for the route tester
    u16 texture;     // index into tileTextures
    u16 depthKey;
    u16 depthSpare;
    i32 lastDrawnFrame; // -1 until drawn
};

struct LevelType {
    char name[LEVEL_NAME_SIZE];
    char mapPath[LEVEL_MAP_PATH_SIZE];
    i32 width, height;
    i32 widthShift;
    LevelTileType* tiles;
    u16* heights;
    u16* baseHeights; // the heights as loaded
    u8* lighting;
    u16 minHeight; // the lowest non-zero height: the water level
    u16 maxHeight;
    u8* sightMasks[SIGHT_MASK_COUNT];
    u8* visibAreas;
    BoundaryListType* boundaries[MOVEMENT_CLASS_COUNT];
    HarbourLocationType* harbours;
    i32 terrainType;
    SfxIndexEntryType* voiceMailSamples;
    StreamingSampleType voiceMail[VOICE_MAIL_SLOTS];
};

extern LevelType level;
extern TextureLibType* tileTextureLib;
// The textures the map's tiles use, by the tile's texture number.
extern TextureType* tileTextures[TILE_TEXTURE_SLOTS];
// The shade table of every tile texture, made from levelPalette.
extern u16* tileShadeTable;
// The tile library's first palette, the source of the tile shade table.
extern u8 levelPalette[LEVEL_PALETTE_BYTES];
// Fog of war, (width + 1) x (height + 1) bytes each plus slack.
extern u8* fogShade;
extern u8* fogState;
extern u8* specialVisibility;
// Red, green and blue per vertex.
extern u8* effectMask;
extern float windTarget, windDirection;
extern i32 windWords[2];
extern float windTurnRate;
// The fog colour as taken from the fog colour table (by the game flow's
// missionIndex) or from the network map.
extern i32 fogColourRGB[3];
// The view's background colour, in the display's 16-bit layout.
extern u16 fogColour;
extern const i8 fogColourTable[FOG_COLOUR_ROWS][3];

// The number of vertices of the level's grids: (width + 1) x (height + 1).
u32 LevelVertexCount();

int InitLevel(LevelType* record);
// Loads a map file (its packed form when there is one); 1 when the level
// is ready to play. It reports its own failures.
int LoadKRM(const char* mapName);
// Builds the tile and object shade tables again from the brightness option
// and the level's fog colour; nothing while no level is loaded.
void ShadeLevelPalettes();
// Allocates the height, lighting, tile and area grids for the record's
// size, cleared; 0 when out of memory (logged).
int AllocLevelGrids(LevelType* record);
// Allocates the fog and effect grids for the record's size; 0 when out of
// memory.
int SetupLevel(LevelType* record);
void FreeLevel(LevelType* record);
void EndLevel();
// 1 when player 1 plays the machine side in that campaign mission.
int IsMachineCampaignMission(i32 mission);
// Services the playing voice-mail streams, once per drawn frame.
void PollVoiceMail();
// 1 while any voice-mail slot plays.
int IsVoiceMailPlaying();
