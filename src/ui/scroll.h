// Scrolling the view: at the screen edges and with the arrow keys, along
// the camera's heading, the camera kept on the map.
#pragma once

#include "platform/types.h"

// The scroll cursor and the camera step of the pointer and the keys.
void ScrollView();
// Move the camera by d steps across or along the heading.
void ScrollViewLeft(i32 d);
void ScrollViewRight(i32 d);
void ScrollViewDown(i32 d);
void ScrollViewUp(i32 d);
