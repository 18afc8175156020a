// The display: a DirectDraw-like service of our own.
//
// One display device, driven through a display object: its drivers are
// enumerated, display modes listed and set, and surfaces made from
// descriptions. Surfaces are memory buffers; 16-bit ones are 5:6:5 unless
// the host is switched to 5:5:5, so that every colour path can be tried in
// both layouts. Lock gives a pointer and a pitch in bytes, which may be
// wider than the row. Flipping the primary pair shows the front surface in
// the window, scaled to fit; without a window system nothing is shown and
// everything else behaves the same. Results are the numeric codes of the
// services this stands in for.
#pragma once

#include "host/guid.h"
#include "host/messages.h"
#include "platform/types.h"

enum : i32 {
    HDD_OK = 0,
    HDDERR_UNSUPPORTED = (i32)0x80004001,
    HDDERR_OUTOFMEMORY = (i32)0x8007000E,
    HDDERR_INVALIDPARAMS = (i32)0x80070057,
    HDDERR_INVALIDMODE = (i32)0x88760078,
    HDDERR_INVALIDOBJECT = (i32)0x88760082,
    HDDERR_INVALIDPIXELFORMAT = (i32)0x88760091,
    HDDERR_INVALIDRECT = (i32)0x88760096,
    HDDERR_NOTFOUND = (i32)0x887600FF,
    HDDERR_OUTOFVIDEOMEMORY = (i32)0x8876017C,
    HDDERR_SURFACEALREADYATTACHED = (i32)0x8876019A,
    HDDERR_SURFACEBUSY = (i32)0x887601AE,
    HDDERR_SURFACELOST = (i32)0x887601C2,
    HDDERR_INVALIDDIRECTDRAWGUID = (i32)0x88760231,
    HDDERR_NOTFLIPPABLE = (i32)0x88760246,
    HDDERR_NOTLOCKED = (i32)0x88760248,
};

// Which fields of a surface description are valid.
constexpr u32 HDDSD_CAPS = 0x1;
constexpr u32 HDDSD_HEIGHT = 0x2;
constexpr u32 HDDSD_WIDTH = 0x4;
constexpr u32 HDDSD_PITCH = 0x8;
constexpr u32 HDDSD_BACKBUFFERCOUNT = 0x20;
constexpr u32 HDDSD_ZBUFFERBITDEPTH = 0x40;
constexpr u32 HDDSD_ALPHABITDEPTH = 0x80;
constexpr u32 HDDSD_LPSURFACE = 0x800;
constexpr u32 HDDSD_PIXELFORMAT = 0x1000;
constexpr u32 HDDSD_CKSRCBLT = 0x10000;
constexpr u32 HDDSD_MIPMAPCOUNT = 0x20000;
constexpr u32 HDDSD_REFRESHRATE = 0x40000;

// Surface capabilities.
constexpr u32 HDDSCAPS_ALPHA = 0x2;
constexpr u32 HDDSCAPS_BACKBUFFER = 0x4;
constexpr u32 HDDSCAPS_COMPLEX = 0x8;
constexpr u32 HDDSCAPS_FLIP = 0x10;
constexpr u32 HDDSCAPS_FRONTBUFFER = 0x20;
constexpr u32 HDDSCAPS_OFFSCREENPLAIN = 0x40;
constexpr u32 HDDSCAPS_OVERLAY = 0x80;
constexpr u32 HDDSCAPS_PALETTE = 0x100;
constexpr u32 HDDSCAPS_PRIMARYSURFACE = 0x200;
constexpr u32 HDDSCAPS_PRIMARYSURFACELEFT = 0x400;
constexpr u32 HDDSCAPS_SYSTEMMEMORY = 0x800;
constexpr u32 HDDSCAPS_TEXTURE = 0x1000;
constexpr u32 HDDSCAPS_3DDEVICE = 0x2000;
constexpr u32 HDDSCAPS_VIDEOMEMORY = 0x4000;
constexpr u32 HDDSCAPS_VISIBLE = 0x8000;
constexpr u32 HDDSCAPS_WRITEONLY = 0x10000;
constexpr u32 HDDSCAPS_ZBUFFER = 0x20000;
constexpr u32 HDDSCAPS_OWNDC = 0x40000;
constexpr u32 HDDSCAPS_LIVEVIDEO = 0x80000;
constexpr u32 HDDSCAPS_HWCODEC = 0x100000;
constexpr u32 HDDSCAPS_MODEX = 0x200000;
constexpr u32 HDDSCAPS_MIPMAP = 0x400000;
constexpr u32 HDDSCAPS_ALLOCONLOAD = 0x4000000;

