// The display half of the vbk library: devices, modes and the primary
// surfaces, with the display globals every drawing module reads.
#pragma once

#include "host/display.h"
#include "platform/pixel16.h"

enum : int {
    DD_DEVICE_ROWS = 16,
    DISPLAY_MODE_ROWS = 32,
    DD_DESCRIPTION_SIZE = 128,
    DD_NAME_SIZE = 32,
    DDCAPS_SIZE = 364,
    SURFACE_DESC_SIZE = 108,
    PIXEL_FORMAT_SIZE = 32,
};

struct DDDeviceType {
    char description[DD_DESCRIPTION_SIZE];
    char name[DD_NAME_SIZE];
    HostGuidType guid; // all zero for the primary display driver
    u32 isPrimary;
};

struct DisplayModeType {
    u32 width, height, bpp;
    u32 refreshRate; // 0 when unknown
    u32 isModeX;
};

// A printf-form output, such as vbkPrintf or DebugPrintf.
typedef void (*VbkPrintType)(const char* format, ...);
// Called after a lost surface was restored.
typedef void (*RestoreCallbackType)(HostSurfaceType* surface, u32 context);

extern HostDirectDrawType* directDraw;
extern HostDDCapsType ddCaps;
extern i32 screenWidth, screenHeight, screenBpp;
extern i32 displayModeIndex;
extern HostSurfaceType* frontBuffer;
extern HostSurfaceType* backBuffer;
extern HostSurfaceType* zBuffer;
extern i32 zBufferDepth;
extern i32 rgb555;
// A colour in the display's layout (see rgb555).
inline u16 DisplayPixel(i32 red, i32 green, i32 blue)
{
    return PackPixel16(red, green, blue, rgb555);
}
extern HostPaletteEntryType paletteEntries[256];
extern HostPaletteType* ddPalette;
extern HostClipperType* ddClipper;
// The result of the calling thread's last display or sound call.
extern constinit thread_local i32 vbkResult;
extern DDDeviceType ddDevices[DD_DEVICE_ROWS];
extern i32 numDDDevices;
extern DisplayModeType displayModes[DISPLAY_MODE_ROWS];
extern i32 numDisplayModes;
// Pixel formats of 4-bit and 8-bit textures.
extern HostSurfaceDescType textureTemplate4, textureTemplate8;

int vbkInit();
void vbkShutdown();

// Flag 0 lists the 3D-capable devices (2 when there are some, else 0);
// any other flag creates the display object for the default driver (1 or 0).
int vbkCreateDDDevice(int flag);
// Creates directDraw for the default display driver and reads ddCaps; the
// display result (logged by the caller).
i32 vbkCreateDefaultDDDevice();
int vbkEnumDDDeviceCallback(const HostGuidType* guid, const char* description, const char* name, void* context);
// Adds the driver to ddDevices when it is 3D-capable; shared by both device lists.
void vbkAddDDDeviceIf3D(const HostGuidType* guid, const char* description, const char* name);
bool vbkCreateSpecifiedDDDevice(int row);
void vbkShowDDDevices(VbkPrintType print);

// The first row of the mode table with that size and depth, or -1.
int FindDisplayMode(i32 width, i32 height, i32 bpp);
int vbkEnumModesCallback(const HostSurfaceDescType* mode, void* context);
void vbkShowDisplayModes(VbkPrintType print);

int vbkGetVRAMStatus(u32* total, u32* free);
void vbkShowVRAMStatus();

int vbkSetDDMode(HostWindowType* window, i32 width, i32 height, i32 bpp);
// The cooperative level, the mode and the clipper; failures logged under
// "SetDDMode". With anyNonZeroFails only a zero result counts as success.
int vbkSetModeWithLevel(HostWindowType* window, i32 width, i32 height, i32 bpp, u32 level, int anyNonZeroFails);
int CreateDDClipper(HostClipperType** clipper, i32 left, i32 top, i32 right, i32 bottom);
int CreatePrimarySurfaces(int flip, int wantZBuffer, int videoMemory, RestoreCallbackType restore, u32 context,
                          u32 extraCaps);
void ShowPrimarySurfaceInfo(VbkPrintType print);
