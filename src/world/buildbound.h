// Building boundaries: each standing building's footprint, grown by a
// margin, as a four-cornered polygon that routes steer round.
#pragma once

#include "platform/types.h"
#include "world/boundary.h"

struct UnitType;

enum : i32 { BUILDING_BOUNDARY_MARGIN = 350, BUILDING_CLEARANCE = 360 };

struct BuildingBoundaryType {
    // Its own links are not used: the record is chained by next and prev.
    BoundaryListType polygon;
    UnitType* owner;
    BuildingBoundaryType* next;
    BuildingBoundaryType* prev;
};

// The root of the list, made by InitFindVecRoute; while it is null (as
// during a map's load) the list counts as empty.
extern BuildingBoundaryType* buildingBoundaryRoot;

// Walks the list: null for an empty or missing list, and after the last.
inline BuildingBoundaryType* FirstBuildingBoundary()
{
    return buildingBoundaryRoot && buildingBoundaryRoot->next != buildingBoundaryRoot ? buildingBoundaryRoot->next
                                                                                      : nullptr;
}

inline BuildingBoundaryType* NextBuildingBoundary(const BuildingBoundaryType* boundary)
{
    return boundary->next != buildingBoundaryRoot ? boundary->next : nullptr;
}

// Radians of an angle in quarter degrees.
float QuarterDegreesToRadians(i32 quarterDegrees);

// The four world corners of the building's grown footprint; 0 for a unit
// that has none (fences, mines and types without a model).
int CalcBuildingBoundaryCorners(const UnitType* unit, BoundaryVertexType corners[4]);
// The building's boundary at the tail of the list; null for a unit that
// has none, without a list, or when out of memory.
BuildingBoundaryType* AddBuildingBoundary(UnitType* unit);
// Unlinks and frees one building boundary; null does nothing.
void RemoveBuildingBoundary(BuildingBoundaryType* boundary);
void RemoveAllBuildingBoundaries();
BuildingBoundaryType* FindBuildingBoundary(const UnitType* unit);

// 1 when the point is clear of every building of the live unit list.
int IsClearOfBuildings(i32 x, i32 y);
// The same over the display copies, for the window thread.
int IsClearOfDisplayBuildings(i32 x, i32 y);
