#include "platform/dx_draw.h"

#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/vbk/vbkdisplay.h"

// Stand-in until the display library is built: software rendering, the
// pool for it, and a front and back buffer of the screen's size.
int InitDDraw()
{
    if (!InitMem(MEM_SOFTWARE_POOL))
        return 0;
    DebugPrintf("SOFTWARE rendering selected\n");
    frontBuffer = HostCreateSurface(screenWidth, screenHeight, 0);
    backBuffer = HostCreateSurface(screenWidth, screenHeight, 0);
    rgb555 = (u8)HostPixelFormatIs555();
    return frontBuffer && backBuffer;
}

void ShutdownDDraw()
{
    HostReleaseSurface(backBuffer);
    HostReleaseSurface(frontBuffer);
    backBuffer = frontBuffer = nullptr;
}

int InitDInput()
{
    return 1;
}

void ShutdownDInput()
{
}
