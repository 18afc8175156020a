// The help screen of Ctrl+H: a picture over the view until Escape or
// Ctrl+H again.
#pragma once

#include "host/display.h"

extern HostSurfaceType* helpScreenSurface;

// Loaded when the input selects its mode, one frame of it, and its release.
void LoadHelpScreen();
void RunHelpScreen();
void FreeHelpScreen();
