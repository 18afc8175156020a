// For the host modules only: showing a 16-bit surface in a window.
#pragma once

#include "host/display.h"

// Shows the surface scaled to the window (integer scale where it fits,
// aspect kept). Does nothing without a window system or for other depths.
void HostPresentSurface(HostWindowType* window, const HostSurfaceType* surface);
// Drops what presenting made.
void HostShutdownPresent();
