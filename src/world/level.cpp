/*
 * Owns the memory of the loaded map: the record's grids and headers, and the fog and effect grids
 * kept in globals beside it. InitLevel comes first and leaves empty boundary lists and null grids;
 * AllocLevelGrids and SetupLevel then need the width and height in the record. When one of them
 * fails, what it had allocated stays where FreeLevel will find it. FreeLevel releases everything
 * and clears the record, after which InitLevel must run again before another load.
 */
#include "world/level.h"

#include "session/campaign.h"
#include "session/players.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/ringlist.h"
#include "unitinfo/sides.h"
#include "world/boundfile.h"
#include "world/mission.h"
#include "world/scenery.h"
#include "world/units.h"
#include "world/fog.h"
#include "world/levelsteps.h"
#include "world/mapteams.h"

#include <cstring>

LevelType level;
TextureLibType* tileTextureLib;
TextureType* tileTextures[TILE_TEXTURE_SLOTS];
u16* tileShadeTable;
u8 levelPalette[LEVEL_PALETTE_BYTES];
u8* fogShade;
u8* fogState;
u8* specialVisibility;
u8* effectMask;
float windTarget, windDirection;
i32 windWords[2];
float windTurnRate;
i32 fogColourRGB[3];
u16 fogColour;

// A cleared record gives 0 rather than the 1 that (0 + 1) x (0 + 1) would make. A 64 x 64 level
// has 65 x 65 = 4225 vertices.
u32 LevelVertexCount()
{
    if (level.width <= 0 || level.height <= 0)
        return 0;
    return (u32)(level.width + 1) * (u32)(level.height + 1);
}

// Drops the pointers without freeing them, so the memory must be released beforehand. Voice-mail
// buffers are atomics and are stored one by one instead of being overwritten as raw bytes.
static void ClearLevelRecord(LevelType* record)
{
    std::memset(record->name, 0, sizeof(record->name));
    std::memset(record->mapPath, 0, sizeof(record->mapPath));
    record->width = record->height = record->widthShift = 0;
    record->tiles = nullptr;
    record->heights = record->baseHeights = nullptr;
    record->lighting = record->visibAreas = nullptr;
    record->minHeight = record->maxHeight = 0;
    for (u8*& mask : record->sightMasks)
        mask = nullptr;
    for (BoundaryListType*& header : record->boundaries)
        header = nullptr;
    record->harbours = nullptr;
    record->terrainType = 0;
    record->voiceMailSamples = nullptr;
    for (StreamingSampleType& slot : record->voiceMail)
        slot.buffer = nullptr;
}

int InitLevel(LevelType* record)
{
    // Must come before the sight masks and boundary lists are made, since it would null their
    // pointers.
    ClearLevelRecord(record);
    LoadSightMasks(record);
    // These grids lie outside the record, so ClearLevelRecord does not reach them.
    fogShade = fogState = specialVisibility = effectMask = nullptr;
    for (BoundaryListType*& header : record->boundaries)
        header = NewBoundaryList();
    record->harbours = NewRingRoot<HarbourLocationType>("Harbour loc. root");
    std::memset(tileTextures, 0, sizeof(tileTextures));
    windTarget = windDirection = windTurnRate = 0;
    windWords[0] = windWords[1] = 0;
    genPoints = nullptr;
    genPointCount = 0;
    InitSceneryTypes();
    return 1;
}

// The grid comes back zeroed, or null when memory runs out; the callers log the failure.
static void* NewGrid(u32 size, const char* description)
{
    void* grid = AllocMem(size, description, __FILE__, __LINE__);
    if (grid)
        std::memset(grid, 0, size);
    return grid;
}

// Takes the pointer by reference and nulls it, so freeing the same grid twice does nothing the
// second time.
template <typename GridType>
static void FreeGrid(GridType*& grid)
{
    if (grid)
        FreeMem(grid);
    grid = nullptr;
}