// Pixel-format flags.
constexpr u32 HDDPF_ALPHAPIXELS = 0x1;
constexpr u32 HDDPF_ALPHA = 0x2;
constexpr u32 HDDPF_FOURCC = 0x4;
constexpr u32 HDDPF_PALETTEINDEXED4 = 0x8;
constexpr u32 HDDPF_PALETTEINDEXEDTO8 = 0x10;
constexpr u32 HDDPF_PALETTEINDEXED8 = 0x20;
constexpr u32 HDDPF_RGB = 0x40;
constexpr u32 HDDPF_COMPRESSED = 0x80;
constexpr u32 HDDPF_RGBTOYUV = 0x100;
constexpr u32 HDDPF_YUV = 0x200;
constexpr u32 HDDPF_ZBUFFER = 0x400;
constexpr u32 HDDPF_PALETTEINDEXED1 = 0x800;
constexpr u32 HDDPF_PALETTEINDEXED2 = 0x1000;

// Driver capabilities (the ones the host reports) and bit-depth flags.
constexpr u32 HDDCAPS_3D = 0x1;
constexpr u32 HDDCAPS_BLT = 0x40;
constexpr u32 HDDCAPS_BLTSTRETCH = 0x200;
constexpr u32 HDDCAPS_PALETTE = 0x8000;
constexpr u32 HDDCAPS_COLORKEY = 0x400000;
constexpr u32 HDDCAPS_ALPHA = 0x800000;
constexpr u32 HDDCAPS_BLTCOLORFILL = 0x4000000;
constexpr u32 HDDCAPS_CANCLIP = 0x20000000;
constexpr u32 HDDCAPS_CANCLIPSTRETCHED = 0x40000000;
constexpr u32 HDDCAPS_CANBLTSYSMEM = 0x80000000;
constexpr u32 HDDCKEYCAPS_SRCBLT = 0x200;
constexpr u32 HDDFXCAPS_BLTALPHA = 0x1;
constexpr u32 HDDFXCAPS_BLTROTATION = 0x40;
constexpr u32 HDDFXCAPS_BLTSTRETCHX = 0x4000;
constexpr u32 HDDFXCAPS_BLTSTRETCHY = 0x10000;
constexpr u32 HDDFXCAPS_BLTSHRINKX = 0x400;
constexpr u32 HDDFXCAPS_BLTSHRINKY = 0x1000;
constexpr u32 HDDPCAPS_8BIT = 0x4;
constexpr u32 HDDPCAPS_INITIALIZE = 0x8;
constexpr u32 HDDBD_1 = 0x4000;
constexpr u32 HDDBD_2 = 0x2000;
constexpr u32 HDDBD_4 = 0x1000;
constexpr u32 HDDBD_8 = 0x800;
constexpr u32 HDDBD_16 = 0x400;
constexpr u32 HDDBD_24 = 0x200;
constexpr u32 HDDBD_32 = 0x100;

// Cooperative levels, blit, lock, flip, colour-key and wait flags.
constexpr u32 HDDSCL_FULLSCREEN = 0x1;
constexpr u32 HDDSCL_NORMAL = 0x8;
constexpr u32 HDDSCL_EXCLUSIVE = 0x10;
constexpr u32 HDDSCL_ALLOWMODEX = 0x40;
constexpr u32 HDDBLT_ALPHADEST = 0x1;
constexpr u32 HDDBLT_ALPHADESTCONSTOVERRIDE = 0x2;
constexpr u32 HDDBLT_ALPHASRC = 0x20;
constexpr u32 HDDBLT_ALPHASRCCONSTOVERRIDE = 0x40;
constexpr u32 HDDBLT_ASYNC = 0x200;
constexpr u32 HDDBLT_COLORFILL = 0x400;
constexpr u32 HDDBLT_KEYSRC = 0x8000;
constexpr u32 HDDBLT_KEYSRCOVERRIDE = 0x10000;
constexpr u32 HDDBLT_ROTATIONANGLE = 0x40000;
constexpr u32 HDDBLT_WAIT = 0x1000000;
constexpr u32 HDDLOCK_WAIT = 0x1;
constexpr u32 HDDFLIP_WAIT = 0x1;
constexpr u32 HDDCKEY_SRCBLT = 0x8;
constexpr u32 HDDWAITVB_BLOCKBEGIN = 0x1;

struct HostRectType {
    i32 left, top, right, bottom; // right and bottom exclusive
};

struct HostPixelFormatType {
    u32 size;
    u32 flags;
    u32 fourCC;
    u32 rgbBitCount; // also the Z-buffer and alpha depth
    u32 rBitMask, gBitMask, bBitMask, alphaBitMask;
};

struct HostColourKeyType {
    u32 low, high;
};

