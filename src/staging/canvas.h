// Drawing surfaces of the staging screens: the back buffer (or a surface
// its caller has locked) as rows of 16-bit pixels, written only inside it.
#pragma once

#include "host/display.h"
#include "platform/types.h"

struct StagingCanvasType {
    u16* pixels;
    i32 pitch; // in pixels
    i32 width, height;
};

// The display pixel of a colour, in the display's layout (5:6:5, or 5:5:5
// when rgb555 is set).
u16 StagingPixel(i32 red, i32 green, i32 blue);

// Locks the back buffer; 0 when it cannot be locked (nothing is drawn then).
int LockStagingCanvas(StagingCanvasType* canvas);
void UnlockStagingCanvas();
// The canvas of a surface that its caller has locked.
StagingCanvasType CanvasOfLocked(const HostSurfaceDescType* desc);

// Pixels outside the canvas are left out.
void PutCanvasPixel(const StagingCanvasType* canvas, i32 x, i32 y, u16 pixel);
// The pixels from (x, y) to (x + count - 1, y), and from (x, y) down to (x, y + count - 1).
void PutCanvasRow(const StagingCanvasType* canvas, i32 x, i32 y, i32 count, u16 pixel);
void PutCanvasColumn(const StagingCanvasType* canvas, i32 x, i32 y, i32 count, u16 pixel);

// Flips the primary surfaces, waiting for the display.
void FlipStagingScreen();
// Fills the back buffer with black.
void ClearStagingScreen();
