// What the unit-type rows take from the view: models found by name,
// animated parts, the flat objects of troops and the texture-frame
// callbacks. The table is filled in by render/rowlook.cpp.
#pragma once

#include "platform/types.h"
#include "unitinfo/look_type.h"
#include "unitinfo/unitinfo.h"

struct UnitRowLookType {
    QmtObjectType* (*findObject)(const char* name);
    // Offsets in model units, start angle in quarter degrees, limits in degrees.
    AnimatedComponentType* (*createComponent)(const char* partName, i32 x, i32 y, i32 z, i32 startAngle, i32 minDegrees,
                                              i32 maxDegrees, u8 mode, i8 rate);
    FlatObjectType* (*loadFlatObject)(const char* name, i32 width, i32 height);
    QmtObjectType* (*makeFakeObject)(const FlatObjectType* flat);
    void (*freeFlatObject)(FlatObjectType* flat, QmtObjectType* fake);
    // Rotor and landing-light cycles.
    UnitDrawCallback cycledTextureFrame;
    // The weapon mounts show their rockets only while loaded.
    UnitPolygonCallback weaponMountPoly;
};

extern const UnitRowLookType unitRowLook;
