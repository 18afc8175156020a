/*
 * Plans a unit's route as a run of waypoints and edits it while the unit travels. FindVecRoute
 * works in fixed stages: the line's crossings go into crossingTable, BuildWorkingRoute turns them
 * into nodes in workingRoute, PushRouteNodesOut moves those outwards, SmoothRoute clears routeKeep
 * for nodes it can skip, and StoreRoute copies the rest to the unit. The order matters, since
 * sight is tested from the moved positions. The node, mark and order arrays belong to the calling
 * thread; the building boundaries hang from a root that InitFindVecRoute makes and
 * FreeFindVecRoute drops.
 */
#include "world/vecroute.h"

#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/ringlist.h"
#include "platform/trig.h"
#include "unitinfo/unitinfo.h"
#include "world/boundquery.h"
#include "world/buildbound.h"
#include "world/units.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Only the first workingRouteCount nodes belong to the last planning. Nodes that smoothing dropped
// are still among them.
constinit thread_local RouteNodeType workingRoute[MAX_ROUTE_NODES] = {};
constinit thread_local i32 workingRouteCount = 0;
// 1 while the node stays in the route.
static thread_local u8 routeKeep[MAX_ROUTE_NODES];
// The crossing records in the order the route meets them.
static thread_local i32 recordOrder[MAX_CROSSING_RECORDS];

enum : i32 { ROUTE_PUSH_OUT = 64, SHIP_ROUTE_END = 4000, ROUTE_END = 1024, DETOUR_STEP = 200 };
// Quarter degrees that, taken from the heading, give the sidestep's bearing
// 105 degrees to either side.
enum : i32 { DETOUR_BEARING_LEFT = 780, DETOUR_BEARING_RIGHT = -60, DETOUR_COUNTER_WRAP = -5 };
// 90 degrees in radians: a crossing node takes legs from the half plane its direction faces.
#define CROSSING_CONE 1.5707964f

int InitFindVecRoute()
{
    workingRouteCount = 0;
    DebugPrintf("Allocating buildingbounds...\n");
    // A root left from an earlier call is emptied and used again, so a second call does not leak
    // it.
    if (buildingBoundaryRoot)
        RemoveAllBuildingBoundaries();
    else
        buildingBoundaryRoot = NewRingRoot<BuildingBoundaryType>("Building boundary root");
    if (!buildingBoundaryRoot) {
        DebugPrintf("InitFindVecRoute: Out of memory\n");
        return 0;
    }
    return 1;
}

void FreeFindVecRoute()
{
    workingRouteCount = 0;
    if (buildingBoundaryRoot) {
        RemoveAllBuildingBoundaries();
        FreeMem(buildingBoundaryRoot);
        // InitFindVecRoute allocates a new root only when it finds null here; a stale pointer
        // would send it into freed memory.
        buildingBoundaryRoot = nullptr;
    }
    FreeBoundaryLists();
}

static BoundaryListType* UnitBoundaries(const UnitType* unit)
{
    return ClassBoundaries(unitInfo[unit->type].movementClass);
}

int IsSegmentUnobstructed(float x1, float y1, float x2, float y2, const UnitType* unit, i32 useBuildings,
                          const UnitType* ignore)
{
    for (BoundaryListType* polygon = FirstPolygon(UnitBoundaries(unit)); polygon; polygon = NextPolygon(polygon))
        if (SegmentCrossesPolygonInterior(x1, y1, x2, y2, polygon))
            return 0;
    if (useBuildings != 1)
        return 1;
    for (BuildingBoundaryType* boundary = FirstBuildingBoundary(); boundary; boundary = NextBuildingBoundary(boundary))
        if (boundary->owner != ignore && SegmentCrossesPolygonInterior(x1, y1, x2, y2, &boundary->polygon))
            return 0;
    return 1;
}

static int HasDirection(const RouteNodeType& node)
{
    return node.dirX != 0.0f || node.dirY != 0.0f;
}

