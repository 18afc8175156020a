// The full-screen panels' slide-in and slide-out over the frozen game
// picture, and the rectangle blits with the magenta colour key.
#pragma once

#include "host/display.h"

enum : i32 { PANEL_WIDTH = 490, PANEL_HEIGHT = 480, PANEL_STRIP_WIDTH = 72 };

// Slides the 490 x 480 panel in from the left, trailed by the 72 x 480
// keyed strip, saving the picture under it as "ConsoleBkg".
void ShowPanel(HostSurfaceType* panel, HostSurfaceType* strip);
// Slides the panel shown by ShowPanel out and puts the saved picture back.
void RemovePanel(HostSurfaceType* panel, HostSurfaceType* strip);

// Copies the source rectangle onto the destination one (stretched when the
// sizes differ), skipping magenta source pixels when keyed; when the
// display refuses, an unstretched software copy takes its place.
void BltRectKeyed(HostSurfaceType* src, HostSurfaceType* dst, i32 srcLeft, i32 srcTop, i32 srcRight, i32 srcBottom,
                  i32 dstLeft, i32 dstTop, i32 dstRight, i32 dstBottom, int keyed);
// The same blit with no fall-back; its result is ignored.
void BltPanel(HostSurfaceType* src, HostSurfaceType* dst, i32 srcLeft, i32 srcTop, i32 srcRight, i32 srcBottom,
              i32 dstLeft, i32 dstTop, i32 dstRight, i32 dstBottom, int keyed);
