/*
 * Answers questions about points, segments and rectangles against the boundary polygons and the
 * building boundaries. Nearly all of it rests on EdgeCrosses: a ray is sent right from a point,
 * and an odd number of crossed edges means that the point is inside. RecordPolygonCrossings also
 * keeps the crossings in a table that belongs to the calling thread and grows until
 * ClearCrossingTable empties it. IsPointOpen clears and refills that table, so earlier records are
 * lost when it is called.
 */
#include "world/boundquery.h"

#include "unitinfo/unitinfo.h"
#include "world/buildbound.h"
#include "world/level.h"

constinit thread_local PolygonCrossingsType crossingTable[MAX_CROSSING_RECORDS] = {};
constinit thread_local i32 crossingCount = 0;
constinit thread_local u8 crossingsDropped = 0;

// The open-ground ray runs half a unit below the point, further right than
// the widest map.
#define OPEN_GROUND_RAY_LENGTH 200000.0f
// With the ray half a unit off, corners at whole y values do not lie on it; a corner on the ray
// could count for both of its edges and upset the parity.
#define OPEN_GROUND_RAY_DROP 0.5f

struct SegmentType {
    float x1, y1, x2, y2;
    float dx, dy;
};

static SegmentType MakeSegment(float x1, float y1, float x2, float y2)
{
    return {x1, y1, x2, y2, x2 - x1, y2 - y1};
}

static SegmentType OpenGroundRay(i32 x, i32 y)
{
    float rayY = (float)y - OPEN_GROUND_RAY_DROP;
    return MakeSegment((float)x, rayY, (float)x + OPEN_GROUND_RAY_LENGTH, rayY);
}

// 1 when edge i of the polygon crosses the segment, with t along it.
static int EdgeCrosses(const SegmentType& s, const BoundaryListType* polygon, i32 i, float* t)
{
    const BoundaryVertexType& a = polygon->vertices[i];
    const BoundaryVertexType& b = polygon->vertices[(i + 1) % polygon->vertexCount];
    // Zero when the two are parallel or the edge has no length. An edge lying along the segment is
    // therefore no crossing.
    float den = s.dy * (a.x - b.x) - s.dx * (a.y - b.y);
    if (den == 0.0f)
        return 0;
    float tNum = (a.y - b.y) * (s.x1 - a.x) - (a.x - b.x) * (s.y1 - a.y);
    float sNum = s.dx * (s.y1 - a.y) - s.dy * (s.x1 - a.x);
    // Both numerators are compared with den in place of dividing, with the signs reversed when den
    // is negative. The ends are included. The segment (0,0) to (10,0) against the edge (5,-5) to
    // (5,5) gives den 100 and both numerators 50, so it crosses at t = 0.5.
    if (den > 0.0f) {
        if (tNum < 0.0f || tNum > den || sNum < 0.0f || sNum > den)
            return 0;
    } else if (tNum > 0.0f || tNum < den || sNum > 0.0f || sNum < den) {
        return 0;
    }
    *t = tNum / den;
    return 1;
}

static int BoxRejects(const SegmentType& s, const BoundaryListType* polygon)
{
    // Rejects when both ends lie beyond the same side of the box. A slanting segment that passes a
    // box corner may get through, and the edges then decide.
    return (s.x1 < polygon->minX && s.x2 < polygon->minX) || (s.x1 > polygon->maxX && s.x2 > polygon->maxX) ||
           (s.y1 < polygon->minY && s.y2 < polygon->minY) || (s.y1 > polygon->maxY && s.y2 > polygon->maxY);
}

static i32 CountCrossings(const SegmentType& s, const BoundaryListType* polygon)
{
    i32 count = 0;
    float t;
    for (i32 i = 0; i < polygon->vertexCount; i++)
        count += EdgeCrosses(s, polygon, i, &t);
    return count;
}

void ClearCrossingTable()
{
    crossingCount = 0;
    crossingsDropped = 0;
}

static BoundaryCrossingType MakeCrossing(const SegmentType& s, const BoundaryListType* polygon, i32 i, float t)
{
    const BoundaryVertexType& a = polygon->vertices[i];
    const BoundaryVertexType& b = polygon->vertices[(i + 1) % polygon->vertexCount];
    float px = s.x1 + t * s.dx, py = s.y1 + t * s.dy;
    // The position along the edge is taken from y, or from x when the edge is level. Neither
    // divides by zero, since EdgeCrosses has already turned down edges without length.
    float u = a.y == b.y ? (px - a.x) / (b.x - a.x) : (py - a.y) / (b.y - a.y);
    return {t, u, (i32)px, (i32)py, i};
}

