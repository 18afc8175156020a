/*
 * Drives the DirectDraw display: it lists 3D-capable drivers, creates the display object, sets a
 * mode, builds the front, back and depth surfaces, and prints reports on them. The steps share
 * globals and depend on their order: vbkInit clears the state, a create call fills directDraw,
 * vbkSetModeWithLevel sets the screen size and ddClipper, and CreatePrimarySurfaces reads both.
 * Host results mostly pass through vbkResult, which the next call overwrites, so a caller must
 * read it at once. vbkShutdown releases what was made.
 */
#include "platform/vbk/vbkdisplay.h"

#include "platform/vbk/vbkdebug.h"
#include "platform/vbk/vbkdump.h"
#include "platform/vbk/vbkerror.h"
#include "platform/vbk/vbksurface.h"

#include <cstdlib>

static const char vbkVersion[] = "980225.1";

HostDirectDrawType* directDraw;
HostDDCapsType ddCaps;
i32 screenWidth = 640, screenHeight = 480, screenBpp = 16;
i32 displayModeIndex;
HostSurfaceType* frontBuffer;
HostSurfaceType* backBuffer;
HostSurfaceType* zBuffer;
i32 zBufferDepth;
// 1 when the front buffer's green channel has five bits, otherwise 0; ReadPixelLayout sets it and
// DisplayPixel packs colours by it.
i32 rgb555;
HostPaletteEntryType paletteEntries[256];
HostPaletteType* ddPalette;
HostClipperType* ddClipper;
// Each thread has its own copy, so a result set on one thread is not visible on another.
constinit thread_local i32 vbkResult = 0;
DDDeviceType ddDevices[DD_DEVICE_ROWS];
i32 numDDDevices;
DisplayModeType displayModes[DISPLAY_MODE_ROWS];
i32 numDisplayModes;
HostSurfaceDescType textureTemplate4, textureTemplate8;

// Set once displayModes holds a complete enumeration; FindDisplayMode fills the table while this
// is 0.
static int displayModesBuilt;

// Builds a description with just caps and pixel format marked as valid. Width and height stay zero
// and unflagged, so a user of the template has to supply them.
static HostSurfaceDescType TextureTemplate(u32 bits)
{
    HostSurfaceDescType desc = {};
    desc.size = SURFACE_DESC_SIZE;
    desc.flags = HDDSD_CAPS | HDDSD_PIXELFORMAT;
    desc.caps = HDDSCAPS_TEXTURE;
    desc.pixelFormat.size = PIXEL_FORMAT_SIZE;
    desc.pixelFormat.flags = HDDPF_PALETTEINDEXED8 | HDDPF_RGB;
    desc.pixelFormat.rgbBitCount = bits;
    return desc;
}

// Nulls the pointers without releasing what they refer to, so it belongs before the display
// objects are created or after vbkShutdown. It has no failure path and returns 1.
int vbkInit()
{
    vbkPrintf("vbk.lib [version %s]\n", vbkVersion);
    directDraw = nullptr;
    ddPalette = nullptr;
    frontBuffer = backBuffer = zBuffer = nullptr;
    rgb555 = 0;
    ddClipper = nullptr;
    numDDDevices = 0;
    numDisplayModes = 0;
    displayModesBuilt = 0;
    surfaceList = nullptr;
    initSurfaceList();
    textureTemplate4 = TextureTemplate(4);
    textureTemplate8 = TextureTemplate(8);
    return 1;
}

// Everything made here goes; the clipper too, so that nothing is left behind.
void vbkShutdown()
{
    // Surfaces go first, while the display object that made them still exists. The three pointers
    // are then cleared together so that none refers to a freed surface.
    freeSurfaceList();
    frontBuffer = backBuffer = zBuffer = nullptr;
    if (ddPalette) {
        HostReleasePalette(ddPalette);
        ddPalette = nullptr;
    }
    HostReleaseClipper(ddClipper);
    ddClipper = nullptr;
    if (directDraw) {
        // The desktop mode is restored through directDraw, so this has to come before the release.
        vbkResult = HostRestoreDisplayMode(directDraw);
        HostReleaseDirectDraw(directDraw);
        directDraw = nullptr;
    }
}

