#include "world/level.h"

#include "platform/debug.h"
#include "platform/mem.h"

LevelType level;
i32 missionColourIndex;
u8* fogShade;
u8* fogState;
u8* specialVisibility;
u8* effectMask;

u32 LevelVertexCount()
{
    if (level.width <= 0 || level.height <= 0)
        return 0;
    return (u32)(level.width + 1) * (u32)(level.height + 1);
}

static void FreeGrid(void* grid)
{
    if (grid)
        FreeMem(grid);
}

static void* NewGrid(u32 size, const char* description)
{
    void* grid = AllocMem(size, description, __FILE__, __LINE__);
    if (grid)
        std::memset(grid, 0, size);
    return grid;
}

int InitLevel(LevelType* record)
{
    std::memset(record, 0, sizeof(LevelType));
    return 1;
}

// Stand-in until the world model is built: the map reader would fill the
// heights; here they start flat.
int SetupLevel(LevelType* record)
{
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
    FreeLevel(record);
    return 0;
}

void FreeLevel(LevelType* record)
{
    FreeGrid(record->heights);
    FreeGrid(record->baseHeights);
    FreeGrid(fogShade);
    FreeGrid(fogState);
    FreeGrid(specialVisibility);
    FreeGrid(effectMask);
    fogShade = fogState = specialVisibility = effectMask = nullptr;
    std::memset(record, 0, sizeof(LevelType));
}
