// The 3D model record: vertices, polygons and the bounds the world tests
// against, without the store's functions (render/qmt3d.h).
#pragma once

#include "platform/types.h"

struct TextureType;

enum : int { QMT_OBJECT_SLOTS = 625, QMT_OBJECT_NAME_SIZE = 9, QMT_SORT_LISTS = 8, QMT_POLY_VERTICES = 4 };
// The most vertices one object may have (the drawers' scratch).
enum : int { QMT_OBJECT_VERTEX_LIMIT = 1024 };
enum : u8 { QMTOBJ_LIBRARY = 1, QMTOBJ_REFERENCED = 2 };
enum : u8 { QMTPOLY_TWO_SIDED = 4, QMTPOLY_TRANSPARENT = 8 };
// Texture references from 1 to this are team-texture numbers.
enum : uintptr_t { TEAM_TEXTURE_LIMIT = 1600 };

struct QmtVertexType {
    i32 x, y, z;
};

struct QmtPolyVertexType {
    u16 index;
    u16 u, v;
};

struct QmtPolyType {
    u8 red, green, blue;
    u8 vertexCount; // 3 or 4
    u8 flags;
    u8 tile; // repeats across u (low four bits) and v (high four bits)
    u8 shade;
    TextureType* texture; // null, a record, or a team-texture number
    QmtPolyVertexType vertices[QMT_POLY_VERTICES];
};

struct QmtObjectType {
    char name[QMT_OBJECT_NAME_SIZE];
    u8 flags;
    i16 frameCount;
    i32 vertexCount;
    QmtVertexType* vertices; // non-null while the slot is in use
    i32 polygonCount;
    QmtPolyType* polygons;
    QmtPolyType** sortLists[QMT_SORT_LISTS];
    i32 sortListCounts[QMT_SORT_LISTS];
    QmtObjectType* next;
    QmtObjectType* prev;
    i32 minX, maxX, minY, maxY, minZ, maxZ;
    i32 radius;
    i32 planRadius;
    i32 subBoxCount;
    float* subBoxes; // x min, x max, z min, z max, y min, y max each
};

// 1 when the reference is a team-texture number rather than a record.
inline int IsTeamTexture(const TextureType* texture)
{
    uintptr_t value = (uintptr_t)texture;
    return value >= 1 && value <= TEAM_TEXTURE_LIMIT;
}
