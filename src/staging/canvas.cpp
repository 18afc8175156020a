#include "staging/canvas.h"

#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"

u16 StagingPixel(i32 red, i32 green, i32 blue)
{
    if (rgb555)
        return (u16)((red & 0xF8) << 7 | (green & 0xF8) << 2 | (blue & 0xF8) >> 3);
    return (u16)((red & 0xF8) << 8 | (green & 0xFC) << 3 | (blue & 0xF8) >> 3);
}

StagingCanvasType CanvasOfLocked(const HostSurfaceDescType* desc)
{
    return StagingCanvasType{(u16*)desc->surface, desc->pitch / 2, (i32)desc->width, (i32)desc->height};
}

int LockStagingCanvas(StagingCanvasType* canvas)
{
    HostSurfaceDescType desc = {};
    desc.size = SURFACE_DESC_SIZE;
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

void FlipStagingScreen()
{
    if (frontBuffer)
        HostFlip(frontBuffer, HDDFLIP_WAIT);
}

void ClearStagingScreen()
{
    if (backBuffer)
        vbkFillSurface(backBuffer, 0, -1, 0, 0, 0);
}
