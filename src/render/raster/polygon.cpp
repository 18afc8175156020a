// Drawing the face queue: each face chooses its colour or shade table,
// is clipped against the edges its clip code names, has its edges scanned
// into the span table and is filled by the span filler of its kind.
#include "platform/random.h"
#include "render/raster/pixels.h"
#include "render/raster/polygon.h"
#include "render/raster/rasterlib.h"

#include <algorithm>
#include <utility>

// Each clipping pass can at most double the vertices of a polygon that
// is not convex; a convex quad never grows past 8.
enum : int { WORK_VERTEX_CAPACITY = 4 << 4 };

// Filler kinds are the face flags masked; every filtered face on a
// 16-bit screen is stippled.
enum : u32 { FILLER_KIND_MASK_16 = 0x8F, FILLER_KIND_MASK_8 = 0x0F, KIND_STIPPLED = 0x80 };

// The inside vertex may lie on the edge but the outside one lies beyond it, so d is never 0. The
// products are 64-bit because two 16-bit coordinate differences multiplied can overflow 32 bits.
// With left 0, inside (10, 0) and outside (-30, 40), t is -10 and d is -40, giving the point (0,
// 10).
int clipPolygonEdge(WorkVertexType* out, int edge, const WorkVertexType* inside, const WorkVertexType* outside,
                    i32 left, i32 top, i32 right, i32 bottom)
{
    i64 t, d;
    if (edge == CLIP_EDGE_LEFT || edge == CLIP_EDGE_RIGHT) {
        i32 edgeX = edge == CLIP_EDGE_LEFT ? left : right;
        t = edgeX - inside->x;
        d = outside->x - inside->x;
        out->x = (i16)edgeX;
        out->y = (i16)(inside->y + (outside->y - inside->y) * t / d);
    } else {
        i32 edgeY = edge == CLIP_EDGE_TOP ? top : bottom;
        t = edgeY - inside->y;
        d = outside->y - inside->y;
        out->x = (i16)(inside->x + (outside->x - inside->x) * t / d);
        out->y = (i16)edgeY;
    }
    out->u = (u16)(inside->u + (outside->u - inside->u) * t / d);
    out->v = (u16)(inside->v + (outside->v - inside->v) * t / d);
    // An inside vertex on the edge has already been emitted by the caller, so returning 0 keeps
    // the same point from entering the polygon twice.
    return out->x != inside->x || out->y != inside->y;
}

static void WriteSide(SpanRowType* row, int side, i32 x, u32 u, u32 v)
{
    if (side == 0) {
        row->xLeft = (i16)x;
        row->uLeft = u;
        row->vLeft = v;
    } else {
        row->xRight = (i16)x;
        row->uRight = u;
        row->vRight = v;
    }
}

// x on each row is the exact crossing rounded up, stepped with one
// division per edge; the edge's bottom row belongs to the next edge.
template <bool Textured>
static void ScanEdge(const WorkVertexType* a, const WorkVertexType* b, SpanTableType* spans, int side)
{
    // Edges are walked downwards whichever way the polygon runs, so a and b may come in either
    // order.
    if (a->y > b->y)
        std::swap(a, b);
    // A horizontal edge owns no row, and leaving here also keeps dy from being a zero divisor
    // below.
    if (a->y == b->y)
        return;
    i32 dy = b->y - a->y;
    i32 dx = b->x - a->x;
    i32 step = dx < 0 ? -1 : 1;
    i32 whole = (dx < 0 ? -dx : dx) / dy * step;
    i32 remainder = (dx < 0 ? -dx : dx) % dy;
    // The starting error makes both slopes round up. For dx 5 over dy 2 the second row is 3 (from
    // 2.5); for dx -5 over dy 2 it is -2 (from -2.5), since the error only climbs from -1 to 0 and
    // adds no step.
    i32 error = dx < 0 ? 1 - dy : 0;
    i32 x = a->x;
    // Another 8 fraction bits are added to the 8.8 coordinates. Steps are divided as signed values
    // and then added as unsigned ones, so a falling coordinate works by wrapping round.
    u32 u = (u32)a->u << 8, v = (u32)a->v << 8;
    u32 du = Textured ? (u32)(((i32)b->u - a->u) * 256 / dy) : 0;
    u32 dv = Textured ? (u32)(((i32)b->v - a->v) * 256 / dy) : 0;
    // Rows are indexed from spans->top, which must therefore be set before the first edge is
    // scanned and be no lower on the screen than this edge.
    SpanRowType* row = spans->rows + (a->y - spans->top);
    for (i32 y = a->y; y < b->y; y++, row++) {
        if (Textured)
            WriteSide(row, side, x, u, v);
        else
            (side == 0 ? row->xLeft : row->xRight) = (i16)x;
        x += whole;
        error += remainder;
        if (error > 0) {
            x += step;
            error -= dy;
        }
        u += du;
        v += dv;
    }
}

