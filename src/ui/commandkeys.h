// The command keys of the in-game key table: the minimap scale, the view
// size, the alliance panel, camera bookmarks, help, Home, stop, disperse,
// return and screenshots.
#pragma once

#include "platform/types.h"

enum : i32 { SCREENSHOT_SLOTS = 100 };

void PollMiniMapScaleKeys();
// minus, equals, I, F5..F9, Ctrl+H and Home, in the table's order.
void PollViewKeys();
// S, D and B.
void PollStopAndDisperseKeys();
void PollReturnKey();
// F12: the back buffer into the first free "screenNN.bmp" of the root.
void PollScreenshotKey();
// The name the next screenshot takes.
void ChooseScreenshotName(char* name, i32 size);
