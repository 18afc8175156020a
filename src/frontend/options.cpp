#include "frontend/options.h"

#include "platform/vbk/vbksurface.h"

u32 leavingGame;
HostSurfaceType* optionsBitmap;
i32 selectedOption;

// Stand-in until the options page is built: it draws nothing and changes
// no setting.
void DrawOptionsPage(i32 x, i32 y)
{
    (void)x, (void)y;
}

void ReleaseOptionsBitmap()
{
    if (!optionsBitmap)
        return;
    releaseSurface(optionsBitmap);
    optionsBitmap = nullptr;
}
