// The in-game options page.
#pragma once

#include "host/display.h"
#include "platform/types.h"

// Set when the local player chooses to leave a network game.
extern u32 leavingGame;

enum : i32 { OPTION_CLAIMVICTORY = 12 };

// The page's background picture while it is open, and its chosen button.
extern HostSurfaceType* optionsBitmap;
// The save or load panel while one is open over the page.
extern HostSurfaceType* savePanel;
extern i32 selectedOption;

// One frame of the page with its origin at (x, y), on the back buffer.
void DrawOptionsPage(i32 x, i32 y);
// The page's mouse handler; 1.
int ClickOptionsPage(u32 message, u32 wParam, i32 lParam);
// Frees what the page loaded.
void ExitOptionsPage();
// Puts one option's setting into effect.
void ApplyOption(i32 option);
// Releases the background picture when it is loaded.
void ReleaseOptionsBitmap();
