// The minimap at the top of the sidebar: the map's picture turned with the
// camera, unit dots, radar pulses and the white noise shown while jammed.
#pragma once

#include "host/display.h"
#include "platform/types.h"

enum : int { WHITE_NOISE_PIXELS = 19998, MINIMAP_SIDE = 64, MINIMAP_WINDOW_SIDE = 128 };

// Random grey pixels in the display's format, made as the sidebar is set
// up; null until then. The jammed minimap, the map panel and the
// briefing's static copy rows from it.
extern u16* whiteNoise;
// The terrain picture, and the picture rebuilt from it each frame with the
// fog and the unit dots: both 64 x 64.
extern HostSurfaceType* minimapSource;
extern HostSurfaceType* minimapSurface;
// The sidebar's own picture, whose window area lies under the turned map;
// null draws the map over what the back buffer holds.
extern HostSurfaceType* minimapBackdrop;

// The minimap's part of the sidebar's set-up: its pictures, colour ramps
// and white noise. 1 on success.
int SetupMiniMap();
void FreeMiniMap();
// Fills minimapSource from the tiles' textures.
void ShowTerrain();
// Redraws the minimap from the level, once per drawn frame.
void UpdateMiniMap();
// The window, drawn by the sidebar each display frame: the map, or the
// white noise while the local player is jammed.
void DrawMiniMap();
void ShowWhiteNoise();

// The sidebar point (x, y) where the world point shows in the window.
void MiniMapWorldToWindow(i32 worldX, i32 worldY, i32* sx, i32* sy);