static void ReadDriverCaps(HostDirectDrawType* object, HostDDCapsType* caps)
{
    *caps = HostDDCapsType{};
    // DirectDraw structures carry their own size, which must be filled in before the call. The
    // outcome is left in vbkResult for the caller to check.
    caps->size = DDCAPS_SIZE;
    vbkResult = HostGetCaps(object, caps, nullptr);
}

static void AppendDevice(const HostGuidType* guid, const char* description, const char* name)
{
    // The table holds 16 drivers; a seventeenth is logged and dropped without disturbing the rows
    // already stored.
    if (numDDDevices >= DD_DEVICE_ROWS) {
        vbkPrintf("vbkAddDDDeviceIf3D: Device table full, '%s' left out\n", description);
        return;
    }
    DDDeviceType& row = ddDevices[numDDDevices++];
    CopyString(row.description, description, sizeof(row.description));
    CopyString(row.name, name, sizeof(row.name));
    // Enumeration reports the primary driver with a null guid. The flag keeps that fact, so that
    // vbkCreateSpecifiedDDDevice can pass null again instead of the zeroed guid stored below.
    row.isPrimary = guid == nullptr;
    row.guid = guid ? *guid : HostGuidType{};
}

void vbkAddDDDeviceIf3D(const HostGuidType* guid, const char* description, const char* name)
{
    // A temporary object, kept apart from directDraw, serves just to query the driver and is
    // released whether or not a row is added.
    HostDirectDrawType* object = nullptr;
    vbkResult = HostCreateDirectDraw(guid, &object);
    if (vbkResult < 0)
        return;
    HostDDCapsType caps;
    ReadDriverCaps(object, &caps);
    // The caps count only if the read succeeded.
    if (vbkResult == HDD_OK && (caps.caps & HDDCAPS_3D))
        AppendDevice(guid, description, name);
    HostReleaseDirectDraw(object);
}

int vbkEnumDDDeviceCallback(const HostGuidType* guid, const char* description, const char* name, void* context)
{
    (void)context;
    vbkPrintf("Found DirectDraw device: '%s' '%s'\n", description, name);
    vbkAddDDDeviceIf3D(guid, description, name);
    // Returning 1 keeps the enumeration going, so a driver that cannot be created or lacks 3D does
    // not stop the search.
    return 1;
}

static int ListDevices()
{
    // The callback appends rows, so the count is reset first or a second listing would repeat the
    // devices.
    numDDDevices = 0;
    vbkResult = HostEnumerateDisplayDrivers(vbkEnumDDDeviceCallback, nullptr);
    // Success is judged by the rows collected and not by the enumeration's result code.
    if (numDDDevices == 0) {
        vbkPrintf("vbkCreateDDDevice: Could not find any 3D devices\n");
        return 0;
    }
    vbkPrintf("FOUND %d 3D DEVICES:\n", numDDDevices);
    for (int i = 0; i < numDDDevices; i++)
        vbkPrintf("  %s\n", ddDevices[i].description);
    return 2;
}

i32 vbkCreateDefaultDDDevice()
{
    vbkResult = HostCreateDirectDraw(nullptr, &directDraw);
    if (vbkResult < 0)
        return vbkResult;
    // A failed caps read does not undo the creation: the function still returns HDD_OK, and the
    // failure shows only in vbkResult.
    ReadDriverCaps(directDraw, &ddCaps);
    return HDD_OK;
}

int vbkCreateDDDevice(int flag)
{
    if (flag == 0)
        return ListDevices();
    i32 result = vbkCreateDefaultDDDevice();
    if (result < 0) {
        vbkPrintf("vbkCreateDDDevice: Failed to create primary display device '%s'\n", vbkErrorString(result));
        return 0;
    }
    return 1;
}

bool vbkCreateSpecifiedDDDevice(int row)
{
    // Rows are valid only after a listing has filled ddDevices; before that numDDDevices is 0 and
    // any row is refused.
    if (row < 0 || row >= numDDDevices) {
        vbkPrintf("vbkCreateDDDevice: No device %d\n", row);
        return false;
    }
    const DDDeviceType& device = ddDevices[row];
    vbkResult = HostCreateDirectDraw(device.isPrimary ? nullptr : &device.guid, &directDraw);
    if (vbkResult < 0) {
        vbkPrintf("vbkCreateDDDevice: Failed to create specified display device '%s'\n", vbkErrorString(vbkResult));
        return false;
    }
    ReadDriverCaps(directDraw, &ddCaps);
    return true;
}

