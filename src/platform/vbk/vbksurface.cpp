#include "platform/vbk/vbksurface.h"

void vbkFillSurface(HostSurfaceType* surface, i32 left, i32 top, i32 right, i32 bottom, u16 colour)
{
    if (!surface)
        return;
    HostRectType rect = {left, top, right, bottom};
    HostFillSurface(surface, left == -1 ? nullptr : &rect, colour);
}
