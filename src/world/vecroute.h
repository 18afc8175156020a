// The vector route finder: follows the straight line from start to goal,
// walks round each polygon the line passes through on the shorter side of
// its outline, then joins every waypoint to the farthest one in sight.
// Also the route edits the movement code makes on the way.
#pragma once

#include "platform/types.h"

struct UnitType;
struct WaypointType;

enum : int { MAX_ROUTE_NODES = 1024 };

struct RouteNodeType {
    i32 x, y;
    // Towards open ground; (0, 0) at the start and the end.
    float dirX, dirY;
    // A straight leg leaves or reaches the node only within this angle of
    // its direction; 0 where that is not tested.
    float coneAngle;
};

// The building-boundary list, from game start to game end; 0 when out of
// memory.
int InitFindVecRoute();
// Frees the building boundaries and the level's boundary polygons.
void FreeFindVecRoute();

// Plans the unit's route from (x1, y1) to (x2, y2) round the polygons of its
// movement class and, when useBuildings is 1, round the buildings except the
// one of the ignored unit. 1: the route is stored on the unit; -1: the two
// points lie on either side of a polygon of the class; 0: a point off the
// map, the goal in a building, too many crossings or nodes, or out of
// memory. On -1 and 0 the unit's route stays as it was, but for a failed
// waypoint allocation, which leaves it without one.
int FindVecRoute(UnitType* unit, i32 x1, i32 y1, i32 x2, i32 y2, i32 useBuildings, const UnitType* ignore);
// 1 when no polygon of the unit's class (nor, with useBuildings, a building
// but the ignored one) crosses the segment between its first and last
// hundredth.
int IsSegmentUnobstructed(float x1, float y1, float x2, float y2, const UnitType* unit, i32 useBuildings,
                          const UnitType* ignore);

// Puts a waypoint at the position of the route (clamped to it); the
// index is not moved. Null, with the route unchanged, when out of memory.
WaypointType* InsertWaypoint(UnitType* unit, i32 position, i32 x, i32 y);
// A sidestep waypoint round a blocking unit, ahead in the route, when
// the way to it is clear; its distance cycles with each call.
void InsertDetourWaypoint(UnitType* unit, const UnitType* blocker);
// 1 when the unit has no route left or is near its last waypoint.
int IsNearRouteEnd(const UnitType* unit);

// The nodes of the calling thread's last planning, for tests and the route
// tester.
extern constinit thread_local RouteNodeType workingRoute[MAX_ROUTE_NODES];
extern constinit thread_local i32 workingRouteCount;
