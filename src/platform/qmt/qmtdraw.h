// The QMT library's small drawing routines on 16-bit pixels.
//
// The raw-pixel routines take the address of pixel (0, 0) of a locked
// surface or buffer and its pitch in bytes; the caller keeps their
// rectangles inside it. A colour is a display pixel value, of which only
// the low 16 bits count.
#pragma once

#include "platform/types.h"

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
