// For the host modules only: showing a 16-bit surface in a window.
#pragma once

#include "host/display.h"

// Shows the surface scaled to the window (integer scale where it fits,
// aspect kept). Does nothing without a window system or for other depths.
void HostPresentSurface(HostWindowType* window, const HostSurfaceType* surface);
enum : int { HOST_RENDERER_ACCELERATED, HOST_RENDERER_SOFTWARE };
// The renderer that presents: software when SDL made no accelerated one
// (accelerated 0), or when the accelerated one's GL (glRenderer, null when
// not a GL renderer) draws on the processor, unless the player named a
// render driver (namedDriver, SDL_RENDER_DRIVER, null or empty when none).
int HostChooseRenderer(const char* namedDriver, int accelerated, const char* glRenderer);
// Drops what presenting made.
void HostShutdownPresent();
// 1 when presenting the surface waits for the display's vertical sync.
int HostPresentWaitsForRefresh(const HostSurfaceType* surface);
// The refresh rate of the display that shows the window, in hertz; 60 when
// there is no window system or the display reports none.
int HostRefreshRate(HostWindowType* window);
// A point of the presented surface in the window's own pixels; the same
// point while nothing is presented.
void HostLogicalToWindow(int x, int y, int* windowX, int* windowY);
