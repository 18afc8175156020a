#include "world/sites.h"

#include "world/boundary.h"
#include "world/level.h"

// Stand-in until the harbour points are read: harbours stay where the map
// put them.
void SnapHarbours()
{
}

int CanPlaceBuilding(i32 x, i32 y, i32 buildingType, const UnitType* builder)
{
    (void)x, (void)y, (void)buildingType, (void)builder;
    return 1;
}

HarbourLocationType* FindNearestHarbourPoint(i32 x, i32 y)
{
    (void)x, (void)y;
    if (!level.harbours || level.harbours->next == level.harbours)
        return nullptr;
    return level.harbours->next;
}
