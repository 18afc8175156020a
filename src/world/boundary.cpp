#include "world/boundary.h"

#include "platform/mem.h"
#include "platform/ringlist.h"
#include "world/level.h"
#include "world/units.h"

u32 bridgeBoundaryLetter;
BuildingBoundaryType* buildingBoundaries;

BuildingBoundaryType* FindBuildingBoundary(const UnitType* unit)
{
    BuildingBoundaryType* boundary = buildingBoundaries;
    while (boundary && boundary->guid != unit->guid)
        boundary = boundary->next;
    return boundary;
}

BoundaryListType* NewBoundaryList()
{
    return NewRingRoot<BoundaryListType>("Boundary list header");
}

// Stand-in until the boundary files are read: the level keeps empty lists.
int LoadBoundaries(const char* fileName)
{
    (void)fileName;
    return 1;
}

void FreeBoundaryLists()
{
    for (BoundaryListType* header : level.boundaries) {
        if (!header)
            continue;
        while (header->next != header) {
            BoundaryListType* polygon = header->next;
            UnlinkFromRing(polygon);
            if (polygon->vertices)
                FreeMem(polygon->vertices);
            if (polygon->edgeLengths)
                FreeMem(polygon->edgeLengths);
            FreeMem(polygon);
        }
    }
}

// Stand-in until the boundary queries are built: a point is open water
// when the corner of its tile lies at the water level, the lowest
// non-zero height of the map.
i32 GetWaterBits(i32 x, i32 y)
{
    if (!level.heights || x < 0 || y < 0 || (x >> 10) > level.width || (y >> 10) > level.height)
        return 0;
    u16 height = level.heights[(y >> 10) * (level.width + 1) + (x >> 10)];
    return height && height <= level.minHeight;
}

void RemoveBuildingBoundary(BuildingBoundaryType* boundary)
{
    BuildingBoundaryType** link = &buildingBoundaries;
    while (*link && *link != boundary)
        link = &(*link)->next;
    if (!*link)
        return;
    *link = boundary->next;
    FreeMem(boundary);
}

// Stand-in until the boundaries are built: only the letter is kept.
int LoadExtendedBoundaryFile(u32 letter, i32 replan, i32 x, i32 y)
{
    (void)replan, (void)x, (void)y;
    bridgeBoundaryLetter = letter;
    return 1;
}

// Stand-in until the boundary lines are drawn: nothing is queued.
void DrawBoundaries()
{
}
