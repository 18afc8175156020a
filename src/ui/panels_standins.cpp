// Stand-in until the route tester is built: its mouse messages do nothing.
#include "ui/routetst.h"

int RouteTestMouse(u32 message, u32 wParam, i32 lParam)
{
    (void)message, (void)wParam, (void)lParam;
    return 1;
}