struct HostSurfaceDescType {
    u32 size;
    u32 flags;
    u32 height, width;
    i32 pitch;
    u32 backBufferCount;
    u32 zBufferBitDepth;
    u32 mipMapCount;
    u32 refreshRate;
    u32 alphaBitDepth;
    void* surface; // filled by a lock
    HostColourKeyType srcBltKey;
    HostPixelFormatType pixelFormat;
    u32 caps;
};

// The driver capabilities, with the fields the game reads or prints.
struct HostDDCapsType {
    u32 size;
    u32 caps, caps2, colourKeyCaps, fxCaps, fxAlphaCaps, paletteCaps, stereoVisionCaps;
    u32 alphaBltConstBitDepths, alphaBltPixelBitDepths, alphaBltSurfaceBitDepths;
    u32 alphaOverlayConstBitDepths, alphaOverlayPixelBitDepths, alphaOverlaySurfaceBitDepths;
    u32 zBufferBitDepths;
    u32 videoMemoryTotal, videoMemoryFree;
    u32 maxVisibleOverlays, currentVisibleOverlays, fourCCCodes;
    u32 alignBoundarySource, alignSizeSource, alignBoundaryDest, alignSizeDest, alignStride;
    u32 surfaceCaps;
    u32 minOverlayStretch, maxOverlayStretch, minLiveVideoStretch, maxLiveVideoStretch;
    u32 minHwCodecStretch, maxHwCodecStretch;
    u32 sysToVideoCaps, sysToVideoColourKeyCaps, sysToVideoFXCaps;
    u32 videoToSysCaps, videoToSysColourKeyCaps, videoToSysFXCaps;
    u32 sysToSysCaps, sysToSysColourKeyCaps, sysToSysFXCaps;
};

struct HostPaletteEntryType {
    u8 red, green, blue, flags;
};

// Rotation and alpha take their values from here with HDDBLT_ROTATIONANGLE
// and the constant-alpha flags (see HostBlt).
struct HostBltFxType {
    u32 size;
    u32 fillColour;
    HostColourKeyType srcKeyOverride;
    i32 rotationAngle = 0; // hundredths of a degree, anticlockwise on the screen
    i32 alphaSrcConst = 0; // 0 (not drawn) to 255 (opaque)
    i32 alphaDestConst = 0;
};

// A clip list: the bounds and the rectangles of a region.
struct HostRegionType {
    u32 headerSize;
    u32 type; // HRDH_RECTANGLES
    u32 count;
    u32 regionSize;
    HostRectType bounds;
    const HostRectType* rects;
};
constexpr u32 HRDH_RECTANGLES = 1;

struct HostDirectDrawType;
struct HostPaletteType;
struct HostClipperType;

struct HostSurfaceType {
    u8* pixels;
    i32 width, height;
    i32 pitch; // bytes from one row to the next
    i32 bpp;
    u8 rgb555;
    u32 caps;
    u32 pixelFlags;
    u8 lost;
    u8 locked;
    u8 hasSrcKey;
    HostColourKeyType srcKey;
    u8 flipped;                  // a front surface whose memory is its back buffer's
    HostSurfaceType* backBuffer; // of a flipping pair; goes with the front
    HostSurfaceType* zBuffer;    // attached, released on its own
    HostPaletteType* palette;
    HostClipperType* clipper;
    HostDirectDrawType* owner;
};

// Test and start-up settings of the host display.
void HostSetPixelFormat555(int on);
int HostPixelFormatIs555();
// Extra bytes at the end of every row of surfaces made from now on.
void HostSetSurfacePitchPadding(i32 bytes);
// 0 makes every copy take the general per-pixel path (for tests); 1, the
// default, lets 16-bit copies without blending or turning take faster ones.
void HostSetPlainBlitCopies(int on);

struct HostDisplayDriverType {
    const HostGuidType* guid; // null for the primary display driver
    const char* description;
    const char* name;
    int has3D;
};
struct HostDisplayModeType {
    i32 width, height, bpp, refreshRate;
};
// Replace what the display reports (for tests); null restores the defaults.
void HostSetDisplayDrivers(const HostDisplayDriverType* drivers, int count);
void HostSetDisplayModes(const HostDisplayModeType* modes, int count);
// Marks every surface lost, as a mode change by another program would.
void HostLoseSurfaces();

// Drivers: the callback returns 1 to go on.
typedef int (*HostDriverCallbackType)(const HostGuidType* guid, const char* description, const char* name,
                                      void* context);
i32 HostEnumerateDisplayDrivers(HostDriverCallbackType callback, void* context);

