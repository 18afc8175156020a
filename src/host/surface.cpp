// Surfaces of the host display: making, describing, locking and flipping.
#include "host/display.h"

#include "host/device3d_state.h"
#include "host/display_state.h"

#include <algorithm>
#include <new>

// Upper bound for the memory of one surface, 268435456 bytes. MakeSurface checks it in 64 bits, so
// a size that passes also fits the 32-bit arithmetic of BytesOf. A 16384 by 16384 surface at 32
// bits comes to four times the limit before padding.
enum : u64 { SURFACE_BYTE_LIMIT = 256u << 20 };

// Compares addresses and reads nothing through the pointer, so it can be asked about a surface
// that has already been deleted.
static bool IsLive(const HostSurfaceType* surface)
{
    return std::find(hostDisplay.surfaces.begin(), hostDisplay.surfaces.end(), surface) != hostDisplay.surfaces.end();
}

// The amount charged to hostDisplay.videoMemoryUsed and later given back. Both sides work it out
// anew, so pitch and height must stay as MakeSurface set them.
static u32 BytesOf(const HostSurfaceType* surface)
{
    return (u32)surface->pitch * (u32)surface->height;
}

static bool InVideoMemory(const HostSurfaceType* surface)
{
    return (surface->caps & HDDSCAPS_VIDEOMEMORY) != 0;
}

HostPixelFormatType HostPixelFormatOf(const HostSurfaceType* surface)
{
    HostPixelFormatType format = {};
    format.size = sizeof(format);
    format.rgbBitCount = (u32)surface->bpp;
    if (surface->caps & HDDSCAPS_ZBUFFER) {
        format.flags = HDDPF_ZBUFFER;
        // One mask bit for each bit of depth: 16 gives 0xFFFF. Depth 32 is handled apart because
        // shifting a 32-bit value by 32 is undefined.
        format.bBitMask = surface->bpp >= 32 ? 0xFFFFFFFFu : (1u << surface->bpp) - 1;
        return format;
    }
    // Palette surfaces carry HDDPF_RGB too, but no branch below matches 4 or 8 bits, so their
    // masks stay zero.
    format.flags = HDDPF_RGB | surface->pixelFlags;
    if (surface->bpp == 16 && surface->rgb555) {
        format.rBitMask = 0x7C00;
        format.gBitMask = 0x03E0;
        format.bBitMask = 0x001F;
        // Three fields of five bits leave bit 15 over, which is reported as alpha only if the
        // surface was made with alpha pixels.
        format.alphaBitMask = (surface->pixelFlags & HDDPF_ALPHAPIXELS) ? 0x8000 : 0;
    } else if (surface->bpp == 16) {
        format.rBitMask = 0xF800;
        format.gBitMask = 0x07E0;
        format.bBitMask = 0x001F;
    } else if (surface->bpp >= 24) {
        format.rBitMask = 0xFF0000;
        format.gBitMask = 0x00FF00;
        format.bBitMask = 0x0000FF;
    }
    return format;
}

// Depth and layout of a new surface: its own pixel format, a Z-buffer
// depth, or the display's format.
static i32 ChooseFormat(const HostSurfaceDescType* desc, HostSurfaceType* surface)
{
    // The display's layout is the starting value; only a 16-bit pixel format with a green mask
    // overrides it.
    surface->rgb555 = hostDisplay.rgb555;
    if ((desc->flags & HDDSD_CAPS) && (desc->caps & HDDSCAPS_ZBUFFER)) {
        surface->bpp = (i32)((desc->flags & HDDSD_ZBUFFERBITDEPTH) ? desc->zBufferBitDepth
                                                                   : desc->pixelFormat.rgbBitCount);
    } else if (desc->flags & HDDSD_PIXELFORMAT) {
        const HostPixelFormatType& format = desc->pixelFormat;
        surface->bpp = (i32)format.rgbBitCount;
        surface->pixelFlags = format.flags & (HDDPF_PALETTEINDEXED4 | HDDPF_PALETTEINDEXED8 | HDDPF_ALPHAPIXELS);
        // The green field tells the 16-bit layouts apart: 0x03E0 is five bits wide, 0x07E0 six.
        if (surface->bpp == 16 && format.gBitMask)
            surface->rgb555 = format.gBitMask == 0x03E0;
    } else {
        surface->bpp = hostDisplay.bpp;
        surface->pixelFlags = hostDisplay.bpp == 8 ? HDDPF_PALETTEINDEXED8 : 0;
    }
    switch (surface->bpp) {
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        return HDD_OK;
    default:
        return HDDERR_INVALIDPIXELFORMAT;
    }
}