// Overwrites the grid pointers without freeing them, so they must be null or released on entry.
int AllocLevelGrids(LevelType* record)
{
    u32 vertices = (u32)(record->width + 1) * (u32)(record->height + 1);
    u32 tiles = (u32)record->width * (u32)record->height;
    record->heights = (u16*)NewGrid(vertices * 2, "Level height array");
    if (!record->heights) {
        DebugPrintf("LoadKRM: Out of memory for level array\n");
        return 0;
    }
    record->baseHeights = (u16*)NewGrid(vertices * 2, "Level height backup");
    if (!record->baseHeights) {
        DebugPrintf("LoadKRM: Out of memory for level height backup\n");
        return 0;
    }
    // The slack is zeroed with the rest: a 64 x 64 level gets 4225 + 2048 = 6273 bytes.
    record->lighting = (u8*)NewGrid(vertices + LEVEL_GRID_SLACK, "Level lighting array");
    if (!record->lighting) {
        DebugPrintf("LoadKRM: Out of memory for lighting array (%d entries)\n", vertices);
        return 0;
    }
    record->tiles = (LevelTileType*)NewGrid(tiles * sizeof(LevelTileType), "Level landscape tiles");
    if (!record->tiles) {
        DebugPrintf("LoadKRM: Out of memory for landscape tiles (%d entries)\n", tiles);
        return 0;
    }
    // The zeroed grid would otherwise read as drawn in frame 0.
    for (u32 i = 0; i < tiles; i++)
        record->tiles[i].lastDrawnFrame = -1;
    record->visibAreas = (u8*)NewGrid(tiles * 12, "VisibAreas buffer");
    if (!record->visibAreas) {
        DebugPrintf("LoadKRM: Out of memory for visible areas\n");
        return 0;
    }
    return 1;
}

int SetupLevel(LevelType* record)
{
    u32 vertices = (u32)(record->width + 1) * (u32)(record->height + 1);
    fogShade = (u8*)NewGrid(vertices + LEVEL_GRID_SLACK, "Level light mask");
    // Tried only when the first grid succeeded, so the one test below covers both.
    fogState = fogShade ? (u8*)NewGrid(vertices + LEVEL_GRID_SLACK, "Level light mask B") : nullptr;
    if (!fogState) {
        DebugPrintf("SetupLevel: malloc for lightmask failed (%d bytes)\n", vertices);
        return 0;
    }
    specialVisibility = (u8*)NewGrid(vertices + LEVEL_GRID_SLACK, "Special visibility");
    if (!specialVisibility) {
        DebugPrintf("SetupLevel: malloc for special visibility failed (%d bytes)\n", vertices);
        return 0;
    }
    // Three bytes per vertex and no slack, unlike the other grids made here.
    effectMask = (u8*)NewGrid(vertices * 3, "Effect mask");
    if (!effectMask) {
        DebugPrintf("SetupLevel: malloc for effects failed (%d bytes)\n", vertices * 3);
        return 0;
    }
    return 1;
}

static void FreeVoiceMail(LevelType* record)
{
    // A message that played to its end still holds its file and event.
    for (StreamingSampleType& slot : record->voiceMail)
        StopStreamingSample(&slot);
    FreeGrid(record->voiceMailSamples);
}

static void FreeBoundaryHeaders(LevelType* record)
{
    for (BoundaryListType*& header : record->boundaries)
        FreeGrid(header);
    // Empties the harbour ring while its root still exists; the root is freed after it.
    FreeHarbourLocations(record->harbours);
    FreeGrid(record->harbours);
}

// The sight masks go too, although InitLevel and not AllocLevelGrids brought them in.
static void FreeLevelGrids(LevelType* record)
{
    for (u8*& mask : record->sightMasks)
        FreeGrid(mask);
    FreeGrid(record->tiles);
    FreeGrid(record->heights);
    FreeGrid(record->baseHeights);
    FreeGrid(record->lighting);
    FreeGrid(record->visibAreas);
    FreeGrid(fogShade);
    FreeGrid(fogState);
    FreeGrid(specialVisibility);
    FreeGrid(effectMask);
}

// Contents go before their containers: the boundary lists before their headers, and all memory
// before ClearLevelRecord drops the pointers.
void FreeLevel(LevelType* record)
{
    FreeGenPoints();
    FreeMapTeams();
    FreeUnitList();
    FreeScenery();
    FreeMission();
    FreeBoundaryLists();
    FreeVoiceMail(record);
    FreeBoundaryHeaders(record);
    levelLoadSteps.freeTileTextures();
    FreeLevelGrids(record);
    ClearLevelRecord(record);
    EndLevel();
}

void EndLevel()
{
}

int IsMachineCampaignMission(i32 mission)
{
    return players[1].hardwareType == SIDE_MACHINE && gameSave.currLevel == mission;
}

// A null buffer marks an idle slot. The acquire load keeps later reads of the slot from moving
// ahead of this test.
void PollVoiceMail()
{
    for (StreamingSampleType& slot : level.voiceMail)
        if (slot.buffer.load(std::memory_order_acquire))
            PollStreamingSample(&slot, 0);
}

// Judged by the buffer, so a finished message still counts until its slot is released.
int IsVoiceMailPlaying()
{
    for (StreamingSampleType& slot : level.voiceMail)
        if (slot.buffer.load(std::memory_order_acquire))
            return 1;
    return 0;
}
