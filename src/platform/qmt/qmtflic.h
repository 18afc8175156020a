// A whole FLIC animation in one pool block, in the display's pixel format.
#pragma once

#include "platform/types.h"

// Every frame of the animation (the ring frame left out), back to back,
// lines width pixels long: 16-bit pixels through each frame's palette on a
// 16-bit display, the 8-bit frames unchanged on others. Null when the file
// cannot be read or the memory is short, with the log line when log is set
// (out of memory is always logged).
u8* qmtLoadFlicBuffer(const char* path, i32* width, i32* height, i32* frames, i32 log);
