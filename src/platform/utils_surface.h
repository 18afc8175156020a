// The utilities' surface helpers: software copies between 16-bit surfaces,
// the rasteriser's faces onto a surface, shading, and the bitmap loaders
// that make a listed surface or an 8-bit buffer with its palette.
#pragma once

#include "platform/vbk/vbkdisplay.h"

// Copies the source rectangle (right and bottom exclusive) to the
// destination with its top-left corner at (destLeft, destTop); nothing is
// stretched, and what falls outside either surface is left out.
void SoftBlitRect(HostSurfaceType* source, HostSurfaceType* dest, i32 left, i32 top, i32 right, i32 bottom,
                  i32 destLeft, i32 destTop, i32 destRight, i32 destBottom);
// The same, leaving the destination where the source pixel is the key.
void SoftBlitRectKeyed(HostSurfaceType* source, HostSurfaceType* dest, i32 left, i32 top, i32 right, i32 bottom,
                       i32 destLeft, i32 destTop, i32 destRight, i32 destBottom, u16 key);

// The transparent colour of keyed copies in the display's layout.
u16 MagentaKey();
// A blit of the source rectangle onto the destination one, keyed on
// magenta when asked; made in software when the display refuses it.
void BltOrCopy(HostSurfaceType* source, HostSurfaceType* dest, i32 left, i32 top, i32 right, i32 bottom, i32 destLeft,
               i32 destTop, i32 destRight, i32 destBottom, i32 keyed);
// A copy between surfaces, keyed on magenta when asked.
void CopySurfaceRect(HostSurfaceType* source, HostSurfaceType* dest, const HostRectType* sourceRect,
                     const HostRectType* destRect, int keyed);

// Draws the rasteriser's queued faces on the surface; 1, or 0 when it cannot be locked.
int RasteriseSurface(HostSurfaceType* surface);
// qmtShadeRect on the surface, the rectangle clipped to it.
void ShadeSurfaceRect(HostSurfaceType* surface, i32 grey, i32 x1, i32 y1, i32 x2, i32 y2);

// A new listed surface from a 24-bit bitmap (or its packed form); null after its log line.
HostSurfaceType* LoadSurface(const char* name, i32 videoMemory, u32 caps, RestoreCallbackType restore, u32 context);
// An 8-bit bitmap as a pool block of width x height indices, top row
// first, with its palette as display pixels and as red, green, blue
// triples (either may be null). The sizes are stored once the header is read.
u8* Load8bppBuffer(const char* name, u16* palette16, u8* rgbPalette, i32* width, i32* height);

// Helpers that nothing calls: rows of pixels onto a surface at (x, y)
// (clipped), the table that halves each 5:6:5 channel, and a table lookup
// over a rectangle (right and bottom exclusive) of memory in hand.
void ShowBMP(HostSurfaceType* surface, i32 x, i32 y, const void* pixels, i32 width, i32 height);
u16* InitHalfBrightLookup();
void ApplyColourLookupRect(u16* pixels, i32 pitch, const u16* table, i32 x1, i32 y1, i32 x2, i32 y2);
