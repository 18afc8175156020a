#include "render/renddevs.h"

#include "host/display.h"
#include "platform/debug.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbkerror.h"
#include "render/raster/pelvane.h"

i32 renderDevice;

// Stand-ins until the render devices are built: the device table is empty.
int InitRendDevs()
{
    return 1;
}

void ShutdownRendDevs()
{
}

// Stand-in until the render devices are built: every device draws the
// queue with the software rasteriser.
int RenderToDevice()
{
    HostSurfaceDescType desc = {};
    desc.size = SURFACE_DESC_SIZE;
    i32 result = HostLockSurface(backBuffer, nullptr, &desc, HDDLOCK_WAIT);
    if (result != HDD_OK) {
        DebugPrintf("RenderToDevice: Lock failure '%s'\n", vbkErrorString(result));
        return 0;
    }
    drawFaceQueue(desc.surface, desc.pitch);
    HostUnlockSurface(backBuffer);
    return 1;
}
