// What the object library targets share: a store, a resolver, and a walk
// over everything a loaded object points at.
#pragma once

#include "fuzz_input_file.h"
#include "platform/mem.h"
#include "render/objlib.h"
#include "render/raster/pelvane.h"

inline int SetUpObjectStore()
{
    return InitMem(0x1000000) && qmtInitObjects();
}

// Every name but "none" is a 32 x 64 texture; "team" names are team textures.
inline TextureType* ResolveAnyTexture(const char* name, i32* width, i32* height)
{
    static TextureType texture = {1, 5, 64, 31, nullptr, nullptr};
    *width = 32;
    *height = 64;
    return name[0] == 't' ? (TextureType*)(uintptr_t)3 : &texture;
}

// Reads what the drawers read: a fault in the loader's checks shows here.
inline void TouchObjects()
{
    volatile i64 sum = 0;
    volatile float boxes = 0;
    for (QmtObjectType* o = qmtGetObjectList()->next; o != qmtGetObjectList(); o = o->next) {
        for (i32 p = 0; p < o->polygonCount; p++)
            for (int c = 0; c < o->polygons[p].vertexCount; c++)
                sum = sum + o->vertices[o->polygons[p].vertices[c].index].x;
        for (int list = 0; list < QMT_SORT_LISTS; list++)
            for (i32 i = 0; i < o->sortListCounts[list]; i++)
                sum = sum + o->sortLists[list][i]->vertexCount;
        for (i32 b = 0; b < o->subBoxCount * 6; b++)
            boxes = boxes + o->subBoxes[b];
    }
}
