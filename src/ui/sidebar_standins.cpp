// Stand-ins until the sidebar is built: no factory icon, no unit panel,
// and clicks on the sidebar do nothing.
#include "ui/sidebar.h"

u32 producingFactories[PRODUCING_FACTORY_LIMIT];
i32 producingCount;

void ShowSelectedUnitPanel(u32 guid)
{
    (void)guid;
}

int SidebarMouseHandler(u32 message, u32 wParam, i32 lParam)
{
    (void)message, (void)wParam, (void)lParam;
    return 1;
}
