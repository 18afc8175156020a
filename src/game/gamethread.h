// The game thread.
#pragma once

#include "platform/types.h"

// The number of the current game frame (20 a second).
extern i32 gframecount;
