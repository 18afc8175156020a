// Stand-ins until the full-screen panels and the route tester are built:
// their mouse messages do nothing.
#include "ui/email.h"
#include "ui/fsmap.h"
#include "ui/routetst.h"

int FSInfoMouseHandler(u32 message, u32 wParam, i32 lParam)
{
    (void)message, (void)wParam, (void)lParam;
    return 1;
}

int FSMapMouseHandler(u32 message, u32 wParam, i32 lParam)
{
    (void)message, (void)wParam, (void)lParam;
    return 1;
}

int EMailMouseHandler(u32 message, u32 wParam, i32 lParam)
{
    (void)message, (void)wParam, (void)lParam;
    return 1;
}

int RouteTestMouse(u32 message, u32 wParam, i32 lParam)
{
    (void)message, (void)wParam, (void)lParam;
    return 1;
}
