#include "support/testsurface.h"

#include <cstring>

TestDisplay::TestDisplay()
{
    HostCreateDirectDraw(nullptr, &object);
}

TestDisplay::~TestDisplay()
{
    for (HostSurfaceType* surface : made)
        HostReleaseSurface(surface);
    HostReleaseDirectDraw(object);
    HostSetSurfacePitchPadding(0);
}

HostSurfaceType* TestDisplay::Make(i32 width, i32 height, i32 pitchPadding, i32 bpp)
{
    HostSurfaceDescType desc = {};
    desc.size = sizeof(desc);
    desc.flags = HDDSD_CAPS | HDDSD_WIDTH | HDDSD_HEIGHT | HDDSD_PIXELFORMAT;
    desc.width = (u32)width;
    desc.height = (u32)height;
    desc.caps = HDDSCAPS_OFFSCREENPLAIN | HDDSCAPS_SYSTEMMEMORY;
    desc.pixelFormat.size = sizeof(desc.pixelFormat);
    desc.pixelFormat.flags = HDDPF_RGB | (bpp <= 8 ? HDDPF_PALETTEINDEXED8 : 0);
    desc.pixelFormat.rgbBitCount = (u32)bpp;
    HostSetSurfacePitchPadding(pitchPadding);
    HostSurfaceType* surface = nullptr;
    HostCreateSurface(object, &desc, &surface);
    HostSetSurfacePitchPadding(0);
    if (surface)
        made.push_back(surface);
    return surface;
}

u16 Pixel16(const HostSurfaceType* surface, int x, int y)
{
    u16 value;
    std::memcpy(&value, surface->pixels + (std::size_t)y * surface->pitch + 2 * (std::size_t)x, sizeof(value));
    return value;
}
