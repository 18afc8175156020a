#include "frontend/options.h"

#include "platform/vbk/vbksurface.h"

u32 leavingGame;
HostSurfaceType* optionsBitmap;
HostSurfaceType* savePanel;
i32 selectedOption;

// Stand-ins until the options page is built: it draws nothing, takes no
// click and changes no setting.
void DrawOptionsPage(i32 x, i32 y)
{
    (void)x, (void)y;
}

int ClickOptionsPage(u32 message, u32 wParam, i32 lParam)
{
    (void)message, (void)wParam, (void)lParam;
    return 1;
}

void ExitOptionsPage()
{
    ReleaseOptionsBitmap();
}

void ReleaseOptionsBitmap()
{
    if (!optionsBitmap)
        return;
    releaseSurface(optionsBitmap);
    optionsBitmap = nullptr;
}
