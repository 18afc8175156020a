/*
 * Creates host display surfaces for tests and reads pixels from them. A TestDisplay owns one
 * display object and records in made what it creates, so that its destructor can release the
 * surfaces before the object. MakePrimaryPair and ListSurfaces also set globals of the game, which
 * the destructor clears again.
 */
#include "support/testsurface.h"

#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"

#include <algorithm>
#include <cstring>

TestDisplay::TestDisplay()
{
    HostCreateDirectDraw(nullptr, &object);
}

TestDisplay::~TestDisplay()
{
    // The surface list is freed while the display object it was set up with still exists.
    if (listing) {
        freeSurfaceList();
        directDraw = nullptr;
    }
    // The globals are cleared only when the front buffer is one of ours; another owner's pair
    // stays.
    if (frontBuffer && std::find(made.begin(), made.end(), frontBuffer) != made.end())
        frontBuffer = backBuffer = nullptr;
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
    // The padding is a setting of the host, so it is put back to 0 right after this one creation.
    HostSetSurfacePitchPadding(pitchPadding);
    HostSurfaceType* surface = nullptr;
    HostCreateSurface(object, &desc, &surface);
    HostSetSurfacePitchPadding(0);
    if (surface)
        made.push_back(surface);
    return surface;
}

void TestDisplay::ListSurfaces()
{
    directDraw = object;
    initSurfaceList();
    listing = true;
}

u16 Pixel16(const HostSurfaceType* surface, int x, int y)
{
    u16 value;
    // The pitch counts bytes and includes padding: with a pitch of 1296, pixel (3, 2) lies at 2592
    // + 6 = 2598.
    std::memcpy(&value, surface->pixels + (std::size_t)y * surface->pitch + 2 * (std::size_t)x, sizeof(value));
    return value;
}

void TestDisplay::MakePrimaryPair(i32 pitchPadding)
{
    HostSetDisplayMode(object, 640, 480, 16);
    HostSurfaceDescType desc = {};
    desc.size = sizeof(desc);
    desc.flags = HDDSD_CAPS | HDDSD_BACKBUFFERCOUNT;
    desc.caps = HDDSCAPS_PRIMARYSURFACE | HDDSCAPS_FLIP | HDDSCAPS_COMPLEX;
    desc.backBufferCount = 1;
    HostSetSurfacePitchPadding(pitchPadding);
    HostCreateSurface(object, &desc, &frontBuffer);
    HostSetSurfacePitchPadding(0);
    if (!frontBuffer)
        return;
    made.push_back(frontBuffer);
    HostGetAttachedSurface(frontBuffer, HDDSCAPS_BACKBUFFER, &backBuffer);
}