void scanFlatEdge(const WorkVertexType* a, const WorkVertexType* b, SpanTableType* spans, int side)
{
    ScanEdge<false>(a, b, spans, side);
}

void scanTexturedEdge(const WorkVertexType* a, const WorkVertexType* b, SpanTableType* spans, int side)
{
    ScanEdge<true>(a, b, spans, side);
}

// A vertex exactly on clipRight or clipBottom counts as inside, unlike in lineOutcode. For the
// bottom this is exact: the edge scan leaves out an edge's last row, so a polygon ending at
// clipBottom writes its last row at clipBottom - 1.
static int OutsideEdge(const WorkVertexType& vertex, int edge)
{
    switch (edge) {
    case CLIP_EDGE_LEFT:
        return vertex.x < rasterLib.clipLeft;
    case CLIP_EDGE_RIGHT:
        return vertex.x > rasterLib.clipRight;
    case CLIP_EDGE_TOP:
        return vertex.y < rasterLib.clipTop;
    default:
        return vertex.y > rasterLib.clipBottom;
    }
}

// One pass of the clipper; every crossing is computed from its inside vertex.
static int ClipAgainstEdge(const WorkVertexType* in, int count, WorkVertexType* out, int edge)
{
    // Each vertex emits itself if inside, plus the crossing on its way to the next vertex if that
    // edge changes sides. A polygon wholly outside comes back with 0 vertices. Starting from the
    // inside vertex gives two faces that share an edge the same rounded crossing, though they walk
    // it in opposite directions.
    int emitted = 0;
    for (int i = 0; i < count; i++) {
        const WorkVertexType& a = in[i];
        const WorkVertexType& b = in[NextVertex(i, count)];
        int aOutside = OutsideEdge(a, edge), bOutside = OutsideEdge(b, edge);
        if (!aOutside) {
            out[emitted++] = a;
            if (bOutside)
                emitted += clipPolygonEdge(&out[emitted], edge, &a, &b, rasterLib.clipLeft, rasterLib.clipTop,
                                           rasterLib.clipRight, rasterLib.clipBottom);
        } else if (!bOutside) {
            emitted += clipPolygonEdge(&out[emitted], edge, &b, &a, rasterLib.clipLeft, rasterLib.clipTop,
                                       rasterLib.clipRight, rasterLib.clipBottom);
        }
    }
    return emitted;
}

// The vertices pointer refers to one of the struct's own two buffers, so a plain copy of the
// struct would still point into the original.
struct WorkPolygonType {
    WorkVertexType buffers[2][WORK_VERTEX_CAPACITY];
    WorkVertexType* vertices;
    int count;
};

static void LoadWorkPolygon(WorkPolygonType* polygon, const RasterVertexType* vertices, int count)
{
    // The half added to each coordinate puts it at the texel's centre: u = 5 becomes 0x0580, or
    // 5.5. Only the low byte is used, which is also what TexelsInReach tests.
    for (int i = 0; i < count; i++)
        polygon->buffers[0][i] = {vertices[i].x, vertices[i].y, (u16)((vertices[i].u & 0xFF) << 8 | 0x80),
                                  (u16)((vertices[i].v & 0xFF) << 8 | 0x80)};
    polygon->vertices = polygon->buffers[0];
    polygon->count = count;
}

