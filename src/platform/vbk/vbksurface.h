// Surface utilities of the vbk library.
#pragma once

#include "host/display.h"

// Fills a rectangle (right and bottom exclusive) with a colour; a left
// edge of -1 fills the whole surface.
void vbkFillSurface(HostSurfaceType* surface, i32 left, i32 top, i32 right, i32 bottom, u16 colour);
