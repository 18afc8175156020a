// For the display's own files only: the state of the one display.
#pragma once

#include "host/display.h"

#include <vector>

struct HostDirectDrawType {
    int driver; // row of the driver table
    HostWindowType* window;
    u32 cooperativeLevel;
};

struct HostPaletteType {
    u32 flags;
    HostPaletteEntryType entries[256];
    i32 references; // the creator's and one per surface it is set on
};

struct HostClipperType {
    int hasList;
    HostRectType bounds;
    std::vector<HostRectType> rects;
};

struct HostDisplayStateType {
    i32 width, height, bpp; // the current mode
    u8 rgb555;
    i32 pitchPadding;
    u32 videoMemoryUsed;
    HostSurfaceType* primary;
    HostWindowType* window; // where the primary is shown
    std::vector<HostSurfaceType*> surfaces;
};

extern HostDisplayStateType hostDisplay;

int HostDriverHas3D(int driver);
// What is left of the video-memory budget.
u32 HostVideoMemoryFree();
// The pixel format of a surface as its description gives it.
HostPixelFormatType HostPixelFormatOf(const HostSurfaceType* surface);
// Releases the surface's memory only (not what is attached).
void HostFreeSurface(HostSurfaceType* surface);
// Drops one reference to the palette, which goes with the last.
void HostDropPalette(HostPaletteType* palette);
// Forgets a clipper that is being released.
void HostDetachClipper(HostClipperType* clipper);
// Shows the primary surface in its window.
void HostShowPrimary();
// Sleeps on the host clock until the display's next refresh period begins.
void HostSleepToNextRefresh();