// By ascending t; equal values keep the order of their edges.
static void SortCrossings(BoundaryCrossingType* crossings, i32 count)
{
    for (i32 i = 1; i < count; i++) {
        BoundaryCrossingType crossing = crossings[i];
        i32 j = i;
        for (; j > 0 && crossings[j - 1].t > crossing.t; j--)
            crossings[j] = crossings[j - 1];
        crossings[j] = crossing;
    }
}

i32 RecordPolygonCrossings(float x1, float y1, float x2, float y2, BoundaryListType* polygon)
{
    SegmentType s = MakeSegment(x1, y1, x2, y2);
    if (BoxRejects(s, polygon))
        return 0;
    // With the table full the crossings are still counted for the caller, but not kept.
    PolygonCrossingsType* record = crossingCount < MAX_CROSSING_RECORDS ? &crossingTable[crossingCount] : nullptr;
    i32 count = 0;
    float t;
    for (i32 i = 0; i < polygon->vertexCount; i++) {
        if (!EdgeCrosses(s, polygon, i, &t))
            continue;
        if (record && count < MAX_POLYGON_CROSSINGS)
            record->crossings[count] = MakeCrossing(s, polygon, i, t);
        else
            crossingsDropped = 1;
        count++;
    }
    // The slot is not taken when nothing was crossed, so the next polygon uses it again.
    if (!count || !record)
        return count;
    record->polygon = polygon;
    // The record's count is capped while the returned one is not, so parity taken from the result
    // stays right after crossings were dropped.
    record->count = count < MAX_POLYGON_CROSSINGS ? count : MAX_POLYGON_CROSSINGS;
    SortCrossings(record->crossings, record->count);
    crossingCount++;
    return count;
}

int CrossingParityNoBox(float x1, float y1, float x2, float y2, const BoundaryListType* polygon)
{
    return CountCrossings(MakeSegment(x1, y1, x2, y2), polygon) & 1;
}

int CrossingParity(float x1, float y1, float x2, float y2, const BoundaryListType* polygon)
{
    // A segment that misses the box crosses no edge, so zero is the same answer the full count
    // would give.
    if (BoxRejects(MakeSegment(x1, y1, x2, y2), polygon))
        return 0;
    return CrossingParityNoBox(x1, y1, x2, y2, polygon);
}

int SegmentCrossesPolygonInterior(float x1, float y1, float x2, float y2, const BoundaryListType* polygon)
{
    SegmentType s = MakeSegment(x1, y1, x2, y2);
    if (BoxRejects(s, polygon))
        return 0;
    float t;
    // Crossings within a hundredth of either end are ignored, so a segment may start or finish on
    // the outline: on one 1000 units long that is 10 units at each end.
    for (i32 i = 0; i < polygon->vertexCount; i++)
        if (EdgeCrosses(s, polygon, i, &t) && t > 0.01f && t < 0.99f)
            return 1;
    return 0;
}

// 1 when the interval of a and b misses that of c and d.
static int ExtentsMiss(float a, float b, float c, float d)
{
    float lo = a < b ? a : b, hi = a < b ? b : a;
    // The second pair may come in either order. Intervals that just touch do not miss.
    return c <= d ? (hi < c || d < lo) : (hi < d || c < lo);
}

int SegmentsIntersect(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4)
{
    // A level second segment never counts, so swapping the two segments can change the answer.
    if (y3 == y4)
        return 0;
    if (ExtentsMiss(x1, x2, x3, x4) || ExtentsMiss(y1, y2, y3, y4))
        return 0;
    float ax = x2 - x1, ay = y2 - y1, bx = x3 - x4, by = y3 - y4, cx = x1 - x3, cy = y1 - y3;
    // f is zero for parallel segments. The lower branch then passes them only if d and e are zero
    // too, that is when they lie on one line; the extents have already shown that they meet.
    float f = ay * bx - ax * by;
    float d = by * cx - bx * cy;
    float e = ax * cy - ay * cx;
    if (f > 0.0f) {
        if (d < 0.0f || d > f || e < 0.0f || e > f)
            return 0;
    } else if (d > 0.0f || d < f || e > 0.0f || e < f) {
        return 0;
    }
    return 1;
}

BoundaryListType* ClassBoundaries(i32 movementClass)
{
    if (movementClass < 0 || movementClass >= MOVEMENT_CLASS_COUNT)
        return nullptr;
    return level.boundaries[movementClass];
}

int IsOnMap(i32 x, i32 y)
{
    // The far edge is off the map: 64 tiles allow x from 0 to 65535. The products are made in 64
    // bits so that a large size cannot overflow.
    return x >= 0 && y >= 0 && (i64)x < (i64)level.width * 1024 && (i64)y < (i64)level.height * 1024;
}

