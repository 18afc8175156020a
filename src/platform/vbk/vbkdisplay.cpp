#include "platform/vbk/vbkdisplay.h"

HostSurfaceType* frontBuffer;
HostSurfaceType* backBuffer;
i32 screenWidth = 640, screenHeight = 480, screenBpp = 16;
u8 rgb555;
u32 vbkResult;
