// The game's own mouse cursor: animated pictures drawn into the back
// buffer over a saved copy of what they cover.
#pragma once

#include "platform/types.h"

enum : u8 { CURSOR_BUILD_PLACEMENT = 20 };

struct MouseType {
    i32 x, y;
    u8 cursorType;
    i32 tooltipWidth; // of the shown tooltip in pixels, 0 for none
};
extern MouseType mouse;

int LoadCursors(MouseType* mouseRecord, const char* folder);
void FreeCursors();
void SetCursorType(MouseType* mouseRecord, i32 type);
void ReadMouse(MouseType* mouseRecord);
// Draws the cursor into the back buffer (toFront 0) or the front buffer,
// saving what it covers for that page (1 or 2) first; the restore puts
// the page's saved background back.
void AnimCursor(MouseType* mouseRecord, i32 toFront, i32 page);
void RestoreCursor(MouseType* mouseRecord, i32 toFront, i32 page);
