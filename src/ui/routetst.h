// The developer's route tester.
#pragma once

// One frame of the route tester.
void ShowRouteTestFrame();
