/*
 * Plots single 16-bit pixels into a surface that is already locked, checking each one against the
 * surface's size, so callers may pass shapes that reach over the border. Rows and columns are
 * built from the single-pixel write, and the bevelled box from those. The circle takes a bare
 * pixel pointer and has its own check. Between a successful lock of the back buffer and its unlock
 * the canvas is valid; the other drawing functions never lock.
 */
#include "render/canvas2d.h"

#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"

StagingCanvasType CanvasOfLocked(const HostSurfaceDescType* desc)
{
    // The surface gives its pitch in bytes; halving it counts 16-bit pixels, which the row
    // arithmetic here expects.
    return StagingCanvasType{(u16*)desc->surface, desc->pitch / 2, (i32)desc->width, (i32)desc->height};
}

int LockStagingCanvas(StagingCanvasType* canvas)
{
    HostSurfaceDescType desc = {};
    desc.size = SURFACE_DESC_SIZE;
    // On failure the canvas is left unset and nothing is locked, so UnlockStagingCanvas belongs
    // only after a return of 1.
    if (!backBuffer || HostLockSurface(backBuffer, nullptr, &desc, HDDLOCK_WAIT) != HDD_OK)
        return 0;
    *canvas = CanvasOfLocked(&desc);
    return 1;
}

void UnlockStagingCanvas()
{
    HostUnlockSurface(backBuffer);
}

void PutCanvasPixel(const StagingCanvasType* canvas, i32 x, i32 y, u16 pixel)
{
    if (x >= 0 && y >= 0 && x < canvas->width && y < canvas->height)
        canvas->pixels[(i64)y * canvas->pitch + x] = pixel;
}

void PutCanvasRow(const StagingCanvasType* canvas, i32 x, i32 y, i32 count, u16 pixel)
{
    for (i32 i = 0; i < count; i++)
        PutCanvasPixel(canvas, x + i, y, pixel);
}

void PutCanvasColumn(const StagingCanvasType* canvas, i32 x, i32 y, i32 count, u16 pixel)
{
    for (i32 i = 0; i < count; i++)
        PutCanvasPixel(canvas, x, y + i, pixel);
}

static void PlotClipped(u16* pixels, i32 pitch, i32 width, i32 height, u16 colour, i32 x, i32 y)
{
    if (x >= 0 && x < width && y >= 0 && y < height)
        pixels[(i64)y * pitch + x] = colour;
}

void PlotCircle(u16* pixels, i32 pitch, i32 width, i32 height, u16 colour, i32 centreX, i32 centreY, i32 radius)
{
    // One eighth of the circle is stepped and mirrored into the other seven. The sign of d chooses
    // between a straight step and one that also lowers y: radius 3 visits (0,3), (1,3), (2,2) and
    // (3,1).
    i32 x = 0, y = radius, d = 1 - radius, straight = 3, diagonal = 5 - 2 * radius;
    for (;;) {
        const i32 offsets[8][2] = {{x, y}, {y, x}, {y, -x}, {x, -y}, {-x, -y}, {-y, -x}, {-y, x}, {-x, y}};
        for (const auto& offset : offsets)
            PlotClipped(pixels, pitch, width, height, colour, centreX + offset[0], centreY + offset[1]);
        // Tested after plotting, so the step that crosses the diagonal is still drawn. It repeats
        // mirrored points, which get the same colour again.
        if (y < x)
            return;
        if (d < 0) {
            d += straight;
            straight += 2, diagonal += 2;
        } else {
            d += diagonal;
            straight += 2, diagonal += 4;
            y--;
        }
        x++;
    }
}

void DrawBevelBox(const HostSurfaceDescType* desc, i32 left, i32 top, i32 right, i32 bottom, i32 fill, i32 cross)
{
    StagingCanvasType canvas = CanvasOfLocked(desc);
    u16 darkGreen = DisplayPixel(0, 64, 0), lightGreen = DisplayPixel(0, 180, 0);
    // Two frames surround the box, black at 1 pixel and green at 2, dark above and left, light
    // below and right. The added counts cover the corners: left - 1 to right + 1 is right - left +
    // 3 pixels.
    PutCanvasRow(&canvas, left - 1, top - 1, right - left + 3, 0);
    PutCanvasColumn(&canvas, left - 1, top, bottom - top + 1, 0);
    PutCanvasRow(&canvas, left - 2, top - 2, right - left + 5, darkGreen);
    PutCanvasColumn(&canvas, left - 2, top - 1, bottom - top + 3, darkGreen);
    PutCanvasRow(&canvas, left - 1, bottom + 1, right - left + 3, 0);
    PutCanvasColumn(&canvas, right + 1, top - 1, bottom - top + 2, 0);
    PutCanvasRow(&canvas, left - 2, bottom + 2, right - left + 5, lightGreen);
    PutCanvasColumn(&canvas, right + 2, top - 2, bottom - top + 4, lightGreen);
    if (fill != -1)
        for (i32 y = top; y <= bottom; y++)
            PutCanvasRow(&canvas, left, y, right - left + 1, (u16)fill);
    if (cross == -1)
        return;
    i32 w = right - left + 1;
    for (i32 i = 0; i < w; i++) {
        PutCanvasPixel(&canvas, left + i, top + i, (u16)cross);
        PutCanvasPixel(&canvas, right - i, top + i, (u16)cross);
        // A second pixel below thickens each diagonal; the last step goes without it, as it would
        // fall one row past a square box.
        if (i < w - 1) {
            PutCanvasPixel(&canvas, left + i, top + 1 + i, (u16)cross);
            PutCanvasPixel(&canvas, right - i, top + 1 + i, (u16)cross);
        }
    }
}
