// Surfaces: memory buffers of 16-bit pixels.
//
// Pixels are 5:6:5 unless the host is switched to 5:5:5, so that every
// colour path can be tried in both layouts. The pitch is in bytes and may
// be wider than the row.
#pragma once

#include "platform/types.h"

struct HostRectType {
    i32 left, top, right, bottom; // right and bottom exclusive
};

struct HostSurfaceType {
    u16* pixels;
    i32 width, height;
    i32 pitch;
    u8 rgb555;
};

void HostSetPixelFormat555(int on);
int HostPixelFormatIs555();

// A cleared surface in the host's current pixel layout; pitch 0 means
// width * 2. Null when the sizes are not positive or memory is short.
HostSurfaceType* HostCreateSurface(i32 width, i32 height, i32 pitch);
void HostReleaseSurface(HostSurfaceType* surface);

// Fills the rectangle (clipped to the surface), or the whole surface for null.
void HostFillSurface(HostSurfaceType* surface, const HostRectType* rect, u16 colour);

// The surface's pixel value of a 24-bit colour.
u16 HostColourOf(const HostSurfaceType* surface, u8 red, u8 green, u8 blue);

// Waits for the start of the next vertical blank of a 60 Hz display.
void HostWaitForVerticalBlank();
