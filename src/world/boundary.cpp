#include "world/boundary.h"

#include "platform/mem.h"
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
