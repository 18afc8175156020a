/*
 * Turns world points into screen points and queues lines and textured faces made from them.
 * Callers project every corner first, drop the shape if a point is refused, and then pass the
 * points with a depth key to one of the queue functions. Coordinates and keys are clamped on the
 * way into the narrower fields of a raster face.
 */
#include "weapons/beamfaces.h"

#include "render/lscape.h"
#include "render/raster/pelvane.h"

#include <algorithm>

enum : i32 { SCREEN_LOW = -1000, SCREEN_HIGH = 2000, KEY_LIMIT = 0xFFFF };

int ProjectLinePoint(i32 x, i32 y, i32 z, BeamPointType* point)
{
    // The view matrix is shared state, so it must be set for the current view before any point is
    // projected.
    ProjectPoint((float)x, (float)y, (float)z, viewMatrix, &point->sx, &point->sy, &point->depth);
    return point->depth != 0;
}

int ProjectBeamPoint(i32 x, i32 y, i32 z, BeamPointType* point)
{
    if (!ProjectLinePoint(x, y, z, point))
        return 0;
    // Both limits are inclusive: -1000 and 2000 pass, 2001 does not.
    return point->sx >= SCREEN_LOW && point->sx <= SCREEN_HIGH && point->sy >= SCREEN_LOW && point->sy <= SCREEN_HIGH;
}

static u16 Key(i32 key)
{
    // Clamped, not cut to 16 bits: a key of 70000 becomes 65535, where a plain cast would give
    // 4464 and a wrong place in the order.
    return (u16)std::clamp(key, 0, (i32)KEY_LIMIT);
}

static i16 ScreenCoordinate(i32 value)
{
    // The range is -4000 to 8000, which fits an i16. It matters for points from ProjectLinePoint,
    // which have had no screen test.
    return (i16)std::clamp(value, (i32)SCREEN_LOW * 4, (i32)SCREEN_HIGH * 4);
}

void QueueBeamLine(const BeamPointType& a, const BeamPointType& b, u16 colour, i32 key)
{
    RasterFaceType* face = getNextFace();
    // With no face to be had, the line is silently dropped.
    if (!face)
        return;
    face->flags = 0;
    face->vertexCount = 2;
    face->texture = nullptr;
    face->vertices[0] = RasterVertexType{ScreenCoordinate(a.sx), ScreenCoordinate(a.sy), 0, colour, 0, 0, 0};
    face->vertices[1] = RasterVertexType{ScreenCoordinate(b.sx), ScreenCoordinate(b.sy), 0, colour, 0, 0, 0};
    face->depthKey = Key(key);
    queueFace(face, FACEQUEUE_SORTED);
}

void QueueBeamFace(const BeamPointType* points, const u16 (*uv)[2], i32 count, TextureType* texture, i32 key)
{
    RasterFaceType* face = texture ? getNextFace() : nullptr;
    if (!face)
        return;
    // Last valid texel each way: a sizeCode of 6 gives a umax of 63, and a height of 0 gives 0
    // instead of wrapping round.
    u16 umax = (u16)((1 << texture->sizeCode) - 1), vmax = (u16)(texture->height ? texture->height - 1 : 0);
    face->flags = RASTER_TEXTURED | RASTER_KEYED | RASTER_TWOSIDED;
    face->vertexCount = (u8)count;
    face->texture = texture;
    for (i32 i = 0; i < count; i++)
        face->vertices[i] = RasterVertexType{ScreenCoordinate(points[i].sx),
                                             ScreenCoordinate(points[i].sy),
                                             std::min(uv[i][0], umax),
                                             std::min(uv[i][1], vmax),
                                             SHADE_UNSHADED,
                                             0,
                                             0};
    face->depthKey = Key(key);
    queueFace(face, FACEQUEUE_SORTED);
}
