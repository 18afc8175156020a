// Animated sub-parts of unit types (radar dishes, flags, cranes, rotors),
// vertex animation of objects and the texture-frame callbacks.
#pragma once

#include "platform/types.h"
#include "render/qmt3d.h"
#include "unitinfo/look_type.h"

struct QmtObjectType;
struct UnitType;

// Offsets in model units, start angle in quarter degrees, limits in degrees.
AnimatedComponentType* CreateAnimatedComponent(const char* partName, i32 x, i32 y, i32 z, i32 startAngle,
                                               i32 minDegrees, i32 maxDegrees, u8 mode, i8 rate);
// One game frame of a component's turning; a second call in the same game
// frame does nothing. The angle is stored atomically, since the window
// thread reads it while drawing (ReadComponentAngle).
void UpdateAnimatedComponent(AnimatedComponentType* component);
i32 ReadComponentAngle(const AnimatedComponentType* component);
// Turns a component to the angle from the game thread (stored atomically).
void SetComponentAngle(AnimatedComponentType* component, i32 angle);
// The level's wind direction in quarter degrees, truncated.
i32 WindAngle();
// Frees both components of every unit-type row.
void FreeAnimatedComponents();

// Vertex animation: poses the object's own vertices at a frame (clamped,
// with a log line, to the frames it has). Window thread only: every unit
// of a type shares the object.
void SetObjectAnimFrame(QmtObjectType* object, i32 frame);
// The same pose written into the caller's array of the object's vertex
// count, the object left as it is: for posing on the game thread.
void PoseObjectCopy(const QmtObjectType* object, i32 frame, QmtVertexType* vertices);
// One vertex of the object at frame 0, read from the frame data of an
// animated object, so the shared pose the window thread draws is not touched.
QmtVertexType RestVertex(const QmtObjectType* object, i32 index);

// Texture-frame callbacks of the unit-type rows. The draw callbacks set
// objectTextureFrame; the polygon callbacks return a polygon's frame, or
// -1 to leave the polygon out.
// Rotor and landing-light cycles, faster once landed.
void SelectCycledTextureFrame(UnitType* unit);
// Frames 1 to 4 while the unit works (an order action), else 0.
void SelectWorkingTextureFrame(UnitType* unit);
// The lights of the occupied landing-pad slots.
i32 SelectLightPolyFrame(i32 polygon, UnitType* unit);
// Lights while any pad slot is occupied, working frames for the rest.
i32 SelectLightOrWorkFrame(i32 polygon, UnitType* unit);
// The weapon mounts show their rockets only while loaded.
i32 CheckWeaponMountPoly(i32 polygon, UnitType* unit);
