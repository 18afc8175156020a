// The level's boundary polygons: for each movement class a list of closed
// polygons in world coordinates; a point is open ground for a class when it
// lies inside exactly one polygon of the class's list. Also the harbour
// points that the boundary file carries.
#pragma once

#include "platform/types.h"

enum : int { MOVEMENT_CLASS_COUNT = 7 };

struct BoundaryVertexType {
    float x, y;
    // The unit mean of the left-hand normals of the two edges that meet
    // here: the side of open ground.
    float dirX, dirY;
    // Radians: the half-angle round the direction in which a route may
    // leave the corner.
    float coneAngle;
};

// One polygon; a record with no corners is the dummy header of a list.
// Edge i runs from corner i to corner (i + 1) mod vertexCount.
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
    i32 heading; // quarter degrees
    HarbourLocationType* next;
    HarbourLocationType* prev;
};

// Walks a list: the first polygon, or null for an empty or missing list;
// the next polygon, or null after the last.
inline BoundaryListType* FirstPolygon(const BoundaryListType* list)
{
    return list && list->next->vertexCount ? list->next : nullptr;
}

inline BoundaryListType* NextPolygon(const BoundaryListType* polygon)
{
    return polygon->next->vertexCount ? polygon->next : nullptr;
}

// An empty list header linked to itself; null when out of memory.
BoundaryListType* NewBoundaryList();
// The corner and edge arrays of n entries, zeroed; 0 when out of memory,
// with neither kept.
int AllocBoundaryCorners(BoundaryListType* polygon, i32 vertexCount);
void FreeBoundaryCorners(BoundaryListType* polygon);
// A polygon of n corners, left for the caller to fill, at the tail of
// the list; null when out of memory.
BoundaryListType* AddBoundaryPolygon(BoundaryListType* list, i32 vertexCount);
// The box, the edge lengths and every corner's direction and cone angle,
// from the corners' positions.
void CalculateBoundaryEdges(BoundaryListType* polygon);
// Frees every polygon of the list; the header stays, empty.
void FreeBoundaryPolygons(BoundaryListType* list);
// Empties the seven lists of the level.
void FreeBoundaryLists();
void LogBoundaryStats();
// The angle in radians of a cosine, taken within -1..1 so that rounding
// cannot push it out of range.
float BoundaryAngle(float cosine);
