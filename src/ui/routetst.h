// The developer's route tester.
#pragma once

#include "platform/types.h"

int InitRouteTest();
void ShutdownRouteTest();
// One frame of the route tester.
void ShowRouteTestFrame();
// Mouse messages in the route tester's mode; 1.
int RouteTestMouse(u32 message, u32 wParam, i32 lParam);

struct UnitType;
// Keeps a copy of the unit's route for the route tester to draw.
void StoreRouteForDisplay(const UnitType* unit);