void vbkShowDDDevices(VbkPrintType print)
{
    print("\nDirectDraw supported devices:");
    print("\n-----------------------------\n");
    // The number printed is the row index that vbkCreateSpecifiedDDDevice accepts.
    for (int i = 0; i < numDDDevices; i++)
        print("  #%d, '%s' '%s'\n", i, ddDevices[i].name, ddDevices[i].description);
}

int vbkEnumModesCallback(const HostSurfaceDescType* mode, void* context)
{
    (void)context;
    // With 32 modes stored, further ones are passed over silently while the enumeration runs to
    // its end.
    if (numDisplayModes >= DISPLAY_MODE_ROWS)
        return 1;
    DisplayModeType& row = displayModes[numDisplayModes++];
    row.width = mode->width;
    row.height = mode->height;
    row.bpp = mode->pixelFormat.rgbBitCount;
    row.refreshRate = mode->refreshRate;
    // Reduces the caps bit to 0 or 1.
    row.isModeX = (mode->caps & HDDSCAPS_MODEX) != 0;
    return 1;
}

// Fills displayModes through vbkEnumModesCallback, after a caps read that serves as a check that
// the driver answers. Needs directDraw to exist.
static int BuildModeTable()
{
    HostDDCapsType caps;
    ReadDriverCaps(directDraw, &caps);
    if (vbkResult != HDD_OK) {
        vbkPrintf("FindDisplayMode: GetCaps failed while enumerating display modes '%s'\n", vbkErrorString(vbkResult));
        return 0;
    }
    // The callback appends, so a retry after a failed enumeration must start again from row 0.
    numDisplayModes = 0;
    vbkResult = HostEnumDisplayModes(directDraw, nullptr, vbkEnumModesCallback);
    if (vbkResult != HDD_OK) {
        vbkPrintf("FindDisplayMode: EnumDisplayModes failed '%s'\n", vbkErrorString(vbkResult));
        return 0;
    }
    // Set only on success, so after a failure the next FindDisplayMode tries again.
    displayModesBuilt = 1;
    vbkResult = HDD_OK;
    return 1;
}

int FindDisplayMode(i32 width, i32 height, i32 bpp)
{
    if (!displayModesBuilt && !BuildModeTable())
        return -1;
    // Modes are compared by size and depth alone. If the driver lists 640x480x16 at two refresh
    // rates, the row enumerated first is returned.
    for (int i = 0; i < numDisplayModes; i++) {
        const DisplayModeType& mode = displayModes[i];
        if ((i32)mode.bpp == bpp && (i32)mode.width == width && (i32)mode.height == height)
            return i;
    }
    vbkPrintf("FindDisplayMode: could not locate a %dx%dx%d mode.\n", width, height, bpp);
    return -1;
}

void vbkShowDisplayModes(VbkPrintType print)
{
    print("\nSupported display modes:");
    print("\n------------------------\n");
    for (int i = 0; i < numDisplayModes; i++) {
        const DisplayModeType& mode = displayModes[i];
        // Width times height times depth gives bits, and the shift by 13 divides by 8 and by 1024
        // to give K: 640 x 480 x 16 = 4915200, which becomes 600.
        print("%s %d, %dx%dx%d %dK %dHz\n", mode.isModeX ? "MODE X" : "MODE", i, (int)mode.width, (int)mode.height,
              (int)mode.bpp, (int)((mode.width * mode.height * mode.bpp) >> 13), (int)mode.refreshRate);
    }
    print("\n");
}

// Shared by both VRAM calls; caller is the name put in front of the logged failure. The totals
// should be used only when this returns 1.
static int ReadVRAM(const char* caller, u32* total, u32* free)
{
    vbkResult = HostGetAvailableVidMem(directDraw, HDDSCAPS_VIDEOMEMORY, total, free);
    if (vbkResult != HDD_OK) {
        vbkPrintf("%s: GetAvailableVidMem failure '%s'\n", caller, vbkErrorString(vbkResult));
        return 0;
    }
    return 1;
}

int vbkGetVRAMStatus(u32* total, u32* free)
{
    return ReadVRAM("vbkGetVRAMStatus", total, free);
}

