// The briefing globe's outlines from "data\globe.dat": kept on the unit
// sphere and on the flat map, blended between the two, and drawn as lines
// through the software rasteriser's face queue.
#pragma once

#include "platform/types.h"

struct HostSurfaceType;

struct GlobeBoundType {
    i32 vertexCount;
    i32* verts; // the first stored u, v pair in globeVerts
    u32 colour;
};

enum : i32 {
    GLOBE_CENTRE_X = 312,
    GLOBE_CENTRE_Y = 242,
    GLOBE_RADIUS = 234,
    GLOBE_CLIP_LEFT = 6,
    GLOBE_CLIP_TOP = 8,
    GLOBE_CLIP_RIGHT = 618,
    GLOBE_CLIP_BOTTOM = 437,
    GLOBE_DRAW_BATCH = 800,
    GLOBE_PIECE_VERTICES = 3200,
};

#define GLOBE_FLAT_WIDTH 1.3076923f

extern i32 globeBoundaryCount;
extern i32 globeVertexCount;
extern GlobeBoundType* globeBounds;
extern i32* globeVerts;
extern float* globe3DVerts;
extern float* globeFlatVerts;
extern float* globeTmpVerts;
extern float* globePlotVerts;

// The stored form of a file coordinate: held within 0..131072 first.
i32 StoreGlobeCoordinate(float value);

void LoadGlobe();
// The outlines from the file's bytes; 0 with no outlines when there are
// none, the data is damaged or the pool cannot hold it.
int ReadGlobe(const u8* data, u32 size);
void BuildGlobeVerts();
float* BlendGlobeVerts(i32 percent);
// matrix may be null.
void DrawGlobe(HostSurfaceType* surface, const float* matrix, i32 percent);
void FreeGlobe();