int IsValidRoutePoint(i32 movementClass, i32 x, i32 y)
{
    BoundaryListType* list = ClassBoundaries(movementClass);
    if (!list)
        return 0;
    SegmentType ray = OpenGroundRay(x, y);
    // Counts polygons, not crossings: a point inside an outer polygon and another nested in it
    // gives 2 and is refused. An empty list gives 0, which is refused too.
    i32 inside = 0;
    for (BoundaryListType* polygon = FirstPolygon(list); polygon; polygon = NextPolygon(polygon))
        inside += CrossingParity(ray.x1, ray.y1, ray.x2, ray.y2, polygon);
    return inside == 1;
}

int IsPointOpen(i32 movementClass, i32 x, i32 y)
{
    BoundaryListType* list = ClassBoundaries(movementClass);
    SegmentType ray = OpenGroundRay(x, y);
    ClearCrossingTable();
    // With no polygons, or a class out of range, the sum starts at 1 and the ground is open except
    // inside buildings. Inside one class polygon and one building the two odd counts add up to an
    // even sum, which means closed.
    i32 sum = FirstPolygon(list) ? 0 : 1;
    for (BoundaryListType* polygon = FirstPolygon(list); polygon; polygon = NextPolygon(polygon))
        sum += RecordPolygonCrossings(ray.x1, ray.y1, ray.x2, ray.y2, polygon);
    for (BuildingBoundaryType* boundary = FirstBuildingBoundary(); boundary; boundary = NextBuildingBoundary(boundary))
        sum += RecordPolygonCrossings(ray.x1, ray.y1, ray.x2, ray.y2, &boundary->polygon);
    return sum & 1;
}

int IsClearOfBuildingBoundaries(i32 x, i32 y)
{
    SegmentType ray = OpenGroundRay(x, y);
    for (BuildingBoundaryType* boundary = FirstBuildingBoundary(); boundary; boundary = NextBuildingBoundary(boundary))
        if (CrossingParity(ray.x1, ray.y1, ray.x2, ray.y2, &boundary->polygon))
            return 0;
    return 1;
}

// An odd number of crossings with any one polygon fails the segment. A class without a list has
// nothing to cross, so there the map test alone decides.
int IsSegmentClear(i32 x1, i32 y1, i32 x2, i32 y2, i32 movementClass)
{
    if (!IsOnMap(x1, y1) || !IsOnMap(x2, y2))
        return 0;
    BoundaryListType* list = ClassBoundaries(movementClass);
    for (BoundaryListType* polygon = FirstPolygon(list); polygon; polygon = NextPolygon(polygon))
        if (CrossingParity((float)x1, (float)y1, (float)x2, (float)y2, polygon))
            return 0;
    return 1;
}

static int RectEdgeCrossesPolygon(const SegmentType& side, const BoundaryListType* polygon)
{
    float t;
    for (i32 i = 0; i < polygon->vertexCount; i++)
        if (EdgeCrosses(side, polygon, i, &t))
            return 1;
    return 0;
}

int RectCrossesBoundary(i32 x1, i32 y1, i32 x2, i32 y2, i32 movementClass)
{
    float left = (float)x1, top = (float)y1, right = (float)x2, bottom = (float)y2;
    const SegmentType sides[4] = {MakeSegment(left, top, right, top), MakeSegment(right, top, right, bottom),
                                  MakeSegment(right, bottom, left, bottom), MakeSegment(left, bottom, left, top)};
    BoundaryListType* list = ClassBoundaries(movementClass);
    for (BoundaryListType* polygon = FirstPolygon(list); polygon; polygon = NextPolygon(polygon)) {
        // Relies on x1 <= x2 and y1 <= y2; with the corners swapped this would skip polygons that
        // the rectangle meets.
        if (left > polygon->maxX || right < polygon->minX || top > polygon->maxY || bottom < polygon->minY)
            continue;
        // Outlines alone are compared, so a rectangle wholly inside a polygon, or wholly around
        // one, gives 0.
        for (const SegmentType& side : sides)
            if (RectEdgeCrossesPolygon(side, polygon))
                return 1;
    }
    return 0;
}

int GetWaterBits(i32 x, i32 y)
{
    // Each test gives 0 or 1, so bit 0 stands for boats and bit 1 for ships; 3 means both.
    return IsValidRoutePoint(MOVEMENT_BOAT, x, y) + 2 * IsValidRoutePoint(MOVEMENT_SHIP, x, y);
}
