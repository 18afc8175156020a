// Display set-up: the render-system choice, the pool sized for it, the
// 640x480 16-bit mode with its flipping primary surfaces; screenshots; and
// the (empty) DirectInput pair.
#pragma once

#include "host/dialogs.h"
#include "host/display.h"

enum : int { DEVICE_PROFILE_COUNT = 4 };
enum : u16 {
    IDD_SELECTDEVICE = 133,
    IDC_DEVICELIST = 1044,
    IDC_PROFILELIST = 1049,
    IDC_DEVICEGROUP = 1050,
    IDC_PROFILEGROUP = 1051,
};

extern const char* const deviceProfileNames[DEVICE_PROFILE_COUNT];
extern const HostDialogTemplateType selectDeviceDialog;

// 1 when the display is up, 0 on failure, -1 when the user cancelled the
// render-system choice.
int InitDDraw();
void ShutdownDDraw();
// Flips the primary pair at the display's next refresh.
void FlipScreen();

// 2 when some 3D-capable device was found, else 0; refills ddDevices.
int TestFor3DHardware();
int Enum3DDeviceCallback(const HostGuidType* guid, const char* description, const char* name, void* context);
i32 SelectDeviceDlgProc(HostDialogType* dialog, u32 message, u32 wParam, i32 lParam);

// Cooperative level, display mode and clipper; 1 or 0.
int SetDDMode(HostWindowType* window, i32 width, i32 height, i32 bpp);
void RestorePrimaryCallback(HostSurfaceType* surface, u32 context);

// Writes a 16-bit surface as a 24-bit Windows bitmap; 1 or 0. When the
// name cannot be written, its file part goes to the temporary folder.
int vbkSaveSurfaceAsBMP(HostSurfaceType* surface, const char* fileName);
// Frees the screenshot's colour tables.
void FreeScreenshotTables();

// Keyboard and mouse come from window messages: these do nothing.
int InitDInput();
void ShutdownDInput();
