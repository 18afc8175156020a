// The handlers of the main-menu, begin-game, end-game, running and
// in-game panel modes.
#pragma once

#include "platform/types.h"

// Running frames left in which the 3D view area is cleared.
extern i32 viewClearFrames;

u32 Idle_Running(u32 entered);
u32 Idle_FSInfo(u32 entered);
u32 Idle_MainMenu(u32 entered);
u32 Idle_FSMap(u32 entered);
u32 Idle_BeginGame(u32 entered);
u32 Idle_ViewOnly(u32 entered);
u32 Idle_EndGame(u32 entered);
u32 Idle_Email(u32 entered);
u32 Idle_Debrief(u32 entered);
u32 Idle_HelpScreen(u32 entered);