static void ClipWorkPolygon(WorkPolygonType* polygon, u16 clipCode)
{
    for (int edge = CLIP_EDGE_LEFT; edge <= CLIP_EDGE_BOTTOM && polygon->count >= 3; edge++) {
        // The edge numbers are the bit positions of the clip code: CLIP_EDGE_TOP is 2 and CLIP_TOP
        // is 1 << 2. The two enums must stay in step.
        if (!(clipCode & (1 << edge)))
            continue;
        // A pass cannot write over its own input, because one vertex may emit two, so each pass
        // reads one buffer and writes the other.
        WorkVertexType* out = polygon->vertices == polygon->buffers[0] ? polygon->buffers[1] : polygon->buffers[0];
        polygon->count = ClipAgainstEdge(polygon->vertices, polygon->count, out, edge);
        polygon->vertices = out;
    }
}

// Scans every edge into the span table; 0 when the polygon has no rows.
static int ScanWorkPolygon(const WorkPolygonType& polygon, int textured)
{
    const WorkVertexType* v = polygon.vertices;
    int n = polygon.count, top = 0, bottom = 0;
    for (int i = 1; i < n; i++) {
        if (v[i].y < v[top].y)
            top = i;
        if (v[i].y > v[bottom].y)
            bottom = i;
    }
    // The row count is checked here because the edge scanner does no bounds check of its own when
    // it writes to the table.
    if (v[top].y == v[bottom].y || v[bottom].y - v[top].y > spanTable.rowCapacity)
        return 0;
    // There is one span table for all polygons, so its contents last only until the next scan and
    // must be filled from before then.
    spanTable.top = v[top].y;
    spanTable.bottom = v[bottom].y;
    // Front-facing polygons write their forward edges as left edges.
    int side = TurnAtTop(v[top], v[PreviousVertex(top, n)], v[NextVertex(top, n)]) > 0;
    // The walk starts at the top vertex and goes once round. The edges down to the bottom vertex
    // go on one side and, after the flip, those climbing back go on the other. On a flat top or
    // bottom the horizontal edge is skipped by the scanner, so it does not matter which of its two
    // vertices was picked.
    for (int k = 0, a = top; k < n; k++, a = NextVertex(a, n)) {
        if (a == bottom)
            side ^= 1;
        if (textured)
            scanTexturedEdge(&v[a], &v[NextVertex(a, n)], &spanTable, side);
        else
            scanFlatEdge(&v[a], &v[NextVertex(a, n)], &spanTable, side);
    }
    return 1;
}

static u32 FillerKind(u32 flags)
{
    if (!RasterIs16Bit())
        return flags & FILLER_KIND_MASK_8;
    // Two-sided, inside and vertex-colour bits drop out, as they choose no filler. Flags 0x85 give
    // KIND_STIPPLED here, but 5 on an 8-bit screen, for which Fill8 has no filler.
    u32 kind = flags & FILLER_KIND_MASK_16;
    return kind > 15 ? KIND_STIPPLED : kind;
}

// Whether the kind's filler reads 16-bit texels (else 8-bit ones).
static int ReadsWideTexels(u32 kind, const TextureType* texture)
{
    return RasterIs16Bit() && (kind == 13 || !texture->shadeTable);
}

// These must match the cases in Fill16 and Fill8 that read the texture; a new textured kind left
// out here would skip the bounds check.
static int ReadsTexels(u32 kind)
{
    if (!RasterIs16Bit())
        return kind == 1 || kind == 3;
    return kind == 1 || kind == 3 || kind == 5 || kind == 7 || kind == 13;
}

