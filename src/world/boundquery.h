// The geometric questions asked of the boundary polygons and the building
// boundaries, in single precision on the polygons' corners.
//
// A segment P1 -> P2 crosses the edge A -> B when, with d = P2 - P1,
//   den  = dy (ax - bx) - dx (ay - by)
//   tNum = (ay - by)(x1 - ax) - (ax - bx)(y1 - ay)
//   sNum = dx (y1 - ay) - dy (x1 - ax)
// den is not 0 and both tNum and sNum lie between 0 and den, ends included;
// t = tNum / den along the segment. Parallel edges never cross.
#pragma once

#include "platform/types.h"
#include "world/boundary.h"

enum : int { MAX_POLYGON_CROSSINGS = 64, MAX_CROSSING_RECORDS = 128 };

struct BoundaryCrossingType {
    float t; // along the segment, 0 at P1
    float u; // along the edge, 0 at its first corner
    i32 x, y;
    i32 edge;
};

// The crossings of one segment with one polygon, by ascending t.
struct PolygonCrossingsType {
    BoundaryListType* polygon;
    BoundaryCrossingType crossings[MAX_POLYGON_CROSSINGS];
    i32 count;
};

// Scratch of the calling thread: the records of a series of
// RecordPolygonCrossings calls. Crossings past the table's bounds are
// counted but not recorded, and set crossingsDropped.
extern constinit thread_local PolygonCrossingsType crossingTable[MAX_CROSSING_RECORDS];
extern constinit thread_local i32 crossingCount;
extern constinit thread_local u8 crossingsDropped;

// Starts a series of recordings.
void ClearCrossingTable();
// The number of edges of the polygon that cross the segment; when there
// are any, they become the next record of the table.
i32 RecordPolygonCrossings(float x1, float y1, float x2, float y2, BoundaryListType* polygon);
// 1 when an odd number of edges cross the segment.
int CrossingParity(float x1, float y1, float x2, float y2, const BoundaryListType* polygon);
// The same without first testing the polygon's box.
int CrossingParityNoBox(float x1, float y1, float x2, float y2, const BoundaryListType* polygon);
// 1 when an edge crosses the segment strictly between its first and last
// hundredth.
int SegmentCrossesPolygonInterior(float x1, float y1, float x2, float y2, const BoundaryListType* polygon);
int SegmentsIntersect(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);

// 1 when the point lies inside exactly one polygon of the class.
int IsValidRoutePoint(i32 movementClass, i32 x, i32 y);
// 1 when the point is open ground for the class and outside every building
// boundary.
int IsPointOpen(i32 movementClass, i32 x, i32 y);
// 0 when the point lies inside a building boundary.
int IsClearOfBuildingBoundaries(i32 x, i32 y);
// 1 when both ends are on the map and on the same side of every polygon of
// the class (the line between them may still pass through one).
int IsSegmentClear(i32 x1, i32 y1, i32 x2, i32 y2, i32 movementClass);
// 1 when an edge of the rectangle (x1 <= x2, y1 <= y2) crosses an edge of a
// polygon of the class.
int RectCrossesBoundary(i32 x1, i32 y1, i32 x2, i32 y2, i32 movementClass);
// Bit 0: open water for small ships; bit 1: for large ships.
int GetWaterBits(i32 x, i32 y);

// The class's list header, or null for a class without one.
BoundaryListType* ClassBoundaries(i32 movementClass);
// 1 when the point lies on the map.
int IsOnMap(i32 x, i32 y);
