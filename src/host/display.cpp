/*
 * Keeps the state of one emulated display and answers for its drivers, modes, capabilities,
 * palettes and clippers. The mode, current window, primary surface and video memory count live in
 * the shared hostDisplay, while a display object holds just its driver index, window and
 * cooperative level. A caller creates the object by GUID, sets the cooperative level to name the
 * window, then picks a mode from the table. Showing a frame hands the primary surface to the
 * presenter for that window, and the wait for vertical blank paces this by vertical sync or by
 * sleeping on the host clock.
 */
#include "host/display.h"

#include "host/clock.h"
#include "host/device3d.h"
#include "host/display_state.h"
#include "host/messages_sdl.h"
#include "host/present.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <vector>

// Starts in the same 640x480 16-bit mode that HostRestoreDisplayMode goes back to.
HostDisplayStateType hostDisplay = {640, 480, 16, 0, 0, 0, nullptr, nullptr, {}};

static const HostDisplayModeType defaultModes[] = {
    {320, 200, 8, 70}, {320, 240, 8, 60},  {640, 480, 8, 60},   {640, 480, 16, 60},
    {800, 600, 8, 60}, {800, 600, 16, 60}, {1024, 768, 16, 60},
};

static std::vector<HostDisplayDriverType> testDrivers;
static int useTestDrivers;
static std::vector<HostDisplayModeType> modes(std::begin(defaultModes), std::end(defaultModes));

void HostSetPixelFormat555(int on)
{
    hostDisplay.rgb555 = (u8)(on != 0);
}

int HostPixelFormatIs555()
{
    return hostDisplay.rgb555;
}

void HostSetSurfacePitchPadding(i32 bytes)
{
    // A negative padding counts as 0, so a pitch cannot become narrower than its row.
    hostDisplay.pitchPadding = std::max(bytes, 0);
}

void HostSetDisplayDrivers(const HostDisplayDriverType* drivers, int count)
{
    // The pointer decides, not the count: a non-null table with count 0 reports no drivers at all.
    // The entries are copied, but the GUIDs and strings they point to stay the caller's and must
    // outlive their use here.
    useTestDrivers = drivers != nullptr;
    testDrivers.assign(drivers, drivers + (drivers ? count : 0));
}

void HostSetDisplayModes(const HostDisplayModeType* table, int count)
{
    if (table)
        modes.assign(table, table + count);
    else
        modes.assign(std::begin(defaultModes), std::end(defaultModes));
}

void HostLoseSurfaces()
{
    for (HostSurfaceType* surface : hostDisplay.surfaces)
        surface->lost = 1;
}

// The primary display driver is 3D-capable when the host's 3D device is there.
static HostDisplayDriverType DriverAt(int index)
{
    // The index is not checked, so it must stay below DriverCount. Display objects keep such an
    // index, so a table that replaces this one must still hold their entry.
    if (useTestDrivers)
        return testDrivers[(std::size_t)index];
    return HostDisplayDriverType{nullptr, "Primary Display Driver", "display", HostDevice3DAvailable()};
}

static int DriverCount()
{
    return useTestDrivers ? (int)testDrivers.size() : 1;
}

u32 HostVideoMemoryFree()
{
    u32 budget = HostVideoMemory();
    // Usage may exceed the budget; the test keeps the unsigned subtraction from wrapping to a huge
    // value, giving 0 instead.
    return budget > hostDisplay.videoMemoryUsed ? budget - hostDisplay.videoMemoryUsed : 0;
}

int HostDriverHas3D(int driver)
{
    return DriverAt(driver).has3D;
}

i32 HostEnumerateDisplayDrivers(HostDriverCallbackType callback, void* context)
{
    // A callback that returns 0 ends the listing early, and the result is still HDD_OK.
    for (int i = 0; i < DriverCount(); i++) {
        HostDisplayDriverType driver = DriverAt(i);
        if (!callback(driver.guid, driver.description, driver.name, context))
            break;
    }
    return HDD_OK;
}

static bool SameGuid(const HostGuidType* a, const HostGuidType* b)
{
    // Null matches only null, which is how a null GUID finds the primary driver and never one that
    // has a GUID.
    if (!a || !b)
        return a == b;
    return a->data1 == b->data1 && a->data2 == b->data2 && a->data3 == b->data3 &&
           std::equal(a->data4, a->data4 + 8, b->data4);
}

