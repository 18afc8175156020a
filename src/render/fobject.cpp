/*
 * Creates the flat, animated objects and the box-only 3D object that stands for their size. The
 * two loaders differ on a missing animation: loadDivazAnim still returns an object, with a null
 * texture, while loadFlatObject frees it and returns null. MakeFakeObject reads only the width and
 * height, so it works for either result.
 */
#include "render/fobject.h"

#include "platform/debug.h"
#include "platform/mem.h"
#include "render/objload.h"
#include "render/qmt3d.h"
#include "render/texlib.h"
#include "render/textures.h"

#include <algorithm>
#include <cstdio>

enum : i32 { LOOSE_FLAT_WIDTH = 180, LOOSE_FLAT_HEIGHT = 230 };

static FlatObjectType* AllocFlatObject(const char* caller, const char* name)
{
    FlatObjectType* flat = (FlatObjectType*)AllocMem(sizeof(FlatObjectType), "FlatObject", "fobject", __LINE__);
    if (!flat)
        DebugPrintf("%s: vbkMalloc failed for object '%s'\n", caller, name);
    return flat;
}

FlatObjectType* loadDivazAnim(const char* name, i32 width, i32 height)
{
    FlatObjectType* flat = AllocFlatObject("loadDivazAnim", name);
    if (!flat)
        return nullptr;
    char animation[64];
    // A name too long for the buffer is cut off by snprintf, and the lookup then uses the
    // shortened text.
    std::snprintf(animation, sizeof(animation), "%s.flc", name);
    flat->texture = textureLib ? FindLibTexture(textureLib, animation) : nullptr;
    if (!flat->texture)
        DebugPrintf("loadDivazAnim: Error loading animated texture '%s'\n", animation);
    flat->width = width;
    flat->height = height;
    return flat;
}

FlatObjectType* loadFlatObject(const char* name)
{
    FlatObjectType* flat = AllocFlatObject("loadFlatObject", name);
    if (!flat)
        return nullptr;
    flat->texture = LoadAnimTexture(name, 1, 1);
    if (!flat->texture) {
        DebugPrintf("loadFlatObject: Error loading animated texture '%s'\n", name);
        FreeMem(flat);
        return nullptr;
    }
    flat->width = LOOSE_FLAT_WIDTH;
    flat->height = LOOSE_FLAT_HEIGHT;
    return flat;
}

QmtObjectType* MakeFakeObject(const FlatObjectType* flat)
{
    QmtObjectType* object = (QmtObjectType*)AllocMem(sizeof(QmtObjectType), "FakeObject", "fobject", __LINE__);
    if (!object)
        return nullptr;
    *object = QmtObjectType{};
    // The box is centred on x and y and stands on z = 0. A flat of 180 by 230 gives x and y from
    // -90 to 90 and z from 0 to 230; an odd height of 231 also ends at 230, because the half is
    // rounded down.
    i32 halfWidth = flat->width >> 1;
    i32 halfHeight = flat->height >> 1;
    object->minX = -halfWidth;
    object->maxX = halfWidth;
    object->minY = -halfWidth;
    object->maxY = halfWidth;
    object->minZ = 0;
    object->maxZ = halfHeight * 2;
    // The larger half is taken, so 180 by 230 gives a radius of 115.
    object->radius = std::max(halfWidth, halfHeight);
    object->planRadius = object->radius;
    return object;
}

void FreeFlatObject(FlatObjectType* flat, QmtObjectType* fake)
{
    FreeMem(fake);
    FreeMem(flat);
}
