// Drawing onto the display's 16-bit pixels, shared by the staging, briefing
// and map screens: the back buffer (or a surface its caller has locked) as
// rows of pixels written only inside it, circles and bevelled boxes.
#pragma once

#include "host/display.h"
#include "platform/types.h"

struct StagingCanvasType {
    u16* pixels;
    i32 pitch; // in pixels
    i32 width, height;
};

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

// The outline of a circle by the integer midpoint method; only the points
// inside width x height are written.
void PlotCircle(u16* pixels, i32 pitch, i32 width, i32 height, u16 colour, i32 centreX, i32 centreY, i32 radius);

// A check box into a surface its caller has locked; fill and cross are
// display pixels or -1 for none.
void DrawBevelBox(const HostSurfaceDescType* desc, i32 left, i32 top, i32 right, i32 bottom, i32 fill, i32 cross);
