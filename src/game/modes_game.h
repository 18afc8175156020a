// The handlers of the main-menu, begin-game, end-game, running and
// in-game panel modes.
#pragma once

#include "platform/types.h"

// 1 when the last game start failed (its map or save did not load) and
// went back to the menu.
extern u8 gameStartFailed;

// Puts the handlers' shared state back to the start of a run: no request
// to restart or leave, no view frames pending, and the first running frame
// still to draw no view.
void InitModeHandlers();
// The main-menu mode's part of it: a recording given for play-back is
// still to be shown.
void ResetMenuMode();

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

// Waits for the game thread's end, counting display frames meanwhile as
// a play-back game thread paces itself by them.
void WaitForGameThreadEnd();
