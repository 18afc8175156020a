// The rasteriser's 2D pixel routines on a locked 16-bit surface, given as a
// pixel pointer and the pitch in bytes.
//
// Stand-in: only the runs, the keyed copy and the pixel-format converter
// that the picture and font code use, until the rasteriser is built.
#pragma once

#include "platform/types.h"

// length pixels from the pixel rightwards, or with a negative direction
// ending at it; returns the pixel one row below the far end, one further
// on. A length of 0 writes nothing.
void* drawHRun(void* pixel, i32 pitch, u32 colour, i32 length, i32 direction);
// length pixels (at least one) downwards; returns the pixel below the
// last one, moved by xStep.
void* drawVRun(void* pixel, i32 pitch, u32 colour, i32 length, i32 xStep);

// Copies width x height 16-bit pixels, leaving the destination where the source is 0.
void transparentBlit16(const void* source, i32 sourcePitch, void* dest, i32 destPitch, i32 width, i32 height);
void convert565To555(u16* pixels, i32 count);