// Video memory when asked or when it fits; system memory otherwise.
static i32 ChooseMemory(HostSurfaceType* surface)
{
    // The pitch must already be set, since the size is worked out from it.
    u32 bytes = BytesOf(surface);
    bool fits = bytes <= HostVideoMemoryFree();
    // System memory is not charged to the budget, so a full video memory does not matter here.
    if (surface->caps & HDDSCAPS_SYSTEMMEMORY)
        return HDD_OK;
    // An explicit wish for video memory fails instead of falling back to system memory.
    if (!fits && (surface->caps & HDDSCAPS_VIDEOMEMORY))
        return HDDERR_OUTOFVIDEOMEMORY;
    // The choice is recorded in caps, where InVideoMemory finds it when the charge has to be taken
    // back.
    surface->caps |= fits ? HDDSCAPS_VIDEOMEMORY : HDDSCAPS_SYSTEMMEMORY;
    if (fits)
        hostDisplay.videoMemoryUsed += bytes;
    return HDD_OK;
}

// On success the new surface is in hostDisplay.surfaces and in *out. On failure *out is null,
// nothing stays allocated and the video memory count is as it was before.
static i32 MakeSurface(HostDirectDrawType* directDraw, const HostSurfaceDescType* desc, i32 width, i32 height, u32 caps,
                       HostSurfaceType** out)
{
    *out = nullptr;
    HostSurfaceType* surface = new (std::nothrow) HostSurfaceType{};
    if (!surface)
        return HDDERR_OUTOFMEMORY;
    surface->owner = directDraw;
    surface->width = width;
    surface->height = height;
    surface->caps = caps;
    i32 result = ChooseFormat(desc, surface);
    // Bits are rounded up to whole bytes, then the row to a multiple of four. Five pixels at 4
    // bits are 20 bits, so 3 bytes and a pitch of 4 before the display's padding is added.
    u64 rowBytes = ((u64)width * (u64)surface->bpp + 7) / 8;
    u64 pitch = (rowBytes + 3) / 4 * 4 + (u64)hostDisplay.pitchPadding;
    // Checked before the pitch is narrowed to 32 bits and before any memory is charged or
    // allocated.
    if (result == HDD_OK && pitch * (u64)height > SURFACE_BYTE_LIMIT)
        result = HDDERR_OUTOFMEMORY;
    if (result == HDD_OK) {
        surface->pitch = (i32)pitch;
        result = ChooseMemory(surface);
    }
    if (result == HDD_OK) {
        // The trailing parentheses zero the pixels, so a new surface starts out with every byte 0.
        surface->pixels = new (std::nothrow) u8[pitch * (u64)height]();
        // ChooseMemory has already charged the size, so a failed allocation must give it back.
        if (!surface->pixels && InVideoMemory(surface))
            hostDisplay.videoMemoryUsed -= BytesOf(surface);
        if (!surface->pixels)
            result = HDDERR_OUTOFMEMORY;
    }
    // The surface is not in the list yet, so HostReleaseSurface would ignore it; it is deleted
    // directly. Deleting null pixels does nothing.
    if (result != HDD_OK) {
        delete[] surface->pixels;
        delete surface;
        return result;
    }
    hostDisplay.surfaces.push_back(surface);
    *out = surface;
    return HDD_OK;
}

