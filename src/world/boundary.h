// The level's boundaries: the boundary polygons of each movement class,
// the harbour points, the boundary set in use and the building boundaries.
#pragma once

#include "platform/types.h"

struct UnitType;

enum : int { MOVEMENT_CLASS_COUNT = 7 };

struct BoundaryVertexType {
    float x, y;
    float dirX, dirY;
    float coneAngle;
};

// One polygon, or with a vertex count of 0 the header of a circular list.
struct BoundaryListType {
    i32 vertexCount;
    BoundaryVertexType* vertices;
    float* edgeLengths;
    float minX, minY, maxX, maxY;
    BoundaryListType* prev;
    BoundaryListType* next;
};

struct HarbourLocationType {
    i32 x, y;
    i32 heading;
    HarbourLocationType* next;
    HarbourLocationType* prev;
};

struct BuildingBoundaryType {
    u32 guid;
    BuildingBoundaryType* next;
};

// The boundary file in use: 0 the level's own, else its letter.
extern u32 bridgeBoundaryLetter;
// The building boundaries, singly linked; null when there are none.
extern BuildingBoundaryType* buildingBoundaries;

// An empty list header linked to itself; null when out of memory.
BoundaryListType* NewBoundaryList();
// Reads the boundary file into the level's lists and harbour points.
int LoadBoundaries(const char* fileName);
// Frees every polygon of the level's lists; the headers stay.
void FreeBoundaryLists();
// Non-zero when the point is open water for either ship class.
i32 GetWaterBits(i32 x, i32 y);

// The first building boundary of the unit, or null.
BuildingBoundaryType* FindBuildingBoundary(const UnitType* unit);
// Unlinks and frees one building boundary; null does nothing.
void RemoveBuildingBoundary(BuildingBoundaryType* boundary);
// Replaces the level's boundaries by those of the boundary file of that
// letter and, when asked, re-plans routes near (x, y); 1 on success.
int LoadExtendedBoundaryFile(u32 letter, i32 replan, i32 x, i32 y);

// Queues the boundary lines of the movement class chosen by the developer
// switch, for the level view's second pass.
void DrawBoundaries();
