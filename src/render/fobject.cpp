#include "render/fobject.h"

#include "platform/debug.h"
#include "platform/mem.h"
#include "render/qmt3d.h"

#include <algorithm>
#include <cstdio>

static TextureType* FindAnimation(const char* name)
{
    (void)name;
    return nullptr;
}

FlatObjectType* loadDivazAnim(const char* name, i32 width, i32 height)
{
    FlatObjectType* flat = (FlatObjectType*)AllocMem(sizeof(FlatObjectType), "FlatObject", "fobject", __LINE__);
    if (!flat) {
        DebugPrintf("loadDivazAnim: vbkMalloc failed for object '%s'\n", name);
        return nullptr;
    }
    char animation[64];
    std::snprintf(animation, sizeof(animation), "%s.flc", name);
    flat->texture = FindAnimation(animation);
    if (!flat->texture)
        DebugPrintf("loadDivazAnim: Error loading animated texture '%s'\n", animation);
    flat->width = width;
    flat->height = height;
    return flat;
}

QmtObjectType* MakeFakeObject(const FlatObjectType* flat)
{
    QmtObjectType* object = (QmtObjectType*)AllocMem(sizeof(QmtObjectType), "FakeObject", "fobject", __LINE__);
    if (!object)
        return nullptr;
    *object = QmtObjectType{};
    i32 halfWidth = flat->width >> 1;
    i32 halfHeight = flat->height >> 1;
    object->minX = -halfWidth;
    object->maxX = halfWidth;
    object->minY = -halfWidth;
    object->maxY = halfWidth;
    object->minZ = 0;
    object->maxZ = halfHeight * 2;
    object->radius = std::max(halfWidth, halfHeight);
    object->planRadius = object->radius;
    return object;
}

void FreeFlatObject(FlatObjectType* flat, QmtObjectType* fake)
{
    FreeMem(fake);
    FreeMem(flat);
}
