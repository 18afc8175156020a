#include "ui/routetst.h"

// Stand-in until the route tester is built.
void ShowRouteTestFrame()
{
}