i32 HostCreateDirectDraw(const HostGuidType* guid, HostDirectDrawType** out)
{
    *out = nullptr;
    // The first match wins, and its index is what the object remembers for later capability
    // queries. With no match, out stays null.
    for (int i = 0; i < DriverCount(); i++) {
        if (SameGuid(DriverAt(i).guid, guid)) {
            *out = new HostDirectDrawType{i, nullptr, 0};
            return HDD_OK;
        }
    }
    return HDDERR_INVALIDDIRECTDRAWGUID;
}

void HostReleaseDirectDraw(HostDirectDrawType* directDraw)
{
    if (!directDraw)
        return;
    // Must come before the delete, as it is given the object. It also shuts down presenting while
    // the window is still recorded.
    HostRestoreDisplayMode(directDraw);
    // The window goes with its display object, and may go before the next one.
    if (hostDisplay.window == directDraw->window)
        hostDisplay.window = nullptr;
    delete directDraw;
}

static void FillCaps(HostDDCapsType* caps, int with3D)
{
    // The size is the caller's field, so it is saved across the clearing of all the others.
    u32 size = caps->size;
    *caps = HostDDCapsType{};
    caps->size = size;
    caps->caps = HDDCAPS_BLT | HDDCAPS_BLTSTRETCH | HDDCAPS_BLTCOLORFILL | HDDCAPS_COLORKEY | HDDCAPS_ALPHA |
                 HDDCAPS_PALETTE | HDDCAPS_CANCLIP | HDDCAPS_CANCLIPSTRETCHED | HDDCAPS_CANBLTSYSMEM |
                 (with3D ? HDDCAPS_3D : 0);
    caps->colourKeyCaps = HDDCKEYCAPS_SRCBLT;
    caps->fxCaps = HDDFXCAPS_BLTSTRETCHX | HDDFXCAPS_BLTSTRETCHY | HDDFXCAPS_BLTSHRINKX | HDDFXCAPS_BLTSHRINKY |
                   HDDFXCAPS_BLTROTATION | HDDFXCAPS_BLTALPHA;
    caps->alphaBltConstBitDepths = HDDBD_8;
    caps->paletteCaps = HDDPCAPS_8BIT;
    // Without 3D the Z-buffer depths, the 3D capability and the texture surfaces all drop out
    // together, which is how the emulation block is filled.
    caps->zBufferBitDepths = with3D ? HDDBD_16 : 0;
    caps->videoMemoryTotal = HostVideoMemory();
    caps->videoMemoryFree = HostVideoMemoryFree();
    caps->surfaceCaps = HDDSCAPS_BACKBUFFER | HDDSCAPS_COMPLEX | HDDSCAPS_FLIP | HDDSCAPS_FRONTBUFFER |
                        HDDSCAPS_OFFSCREENPLAIN | HDDSCAPS_PALETTE | HDDSCAPS_PRIMARYSURFACE | HDDSCAPS_SYSTEMMEMORY |
                        HDDSCAPS_VIDEOMEMORY | HDDSCAPS_VISIBLE |
                        (with3D ? HDDSCAPS_3DDEVICE | HDDSCAPS_TEXTURE | HDDSCAPS_ZBUFFER : 0);
    caps->sysToVideoCaps = caps->videoToSysCaps = caps->sysToSysCaps = HDDCAPS_BLT | HDDCAPS_BLTSTRETCH;
}

i32 HostGetCaps(HostDirectDrawType* directDraw, HostDDCapsType* driver, HostDDCapsType* emulation)
{
    if (!directDraw)
        return HDDERR_INVALIDOBJECT;
    if (driver)
        FillCaps(driver, HostDriverHas3D(directDraw->driver));
    if (emulation)
        FillCaps(emulation, 0);
    return HDD_OK;
}

