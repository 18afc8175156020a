// The display library up headless on the 640x480 screen, 16 bits unless
// asked, with the pool, for the targets that load pictures onto surfaces.
#pragma once

#include "platform/datafile.h"
#include "platform/mem.h"
#include "platform/vbk/vbkdisplay.h"

#include <cstdlib>

inline int StartFuzzDisplay(i32 bpp = 16)
{
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    discSearchCount = DISC_SEARCH_LIMIT; // no disc to look for
    return InitMem(MEM_SOFTWARE_POOL) && vbkInit() && vbkCreateDDDevice(1) && vbkSetDDMode(nullptr, 640, 480, bpp) &&
           CreatePrimarySurfaces(1, 0, 1, nullptr, 0, 0);
}
