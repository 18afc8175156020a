// Object drawing: 3D objects of the store and camera-facing textures
// turned into faces of the face queue, with team colours, animated
// texture frames, distance fog and the dimming of explored fog.
#pragma once

#include "platform/types.h"

struct QmtObjectType;
struct TextureType;
struct UnitType;

enum : i32 {
    OBJECT_BASE_SHADE = 17,
    OBJECT_DIMMED_SHADE = 22,
    OBJECT_FULL_FOG = 31,
    OBJECT_NEAR_LIMIT = -30000,
    // The card profile of the 3D device that blends nothing.
    CARD_PROFILE_NO_BLEND = 3,
};

// A polygon's texture frame chosen per unit, or -1 to leave the polygon out.
typedef i32 (*PolygonFrameCallback)(i32 polygon, UnitType* unit);

// The object-to-view matrix of the object drawn last, three rows of four.
extern float objectMatrix[12];
// The frame animated textures show while an object is drawn without a callback.
extern i32 objectTextureFrame;
// When non-zero, the face flags of every polygon of the unit being drawn.
extern u8 unitFaceOverride;
// Leaves polygons with a team texture out.
extern u8 suppressTeamTextures;

// A projected coordinate: towards zero, held well inside the i32 range for
// points far off screen.
i32 ToScreen(float value);
// Projects a point through a matrix of three rows of four; depth 0 (and
// sx -1) for a point that cannot be drawn.
void ProjectPointMatrix(float x, float y, float z, const float* matrix, i32* sx, i32* sy, i32* depth);

// The object's depth-sorted polygon list (0..3) for a view heading in
// quarter degrees.
i32 SortListOf(i32 heading);
// Queues the object's visible polygons at the position and angles (quarter
// degrees) with consecutive keys from depthKey; returns the next key. The
// screen box (minX, minY, maxX, maxY, or null) is reset first unless an
// extra matrix (three rows of four, acting first) is given. Scales in
// 1/256; the low bits of teamColour choose the team-texture variant.
i32 DrawObject(QmtObjectType* object, i32 x, i32 y, i32 z, i32 pitch, i32 roll, i32 heading, i32 depthKey,
               i32* screenBox, i32 teamColour, i32 scaleX, i32 scaleY, i32 scaleZ, const float* extraMatrix, i32 dimmed,
               PolygonFrameCallback callback, UnitType* unit, i32 sortHeadingOffset);
// A unit's part turned by its own heading and pitch at an offset in the unit's frame.
i32 DrawObjectAtAngles(QmtObjectType* object, i32 x, i32 y, i32 z, i32 pitch, i32 roll, i32 heading, i32 offsetX,
                       i32 offsetY, i32 offsetZ, i32 partHeading, i32 partPitch, i32 depthKey, i32* screenBox,
                       i32 teamColour, i32 dimmed);

// A texture facing the camera; returns the key used, 0 when not drawn. A
// negative halfWidth gives a size in screen pixels at any distance.
i32 DrawSprite3D(TextureType* texture, i32 halfWidth, i32 halfHeight, i32 x, i32 y, i32 z, i32* screenBox, i32 depthKey,
                 i32 standing, i32 blend, i32 mirror);
// The same turned on screen by an angle in degrees.
i32 DrawRotatedSprite3D(TextureType* texture, i32 halfWidth, i32 halfHeight, i32 x, i32 y, i32 z, i32* screenBox,
                        i32 depthKey, i32 standing, i32 blend, i32 mirrorU, i32 mirrorV, float angle);
// The sprite key rule: a key of 1 or more stands; otherwise the depth's
// key, raised to the key of the tile under the point, less the bias.
i32 SpriteDepthKey(i32 depthKey, i32 depth, i32 x, i32 y);

// Queues an untextured line between two screen points, drawn last.
void QueueLine(i32 x0, i32 y0, i32 x1, i32 y1, u16 colour);
// The twelve edges of a box through a matrix of three rows of four.
void DrawBox3D(float x0, float y0, float z0, float x1, float y1, float z1, u16 colour, const float* matrix);
// Developer view: the object's box, its sub-boxes and its plan circle.
void DrawObjectBounds(const QmtObjectType* object, const float* matrix);
