// The QMT library's surface loaders: picture files on new listed surfaces
// or drawn into surfaces that exist, through the data files or through the
// LZ expansion service (names ending in LZW). New surfaces take the back
// buffer's pixel format; 24-bit colours are cut to 5:6:5 (the low bits
// dropped), then made 5:5:5 row by row when the display is.
#pragma once

#include "platform/qmt/qmtpicture.h"
#include "platform/vbk/vbkdisplay.h"

// A locked surface's memory.
struct LockedSurfaceType {
    HostSurfaceType* surface;
    u8* pixels;
    i32 pitch; // bytes
    i32 width, height, bpp;
};

// Locks the whole surface; the display result, also kept in vbkResult.
i32 qmtLockSurface(HostSurfaceType* surface, int wait, LockedSurfaceType* locked);
void qmtUnlockSurface(LockedSurfaceType* locked);

// The new surface from a 24-bit bitmap, listed as "LoadSurface '<file>'";
// null after the report.
HostSurfaceType* qmtLoadSurface(const char* name, i32 videoMemory, u32 caps, RestoreCallbackType restore, u32 context);
// The same from a stream: reports go through report, and the row buffer
// comes from the pool under rowTag (untagged when null). With
// palettedOn8Bit an 8-bit display takes 8-bit bitmaps, whose surfaces keep
// their colours as a palette, instead of 24-bit ones.
HostSurfaceType* LoadBmpSurface(ByteStreamType* stream, const char* name, i32 videoMemory, u32 caps,
                                RestoreCallbackType restore, u32 context, PictureReportType report, const char* rowTag,
                                int palettedOn8Bit);
// The new surface from a 16-bit SB picture, listed as "vbkLoadSurfaceSB '<file>'".
HostSurfaceType* vbkLoadSurfaceSB(const char* name, i32 videoMemory, u32 caps, RestoreCallbackType restore,
                                  u32 context);

// Reads height rows of width pixels of 1 or 2 bytes (2: 5:6:5 pixels, made
// the display's) into the locked surface from (0, 0), clipped; only the part
// of a row that shows is kept, so a header's width sizes no buffer. 0 when
// the stream ends early.
int ReadRawRows(ByteStreamType* stream, const LockedSurfaceType* locked, u32 width, u32 height, int bytesPerPixel);

// Draw an 8- or 24-bit bitmap with its top-left corner at (x, y), clipped
// to the surface; 1 or 0. A 24-bit picture is not drawn on an 8-bit surface.
int LoadBMPIntoSurface(const char* name, HostSurfaceType* surface, i32 x, i32 y);
int vbkLoadBMPIntoSurfaceLZW(const char* name, HostSurfaceType* surface, i32 x, i32 y);
// Draws an SB picture at (0, 0), as bytes on an 8-bit surface and as
// 16-bit pixels on any other, whatever the file's depth; 1 or 0.
int vbkLoadSBIntoSurfaceLZW(const char* name, HostSurfaceType* surface);
