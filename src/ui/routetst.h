// The developer's route tester.
#pragma once

int InitRouteTest();
void ShutdownRouteTest();
// One frame of the route tester.
void ShowRouteTestFrame();

struct UnitType;
// Keeps a copy of the unit's route for the route tester to draw.
void StoreRouteForDisplay(const UnitType* unit);
