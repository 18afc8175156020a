// The display globals of the vbk library.
#pragma once

#include "host/display.h"

extern HostSurfaceType* frontBuffer;
extern HostSurfaceType* backBuffer;
extern i32 screenWidth, screenHeight, screenBpp;
extern u8 rgb555;
// The result of the library's last display or sound call.
extern u32 vbkResult;
