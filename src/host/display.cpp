#include "host/display.h"

#include "host/clock.h"

#include <algorithm>
#include <new>

static int pixelFormat555;

void HostSetPixelFormat555(int on)
{
    pixelFormat555 = on;
}

int HostPixelFormatIs555()
{
    return pixelFormat555;
}

HostSurfaceType* HostCreateSurface(i32 width, i32 height, i32 pitch)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    if (pitch == 0)
        pitch = width * 2;
    if (pitch < width * 2 || pitch % 2 != 0)
        return nullptr;
    std::size_t words = (std::size_t)pitch / 2 * (std::size_t)height;
    u16* pixels = new (std::nothrow) u16[words]();
    if (!pixels)
        return nullptr;
    return new HostSurfaceType{pixels, width, height, pitch, (u8)pixelFormat555};
}

void HostReleaseSurface(HostSurfaceType* surface)
{
    if (!surface)
        return;
    delete[] surface->pixels;
    delete surface;
}

void HostFillSurface(HostSurfaceType* surface, const HostRectType* rect, u16 colour)
{
    HostRectType area = rect ? *rect : HostRectType{0, 0, surface->width, surface->height};
    area.left = std::max(area.left, 0);
    area.top = std::max(area.top, 0);
    area.right = std::min(area.right, surface->width);
    area.bottom = std::min(area.bottom, surface->height);
    for (i32 y = area.top; y < area.bottom; y++) {
        u16* row = surface->pixels + (std::size_t)y * (surface->pitch / 2);
        std::fill(row + area.left, row + std::max(area.left, area.right), colour);
    }
}

u16 HostColourOf(const HostSurfaceType* surface, u8 red, u8 green, u8 blue)
{
    if (surface->rgb555)
        return (u16)(((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3));
    return (u16)(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}

void HostWaitForVerticalBlank()
{
    const u32 refresh = 1000 / 60;
    HostSleep(refresh - HostGetTicks() % refresh);
}
