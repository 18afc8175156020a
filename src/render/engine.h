// The 3D engine's set-up and its per-frame level view.
#pragma once

#include "platform/types.h"

struct HostSurfaceType;
struct QmtFontType;

// An inclusive screen rectangle.
struct ViewRectType {
    i32 left, top, right, bottom;
};

enum : i32 { VIEW_MAX_WIDTH = 486, VIEW_MAX_HEIGHT = 480 };

// The surface the view is drawn into, the view on screen, the window the
// visibility tests use (always the view), the projection centre and the
// view's size.
extern HostSurfaceType* viewSurface;
extern ViewRectType viewRect, screenWindow;
extern i32 viewCentreX, viewCentreY;
extern i32 viewWidth, viewHeight;
// The fonts of the engine's text: 8 x 8 cells, and 6 x 8 in three colours.
extern QmtFontType *defaultFont, *smallFont, *smallFontGreen, *smallFontRed;
// Faces queued and offered after the landscape pass and after the object
// passes, and the objects drawn, of the last view.
extern i32 landscapeFacesQueued, landscapeFacesOffered;
extern i32 totalFacesQueued, totalFacesOffered;
extern i32 objectsDrawn;

// Sets the software rasteriser up for the display's 16-bit layout; 1 on success.
int SetupRasterLib();
// Brings the engine up once the render device is chosen: the landscape
// buffers, the view, the effects' lists, the objects and the fonts; 0
// (logged) on a failure.
int SetupEngine();
void ShutdownEngine();

void GetViewSize(i32* width, i32* height);
// At most 486 x 480, centred in the play area; the play area is cleared
// on the next two frames.
void SetViewSize(i32 width, i32 height);
// 1 fills the view window with the fog colour (software device only) and
// blacks out the borders around it.
void ClearViewWindow(i32 fill);
// The 3D view of one frame into the view surface, from the display
// copies; returns 1.
int PlotLevelView();
// The level from a free eye point into a locked copy of the surface,
// everything visible, drawn by the software rasteriser whatever the
// device; the callback, when given, draws over it before the unlock. The
// view globals stay as set.
void PlotSpecialLevelView(HostSurfaceType* surface, float eyeX, float eyeY, float eyeHeight, float targetX,
                          float targetY, float targetHeight, void (*callback)(u16* bits, i32 pitch, void* context),
                          void* context);
// Queues the white flash over the whole view, drawn last.
void DrawFlashOverlay();