// Makes the visible surface in the display's size and format; the caller's width, height and pixel
// format are not used. A flipping chain gets one back buffer, whatever count above zero was asked
// for.
static i32 MakePrimary(HostDirectDrawType* directDraw, const HostSurfaceDescType* desc, HostSurfaceType** out)
{
    u32 caps = desc->caps | HDDSCAPS_VISIBLE;
    bool flipping = (caps & HDDSCAPS_FLIP) && (desc->flags & HDDSD_BACKBUFFERCOUNT) && desc->backBufferCount > 0;
    if (flipping)
        caps |= HDDSCAPS_FRONTBUFFER;
    // With no flags set, this description leads ChooseFormat to its last branch, the display's own
    // depth. Front and back buffer therefore agree in size and pitch, which swapping their pixels
    // relies on.
    HostSurfaceDescType displayFormat = {};
    i32 result = MakeSurface(directDraw, &displayFormat, hostDisplay.width, hostDisplay.height, caps, out);
    if (result != HDD_OK || !flipping)
        return result;
    // Built from the caller's caps, so the front buffer bit added above does not reach the back
    // buffer.
    u32 backCaps = (desc->caps & ~(HDDSCAPS_PRIMARYSURFACE | HDDSCAPS_VISIBLE | HDDSCAPS_MODEX)) | HDDSCAPS_BACKBUFFER;
    result = MakeSurface(directDraw, &displayFormat, hostDisplay.width, hostDisplay.height, backCaps,
                         &(*out)->backBuffer);
    if (result != HDD_OK) {
        // MakeSurface has set the front's backBuffer to null on failure, so only the front surface
        // is released here.
        HostReleaseSurface(*out);
        *out = nullptr;
    }
    return result;
}

i32 HostCreateSurface(HostDirectDrawType* directDraw, const HostSurfaceDescType* desc, HostSurfaceType** out)
{
    *out = nullptr;
    // The out pointer is written before this check, so callers must pass a valid one.
    if (!directDraw || !desc)
        return HDDERR_INVALIDPARAMS;
    // Caps count only when their flag is set; without it the request is for a plain surface.
    u32 caps = (desc->flags & HDDSD_CAPS) ? desc->caps : 0;
    if (caps & HDDSCAPS_PRIMARYSURFACE) {
        i32 result = MakePrimary(directDraw, desc, out);
        // Recorded only on success, so a failed attempt leaves the former primary in place.
        if (result == HDD_OK)
            hostDisplay.primary = *out;
        return result;
    }
    // The bounds are tested while the sizes are still unsigned, so the casts to i32 below keep
    // their values.
    if (!(desc->flags & HDDSD_WIDTH) || !(desc->flags & HDDSD_HEIGHT) || desc->width == 0 || desc->height == 0 ||
        desc->width > 16384 || desc->height > 16384)
        return HDDERR_INVALIDPARAMS;
    if ((caps & HDDSCAPS_SYSTEMMEMORY) && (caps & HDDSCAPS_VIDEOMEMORY))
        return HDDERR_INVALIDPARAMS;
    return MakeSurface(directDraw, desc, (i32)desc->width, (i32)desc->height, caps, out);
}

// Frees this one surface, not its back buffer; HostReleaseSurface takes care of both. A pointer
// that is not in the list is ignored, so freeing twice does nothing.
void HostFreeSurface(HostSurfaceType* surface)
{
    auto found = std::find(hostDisplay.surfaces.begin(), hostDisplay.surfaces.end(), surface);
    if (found == hostDisplay.surfaces.end())
        return;
    // Taken out first, so the loop below visits only the surfaces that remain.
    hostDisplay.surfaces.erase(found);
    if (InVideoMemory(surface))
        hostDisplay.videoMemoryUsed -= BytesOf(surface);
    // Nothing may keep pointing at it as its Z buffer.
    for (HostSurfaceType* other : hostDisplay.surfaces)
        if (other->zBuffer == surface)
            other->zBuffer = nullptr;
    if (hostDisplay.primary == surface)
        hostDisplay.primary = nullptr;
    // Must come before the delete, while the pointer still names a living surface.
    HostForgetTextureSurface(surface);
    HostDropPalette(surface->palette);
    delete[] surface->pixels;
    delete surface;
}

void HostReleaseSurface(HostSurfaceType* surface)
{
    // Liveness is checked before backBuffer is read, because a stale pointer must not be followed.
    // The null test also ends the recursion at a surface without a back buffer.
    if (!surface || !IsLive(surface))
        return;
    HostReleaseSurface(surface->backBuffer);
    HostFreeSurface(surface);
}

// Gives up one reference and deletes the palette with the last one. Null is accepted, so surfaces
// without a palette need no test.
void HostDropPalette(HostPaletteType* palette)
{
    if (palette && --palette->references == 0)
        delete palette;
}