i32 HostSetCooperativeLevel(HostDirectDrawType* directDraw, HostWindowType* window, u32 flags)
{
    if (!directDraw)
        return HDDERR_INVALIDOBJECT;
    // Exclusive use is accepted only together with full screen; a refused call changes nothing.
    if ((flags & HDDSCL_EXCLUSIVE) && !(flags & HDDSCL_FULLSCREEN))
        return HDDERR_INVALIDPARAMS;
    directDraw->window = window;
    directDraw->cooperativeLevel = flags;
    // The display has one current window, so the latest call wins, whichever object made it.
    hostDisplay.window = window;
    return HDD_OK;
}

static bool IsModeX(const HostDisplayModeType& mode)
{
    // 320x200 at 8 bits qualifies; 640x480 at 8 bits and 320x200 at 16 bits do not.
    return mode.width < 640 && mode.bpp == 8;
}

i32 HostEnumDisplayModes(HostDirectDrawType* directDraw, void* context, HostModeCallbackType callback)
{
    if (!directDraw)
        return HDDERR_INVALIDOBJECT;
    // The callback must not replace the mode table, because that would invalidate this loop's
    // iterators. The description is a local, valid only during the call.
    for (const HostDisplayModeType& mode : modes) {
        HostSurfaceDescType desc = {};
        desc.size = sizeof(desc);
        desc.flags = HDDSD_WIDTH | HDDSD_HEIGHT | HDDSD_PITCH | HDDSD_PIXELFORMAT | HDDSD_REFRESHRATE | HDDSD_CAPS;
        desc.width = (u32)mode.width;
        desc.height = (u32)mode.height;
        // Bits to bytes: 640 pixels at 16 bits give 1280. The extra surface padding is not
        // included.
        desc.pitch = mode.width * mode.bpp / 8;
        desc.refreshRate = (u32)mode.refreshRate;
        desc.pixelFormat.size = sizeof(desc.pixelFormat);
        desc.pixelFormat.flags = HDDPF_RGB | (mode.bpp == 8 ? HDDPF_PALETTEINDEXED8 : 0);
        desc.pixelFormat.rgbBitCount = (u32)mode.bpp;
        desc.caps = IsModeX(mode) ? HDDSCAPS_MODEX : 0;
        if (!callback(&desc, context))
            break;
    }
    return HDD_OK;
}

i32 HostSetDisplayMode(HostDirectDrawType* directDraw, i32 width, i32 height, i32 bpp)
{
    if (!directDraw)
        return HDDERR_INVALIDOBJECT;
    for (const HostDisplayModeType& mode : modes) {
        // Width, height and depth must all match an entry; there is no nearest fit. In the default
        // table 800x600 at 16 bits is found, at 32 bits it is refused and the old mode stays.
        if (mode.width == width && mode.height == height && mode.bpp == bpp) {
            hostDisplay.width = width;
            hostDisplay.height = height;
            hostDisplay.bpp = bpp;
            return HDD_OK;
        }
    }
    return HDDERR_INVALIDMODE;
}

// The desktop's mode, which start-up finds before it sets its own.
i32 HostRestoreDisplayMode(HostDirectDrawType* directDraw)
{
    if (!directDraw)
        return HDDERR_INVALIDOBJECT;
    hostDisplay.width = 640;
    hostDisplay.height = 480;
    hostDisplay.bpp = 16;
    HostShutdownPresent();
    return HDD_OK;
}

i32 HostGetAvailableVidMem(HostDirectDrawType* directDraw, u32 caps, u32* total, u32* free)
{
    (void)caps;
    // The capability filter is ignored, so every kind of surface gets the same figures. On a null
    // object the outputs are left unwritten.
    if (!directDraw)
        return HDDERR_INVALIDOBJECT;
    *total = HostVideoMemory();
    *free = HostVideoMemoryFree();
    return HDD_OK;
}

i32 HostCreatePalette(HostDirectDrawType* directDraw, u32 flags, const HostPaletteEntryType* entries,
                      HostPaletteType** out)
{
    *out = nullptr;
    if (!directDraw)
        return HDDERR_INVALIDOBJECT;
    // The palette begins zeroed with one hold, the creator's, which HostReleasePalette gives up.
    HostPaletteType* palette = new (std::nothrow) HostPaletteType{flags, {}, 1};
    if (!palette)
        return HDDERR_OUTOFMEMORY;
    // A given table must have 256 entries, whatever the flags say.
    if (entries)
        std::copy(entries, entries + 256, palette->entries);
    *out = palette;
    return HDD_OK;
}

