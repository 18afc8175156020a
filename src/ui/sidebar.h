// The sidebar's state.
#pragma once

#include "platform/types.h"

enum : int { SIDEBAR_STATE_WORDS = 16 };

extern i32 defconLevel;
// The sidebar words that follow the DEFCON level.
extern i32 sidebarState[SIDEBAR_STATE_WORDS];