// 1 when the leg in direction (dx, dy) lies inside the node's cone.
static int LeavesWithinCone(const RouteNodeType& node, float dx, float dy)
{
    // Start and end nodes carry coneAngle 0, which is no real limit, so callers ask HasDirection
    // first.
    return BoundaryAngle(dx * node.dirX + dy * node.dirY) < node.coneAngle;
}

static int IsNodeVisible(const RouteNodeType& a, const RouteNodeType& b, const UnitType* unit, i32 useBuildings,
                         const UnitType* ignore)
{
    float dx = (float)b.x - (float)a.x, dy = (float)b.y - (float)a.y;
    float length = std::sqrt(dx * dx + dy * dy);
    // Two nodes in one place have no direction between them to test.
    if (length == 0.0f && (HasDirection(a) || HasDirection(b)))
        return 0;
    if (length != 0.0f) {
        dx /= length;
        dy /= length;
    }
    if (HasDirection(a) && !LeavesWithinCone(a, dx, dy))
        return 0;
    // Seen from b the leg runs back towards a, hence the reversed signs.
    if (HasDirection(b) && !LeavesWithinCone(b, -dx, -dy))
        return 0;
    return IsSegmentUnobstructed((float)a.x, (float)a.y, (float)b.x, (float)b.y, unit, useBuildings, ignore);
}

static int AddNode(i32 x, i32 y, float dirX, float dirY, float coneAngle)
{
    if (workingRouteCount >= MAX_ROUTE_NODES)
        return 0;
    workingRoute[workingRouteCount++] = RouteNodeType{x, y, dirX, dirY, coneAngle};
    return 1;
}

static int AddCornerNode(const BoundaryVertexType& corner)
{
    return AddNode((i32)corner.x, (i32)corner.y, corner.dirX, corner.dirY, corner.coneAngle);
}

// A node where the line crosses edge i: between the directions of the
// edge's two corners.
static int AddCrossingNode(const BoundaryListType* polygon, const BoundaryCrossingType& crossing)
{
    const BoundaryVertexType& a = polygon->vertices[crossing.edge];
    const BoundaryVertexType& b = polygon->vertices[(crossing.edge + 1) % polygon->vertexCount];
    // The mean can be shorter than 1: corners facing (1, 0) and (0, 1) give (0.5, 0.5), which
    // PushRouteNodesOut turns into a shift of 32 on each axis.
    return AddNode(crossing.x, crossing.y, (a.dirX + b.dirX) * 0.5f, (a.dirY + b.dirY) * 0.5f, CROSSING_CONE);
}

// Round the outline from the entry crossing to the exit crossing, on the
// shorter side; forwards when both are as long.
static int AddDetour(const PolygonCrossingsType& record)
{
    const BoundaryListType* polygon = record.polygon;
    i32 n = polygon->vertexCount;
    const float* len = polygon->edgeLengths;
    const BoundaryCrossingType& entry = record.crossings[0];
    const BoundaryCrossingType& exit = record.crossings[record.count - 1];
    i32 e = entry.edge, k = exit.edge;
    auto before = [n](i32 i) { return i ? i - 1 : n - 1; };
    auto after = [n](i32 i) { return (i + 1) % n; };
    // Edge i runs from vertex i to vertex i + 1, and u is the fraction along it. On a square with
    // sides of 100, entry at u 0.25 of edge 0 and exit at u 0.75 of edge 2 give back = 25 + 25 +
    // 100 = 150 and forward = 75 + 75 + 100 = 250, so the detour goes back. Each part is cut to
    // whole units before it is added.
    i64 back = (i32)(len[e] * entry.u) + (i32)((1.0f - exit.u) * len[k]);
    for (i32 i = before(e); i != k; i = before(i))
        back += (i32)len[i];
    i64 forward = (i32)((1.0f - entry.u) * len[e]) + (i32)(len[k] * exit.u);
    for (i32 i = after(e); i != k; i = after(i))
        forward += (i32)len[i];
    if (!AddCrossingNode(polygon, entry))
        return 0;
    if (back < forward) {
        // Backwards the corners run from e to the one after k: with 4 corners, e = 0 and k = 2,
        // this adds 0 and 3.
        for (i32 i = e; i != k; i = before(i))
            if (!AddCornerNode(polygon->vertices[i]))
                return 0;
    } else {
        i32 i = e;
        // Forwards they run from the one after e to k itself, 1 and 2 in the same case; the test
        // comes last so that corner k is added too.
        do {
            i = after(i);
            if (!AddCornerNode(polygon->vertices[i]))
                return 0;
        } while (i != k);
    }
    return AddCrossingNode(polygon, exit);
}

