// Animated sub-parts of unit types: radar dishes, flags, cranes, rotors.
#pragma once

#include "platform/types.h"

struct QmtObjectType;
struct UnitType;

enum : u8 { COMPONENT_FIXED = 0, COMPONENT_SPIN = 1, COMPONENT_SWING = 2, COMPONENT_WIND = 3 };

struct AnimatedComponentType {
    QmtObjectType* object;
    i32 offsetX, offsetY, offsetZ;  // world units
    i32 angle;                      // quarter degrees
    i32 swing;
    i16 minSwing, maxSwing;         // quarter degrees
    u8 mode;
    i8 rate;
    i32 lastFrame;
};

// Offsets in model units, start angle in quarter degrees, limits in degrees.
AnimatedComponentType* CreateAnimatedComponent(const char* partName, i32 x, i32 y, i32 z, i32 startAngle,
                                               i32 minDegrees, i32 maxDegrees, u8 mode, i8 rate);
// One game frame of a component's turning; a second call in the same game
// frame does nothing. The angle is stored atomically, since the window
// thread reads it while drawing (ReadComponentAngle).
void UpdateAnimatedComponent(AnimatedComponentType* component);
i32 ReadComponentAngle(const AnimatedComponentType* component);
// Frees both components of every unit-type row.
void FreeAnimatedComponents();

// A row's draw callback for models with cycled textures. Stand-in: the
// texture frames are not chosen yet.
void SelectCycledTextureFrame(UnitType* unit);
// A row's polygon callback for walkers whose weapon mounts show their
// rockets only while loaded: -1 hides the polygon. Stand-in: every polygon
// is shown.
i32 CheckWeaponMountPoly(i32 polygon, UnitType* unit);
// Puts a walker at the first frame of its standing animation when it is
// made. Stand-in: the walker animations are not built yet.
void InitWalkerAnim(UnitType* unit);
