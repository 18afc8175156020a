// Viewport clipping of transformed-and-lit vertices.
#include "render/d3dclip.h"

#include "render/d3demit.h"
#include "render/renddevs.h"

#include <cmath>
#include <utility>

// A triangle has 3 corners and each of the four edges can add one, which makes 7; the eighth place
// holds the closing copy of the first vertex.
enum : int { WORK_VERTICES = 8 };
enum : u16 { ALL_EDGES = HD3DTRIFLAG_EDGE12 | HD3DTRIFLAG_EDGE23 | HD3DTRIFLAG_EDGE31 };

// The two work buffers of the triangle passes, used in turn.
static HostD3DTLVertexType workBuffers[2][WORK_VERTICES];

static u32 Channel(u32 colour, int shift)
{
    return (colour >> shift) & 0xFF;
}

static u32 LerpChannel(u32 from, u32 to, float t)
{
    return (u32)std::floor((float)from + t * ((float)to - (float)from));
}

// The point at fraction t from p towards q.
static HostD3DTLVertexType Between(const HostD3DTLVertexType& p, const HostD3DTLVertexType& q, float t)
{
    // Starting from a copy of p means that every field not blended below keeps p's value.
    HostD3DTLVertexType v = p;
    v.sx = p.sx + t * (q.sx - p.sx);
    v.sy = p.sy + t * (q.sy - p.sy);
    // The diffuse alpha is p's own, while red, green and blue are blended one by one so that no
    // channel carries into the next.
    v.colour = p.colour & 0xFF000000u;
    for (int shift : {16, 8, 0})
        v.colour |= LerpChannel(Channel(p.colour, shift), Channel(q.colour, shift), t) << shift;
    // Only the top byte of the specular colour is blended; the lower three become 0.
    v.specular = LerpChannel(Channel(p.specular, 24), Channel(q.specular, 24), t) << 24;
    v.tu = p.tu + t * (q.tu - p.tu);
    v.tv = p.tv + t * (q.tv - p.tv);
    return v;
}

// One edge of the rectangle: the coordinate it cuts and which side is out.
struct ClipEdgeType {
    bool vertical; // cuts x
    bool outBelow; // outside when the coordinate is below the edge
    float at;
};

static float CoordinateOf(const HostD3DTLVertexType& v, const ClipEdgeType& edge)
{
    return edge.vertical ? v.sx : v.sy;
}

static bool Outside(float value, const ClipEdgeType& edge)
{
    return edge.outBelow ? value < edge.at : value > edge.at;
}

// A point exactly on the edge is neither outside nor strictly inside. ClipPass keeps such a point
// as it is, and an edge arriving there from outside makes no crossing, which would double it.
static bool StrictlyInside(float value, const ClipEdgeType& edge)
{
    return edge.outBelow ? value > edge.at : value < edge.at;
}

static HostD3DTLVertexType Crossing(const HostD3DTLVertexType& p, const HostD3DTLVertexType& q,
                                    const ClipEdgeType& edge)
{
    float from = CoordinateOf(p, edge);
    // The ends must have different coordinates or this divides by zero; the callers ask only when
    // the edge separates them. The coordinate is then set to the edge itself, so that rounding
    // cannot leave the point slightly outside.
    HostD3DTLVertexType v = Between(p, q, (edge.at - from) / (CoordinateOf(q, edge) - from));
    (edge.vertical ? v.sx : v.sy) = edge.at;
    return v;
}

// One pass over the closed polygon of `count` vertices; the number kept,
// the closing copy of the first not counted.
static int ClipPass(const HostD3DTLVertexType* source, int count, HostD3DTLVertexType* out, const ClipEdgeType& edge)
{
    int kept = 0;
    // The last place stays free for the closing copy; a vertex beyond the seventh is dropped.
    auto emit = [&](const HostD3DTLVertexType& v) {
        if (kept < WORK_VERTICES - 1)
            out[kept++] = v;
    };
    for (int i = 0; i < count; i++) {
        // The last step reads source[count], so the polygon must arrive closed. For a left edge at
        // 0 and corners at x = -10, 10, 10, the pass keeps the crossing, both inner corners and a
        // second crossing: 4 vertices.
        const HostD3DTLVertexType &p = source[i], &q = source[i + 1];
        float pc = CoordinateOf(p, edge), qc = CoordinateOf(q, edge);
        if (!Outside(pc, edge)) {
            emit(p);
            if (Outside(qc, edge))
                emit(Crossing(p, q, edge));
        } else if (StrictlyInside(qc, edge)) {
            emit(Crossing(p, q, edge));
        }
    }
    if (kept > 0)
        out[kept] = out[0];
    return kept;
}

