// The rasteriser's state, shared by its modules.
#pragma once

#include "render/raster/pelvane.h"
#include "render/raster/spans.h"

struct ShadeTableNodeType {
    u16* table;
    ShadeTableNodeType* next;
};

// Where the sorted insert of one queueing path starts its walk.
struct QueueCursorType {
    RasterFaceType* face;
    u16 depthKey;
};

struct RasterLibType {
    u32 flags;
    // maxFaces records, then one spare that getNextFace hands out once
    // the storage is full, so a full queue is never written past.
    RasterFaceType* faces;
    i32 maxFaces;
    RasterFaceType* nextFree;
    u32 faceCount;
    u32 facesSubmitted;
    i16 clipLeft, clipTop, clipRight, clipBottom;
    QueueCursorType queueLast;
    QueueCursorType inPlaceLast;
};

extern RasterLibType rasterLib;
extern u8* ditherTable;
extern u16* lightingLookup16;
extern ShadeTableNodeType* shadeTableList;
extern SpanTableType spanTable;

// Positive when a polygon seen from the viewer turns away at its top
// vertex, that is when it is back-facing (y grows downwards).
template <typename Vertex>
inline i64 TurnAtTop(const Vertex& top, const Vertex& previous, const Vertex& next)
{
    return (i64)(next.x - top.x) * (previous.y - top.y) - (i64)(previous.x - top.x) * (next.y - top.y);
}

inline int NextVertex(int i, int count)
{
    return i + 1 == count ? 0 : i + 1;
}

inline int PreviousVertex(int i, int count)
{
    return i == 0 ? count - 1 : i - 1;
}

int RasterIs16Bit();
int RasterIs555();
// Builds the 16-bit lighting lookup for the library's layout; 0 when it cannot be allocated.
int BuildLightingLookup();
void FreeShadeTables();
