// The game's own mouse cursor: animated pictures loaded from the FLIC
// files of the cursor index, drawn into the back buffer over a saved copy
// of what they cover, with one tooltip below the pointer.
//
// The index "cursors\index.txt" holds one cursor a line: slot number, hot
// spot x and y, speed (display frames per animation frame) and the FLIC
// name relative to the folder. Pixel value 0 of a FLIC is transparent.
#pragma once

#include "platform/types.h"

struct HostSurfaceType;

// The cursor slots the game sets.
enum : u8 {
    CURSOR_POINTER = 0,
    CURSOR_SCROLL_UP = 2,
    CURSOR_SCROLL_DOWN = 3,
    CURSOR_SCROLL_RIGHT = 4,
    CURSOR_SCROLL_LEFT = 5,
    CURSOR_SCROLL_UP_RIGHT = 6,
    CURSOR_SCROLL_UP_LEFT = 7,
    CURSOR_SCROLL_DOWN_RIGHT = 8,
    CURSOR_SCROLL_DOWN_LEFT = 9,
    CURSOR_TARGET = 10,
    CURSOR_ATTACK = 11,
    CURSOR_DEMOPACK = 12,
    CURSOR_MOVE = 13,
    CURSOR_OCCUPY = 14,
    CURSOR_PICKUP = 15,
    CURSOR_PROTECT = 16,
    CURSOR_REPAIR = 17,
    CURSOR_INVALID = 18,
    CURSOR_HACK = 19,
    CURSOR_BUILD_PLACEMENT = 20,
    CURSOR_CAPTURE = 21,
    CURSOR_NONE = 255,
};

enum : i32 {
    CURSOR_SLOTS = 32,
    CURSOR_NAME_SIZE = 128,
    TOOLTIP_WIDTH_LIMIT = 320,
    TOOLTIP_HEIGHT = 13,
    TOOLTIP_BELOW_POINTER = 24,
    CURSOR_PAGES = 2,
};

struct CursorRectType {
    i32 left, top, right, bottom; // right and bottom exclusive; left -1 when nothing is saved
};

struct CursorInfoType {
    i32 width, height;
    i32 hotX, hotY;
    i32 frameSize;
    u8* frames; // frameCount pictures of frameSize 8-bit pixels
    u8 palette[768];
    u8 frameCount;
    u8 speed;
    u8 loaded;
    u16 colours[256]; // the palette in the display's format
};

struct MouseType {
    i32 x, y;       // the pointer as the interface uses and draws it
    i32 rawX, rawY; // as read from the system on this frame
    i32 lastDx, lastDy;
    i32 dx, dy;
    i32 drawX, drawY; // top left of the picture on screen, clamped
    i32 leftPressX, leftPressY;
    i32 rightPressX, rightPressY;
    u8 cursorType;
    u8 frame;
    u8 frameTimer;
    i32 maxWidth, maxHeight; // largest cursor size + 1: the cursor surfaces' size
    HostSurfaceType* cursorSurface;
    HostSurfaceType* cursorBackground[CURSOR_PAGES];
    HostSurfaceType* tooltipBackground[CURSOR_PAGES];
    HostSurfaceType* tooltipSurface;
    i32 tooltipWidth; // of the shown tooltip in pixels, 0 for none
    i32 restMillis;   // how long the pointer has rested (+1), 0 while it moves
    u32 restStart;
    CursorRectType cursorSavedAt[CURSOR_PAGES];
    CursorRectType cursorSavedFrom[CURSOR_PAGES];
    CursorRectType tooltipSavedAt[CURSOR_PAGES];
    CursorRectType tooltipSavedFrom[CURSOR_PAGES];
    CursorInfoType slots[CURSOR_SLOTS];
    u8 locked;
    i32 savedX, savedY;
    i32 clipLeft, clipTop, clipRight, clipBottom;
    i32 centreX, centreY;
    u8 leftDown, rightDown;
    u8 prevLeftDown, prevRightDown;
};
extern MouseType mouse;

inline int IsScrollCursor(i32 type)
{
    return type >= CURSOR_SCROLL_UP && type <= CURSOR_SCROLL_DOWN_LEFT;
}

// Reads the index of the folder and its FLICs into the slots; a bad line
// or FLIC is skipped with its warning. 0 when the index cannot be opened.
int LoadCursorSlots(MouseType* mouseRecord, const char* folder);
// The slots, then the cursor and tooltip surfaces; 0 stops the start-up.
int LoadCursors(MouseType* mouseRecord, const char* folder);
// The slots and the surfaces, none left pointed at.
void FreeCursors();
void FreeCursorSurfaces(MouseType* mouseRecord);
void SetCursorType(MouseType* mouseRecord, i32 type);
// Shown until the pointer moves; refused while another shows or when wider
// than the limit.
void SetTooltip(MouseType* mouseRecord, const char* text, u16 fill, u16 border);
void ReadMouse(MouseType* mouseRecord);
// Draws the cursor into the back buffer (toFront 0) or the front buffer,
// saving what it covers for that page (1 or 2) first; the restore puts
// the page's saved background back.
void AnimCursor(MouseType* mouseRecord, i32 toFront, i32 page);
void RestoreCursor(MouseType* mouseRecord, i32 toFront, i32 page);
// Freezes the drawn position, and releases it.
void LockMouse(MouseType* mouseRecord);
void UnlockMouse(MouseType* mouseRecord);