// The records by the t of their first crossing; equal ones keep their order.
static void OrderRecords()
{
    for (i32 i = 0; i < crossingCount; i++) {
        i32 j = i;
        // An insertion sort on indices, so the table itself stays in place: first crossings at t
        // 0.5, 0.2 and 0.7 give the order 1, 0, 2.
        for (; j > 0 && crossingTable[recordOrder[j - 1]].crossings[0].t > crossingTable[i].crossings[0].t; j--)
            recordOrder[j] = recordOrder[j - 1];
        recordOrder[j] = i;
    }
}

static int BuildWorkingRoute(i32 x1, i32 y1, i32 x2, i32 y2)
{
    workingRouteCount = 0;
    // The count was just reset, so this node always fits and the result needs no test.
    AddNode(x1, y1, 0.0f, 0.0f, 0.0f);
    OrderRecords();
    float lastExit = -1.0f;
    for (i32 r = 0; r < crossingCount; r++) {
        const PolygonCrossingsType& record = crossingTable[recordOrder[r]];
        // Already passed by the detour round an earlier polygon.
        if (record.crossings[0].t < lastExit)
            continue;
        if (!AddDetour(record))
            return 0;
        // After a detour from t 0.2 to 0.6, a polygon first met at 0.4 is skipped and one met at
        // 0.6 or later gets its own detour.
        lastExit = record.crossings[record.count - 1].t;
    }
    return AddNode(x2, y2, 0.0f, 0.0f, 0.0f);
}

static void PushRouteNodesOut()
{
    for (i32 i = 0; i < workingRouteCount; i++) {
        RouteNodeType& node = workingRoute[i];
        // The casts cut towards zero: direction (0.6, -0.8) moves a node by (38, -51). Start and
        // end have direction (0, 0) and stay put.
        node.x += (i32)(node.dirX * (float)ROUTE_PUSH_OUT);
        node.y += (i32)(node.dirY * (float)ROUTE_PUSH_OUT);
    }
}

// Joins each kept node to the farthest kept node in sight; the number of
// nodes kept.
static i32 SmoothRoute(const UnitType* unit, i32 useBuildings, const UnitType* ignore)
{
    i32 count = workingRouteCount, kept = count;
    for (i32 i = 0; i < count - 1; i++) {
        if (!routeKeep[i])
            continue;
        // The search ends at i + 2. When nothing that far is in sight, the next node stays without
        // a test, so the route is never broken off. The first and last nodes are never dropped.
        for (i32 j = count - 1; i + 1 < j; j--) {
            if (!routeKeep[j] || !IsNodeVisible(workingRoute[i], workingRoute[j], unit, useBuildings, ignore))
                continue;
            for (i32 m = i + 1; m < j; m++)
                routeKeep[m] = 0;
            kept -= j - i - 1;
            // The outer loop's i++ then lands on j. From i = 0 with j = 4, nodes 1 to 3 go, kept
            // falls by 3 and the next search starts at 4.
            i = j - 1;
            break;
        }
    }
    return kept;
}

static void FreeUnitRoute(UnitType* unit)
{
    if (unit->waypoints)
        FreeMem(unit->waypoints);
    unit->waypoints = nullptr;
    unit->waypointCount = 0;
    unit->waypointIndex = 0;
}

