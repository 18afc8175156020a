// The satellite map window of the briefing's script page: the transform
// between the world and the window, the map eased, stretched and opened,
// the icons with their labels, and the blinking dot.
#pragma once

#include "frontend/briefinfo.h"

enum : i32 {
    MAP_PICTURE_SIDE = 370, // pixels of the picture that are the whole map
    MAP_WINDOW_LEFT = 10,
    MAP_WINDOW_TOP = 30,
    MAP_WINDOW_RIGHT = 380,
    MAP_WINDOW_BOTTOM = 400,
    MAP_CENTRE_X = 195,
    MAP_CENTRE_Y = 215,
    MAP_IDLE_RETURN = 100, // ticks after the last move before the whole map comes back
    MAP_OPEN_SCALE = 1000,
};

// World to window (transform results are screen coordinates for the icons
// and labels) and back.
void MapToScreen(i32 worldX, i32 worldY, i32* sx, i32* sy);
void ScreenToMap(i32 sx, i32 sy, i32* worldX, i32* worldY);
// The view centred on the whole level.
void ShowWholeMap(i32* x, i32* y, i32* size);
// One running tick of the map: the view eased to its target, the picture
// stretched into the window and the viewport's margins from the background.
void PlotSatMap();
// One step of the opening out of the globe point; 1 once it covers the window.
int OpenSatMap();
void DrawBrIcons();
void DrawBrIcon(BrIcon* icon);
// The red sight-mask dot at the viewport's corner, in half of each 20 ticks.
void DrawBlinkDot();
// The dot with its top-left corner at (x, y) on width x height pixels
// (pitch in pixels), only the points inside.
void StampBlinkDot(u16* pixels, i32 pitch, i32 width, i32 height, i32 x, i32 y);
