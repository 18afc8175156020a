// The game's own start-up and shutdown: the start-up and shutdown modes.
#pragma once

#include "platform/types.h"

u32 Idle_Startup(u32 entered);
u32 Idle_Shutdown(u32 entered);
// Brings the game's modules up in their fixed order behind the splash
// pictures; 1 on success. What it started stays up on a failure.
int InitGame();
// The game's modules down again; each tolerates a module never started.
void ShutdownGameSystems();
// The render devices and the game's modules down, before the platform's
// shutdown; the shutdown mode and the closing window share it.
void ShutdownGameModules();
