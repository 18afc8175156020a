// The rasteriser's 2D pixel routines on a locked surface, given as a
// pixel pointer and the pitch in bytes: lines built from pixel runs, a
// keyed 16-bit copy, a pixel-format converter and a nearest-colour search.
#pragma once

#include "platform/types.h"

// Draws the part of the line inside the library's clip rectangle (the
// pixels left..right - 1, top..bottom - 1), both end points included.
void drawLine(void* bits, i32 pitch, u32 colour, i32 x0, i32 y0, i32 x1, i32 y1);
// 1 x < left, 2 x > right - 1, 4 y < top, 8 y > bottom - 1.
int lineOutcode(i32 x, i32 y);
// A line whose every point lies on the surface.
void drawLineUnclipped(void* bits, i32 pitch, u32 colour, i32 x0, i32 y0, i32 x1, i32 y1);

// length pixels from the pixel rightwards, or with a negative direction
// ending at it; returns the pixel one row below the far end, one further
// on. A length of 0 writes nothing.
void* drawHRun(void* pixel, i32 pitch, u32 colour, i32 length, i32 direction);
// length pixels (at least one) downwards; returns the pixel below the
// last one, moved by xStep.
void* drawVRun(void* pixel, i32 pitch, u32 colour, i32 length, i32 xStep);
// length pixels (at least one), each one row down and xStep across.
void drawDiagRun(void* pixel, i32 pitch, u32 colour, i32 length, i32 xStep);

// Copies width x height 16-bit pixels, leaving the destination where the source is 0.
void transparentBlit16(const void* source, i32 sourcePitch, void* dest, i32 destPitch, i32 width, i32 height);
void convert565To555(u16* pixels, i32 count);
// The palette index from firstIndex to 255 nearest to the colour; the lowest wins ties.
int findNearestColour(const u8* palette, i32 red, i32 green, i32 blue, u8 firstIndex);
i32 colourDistance(i32 red1, i32 green1, i32 blue1, i32 red2, i32 green2, i32 blue2);