int PointInViewport(const HostD3DTLVertexType* vertex)
{
    const ViewportClipType& clip = viewportClip;
    return vertex->sx >= clip.minX && vertex->sx < clip.maxX && vertex->sy >= clip.minY && vertex->sy <= clip.maxY;
}

i32 ClipTriangleToViewport(u8** instruction, HostD3DTLVertexType* vertexArea, HostD3DTLVertexType* writePosition, i32 a,
                           i32 b, i32 c)
{
    const ViewportClipType& clip = viewportClip;
    const ClipEdgeType edges[] = {
        {true, true, clip.minX}, {true, false, clip.maxX}, {false, true, clip.minY}, {false, false, clip.maxY}};
    // The buffers are static, so only one triangle can be clipped at a time.
    HostD3DTLVertexType* source = workBuffers[0];
    HostD3DTLVertexType* out = workBuffers[1];
    source[0] = vertexArea[a];
    source[1] = vertexArea[b];
    source[2] = vertexArea[c];
    source[3] = vertexArea[a];
    int count = 3;
    for (const ClipEdgeType& edge : edges) {
        count = ClipPass(source, count, out, edge);
        // Nothing has been written to the caller's buffers yet, so a vanished triangle leaves no
        // instruction behind.
        if (count < 3)
            return 0;
        // The output of this pass feeds the next one, and after the loop source holds the final
        // polygon.
        std::swap(source, out);
    }
    // Triangles name their vertices by index from vertexArea, so the write position is turned into
    // an index.
    i32 first = (i32)(writePosition - vertexArea);
    for (int i = 0; i < count; i++)
        writePosition[i] = source[i];
    EmitInstruction(instruction, HD3DOP_TRIANGLE, sizeof(HostD3DTriangleType), (u16)(count - 2));
    // The polygon becomes a fan around its first vertex: 5 vertices give 3 triangles, (0,1,2),
    // (0,2,3) and (0,3,4), counted from first. The count in the instruction must match this loop.
    for (int i = 0; i < count - 2; i++)
        EmitTriangle(instruction, first, first + 1 + i, first + 2 + i, ALL_EDGES);
    return count;
}

// The line's ends cut to one coordinate's range, the lower end first.
static bool ClipLineAxis(HostD3DTLVertexType& low, HostD3DTLVertexType& high, bool vertical, float minimum,
                         float maximum)
{
    ClipEdgeType lowEdge = {vertical, true, minimum}, highEdge = {vertical, false, maximum};
    // With the ends sorted, these two tests find a line wholly on one side. lowEdge serves here
    // just to name the axis.
    if (CoordinateOf(high, lowEdge) < minimum || CoordinateOf(low, lowEdge) > maximum)
        return false;
    if (CoordinateOf(low, lowEdge) < minimum)
        low = Crossing(low, high, lowEdge);
    if (CoordinateOf(high, lowEdge) > maximum)
        high = Crossing(low, high, highEdge);
    return true;
}

i32 ClipLineToViewport(u8** instruction, HostD3DTLVertexType* vertexArea, HostD3DTLVertexType* writePosition, i32 a,
                       i32 b)
{
    const ViewportClipType& clip = viewportClip;
    // The ends are cut as copies, so vertices shared with other primitives stay as they were.
    HostD3DTLVertexType first = vertexArea[a], second = vertexArea[b];
    if (second.sx < first.sx)
        std::swap(first, second);
    // The range stops one pixel short of maxX, which PointInViewport also leaves outside.
    if (!ClipLineAxis(first, second, true, clip.minX, clip.maxX - 1.0f))
        return 0;
    // Sorting by x says nothing about y, so the ends are ordered again before the second axis.
    if (second.sy < first.sy)
        std::swap(first, second);
    if (!ClipLineAxis(first, second, false, clip.minY, clip.maxY))
        return 0;
    i32 at = (i32)(writePosition - vertexArea);
    writePosition[0] = first;
    writePosition[1] = second;
    EmitLine(instruction, at, at + 1);
    return 2;
}
