// The units the computer players' aircraft and submarines go after.
#pragma once

#include "platform/types.h"

// GUIDs of the player's submarine that last hit a computer unit and of the
// centre captured from a computer player; 0 for none.
extern u32 aiSubmarineTarget;
extern u32 aiGunshipTarget;
