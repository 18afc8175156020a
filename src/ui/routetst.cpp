#include "ui/routetst.h"

// Stand-in until the route tester is built.
void ShowRouteTestFrame()
{
}

// Stand-in until the route tester is built: no route is kept.
void StoreRouteForDisplay(const UnitType*)
{
}