static int StoreRoute(UnitType* unit, i32 kept, i32 goalX, i32 goalY)
{
    // Also sets waypointIndex back to 0, which in the new route is the start point itself.
    FreeUnitRoute(unit);
    WaypointType* waypoints = (WaypointType*)AllocMem((u32)kept * sizeof(WaypointType), "Nav Route", __FILE__,
                                                      __LINE__);
    if (!waypoints) {
        DebugPrintf("FindVecRoute: Out of memory for route (%d waypoints)\n", workingRouteCount);
        return 0;
    }
    i32 w = 0;
    // kept must equal the number of marks set among these nodes: it sized the array, and the copy
    // does not check w against it.
    for (i32 i = 0; i < workingRouteCount; i++)
        if (routeKeep[i])
            waypoints[w++] = WaypointType{workingRoute[i].x, workingRoute[i].y, 0};
    unit->waypoints = waypoints;
    unit->waypointCount = kept;
    unit->routeGoalX = goalX;
    unit->routeGoalY = goalY;
    return 1;
}

// The line's crossings with the class's polygons and, when asked, the
// buildings: -1 or 0 as FindVecRoute answers for an odd count, else 1.
static int RecordRouteCrossings(const UnitType* unit, float x1, float y1, float x2, float y2, i32 useBuildings,
                                const UnitType* ignore)
{
    ClearCrossingTable();
    // A closed outline is crossed an even number of times when both ends lie on the same side of
    // it. An odd count puts one end inside, and a detour would have no exit to walk to. Class
    // polygons come first, so -1 wins when a building's count is odd too.
    for (BoundaryListType* polygon = FirstPolygon(UnitBoundaries(unit)); polygon; polygon = NextPolygon(polygon))
        if (RecordPolygonCrossings(x1, y1, x2, y2, polygon) & 1)
            return -1;
    if (useBuildings == 1)
        for (BuildingBoundaryType* boundary = FirstBuildingBoundary(); boundary;
             boundary = NextBuildingBoundary(boundary))
            if (boundary->owner != ignore && (RecordPolygonCrossings(x1, y1, x2, y2, &boundary->polygon) & 1))
                return 0;
    return 1;
}

int FindVecRoute(UnitType* unit, i32 x1, i32 y1, i32 x2, i32 y2, i32 useBuildings, const UnitType* ignore)
{
    if (!IsOnMap(x1, y1) || !IsOnMap(x2, y2))
        return 0;
    int crossings = RecordRouteCrossings(unit, (float)x1, (float)y1, (float)x2, (float)y2, useBuildings, ignore);
    if (crossings != 1)
        return crossings;
    // An incomplete table would give a route through the polygons left out of it.
    if (crossingsDropped) {
        DebugPrintf("FindVecRoute: Too many boundary crossings from (%d,%d) to (%d,%d)\n", x1, y1, x2, y2);
        return 0;
    }
    if (!BuildWorkingRoute(x1, y1, x2, y2)) {
        DebugPrintf("FindVecRoute: Route from (%d,%d) to (%d,%d) needs more than %d nodes\n", x1, y1, x2, y2,
                    MAX_ROUTE_NODES);
        return 0;
    }
    PushRouteNodesOut();
    // Marks from this thread's previous planning are still in the array.
    std::memset(routeKeep, 1, (size_t)std::max(workingRouteCount, 0));
    i32 kept = workingRouteCount > 2 ? SmoothRoute(unit, useBuildings, ignore) : workingRouteCount;
    return StoreRoute(unit, kept, x2, y2);
}