// Surfaces hold clippers as plain pointers without a count, so this has to run before a clipper's
// memory goes away.
void HostDetachClipper(HostClipperType* clipper)
{
    for (HostSurfaceType* surface : hostDisplay.surfaces)
        if (surface->clipper == clipper)
            surface->clipper = nullptr;
}

i32 HostGetAttachedSurface(HostSurfaceType* surface, u32 caps, HostSurfaceType** out)
{
    *out = nullptr;
    if (!surface)
        return HDDERR_INVALIDOBJECT;
    // The back buffer wins when the caps name both kinds and both are attached.
    if ((caps & HDDSCAPS_BACKBUFFER) && surface->backBuffer)
        *out = surface->backBuffer;
    else if ((caps & HDDSCAPS_ZBUFFER) && surface->zBuffer)
        *out = surface->zBuffer;
    return *out ? HDD_OK : HDDERR_NOTFOUND;
}

i32 HostAddAttachedSurface(HostSurfaceType* surface, HostSurfaceType* attach)
{
    // Only Z buffers can be attached here; back buffers come from MakePrimary.
    if (!surface || !attach || !(attach->caps & HDDSCAPS_ZBUFFER))
        return HDDERR_INVALIDPARAMS;
    // One Z buffer at a time, and attaching the same one again is refused too.
    if (surface->zBuffer)
        return HDDERR_SURFACEALREADYATTACHED;
    // A borrowed pointer: releasing the surface leaves the Z buffer alive, and freeing the Z
    // buffer clears this field.
    surface->zBuffer = attach;
    return HDD_OK;
}

static void Describe(const HostSurfaceType* surface, HostSurfaceDescType* desc)
{
    // The caller's size field survives the reset; everything else it had filled in is lost.
    u32 size = desc->size;
    *desc = HostSurfaceDescType{};
    desc->size = size;
    desc->flags = HDDSD_CAPS | HDDSD_WIDTH | HDDSD_HEIGHT | HDDSD_PITCH | HDDSD_PIXELFORMAT;
    desc->width = (u32)surface->width;
    desc->height = (u32)surface->height;
    desc->pitch = surface->pitch;
    desc->pixelFormat = HostPixelFormatOf(surface);
    desc->caps = surface->caps;
    if (surface->backBuffer) {
        desc->flags |= HDDSD_BACKBUFFERCOUNT;
        desc->backBufferCount = 1;
    }
    if (surface->caps & HDDSCAPS_ZBUFFER) {
        desc->flags |= HDDSD_ZBUFFERBITDEPTH;
        desc->zBufferBitDepth = (u32)surface->bpp;
    }
    if (surface->hasSrcKey) {
        desc->flags |= HDDSD_CKSRCBLT;
        desc->srcBltKey = surface->srcKey;
    }
}

i32 HostGetSurfaceDesc(HostSurfaceType* surface, HostSurfaceDescType* desc)
{
    if (!surface || !desc)
        return HDDERR_INVALIDPARAMS;
    Describe(surface, desc);
    return HDD_OK;
}

i32 HostLockSurface(HostSurfaceType* surface, const HostRectType* rect, HostSurfaceDescType* desc, u32 flags)
{
    (void)flags;
    if (!surface || !desc)
        return HDDERR_INVALIDPARAMS;
    if (surface->lost)
        return HDDERR_SURFACELOST;
    if (surface->locked)
        return HDDERR_SURFACEBUSY;
    // No rectangle means the whole surface. Right and bottom are exclusive, so an area with left
    // equal to right is empty and refused.
    HostRectType area = rect ? *rect : HostRectType{0, 0, surface->width, surface->height};
    if (area.left < 0 || area.top < 0 || area.right > surface->width || area.bottom > surface->height ||
        area.left >= area.right || area.top >= area.bottom)
        return HDDERR_INVALIDRECT;
    // Reached only after every check, so a refused lock leaves the caller's description untouched.
    Describe(surface, desc);
    desc->flags |= HDDSD_LPSURFACE;
    // Address of the area's first pixel. With pitch 1280 at 16 bits, left 10 and top 2 give 2 *
    // 1280 + 10 * 16 / 8 = 2580 bytes. The reported pitch stays that of the whole surface.
    desc->surface = surface->pixels + (std::size_t)area.top * (std::size_t)surface->pitch +
                    (std::size_t)area.left * (std::size_t)surface->bpp / 8;
    // One lock covers the whole surface: a second is refused even for a separate area, and
    // HostFlip is refused until the unlock.
    surface->locked = 1;
    return HDD_OK;
}

