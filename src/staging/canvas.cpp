/*
 * Flips and clears the staging display, doing nothing while the surface concerned is null.
 */
#include "staging/canvas.h"

#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"

void FlipStagingScreen()
{
    if (frontBuffer)
        HostFlip(frontBuffer, HDDFLIP_WAIT);
}

void ClearStagingScreen()
{
    if (backBuffer)
        vbkFillSurface(backBuffer, 0, -1, 0, 0, 0);
}
