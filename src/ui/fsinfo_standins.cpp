// Stand-in until the unit information panel is built: it draws nothing
// and takes no click.
#include "ui/fsmap.h"

void RunFSInfoPanel()
{
}

int FSInfoMouseHandler(u32 message, u32 wParam, i32 lParam)
{
    (void)message, (void)wParam, (void)lParam;
    return 1;
}