// Display objects. A null GUID is the primary display driver.
i32 HostCreateDirectDraw(const HostGuidType* guid, HostDirectDrawType** out);
// Restores the display mode and releases the object.
void HostReleaseDirectDraw(HostDirectDrawType* directDraw);
i32 HostGetCaps(HostDirectDrawType* directDraw, HostDDCapsType* driver, HostDDCapsType* emulation);
i32 HostSetCooperativeLevel(HostDirectDrawType* directDraw, HostWindowType* window, u32 flags);
// The callback returns 1 to go on.
typedef int (*HostModeCallbackType)(const HostSurfaceDescType* mode, void* context);
i32 HostEnumDisplayModes(HostDirectDrawType* directDraw, void* context, HostModeCallbackType callback);
i32 HostSetDisplayMode(HostDirectDrawType* directDraw, i32 width, i32 height, i32 bpp);
i32 HostRestoreDisplayMode(HostDirectDrawType* directDraw);
i32 HostGetAvailableVidMem(HostDirectDrawType* directDraw, u32 caps, u32* total, u32* free);
i32 HostFlipToGDISurface(HostDirectDrawType* directDraw);

// Surfaces. A description without a pixel format takes the display's.
i32 HostCreateSurface(HostDirectDrawType* directDraw, const HostSurfaceDescType* desc, HostSurfaceType** out);
// Releases the surface and what is attached to it.
void HostReleaseSurface(HostSurfaceType* surface);
i32 HostGetAttachedSurface(HostSurfaceType* surface, u32 caps, HostSurfaceType** out);
i32 HostAddAttachedSurface(HostSurfaceType* surface, HostSurfaceType* attach);
i32 HostGetSurfaceDesc(HostSurfaceType* surface, HostSurfaceDescType* desc);
// Null locks the whole surface; desc->surface is the rectangle's first pixel.
i32 HostLockSurface(HostSurfaceType* surface, const HostRectType* rect, HostSurfaceDescType* desc, u32 flags);
i32 HostUnlockSurface(HostSurfaceType* surface);
i32 HostIsLost(HostSurfaceType* surface);
i32 HostRestoreSurface(HostSurfaceType* surface);
i32 HostSetColourKey(HostSurfaceType* surface, u32 flags, const HostColourKeyType* key);
// The surface keeps the palette until another is set or the surface goes.
i32 HostSetPalette(HostSurfaceType* surface, HostPaletteType* palette);
i32 HostSetClipper(HostSurfaceType* surface, HostClipperType* clipper);
// Colour fill (HDDBLT_COLORFILL) or a copy stretched from the source
// rectangle onto the destination one, keyed with HDDBLT_KEYSRC or
// HDDBLT_KEYSRCOVERRIDE. Null rectangles are whole surfaces. A destination
// outside the surface is clipped when a clipper is attached, else refused.
// HDDBLT_ROTATIONANGLE turns the copy about the destination rectangle's
// centre; the corners that then reach past the rectangle are drawn too,
// clipped to the surface and its clip list. HDDBLT_ALPHASRCCONSTOVERRIDE blends a 16-bit copy:
// each channel becomes (source x a + destination x (255 - a)) / 255 with a
// the source constant. This display's surfaces hold no alpha of their own,
// so the destination constant, given with HDDBLT_ALPHADESTCONSTOVERRIDE,
// must be 0; the other alpha forms are unsupported.
i32 HostBlt(HostSurfaceType* dest, const HostRectType* destRect, HostSurfaceType* source,
            const HostRectType* sourceRect, u32 flags, const HostBltFxType* fx);
// Swaps the front surface of a flipping pair with its back buffer and shows
// it; with HDDFLIP_WAIT it waits for the display's next refresh as well.
i32 HostFlip(HostSurfaceType* front, u32 flags);
// For tests: called by every flip with the front surface it made; null for none.
typedef void (*HostFlipObserverType)(const HostSurfaceType* front);
void HostSetFlipObserver(HostFlipObserverType observer);

i32 HostCreatePalette(HostDirectDrawType* directDraw, u32 flags, const HostPaletteEntryType* entries,
                      HostPaletteType** out);
// Gives up the creator's hold: the palette goes once no surface keeps it.
void HostReleasePalette(HostPaletteType* palette);
i32 HostGetPaletteEntries(HostPaletteType* palette, int first, int count, HostPaletteEntryType* out);
i32 HostCreateClipper(HostDirectDrawType* directDraw, u32 flags, HostClipperType** out);
void HostReleaseClipper(HostClipperType* clipper);
i32 HostSetClipList(HostClipperType* clipper, const HostRegionType* region, u32 flags);

// The surface's pixel value of a 24-bit colour.
u16 HostColourOf(const HostSurfaceType* surface, u8 red, u8 green, u8 blue);

// How many times the primary surface has been shown.
u32 HostShownFrameCount();
// Waits for the display's next refresh and shows the primary surface, so
// that drawing on it is seen: through vertical sync where the window system
// gives it, else by sleeping to the next refresh period on the host clock.
void HostWaitForVerticalBlank();