WaypointType* InsertWaypoint(UnitType* unit, i32 position, i32 x, i32 y)
{
    i32 count = unit->waypoints ? unit->waypointCount : 0;
    if (position > count)
        position = count;
    if (position < 0)
        position = 0;
    WaypointType* waypoints = (WaypointType*)AllocMem((u32)(count + 1) * sizeof(WaypointType), "Waypoints", __FILE__,
                                                      __LINE__);
    if (!waypoints) {
        DebugPrintf("InsertWaypoint: Out of memory for %d waypoints\n", count + 1);
        return nullptr;
    }
    // An index at or past the end moves to the old last waypoint: with 5 waypoints, 5 becomes 4.
    // Without a route it becomes -1, for which IsNearRouteEnd returns 1.
    if (unit->waypointIndex >= count)
        unit->waypointIndex = count - 1;
    for (i32 i = 0; i < position; i++)
        waypoints[i] = unit->waypoints[i];
    waypoints[position] = WaypointType{x, y, 0};
    for (i32 i = position; i < count; i++)
        waypoints[i + 1] = unit->waypoints[i];
    // Freed only after both copies have read it. Pointers into the old array, such as one returned
    // by an earlier call, are dead from here on.
    if (unit->waypoints)
        FreeMem(unit->waypoints);
    unit->waypoints = waypoints;
    unit->waypointCount = count + 1;
    return &waypoints[position];
}

// From 0: -1, -5, 4, -3, 2, then -1 again.
static i16 NextDetourCounter(i16 counter)
{
    // A nonzero counter moves one step nearer zero, then changes sign: -5 becomes -4, then 4.
    // Times DETOUR_STEP, the distances from 0 run -200, -1000, 800, -600, 400.
    counter = counter < 1 ? counter + 1 : counter - 1;
    counter = -counter;
    return counter ? counter : (i16)DETOUR_COUNTER_WRAP;
}

void InsertDetourWaypoint(UnitType* unit, const UnitType* blocker)
{
    if (!unit->detourSide) {
        // The sign of this dot product tells on which side of the unit the blocker is, as the axis
        // at -heading lies 90 degrees from the middle of the two sidestep bearings. At heading 0,
        // a blocker towards positive x gives side 1, whose bearing is 780 / 4 = 195 degrees. The
        // side is then kept for as long as detourSide stays nonzero.
        float angle = QuarterDegreesToRadians(-unit->heading);
        float ahead = (float)TrigCosine(angle) * (float)((i64)blocker->x - unit->x) +
                      (float)TrigSine(angle) * (float)((i64)blocker->y - unit->y);
        unit->detourSide = ahead <= 0.0f ? 2 : 1;
    }
    i32 bearing = (unit->detourSide == 1 ? DETOUR_BEARING_LEFT : DETOUR_BEARING_RIGHT) - unit->heading;
    // Stepped before the tests below, so when this point is refused the next call tries another
    // distance. A negative distance lands on the opposite bearing.
    unit->detourCounter = NextDetourCounter(unit->detourCounter);
    float distance = (float)(unit->detourCounter * DETOUR_STEP);
    float angle = QuarterDegreesToRadians(bearing);
    i32 x = unit->x + (i32)((float)TrigCosine(angle) * distance);
    i32 y = unit->y + (i32)((float)TrigSine(angle) * distance);
    if (!IsSegmentUnobstructed((float)unit->x, (float)unit->y, (float)x, (float)y, unit, 1, nullptr) ||
        !IsValidRoutePoint(unitInfo[unit->type].movementClass, x, y))
        return;
    // For an index inside the route, the new waypoint takes that number and the former one moves
    // up by one. The flag sets it apart from planned waypoints, which StoreRoute writes with flags
    // 0.
    if (WaypointType* waypoint = InsertWaypoint(unit, unit->waypointIndex, x, y))
        waypoint->flags |= 1;
}

int IsNearRouteEnd(const UnitType* unit)
{
    if (unit->waypointIndex == -1 || !unit->waypoints || unit->waypointCount <= 0)
        return 1;
    const WaypointType& last = unit->waypoints[unit->waypointCount - 1];
    i64 bound = unitInfo[unit->type].category == CATEGORY_SEA ? SHIP_ROUTE_END : ROUTE_END;
    // Each axis is tested alone, so the area is a square: outside the sea category, 1024 away in
    // both x and y is near, 1025 in either is not. The i64 differences cannot overflow.
    return std::llabs((i64)unit->x - last.x) <= bound && std::llabs((i64)unit->y - last.y) <= bound;
}
