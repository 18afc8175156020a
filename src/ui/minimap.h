// The minimap at the top of the sidebar: the map's picture turned with the
// camera, unit dots, radar pulses and the white noise shown while jammed.
#pragma once

#include "platform/types.h"

enum : int { WHITE_NOISE_PIXELS = 19998 };

// Random grey pixels in the display's format, made as the sidebar is set
// up; null until then. The jammed minimap, the map panel and the
// briefing's static copy rows from it.
extern u16* whiteNoise;

// The minimap's part of the sidebar's set-up: its pictures, colour ramps
// and white noise. 1 on success.
int SetupMiniMap();
void FreeMiniMap();
// Redraws the minimap from the level, once per drawn frame.
void UpdateMiniMap();
// The window, drawn by the sidebar each display frame: the map, or the
// white noise while the local player is jammed.
void DrawMiniMap();
void ShowWhiteNoise();
