// The render devices.
#pragma once

#include "platform/types.h"

enum : int { RENDER_DEVICE_SOFTWARE = 0, RENDER_DEVICE_HARDWARE = 2 };

// The device the view is drawn with.
extern i32 renderDevice;

int InitRendDevs();
void ShutdownRendDevs();
// 1 when the device is current or was set up; a failed set-up leaves the
// software device current with nothing of the 3D device held.
int SelectRenderingDevice(i32 index);
// Draws the queued faces through the current device; 0 after a failure.
int RenderToDevice();