i32 HostUnlockSurface(HostSurfaceType* surface)
{
    if (!surface)
        return HDDERR_INVALIDPARAMS;
    if (!surface->locked)
        return HDDERR_NOTLOCKED;
    surface->locked = 0;
    return HDD_OK;
}

i32 HostIsLost(HostSurfaceType* surface)
{
    if (!surface)
        return HDDERR_INVALIDOBJECT;
    return surface->lost ? HDDERR_SURFACELOST : HDD_OK;
}

i32 HostRestoreSurface(HostSurfaceType* surface)
{
    if (!surface)
        return HDDERR_INVALIDOBJECT;
    // Only the marks are cleared, on the surface and its back buffer; the pixels are left as they
    // are.
    surface->lost = 0;
    if (surface->backBuffer)
        surface->backBuffer->lost = 0;
    return HDD_OK;
}

i32 HostSetColourKey(HostSurfaceType* surface, u32 flags, const HostColourKeyType* key)
{
    if (!surface || !(flags & HDDCKEY_SRCBLT))
        return HDDERR_INVALIDPARAMS;
    // A null key switches colour keying off.
    surface->hasSrcKey = key != nullptr;
    surface->srcKey = key ? *key : HostColourKeyType{};
    return HDD_OK;
}

i32 HostSetPalette(HostSurfaceType* surface, HostPaletteType* palette)
{
    if (!surface)
        return HDDERR_INVALIDOBJECT;
    // The new reference is taken before the old one is dropped. Setting the palette already in use
    // goes from 1 to 2 and back to 1; the other order would delete it.
    if (palette)
        palette->references++;
    HostDropPalette(surface->palette);
    surface->palette = palette;
    return HDD_OK;
}

i32 HostSetClipper(HostSurfaceType* surface, HostClipperType* clipper)
{
    if (!surface)
        return HDDERR_INVALIDOBJECT;
    surface->clipper = clipper;
    return HDD_OK;
}

static HostFlipObserverType flipObserver;

void HostSetFlipObserver(HostFlipObserverType observer)
{
    flipObserver = observer;
}

// Exchanges just the pixel pointers, so pointers held to either surface stay valid and keep their
// role. The flipped mark turns over with each swap and tells whether the front holds the memory it
// was made with.
static void SwapWithBackBuffer(HostSurfaceType* front)
{
    std::swap(front->pixels, front->backBuffer->pixels);
    front->flipped = !front->flipped;
}

i32 HostFlip(HostSurfaceType* front, u32 flags)
{
    if (!front)
        return HDDERR_INVALIDOBJECT;
    if (!front->backBuffer)
        return HDDERR_NOTFLIPPABLE;
    if (front->lost || front->backBuffer->lost)
        return HDDERR_SURFACELOST;
    // A lock has handed out an address into the pixels; swapping now would leave its holder
    // writing to the other buffer.
    if (front->locked || front->backBuffer->locked)
        return HDDERR_SURFACEBUSY;
    SwapWithBackBuffer(front);
    // Runs after the swap, so the observer finds the new picture in front->pixels.
    if (flipObserver)
        flipObserver(front);
    int waits = (flags & HDDFLIP_WAIT) != 0;
    // With the wait flag, the primary waits for the vertical blank and other surfaces sleep to the
    // next refresh. Without it, only the primary has more to do.
    if (front != hostDisplay.primary && waits)
        HostSleepToNextRefresh();
    else if (waits)
        HostWaitForVerticalBlank();
    else if (front == hostDisplay.primary)
        HostShowPrimary();
    return HDD_OK;
}

// The memory the primary had when it was made is what the window system draws on.
i32 HostFlipToGDISurface(HostDirectDrawType* directDraw)
{
    if (!directDraw)
        return HDDERR_INVALIDOBJECT;
    HostSurfaceType* primary = hostDisplay.primary;
    // After an odd number of flips the front holds the back buffer's first memory, and one more
    // swap undoes that. After an even number nothing needs swapping.
    if (primary && primary->backBuffer && primary->flipped)
        SwapWithBackBuffer(primary);
    HostShowPrimary();
    return HDD_OK;
}