void vbkShowVRAMStatus()
{
    u32 total = 0, free = 0;
    if (ReadVRAM("vbkShowVRAMStatus", &total, &free))
        vbkPrintf("VRAM Status: %d bytes total, %d bytes free\n", (int)total, (int)free);
}

// The two readings differ on positive codes: a result of 1 fails when anyNonZeroFails is set and
// passes when it is 0. Negative results fail either way.
static bool Failed(i32 result, int anyNonZeroFails)
{
    return anyNonZeroFails ? result != HDD_OK : result < 0;
}

int vbkSetModeWithLevel(HostWindowType* window, i32 width, i32 height, i32 bpp, u32 level, int anyNonZeroFails)
{
    // The cooperative level comes first, because DirectDraw allows a full-screen mode change only
    // to a window holding the matching level.
    vbkResult = HostSetCooperativeLevel(directDraw, window, level);
    if (Failed(vbkResult, anyNonZeroFails)) {
        vbkPrintf("SetDDMode: SetCooperativeLevel failed '%s'\n", vbkErrorString(vbkResult));
        return 0;
    }
    // The first call also builds the mode table. A size the driver did not list is refused here,
    // before the screen globals or the display change.
    displayModeIndex = FindDisplayMode(width, height, bpp);
    if (displayModeIndex < 0) {
        vbkPrintf("SetDDMode: Could not find screen mode\n");
        return 0;
    }
    // CreatePrimarySurfaces later takes its Mode X choice, palette attachment and depth buffer
    // size from these globals.
    screenWidth = width;
    screenHeight = height;
    screenBpp = bpp;
    vbkResult = HostSetDisplayMode(directDraw, width, height, bpp);
    if (Failed(vbkResult, anyNonZeroFails)) {
        vbkPrintf("SetDDMode: SetDisplayMode failed '%s'\n", vbkErrorString(vbkResult));
        return 0;
    }
    // The clip rectangle reaches one past the mode size: 640x480 gives right 641 and bottom 481.
    if (!CreateDDClipper(&ddClipper, 0, 0, width + 1, height + 1)) {
        vbkPrintf("SetDDMode:  Create clipper failed\n");
        return 0;
    }
    return 1;
}

int vbkSetDDMode(HostWindowType* window, i32 width, i32 height, i32 bpp)
{
    return vbkSetModeWithLevel(window, width, height, bpp, HDDSCL_FULLSCREEN | HDDSCL_EXCLUSIVE | HDDSCL_ALLOWMODEX, 1);
}

// A region header together with its single rectangle, so that one allocation holds both and the
// header can point at its neighbour.
struct ClipRegionBlockType {
    HostRegionType region;
    HostRectType rect;
};

// Creates a clipper whose clip list is the one rectangle given. The new clipper is written through
// the pointer and belongs to the caller.
int CreateDDClipper(HostClipperType** clipper, i32 left, i32 top, i32 right, i32 bottom)
{
    vbkResult = HostCreateClipper(directDraw, 0, clipper);
    if (vbkResult != HDD_OK) {
        vbkPrintf("CreateDDClipper: CreateClipper failed '%s'\n", vbkErrorString(vbkResult));
        return 0;
    }
    ClipRegionBlockType* block = (ClipRegionBlockType*)std::malloc(sizeof(ClipRegionBlockType));
    if (!block) {
        vbkPrintf("CreateDDClipper: Cannot malloc rgn\n");
        return 0;
    }
    block->rect = HostRectType{left, top, right, bottom};
    // The header is 32 bytes long and describes one rectangle of 16 bytes, four 32-bit edges. With
    // a single rectangle, the bounds equal the rectangle itself.
    block->region = HostRegionType{32, HRDH_RECTANGLES, 1, 16, block->rect, &block->rect};
    vbkResult = HostSetClipList(*clipper, &block->region, 0);
    std::free(block);
    return 1;
}

// Describes the primary surface without a size, since that follows from the display mode. With
// flip it asks for one back buffer, created together with the front buffer as a complex surface.
static HostSurfaceDescType PrimaryDescription(int flip, int videoMemory, u32 extraCaps)
{
    HostSurfaceDescType desc = {};
    desc.size = SURFACE_DESC_SIZE;
    desc.flags = HDDSD_CAPS;
    desc.caps = HDDSCAPS_PRIMARYSURFACE | extraCaps;
    if (flip) {
        desc.flags |= HDDSD_BACKBUFFERCOUNT;
        desc.backBufferCount = 1;
        desc.caps |= HDDSCAPS_FLIP | HDDSCAPS_COMPLEX;
    }
    // Widths below 640, such as 320, are requested as Mode X.
    if (screenWidth < 640)
        desc.caps |= HDDSCAPS_MODEX;
    if (!videoMemory)
        desc.caps |= HDDSCAPS_SYSTEMMEMORY;
    return desc;
}

