// The developer's route tester: the map in terrain colours with one
// movement class's boundaries, a start and an end point, timed searches
// between them and the last route planned for a unit of player 1.
#pragma once

#include "platform/types.h"

struct UnitType;
struct WaypointType;

enum : int {
    ROUTE_TEST_CLASSES = 6,
    TERRAIN_CLASS_COUNT = 10,
    ROUTE_TEST_MAP_SIZE = 384,
    ROUTE_TEST_MAP_LEFT = 8,
    ROUTE_TEST_RUNS = 100,
};
enum : u32 { ROUTE_TEST_UNIT_GUID = 0x0FFFFFFF };

struct RouteTestType {
    i32 startX, startY, endX, endY; // half tiles
    i32 chosenClass;
    i32 scale;
    u32 elapsed; // milliseconds of the last timed runs
    i32 buttonRedraws;
};
extern RouteTestType routeTest;
extern u16 terrainColours[TERRAIN_CLASS_COUNT];

int InitRouteTest();
void ShutdownRouteTest();
// Keeps a copy of the unit's route for the tester to draw. Game thread.
void StoreRouteForDisplay(const UnitType* unit);
// The stored route's waypoint count, copied into the buffer up to its size.
i32 CopyStoredRoute(WaypointType* into, i32 size);

void ShowRouteTestPanel();
void MakeMapSurface();
void ShowRouteTestButtons();
void ShowRTDisplay();
// One frame of the route tester.
void ShowRouteTestFrame();
// Mouse messages in the route tester's mode; 1.
int RouteTestMouse(u32 message, u32 wParam, i32 lParam);
void CloseRouteTest();
void FillMapBlock(u16* pixels, i32 pitch, i32 x, i32 y, u16 colour);
// The colour of a tile's terrain class; black for a class out of range.
u16 TerrainColour(i32 terrainClass);
