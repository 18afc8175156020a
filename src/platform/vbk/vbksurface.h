// The vbk surface list and the small surface routines.
//
// Every surface except the back buffer is made here and listed under a
// name, in order of creation; a listed surface is released only through
// releaseSurface or freeSurfaceList. Rectangles are left, top, right,
// bottom with right and bottom exclusive.
#pragma once

#include "platform/vbk/vbkdisplay.h"

enum : int { SURFACE_NAME_SIZE = 32 };

struct SurfaceListEntryType {
    SurfaceListEntryType* prev; // the head's prev is the last entry
    SurfaceListEntryType* next; // the last entry's next is the head
    HostSurfaceType* surface;   // null in the head
    char name[SURFACE_NAME_SIZE];
    RestoreCallbackType restore;
    u32 restoreContext;
};

extern SurfaceListEntryType* surfaceList;

void initSurfaceList();
void freeSurfaceList();
// Creates the surface and lists it; the display result.
i32 initSurface(const HostSurfaceDescType* desc, HostSurfaceType** surface, const char* name,
                RestoreCallbackType restore, u32 context);
// An unlisted surface or null is ignored.
void releaseSurface(HostSurfaceType* surface);
void restoreSurfaces();
const char* getSurfaceName(HostSurfaceType* surface);
void showSurfaceList(VbkPrintType print);

bool MakeVanillaSurface(i32 width, i32 height, HostSurfaceType** surface, const char* name, u32 caps, int videoMemory,
                        RestoreCallbackType restore, u32 context);
int MakeVanillaSurfaceBPP(i32 width, i32 height, i32 bpp, HostSurfaceType** surface, const char* name, u32 caps,
                          int videoMemory, RestoreCallbackType restore, u32 context);

// Fills a rectangle with a raw pixel value; a left edge of -1 fills the
// whole surface.
void vbkFillSurface(HostSurfaceType* surface, u32 colour, i32 left, i32 top, i32 right, i32 bottom);
void vbkFillSurfaceAsync(HostSurfaceType* surface, u32 colour, i32 left, i32 top, i32 right, i32 bottom);
// The whole source stretched onto the destination from (x, y).
void vbkBltSurface(HostSurfaceType* dest, HostSurfaceType* source, i32 x, i32 y);
u32 GetPixel(HostSurfaceType* surface, i32 x, i32 y);
void ShowZBuffer();