static int MakePrimaryPalette(int flip)
{
    for (int i = 0; i < 256; i++)
        paletteEntries[i] = HostPaletteEntryType{(u8)(2 * i), (u8)(4 * i), (u8)i, 0x40};
    vbkResult = HostCreatePalette(directDraw, HDDPCAPS_8BIT | HDDPCAPS_INITIALIZE, paletteEntries, &ddPalette);
    if (vbkResult != HDD_OK) {
        vbkPrintf("CreatePrimarySurfaces: CreatePalette failed '%s'\n", vbkErrorString(vbkResult));
        return 0;
    }
    // The palette is created at every depth, but only an 8-bit screen has it attached to its
    // surfaces.
    if (screenBpp != 8)
        return 1;
    HostSurfaceType* targets[] = {frontBuffer, flip ? backBuffer : nullptr};
    for (HostSurfaceType* target : targets) {
        // The back buffer entry is null without flipping and is skipped.
        if (!target)
            continue;
        vbkResult = HostSetPalette(target, ddPalette);
        if (vbkResult != HDD_OK) {
            vbkPrintf("CreatePrimarySurfaces: SetPalette failed '%s'\n", vbkErrorString(vbkResult));
            return 0;
        }
    }
    return 1;
}

// Shifts a channel mask down to bit 0, so that its value shows the channel's width wherever it
// sat. The test for zero ends the loop on an empty mask, which would otherwise never reach a set
// bit.
static u32 LowBitsOf(u32 mask)
{
    while (mask && !(mask & 1))
        mask >>= 1;
    return mask;
}

static void ReadPixelLayout()
{
    rgb555 = 0;
    if (screenBpp == 8)
        return;
    HostSurfaceDescType desc = {};
    desc.size = SURFACE_DESC_SIZE;
    vbkResult = HostGetSurfaceDesc(frontBuffer, &desc);
    // A green mask of 0x03E0 shifts down to 0x1F, five bits, and gives 1; 0x07E0 shifts down to
    // 0x3F, six bits, and gives 0.
    rgb555 = LowBitsOf(desc.pixelFormat.gBitMask) == 0x1F;
}

// Returns the greatest depth the driver offers, 16 when the caps cannot be read or list no depths,
// or 0 when the listed depths match none of the choices.
static int ChooseZBufferDepth()
{
    HostDDCapsType driver = {}, emulation = {};
    driver.size = emulation.size = DDCAPS_SIZE;
    vbkResult = HostGetCaps(directDraw, &driver, &emulation);
    u32 depths = driver.zBufferBitDepths;
    if (vbkResult != HDD_OK) {
        vbkPrintf("CreatePrimarySurfaces: GetCaps failed while checking driver capabilities '%s'\n",
                  vbkErrorString(vbkResult));
        vbkPrintf("  - forcing software z buffer depth (16 bits)\n");
        depths = 0;
    }
    // Ordered deepest first, since the search takes the first match: a driver offering 16 and 24
    // bits gets 24.
    static const struct {
        u32 flag;
        i32 bits;
    } choices[] = {{HDDBD_32, 32}, {HDDBD_24, 24}, {HDDBD_16, 16}, {HDDBD_8, 8}};
    if (depths == 0)
        return 16;
    for (const auto& choice : choices)
        if (depths & choice.flag)
            return choice.bits;
    vbkPrintf("CreatePrimarySurfaces: No valid Z-Buffer depths available.\n");
    return 0;
}

