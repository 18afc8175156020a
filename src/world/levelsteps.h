// The steps of loading a level that belong to the folders above the world;
// the table is filled in by game/levelsteps.cpp.
#pragma once

#include "platform/types.h"

struct MemFileType;

struct LevelLoadStepsType {
    // Before the map file is opened: the transport flights of the last level.
    void (*clearTransports)();
    // Before the sections are read: the computer's teams of the last level.
    void (*clearTeams)();
    // The map's sections of generation points and of the computer's teams.
    int (*readGenPoints)(MemFileType* section, u16 version);
    int (*readTeams)(MemFileType* section, u16 version);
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
