// The game-mode state machine run once per display pass.
#pragma once

#include "session/mode.h"

// A mode handler: entered is 1 when the mode differs from the one of the
// previous call. A result of 1 runs the current mode's handler again at
// once, in the same pass.
typedef u32 (*GameModeHandlerType)(u32 entered);

extern GameModeHandlerType gameModeHandlers[GAMEMODE_COUNT];

// The machine starts again at the start-up mode, as yet unentered.
void InitGameModes();
void IdleLoop();
u32 Idle_Dead(u32 entered);
u32 Idle_Unused(u32 entered);