// Creates a depth surface of the screen's size and attaches it to the back buffer. It therefore
// runs after the back buffer has been fetched.
static int MakeZBuffer(int videoMemory, RestoreCallbackType restore, u32 context)
{
    zBufferDepth = ChooseZBufferDepth();
    if (!zBufferDepth)
        return 0;
    HostSurfaceDescType desc = {};
    desc.size = SURFACE_DESC_SIZE;
    desc.flags = HDDSD_CAPS | HDDSD_WIDTH | HDDSD_HEIGHT | HDDSD_ZBUFFERBITDEPTH;
    desc.width = (u32)screenWidth;
    desc.height = (u32)screenHeight;
    desc.caps = HDDSCAPS_ZBUFFER | (videoMemory ? 0 : HDDSCAPS_SYSTEMMEMORY);
    desc.zBufferBitDepth = (u32)zBufferDepth;
    vbkResult = initSurface(&desc, &zBuffer, "Z Buffer", restore, context);
    if (vbkResult != HDD_OK) {
        vbkPrintf("CreatePrimarySurfaces: CreateSurface for Z-buffer failed '%s'\n", vbkErrorString(vbkResult));
        return 0;
    }
    vbkResult = HostAddAttachedSurface(backBuffer, zBuffer);
    if (vbkResult != HDD_OK) {
        vbkPrintf("CreatePrimarySurfaces: AddAttachedBuffer failed for Z-Buffer '%s'\n", vbkErrorString(vbkResult));
        return 0;
    }
    return 1;
}

// Needs directDraw, the mode and ddClipper from vbkSetModeWithLevel. A failure returns 0 at once
// and leaves the surfaces made so far in their globals, for vbkShutdown to clear away.
int CreatePrimarySurfaces(int flip, int wantZBuffer, int videoMemory, RestoreCallbackType restore, u32 context,
                          u32 extraCaps)
{
    HostSurfaceDescType desc = PrimaryDescription(flip, videoMemory, extraCaps);
    vbkResult = initSurface(&desc, &frontBuffer, "FrontBuffer", restore, context);
    if (vbkResult != HDD_OK) {
        vbkPrintf("CreatePrimarySurfaces: initSurface failed '%s'\n", vbkErrorString(vbkResult));
        return 0;
    }
    if (flip) {
        backBuffer = nullptr;
        // The back buffer already exists as part of the flipping chain, so it is looked up from
        // the front buffer and not created.
        vbkResult = HostGetAttachedSurface(frontBuffer, HDDSCAPS_BACKBUFFER, &backBuffer);
        if (vbkResult != HDD_OK) {
            vbkPrintf("CreatePrimarySurfaces: GetAttachedSurface failed to get back buffer '%s'\n",
                      vbkErrorString(vbkResult));
            return 0;
        }
    }
    HostSetClipper(frontBuffer, ddClipper);
    if (flip)
        HostSetClipper(backBuffer, ddClipper);
    if (!MakePrimaryPalette(flip))
        return 0;
    // The pixel layout can be read only now that a front buffer exists.
    ReadPixelLayout();
    if (!wantZBuffer)
        return 1;
    return MakeZBuffer(videoMemory, restore, context);
}

static void ShowOneSurface(VbkPrintType print, HostSurfaceType* surface, const char* heading, const char* rule,
                           const char* missing)
{
    HostSurfaceDescType desc = {};
    desc.size = SURFACE_DESC_SIZE;
    // An absent surface and a failed description both lead to the caller's message. The result is
    // not stored, so a report leaves vbkResult unchanged here.
    if (!surface || HostGetSurfaceDesc(surface, &desc) != HDD_OK) {
        print("%s", missing);
        return;
    }
    print("%s", heading);
    print("%s", rule);
    vbkShowSurfaceDesc(&desc, print);
    print("\n");
}

void ShowPrimarySurfaceInfo(VbkPrintType print)
{
    ShowOneSurface(print, frontBuffer, "\nFrontBuffer description:", "\n------------------------\n",
                   "ShowPrimarySurfaceInfo: Could not find frontbuffer\n");
    ShowOneSurface(print, backBuffer, "\nBackBuffer description:", "\n-----------------------\n",
                   "ShowPrimarySurfaceInfo: Could not find backbuffer\n");
    // Running without a depth buffer is a valid setup, so it gets its own message instead of the
    // one for a surface that could not be described.
    if (!zBuffer) {
        print("ShowPrimarySurfaceInfo: No Z buffer present\n");
        return;
    }
    ShowOneSurface(print, zBuffer, "\nZBuffer description:", "\n--------------------\n",
                   "ShowPrimarySurfaceInfo: Could not find Z buffer\n");
}
