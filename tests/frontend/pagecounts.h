// What a page leaves behind: the pool's blocks in use and the surfaces
// listed.
#pragma once

#include "platform/mem.h"
#include "platform/vbk/vbksurface.h"

inline i32 UsedBlocks()
{
    i32 used = 0;
    for (i32 i = 0; i <= memLastRecord; i++)
        used += memRecords[i].used != 0;
    return used;
}

inline i32 ListedSurfaces()
{
    i32 count = 0;
    for (SurfaceListEntryType* e = surfaceList->next; e != surfaceList; e = e->next)
        count++;
    return count;
}
