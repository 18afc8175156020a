// Stand-ins until the full-screen panels are built:
// their mouse messages do nothing, and a panel shows without a slide.
#include "ui/email.h"
#include "ui/fsmap.h"
#include "ui/panelslide.h"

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

void ShowPanel(HostSurfaceType* panel, HostSurfaceType* strip)
{
    (void)panel, (void)strip;
}

void RemovePanel(HostSurfaceType* panel, HostSurfaceType* strip)
{
    (void)panel, (void)strip;
}
