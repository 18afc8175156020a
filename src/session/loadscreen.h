// The start-up pictures and the two progress displays of level loading.
#pragma once

#include "host/display.h"

extern HostSurfaceType* loadScreenSurface;
extern HostSurfaceType* loadBarSurface;
extern HostSurfaceType* loadGraphSurface;

enum : int { LOADING_LOAD = 0, LOADING_RELEASE = -1 };

// A picture loaded into a listed surface, or null.
HostSurfaceType* LoadPicture(const char* name);
// Clears both display buffers and, when a surface is given, copies it
// centred into both.
void ShowCentredSurface(HostSurfaceType* surface, i32 width, i32 height);
// 0 loads the pictures and draws an empty bar, 1 to 100 draws the bar
// that far, -1 releases the pictures. The screen is drawn into both buffers.
void ShowLoadingScreen(i32 percent);
// The same for the stand-alone bar, drawn into the back buffer only.
void ShowLoadingBar(i32 percent);