// Texel coordinates only move between those of the vertices, so a face
// whose vertices lie on its texture never reads outside it.
static int TexelsInReach(const RasterVertexType* vertices, int count, const TextureType* texture, u32 kind)
{
    // Rows longer than 256 bytes are refused.
    if (!texture || !texture->texels || texture->sizeCode > 8)
        return 0;
    u32 maxU = 0, maxV = 0;
    for (int i = 0; i < count; i++) {
        maxU = std::max<u32>(maxU, vertices[i].u & 0xFF);
        maxV = std::max<u32>(maxV, vertices[i].v & 0xFF);
    }
    // Coordinates are capped at the mask before the comparison, so u = 200 with a mask of 63
    // counts as 63 and passes on a texture 64 texels wide.
    if (texture->wrapMask && kind != 13) {
        maxU = std::min<u32>(maxU, texture->wrapMask);
        maxV = std::min<u32>(maxV, texture->wrapMask);
    }
    // sizeCode gives the row length in bytes, so 16-bit texels halve the width: size code 8 means
    // 256 narrow texels but 128 wide ones.
    u32 width = (1u << texture->sizeCode) >> ReadsWideTexels(kind, texture);
    return maxU < width && maxV < texture->height;
}

// What table points at depends on the texture: 256 entries of one shade level for a paletted one,
// a 65536-entry lighting level otherwise. Kinds without a case draw nothing.
static void Fill16(u8* bits, i32 pitch, u32 kind, const TextureType* texture, u16 colour, const u16* table)
{
    const int paletted = texture && texture->shadeTable;
    switch (kind) {
    case 0:
    case 2:
        fillFlatSpans16(bits, pitch, &spanTable, colour);
        break;
    case 1:
        if (paletted)
            fillPalettedTexturedSpans16(bits, pitch, &spanTable, texture, table);
        else
            fillTexturedSpans16(bits, pitch, &spanTable, texture);
        break;
    case 3:
        if (paletted)
            fillPalettedTexturedSpans16(bits, pitch, &spanTable, texture, table);
        else
            fillLitTexturedSpans16(bits, pitch, &spanTable, texture, table);
        break;
    case 5:
        if (paletted)
            fillKeyedPalettedTexturedSpans16(bits, pitch, &spanTable, texture, table);
        else
            fillKeyedTexturedSpans16(bits, pitch, &spanTable, texture);
        break;
    case 7:
        if (paletted)
            fillKeyedPalettedTexturedSpans16(bits, pitch, &spanTable, texture, table);
        break;
    case 8:
    case 10:
        fillTranslucentSpans16(bits, pitch, &spanTable, table);
        break;
    case 13:
        if (RasterIs555())
            fillTranslucentTexturedSpans555(bits, pitch, &spanTable, texture);
        else
            fillTranslucentTexturedSpans565(bits, pitch, &spanTable, texture);
        break;
    case KIND_STIPPLED:
        // The random value is taken once per polygon and serves all its rows.
        fillStippledSpans16(bits, pitch, &spanTable, ditherTable, VisualRandom(0x7FF), colour);
        break;
    }
}

static void Fill8(u8* bits, i32 pitch, u32 kind, const TextureType* texture, u16 colour, const u8* table)
{
    if (kind == 0 || kind == 2)
        fillFlatSpans8(bits, pitch, &spanTable, colour);
    else if (kind == 1)
        fillTexturedSpans8(bits, pitch, &spanTable, texture);
    else if (kind == 3)
        fillShadedTexturedSpans8(bits, pitch, &spanTable, texture, table);
}

// Whether the kind's filler would read a table, or the dither mask, that is missing.
static int LacksTable(u32 kind, const TextureType* texture, const void* table)
{
    // This test follows the table reads in Fill16 and Fill8 and has to change with them. A plain
    // 16-bit texture of kind 1 or 5 needs no table, while kind 3 needs one whatever its texture.
    if (kind == KIND_STIPPLED && RasterIs16Bit())
        return !ditherTable;
    if (!RasterIs16Bit())
        return kind == 3 && !table;
    int paletted = texture && texture->shadeTable;
    return !table && (kind == 8 || kind == 10 || ((kind == 1 || kind == 5 || kind == 7) && paletted) || kind == 3);
}

