// Polygon clipping and edge scanning into the span table.
#pragma once

#include "render/raster/spans.h"

// A polygon vertex while it is clipped: u and v are 8.8 texel coordinates.
struct WorkVertexType {
    i16 x;
    i16 y;
    u16 u;
    u16 v;
};

enum : int { CLIP_EDGE_LEFT = 0, CLIP_EDGE_RIGHT = 1, CLIP_EDGE_TOP = 2, CLIP_EDGE_BOTTOM = 3 };

// The point where the edge from the inside vertex towards the outside one
// crosses a clip-rectangle edge; 0 when it is the inside vertex itself.
int clipPolygonEdge(WorkVertexType* out, int edge, const WorkVertexType* inside, const WorkVertexType* outside,
                    i32 left, i32 top, i32 right, i32 bottom);

// Write x (and u, v) of every row the edge crosses, on side 0 (left) or 1 (right).
void scanFlatEdge(const WorkVertexType* a, const WorkVertexType* b, SpanTableType* spans, int side);
void scanTexturedEdge(const WorkVertexType* a, const WorkVertexType* b, SpanTableType* spans, int side);
