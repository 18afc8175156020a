// The render devices.
#pragma once

#include "platform/types.h"

enum : int { RENDER_DEVICE_SOFTWARE = 0, RENDER_DEVICE_HARDWARE = 2 };

// The device the view is drawn with.
extern i32 renderDevice;

int InitRendDevs();
void ShutdownRendDevs();
