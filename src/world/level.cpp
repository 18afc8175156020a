#include "world/level.h"

#include "game/loadscreen.h"
#include "platform/datafile.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "world/mission.h"

#include <cstring>

LevelType level;
u16 fogColour;
TextureType* tileTextures[TILE_TEXTURE_SLOTS];
u8* fogShade;
u8* fogState;
u8* specialVisibility;
u8* effectMask;

enum : u32 { KRM_HEADER_SIZE = 128, KRM_WIDTH_OFFSET = 38, KRM_HEIGHT_OFFSET = 40, KRM_TERRAIN_OFFSET = 44 };
enum : i32 { MAX_LEVEL_SIDE = 128, LOADED_PERCENT = 60 };

int InitLevel(LevelType* record)
{
    std::memset(record, 0, sizeof(*record));
    return 1;
}

static u16 HeaderWord(const u8* header, u32 offset)
{
    return (u16)(header[offset] | header[offset + 1] << 8);
}

static i32 WidthShift(i32 width)
{
    switch (width) {
    case 32:
        return 5;
    case 64:
        return 6;
    case 128:
        return 7;
    default:
        return 0;
    }
}

// The path below the maps folder with its extension made ".xxx", and the
// base name.
static void SetLevelNames(const char* mapName)
{
    const char* below = mapName;
    if (const char* folder = std::strchr(mapName, '\\'))
        below = folder + 1;
    CopyString(level.mapPath, below, sizeof(level.mapPath));
    if (char* dot = std::strrchr(level.mapPath, '.'))
        CopyString(dot, ".xxx", sizeof(level.mapPath) - (dot - level.mapPath));
    const char* base = std::strrchr(mapName, '\\');
    CopyString(level.name, base ? base + 1 : mapName, sizeof(level.name));
    if (char* dot = std::strrchr(level.name, '.'))
        *dot = 0;
}

static int ReadMapHeader(const char* mapName, MemFileType* file)
{
    u8 header[KRM_HEADER_SIZE];
    if (FileReadX(header, 1, sizeof(header), file) != sizeof(header) || std::memcmp(header, "KRM", 3) != 0) {
        DebugPrintf("LoadKRM: '%s' is not a map file\n", mapName);
        return 0;
    }
    level.width = HeaderWord(header, KRM_WIDTH_OFFSET);
    level.height = HeaderWord(header, KRM_HEIGHT_OFFSET);
    level.widthShift = WidthShift(level.width);
    level.terrainType = HeaderWord(header, KRM_TERRAIN_OFFSET);
    if (!level.widthShift || level.height < 1 || level.height > MAX_LEVEL_SIDE) {
        DebugPrintf("LoadKRM: '%s' has a bad size %dx%d\n", mapName, level.width, level.height);
        return 0;
    }
    return 1;
}

u32 LevelVertexCount()
{
    if (level.width <= 0 || level.height <= 0)
        return 0;
    return (u32)(level.width + 1) * (u32)(level.height + 1);
}

static void* NewGrid(u32 size, const char* description)
{
    void* grid = AllocMem(size, description, __FILE__, __LINE__);
    if (grid)
        std::memset(grid, 0, size);
    return grid;
}

static void FreeGrid(void* grid)
{
    if (grid)
        FreeMem(grid);
}

static void FreeLevelGrids(LevelType* record)
{
    FreeGrid(record->heights);
    FreeGrid(record->baseHeights);
    FreeGrid(fogShade);
    FreeGrid(fogState);
    FreeGrid(specialVisibility);
    FreeGrid(effectMask);
    record->heights = record->baseHeights = nullptr;
    fogShade = fogState = specialVisibility = effectMask = nullptr;
}

// Stand-in until the world model is built: the map reader would fill the
// heights; here they start flat.
int SetupLevel(LevelType* record)
{
    FreeLevelGrids(record);
    u32 vertices = (u32)(record->width + 1) * (u32)(record->height + 1);
    record->heights = (u16*)NewGrid(vertices * 2, "Heights");
    record->baseHeights = (u16*)NewGrid(vertices * 2, "Base heights");
    fogShade = (u8*)NewGrid(vertices + LEVEL_GRID_SLACK, "FogShade");
    fogState = (u8*)NewGrid(vertices + LEVEL_GRID_SLACK, "FogState");
    specialVisibility = (u8*)NewGrid(vertices + LEVEL_GRID_SLACK, "SpecialVisibility");
    effectMask = (u8*)NewGrid(vertices * 3, "Effect mask");
    if (record->heights && record->baseHeights && fogShade && fogState && specialVisibility && effectMask)
        return 1;
    DebugPrintf("SetupLevel: Out of memory for a %dx%d level\n", record->width, record->height);
    FreeLevelGrids(record);
    return 0;
}

// Stand-in until the world model is built: reads the map's header only,
// so the level has its names, size and flat grids and nothing on it.
int LoadKRM(const char* mapName)
{
    MemFileType* file = FileOpenX(mapName);
    if (!file) {
        DebugPrintf("LoadKRM: Could not open map file '%s'\n", mapName);
        return 0;
    }
    int loaded = ReadMapHeader(mapName, file);
    FileCloseX(file);
    if (!loaded || !SetupLevel(&level))
        return 0;
    SetLevelNames(mapName);
    ShowLoadingScreen(LOADED_PERCENT);
    return 1;
}

void FreeLevel(LevelType* record)
{
    FreeLevelGrids(record);
    FreeMissionEvents();
    std::memset(record, 0, sizeof(*record));
    EndLevel();
}

void EndLevel()
{
}

// Stand-in until voice mail is built: no stream ever plays.
void PollVoiceMail()
{
}
