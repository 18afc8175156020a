// The in-game options page.
#pragma once

#include "platform/types.h"

// Set when the local player chooses to leave a network game.
extern u32 leavingGame;
// Set by the in-game options page (and a pre-loaded save) to restart the
// mission or to leave it.
extern u32 restartRequest;
extern u32 quitRequest;
