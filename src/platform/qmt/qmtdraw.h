// The QMT library's small drawing routines on 16-bit pixels.
//
// The raw-pixel routines take the address of pixel (0, 0) of a locked
// surface or buffer and its pitch in bytes; the caller keeps their
// rectangles inside it. A colour is a display pixel value, of which only
// the low 16 bits count.
#pragma once

#include "host/display.h"

// Inclusive: right and bottom are the last column and row that may be drawn.
struct QmtClipType {
    i32 left, top, right, bottom;
};

// The rectangle with both corners included, in either order. Grey level 0
// (and any level that gives colour 0) halves every pixel; any other level
// sets every other pixel to its grey, in a checkerboard.
void qmtShadeRect(void* pixels, i32 pitch, i32 x1, i32 y1, i32 x2, i32 y2, i32 grey);
// The grey of a level, in the display's layout.
u16 qmtShadeColour(i32 grey);

// Only vertical and horizontal lines are drawn, with x1 <= x2 and y1 <= y2:
// a vertical line without its end point, a horizontal one with both.
void qmtDrawClippedLine(void* pixels, i32 pitch, i32 x1, i32 y1, i32 x2, i32 y2, u32 colour, const QmtClipType* clip);
// An outline; an edge that lies outside the clip is left out.
void qmtDrawClippedRect(void* pixels, i32 pitch, i32 left, i32 top, i32 right, i32 bottom, u32 colour,
                        const QmtClipType* clip);

// A sprite: its rectangle on the surface that holds it.
struct QmtSpriteType {
    HostSurfaceType* surface;
    i32 left, top, width, height;
};

// Sprite flags.
enum : i32 { SPRITE_KEYED = 1, SPRITE_ROTATED = 2, SPRITE_SCALED = 4, SPRITE_BLENDED = 8 };

// Every pixel of the old colour in the area becomes the new one; the area
// is clipped to the surface.
void qmtSwapColourArea(HostSurfaceType* surface, i32 x, i32 y, i32 width, i32 height, u32 oldColour, u32 newColour);
// Blits the sprite to (x, y) of the back buffer: keyed on colour 0, scaled
// (the size cut to whole pixels), turned by the angle in hundredths of a
// degree anticlockwise about the drawn rectangle's centre, and blended with
// alpha from 0 (not drawn) to 255 (opaque), as the flags ask.
void GrafSprite(const QmtSpriteType* sprite, i32 x, i32 y, double scaleX, double scaleY, i32 angle, i32 alpha,
                i32 flags);
// Ramps of the display's pixel values on the back buffer.
void qmtShowPalette();