void HostReleasePalette(HostPaletteType* palette)
{
    HostDropPalette(palette);
}

i32 HostGetPaletteEntries(HostPaletteType* palette, int first, int count, HostPaletteEntryType* out)
{
    // The range may end exactly at 256: first 250 with count 6 passes, with count 7 it is refused.
    if (!palette || first < 0 || count < 0 || first + count > 256)
        return HDDERR_INVALIDPARAMS;
    std::copy(palette->entries + first, palette->entries + first + count, out);
    return HDD_OK;
}

i32 HostCreateClipper(HostDirectDrawType* directDraw, u32 flags, HostClipperType** out)
{
    (void)flags;
    *out = nullptr;
    if (!directDraw)
        return HDDERR_INVALIDOBJECT;
    *out = new (std::nothrow) HostClipperType{0, {}, {}};
    return *out ? HDD_OK : HDDERR_OUTOFMEMORY;
}

void HostReleaseClipper(HostClipperType* clipper)
{
    if (!clipper)
        return;
    // Surfaces point at their clipper, so it is detached before its memory goes.
    HostDetachClipper(clipper);
    delete clipper;
}

i32 HostSetClipList(HostClipperType* clipper, const HostRegionType* region, u32 flags)
{
    (void)flags;
    // Null rectangles are accepted when the count is 0, which sets an empty list rather than none.
    if (!clipper || !region || region->type != HRDH_RECTANGLES || (region->count && !region->rects))
        return HDDERR_INVALIDPARAMS;
    clipper->hasList = 1;
    clipper->bounds = region->bounds;
    // Copied, so the caller may free the region afterwards.
    clipper->rects.assign(region->rects, region->rects + region->count);
    return HDD_OK;
}

u16 HostColourOf(const HostSurfaceType* surface, u8 red, u8 green, u8 blue)
{
    // The low bits of each channel are dropped. Red 255, green 128, blue 64 becomes 0x7E08 in
    // 5:5:5 and 0xFC08 in 5:6:5, where green keeps six bits.
    if (surface->rgb555)
        return (u16)(((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3));
    return (u16)(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}

// Counted on whichever thread shows the primary.
static std::atomic<u32> shownFrames;

// A hidden or minimised window is not drawn on; its frames still count.
static int WindowIsSeen(HostWindowType* window)
{
    SDL_Window* sdl = HostGetSDLWindow(window);
    // With no SDL window the answer is yes, so the presenter is still called.
    return !sdl || !(SDL_GetWindowFlags(sdl) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
}

void HostShowPrimary()
{
    // A missing or lost primary is neither shown nor counted.
    if (!hostDisplay.primary || hostDisplay.primary->lost)
        return;
    if (WindowIsSeen(hostDisplay.window))
        HostPresentSurface(hostDisplay.window, hostDisplay.primary);
    shownFrames++;
}

u32 HostShownFrameCount()
{
    return shownFrames;
}

void HostSleepToNextRefresh()
{
    u64 rate = (u64)HostRefreshRate(hostDisplay.window);
    u64 now = HostGetTicks();
    // Finds the number of the refresh period after the current one, on a grid counted from tick 0.
    // At 60 Hz and tick 100, 100 * 60 / 1000 is 6, so next is 7.
    u64 next = now * rate / 1000 + 1;
    // Rounded up to a whole millisecond: period 7 starts at 116.67, so due is 117 and the sleep is
    // 17. Rounding down to 116 would wake inside period 6, and the next call would wait for period
    // 7 again.
    u64 due = (next * 1000 + rate - 1) / rate;
    HostSleep((u32)(due - now));
}

void HostWaitForVerticalBlank()
{
    // Sleeps when presenting will not itself wait for the refresh, or when an unseen window means
    // nothing is presented. Without this a caller's loop would run unpaced. The sleep comes first
    // so the frame is shown at the refresh.
    if (!HostPresentWaitsForRefresh(hostDisplay.primary) || !WindowIsSeen(hostDisplay.window))
        HostSleepToNextRefresh();
    HostShowPrimary();
}
