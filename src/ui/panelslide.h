// The full-screen panels' slide-in and slide-out over the frozen game
// picture.
#pragma once

#include "host/display.h"

// Slides the 490 x 480 panel in from the left, trailed by the 72 x 480
// keyed strip, saving the picture under it.
void ShowPanel(HostSurfaceType* panel, HostSurfaceType* strip);
// Slides the panel shown by ShowPanel out and puts the saved picture back.
void RemovePanel(HostSurfaceType* panel, HostSurfaceType* strip);
