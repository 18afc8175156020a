// The animated sub-part and the flat object of a unit-type row, without
// the view's functions (render/anim.h, render/fobject.h).
#pragma once

#include "platform/types.h"

struct QmtObjectType;
struct TextureType;

enum : u8 { COMPONENT_FIXED = 0, COMPONENT_SPIN = 1, COMPONENT_SWING = 2, COMPONENT_WIND = 3 };

struct AnimatedComponentType {
    QmtObjectType* object;
    i32 offsetX, offsetY, offsetZ; // world units
    i32 angle;                     // quarter degrees
    i32 swing;
    i16 minSwing, maxSwing; // quarter degrees
    u8 mode;
    i8 rate;
    i32 lastFrame;
};

struct FlatObjectType {
    TextureType* texture; // first frame of the animation, or null
    i32 width;            // world units
    i32 height;
};
