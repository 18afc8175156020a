// The level loader's steps that belong to the computer, the orders, the
// view, the weapons and the menus.
#include "world/levelsteps.h"

#include "ai/airules.h"
#include "ai/teams.h"
#include "frontend/menu.h"
#include "orders/globaleffects.h"
#include "platform/debug.h"
#include "render/objload.h"
#include "render/qmt3d.h"
#include "render/textures.h"
#include "render/tileload.h"
#include "session/globals.h"
#include "render/weather.h"
#include "world/level.h"

static void ClearTransports()
{
    lastTransportFrame = 0;
}

static void SetLevelTextureFolders()
{
    qmtSetTextureDirs("textr8", "textures");
}

// Only the common rules file is required. The result of the map's own file is ignored, so a level
// still loads when that file cannot be read.
static int LoadLevelRules(const char* mapRulesFile)
{
    if (!LoadAIRulesFile("rules.ai"))
        return 0;
    LoadAIRulesFile(mapRulesFile);
    CheckDefconFrequency();
    return 1;
}

// A network game takes the colour from networkMapFog; otherwise the mission number picks a table
// row. A number outside the table, such as -1, is logged and uses row 0.
static void PickFogColour(i32 colour[3])
{
    if (networkGame) {
        for (int i = 0; i < 3; i++)
            colour[i] = networkMapFog[i];
        return;
    }
    i32 row = missionIndex;
    if (row < 0 || row >= FOG_COLOUR_ROWS) {
        DebugPrintf("LoadKRM: Mission colour index %d is outside the fog colour table\n", row);
        row = 0;
    }
    for (int i = 0; i < 3; i++)
        colour[i] = fogColourTable[row][i];
}

static void StartLevelWeather(u16 terrainType)
{
    // Stopped for every terrain, so that weather from the previous level does not carry on into
    // one without any.
    StopWeather();
    if (terrainType == TERRAIN_ALPINE)
        StartWeather(2, 200, 100, 0);
}

// The entries are matched by position, so their order must follow the members of
// LevelLoadStepsType.
const LevelLoadStepsType levelLoadSteps = {
    qmtFindObject,         ClearTransports, SetLevelTextureFolders, LoadTileTextures,     FreeTileTextures,
    FindGenPointFactories, LoadLevelRules,  PickFogColour,          AdjustObjectPalettes, StartLevelWeather,
};