// All refusals come before the span table is touched. A caller that does not go through queueFace
// must either set RASTER_INSIDE, and mean it, or put a correct clip code in vertices[1].spare,
// since clipping relies on nothing else.
void drawPolygon(void* bits, i32 pitch, const RasterVertexType* vertices, int vertexCount, const TextureType* texture,
                 u16 colour, const void* table, u32 flags)
{
    if (vertexCount < 3 || vertexCount > 4 || !rasterLib.faces)
        return;
    u32 kind = FillerKind(flags);
    if (ReadsTexels(kind) && !TexelsInReach(vertices, vertexCount, texture, kind))
        return;
    if (LacksTable(kind, texture, table))
        return;
    // The static work polygon, like the shared span table, means only one polygon can be drawn at
    // a time.
    static WorkPolygonType polygon;
    LoadWorkPolygon(&polygon, vertices, vertexCount);
    if (!(flags & RASTER_INSIDE))
        ClipWorkPolygon(&polygon, vertices[1].spare);
    if (polygon.count < 3 || !ScanWorkPolygon(polygon, texture != nullptr))
        return;
    if (RasterIs16Bit())
        Fill16((u8*)bits, pitch, kind, texture, colour, (const u16*)table);
    else
        Fill8((u8*)bits, pitch, kind, texture, colour, (const u8*)table);
}

static const u16* LightingLevel(i32 level)
{
    // No range check is made; level must be 0 to SHADE_LEVELS - 1, which drawFace ensures by
    // clamping.
    return lightingLookup16 ? lightingLookup16 + level * LIGHTING_LEVEL_ENTRIES : nullptr;
}

static const void* TexturedFaceTable(const RasterFaceType* face, i32 shade)
{
    const TextureType* texture = face->texture;
    if (!texture)
        return nullptr;
    // Unshaded paletted faces still go through a shade table, at level 16, where ShadeComponent
    // gives 15/16 of the palette colour: 200 comes out as 187. Unshaded 16-bit textures need no
    // table.
    if (!(face->flags & RASTER_SHADED))
        return texture->shadeTable ? texture->shadeTable + SHADE_UNSHADED * 256 : nullptr;
    // 8-bit screens would shade through an 8-bit lighting table, which is never built.
    if (!RasterIs16Bit())
        return nullptr;
    if (texture->shadeTable)
        return texture->shadeTable + shade * 256;
    return LightingLevel(shade);
}

void drawFace(void* bits, i32 pitch, const RasterFaceType* face)
{
    const RasterVertexType* v = face->vertices;
    // Two vertices make a line. It ignores the face's flags and clip code, as drawLine clips for
    // itself.
    if (face->vertexCount == 2) {
        drawLine((u8*)bits, pitch, v[0].v, v[0].x, v[0].y, v[1].x, v[1].y);
        return;
    }
    if (face->vertexCount != 3 && face->vertexCount != 4)
        return;
    // A shade above 31 would index past the end of the shade table or the lighting lookup.
    i32 shade = std::min<i32>(v[0].shade, SHADE_LEVELS - 1);
    const void* table = nullptr;
    u16 colour = 0;
    if (face->flags & RASTER_TEXTURED) {
        table = TexturedFaceTable(face, shade);
    } else if (face->flags & (RASTER_SHADED | RASTER_TRANSLUCENT)) {
        // Lit and translucent flat faces need the lighting lookup.
        const u16* level = RasterIs16Bit() ? LightingLevel(shade) : nullptr;
        if (!level)
            return;
        // The colour is a full 16-bit value, which is why a level has 65536 entries. A translucent
        // face that is not shaded keeps its plain colour, and its filler is given only the table.
        colour = face->flags & RASTER_SHADED ? level[v[0].v] : v[0].v;
        table = level;
    } else {
        colour = v[0].v;
    }
    drawPolygon(bits, pitch, v, face->vertexCount, face->texture, colour, table, face->flags);
}

void drawFaceQueue(void* bits, i32 pitch)
{
    RasterFaceType* head = rasterLib.faces;
    if (!head)
        return;
    // The list is a ring closed by the head record, which is not a face, so an empty queue is a
    // head that points to itself. Later faces paint over earlier ones, so the order of the list
    // decides what is seen.
    for (const RasterFaceType* face = head->next; face != head; face = face->next)
        drawFace(bits, pitch, face);
}
