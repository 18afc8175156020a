// The camera of the battle view: written by scrolling and turning, read
// without a lock by the sound effects on both threads.
#pragma once

#include "platform/types.h"

// The world point the view is centred on (1024 units to a tile side).
extern i32 cameraX, cameraY;
// The view heading in quarter degrees.
extern i32 cameraYaw;
