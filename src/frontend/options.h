// The in-game options page.
#pragma once

#include "platform/types.h"

// Set when the local player chooses to leave a network game.
extern u32 leavingGame;
