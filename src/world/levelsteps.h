// The steps of loading and freeing a level that belong to the folders above
// the world; the table is filled in by game/levelsteps.cpp.
#pragma once

#include "platform/types.h"

struct QmtObjectType;

enum : int { TILE_TEXTURE_NAME_SIZE = 13 };

// A tile texture's name as the map lists it, cut to 12 characters.
struct TileTextureNameType {
    char name[TILE_TEXTURE_NAME_SIZE];
};

struct LevelLoadStepsType {
    // When the level is set up: a scenery type's model, found by name.
    QmtObjectType* (*findModel)(const char* name);
    // Before the map file is opened: the transport flights of the last level.
    void (*clearTransports)();
    // Before the sections are read: the folders the level's textures come from.
    void (*setTextureFolders)();
    // The map's tile textures from the terrain's library (render/tileload.h):
    // the number of textures in the library, 0 when they cannot be used.
    i32 (*loadTileTextures)(i32 terrainType, const TileTextureNameType* names, u32 count);
    // With the level: the tile library, its shade table and tileTextures.
    void (*freeTileTextures)();
    // After the sections are read: the factories of the generation points.
    void (*findFactories)();
    // The computer's rules: "rules.ai" (needed) and the map's own (optional).
    int (*loadRules)(const char* mapRulesFile);
    // The fog colour of the level: the network game's or the mission's row.
    void (*pickFogColour)(i32 colour[3]);
    // The object palettes tinted with the level's palette.
    void (*shadeObjects)(i32 valueScale, u8 red, u8 green, u8 blue);
    // The weather of the terrain type, the last level's stopped.
    void (*startWeather)(u16 terrainType);
};

extern const LevelLoadStepsType levelLoadSteps;
