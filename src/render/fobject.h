// Flat objects: the camera-facing animated billboards of troops, with the
// box-only 3D object that gives such a unit its size.
#pragma once

#include "platform/types.h"
#include "unitinfo/look_type.h"

struct QmtObjectType;

// The animation "<name>.flc" of the object texture library; a missing one
// is logged and leaves the texture null.
FlatObjectType* loadDivazAnim(const char* name, i32 width, i32 height);
// The animation "<texture folder>\<name>.flc" loaded on its own, 180 wide
// and 230 high; null when it cannot be loaded.
FlatObjectType* loadFlatObject(const char* name);
QmtObjectType* MakeFakeObject(const FlatObjectType* flat);
// Frees a flat object and the box-only object made from it (or null).
void FreeFlatObject(FlatObjectType* flat, QmtObjectType* fake);
