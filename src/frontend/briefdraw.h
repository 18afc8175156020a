// The briefing's drawing primitives: copies into the briefing viewport of
// the back buffer, and mosaics on locked 16-bit pixel buffers.
#pragma once

#include "host/display.h"

// The clip rectangle of BlitToBriefViewport in back-buffer pixels, right
// and bottom exclusive; callers that narrow it put it back.
struct BriefViewportType {
    i32 left, top, right, bottom;
};
extern BriefViewportType briefViewport;
extern const BriefViewportType BRIEF_VIEWPORT_DEFAULT;

// The source rectangle onto the back buffer at (destX, destY), clipped to
// briefViewport; key -1 copies every pixel, any other skips magenta ones.
void BlitToBriefViewport(HostSurfaceType* source, i32 sourceX, i32 sourceY, i32 width, i32 height, i32 destX, i32 destY,
                         i32 key);
// One rectangle copy between surfaces, keyed on magenta when asked, made in
// software when the display refuses it.
void BlitSurfaceRect(HostSurfaceType* source, HostSurfaceType* dest, i32 left, i32 top, i32 right, i32 bottom,
                     i32 destLeft, i32 destTop, i32 destRight, i32 destBottom, i32 keyed);
// The picture in square blocks of blockSize (at least 1), each filled with
// the source pixel at its centre, the last ones cut at the picture's edges.
void MosaicCopy(u16* dest, i32 destPitch, const u16* source, i32 sourcePitch, i32 width, i32 height, i32 blockSize);
