// The 3D engine's set-up and its per-frame level view.
#pragma once

#include "platform/types.h"

// An inclusive screen rectangle.
struct ViewRectType {
    i32 left, top, right, bottom;
};

// The view on screen, the window the visibility tests use, the projection
// centre and the view's size.
extern ViewRectType viewRect, screenWindow;
extern i32 viewCentreX, viewCentreY;
extern i32 viewWidth, viewHeight;
// Stand-in: the number of views drawn, so that tests can see them while
// nothing is drawn.
extern i32 levelViewsDrawn;

struct QmtFontType;
// The font of the developer overlays.
extern QmtFontType* debugFont;
int SetupEngine();
void ShutdownEngine();

// Sets the software rasteriser up for the display's 16-bit layout; 1 on success.
int SetupRasterLib();
// The 3D view of one running frame into the back buffer, from the display
// copies; returns 1.
int PlotLevelView();
// 1 fills the view window with the fog colour; both values black out the
// borders around it.
void ClearViewWindow(i32 fill);
// Rebuilds the shade table of every object texture palette in use with the
// value scale (sixteenths) and the fog colour.
void AdjustObjectPalettes(i32 valueScale, u8 red, u8 green, u8 blue);
