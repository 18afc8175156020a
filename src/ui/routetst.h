// The developer's route tester.
#pragma once

int InitRouteTest();
void ShutdownRouteTest();
// One frame of the route tester.
void ShowRouteTestFrame();
