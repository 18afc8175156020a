// The display library up headless on the 640x480 16-bit screen, with the
// pool, for the targets that load pictures onto surfaces.
#pragma once

#include "platform/datafile.h"
#include "platform/mem.h"
#include "platform/vbk/vbkdisplay.h"

#include <cstdlib>

inline int StartFuzzDisplay()
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    discSearchCount = DISC_SEARCH_LIMIT; // no disc to look for
    return InitMem(MEM_SOFTWARE_POOL) && vbkInit() && vbkCreateDDDevice(1) && vbkSetDDMode(nullptr, 640, 480, 16) &&
           CreatePrimarySurfaces(1, 0, 1, nullptr, 0, 0);
}
