// Faces that the beam and lightning drawings queue straight from world
// points: lines and textured triangles or quadrilaterals seen from any side.
#pragma once

#include "platform/types.h"

struct TextureType;

struct BeamPointType {
    i32 sx, sy, depth;
};

// Projects the world point; 0 when it is behind the viewer or lies off the
// screen by more than the drawings allow.
int ProjectBeamPoint(i32 x, i32 y, i32 z, BeamPointType* point);
// 0 only when the point is behind the viewer.
int ProjectLinePoint(i32 x, i32 y, i32 z, BeamPointType* point);

// A line of one colour at the key.
void QueueBeamLine(const BeamPointType& a, const BeamPointType& b, u16 colour, i32 key);
// A textured face of 3 or 4 points; texture coordinates in texels, held
// inside the texture.
void QueueBeamFace(const BeamPointType* points, const u16 (*uv)[2], i32 count, TextureType* texture, i32 key);
