/*
 * Cuts small polygons along the 1024-unit tile grid and queues the pieces as faces lying on the
 * ground. The entry points pack a height source, a colour or texture and the cut edges into a
 * style; Drape then takes the polygon tile by tile through clipping, projection and splitting into
 * faces of three or four vertices. Tiles not stamped with the current framecount get nothing, so
 * the landscape has to be drawn earlier in the frame and the face queue rendered later.
 */
#include "render/drape.h"

#include "session/mode.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/lscape.h"
#include "render/qmt3d.h"
#include "render/raster/pelvane.h"
#include "unitinfo/unitinfo.h"
#include "world/boxtests.h"
#include "world/heights.h"
#include "world/level.h"
#include "world/units.h"

#include <algorithm>
#include <cmath>

enum : i32 { TILE_SIDE = 1024, SHADOW_OVERLAP = 8, LEAST_DEPTH_START = 30000, FAR_PIECE_LIMIT = -15001 };

struct DrapePointType {
    float x, y, u, v;
};

// One piece being cut: its points, and where the cuts at the tile's
// edges put their cut coordinate (outside the tile for shadows, so that
// neighbouring pieces overlap).
struct DrapePieceType {
    // Room for the worst case: a straight cut adds at most one point to a convex polygon, and
    // there are four cuts, so 4 + 4 = 8.
    DrapePointType points[DRAPE_PIECE_POINTS];
    i32 count;
    float lowEdge, highEdge;
};

typedef float DrapePointType::*DrapeAxis;

static DrapePointType Crossing(const DrapePointType& a, const DrapePointType& b, DrapeAxis axis, float edge, float cut)
{
    // The divisor cannot be zero, because ClipStage calls this for two points on opposite sides of
    // the edge. From x 900 to 1100 with the edge at 1024, t is 124 / 200 = 0.62.
    float t = (edge - a.*axis) / (b.*axis - a.*axis);
    DrapePointType point = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t};
    // Only the cut coordinate moves, to 1032 at a shadow's high edge; the other coordinate, u and
    // v stay those of the true crossing.
    point.*axis = cut;
    return point;
}

// One Sutherland-Hodgman stage: keeps the side of the edge where
// sign * (p - edge) >= 0.
static void ClipStage(DrapePieceType* piece, DrapeAxis axis, float edge, float sign, float cut)
{
    DrapePointType kept[DRAPE_PIECE_POINTS];
    i32 count = 0;
    for (i32 i = 0; i < piece->count; i++) {
        const DrapePointType& a = piece->points[i];
        const DrapePointType& b = piece->points[(i + 1) % piece->count];
        // A point exactly on the edge counts as inside, so two tiles sharing that edge both keep
        // it.
        int aInside = sign * (a.*axis - edge) >= 0;
        int bInside = sign * (b.*axis - edge) >= 0;
        if (aInside && count < DRAPE_PIECE_POINTS)
            kept[count++] = a;
        if (aInside != bInside && count < DRAPE_PIECE_POINTS)
            kept[count++] = Crossing(a, b, axis, edge, cut);
    }
    std::copy(kept, kept + count, piece->points);
    piece->count = count;
}

// Cuts the piece to the tile; 0 when less than a triangle is left.
static int ClipToTile(DrapePieceType* piece)
{
    const float side = (float)TILE_SIDE;
    ClipStage(piece, &DrapePointType::x, 0, 1, piece->lowEdge);
    if (piece->count >= 3)
        ClipStage(piece, &DrapePointType::x, side, -1, piece->highEdge);
    if (piece->count >= 3)
        ClipStage(piece, &DrapePointType::y, 0, 1, piece->lowEdge);
    if (piece->count >= 3)
        ClipStage(piece, &DrapePointType::y, side, -1, piece->highEdge);
    return piece->count >= 3;
}

// How a kind of draped polygon finds its heights and fills its faces.
struct DrapeStyleType {
    i32 (*height)(i32 x, i32 y, i32 fixedHeight);
    TextureType* texture;
    u16 flatColour;
    i32 fixedHeight;
    float lowEdge, highEdge;
};

static i32 TerrainOrFixedHeight(i32 x, i32 y, i32 fixedHeight)
{
    return fixedHeight == DRAPE_FOLLOW_TERRAIN ? GetTerrainHeight(&level, x, y) : fixedHeight;
}

// The surface as the display copies stand: a deck of a display copy, or
// else the terrain.
static i32 DisplaySurfaceHeight(i32 x, i32 y, i32)
{
    i32 deck = GetDisplayDeckHeight(x, y);
    return deck != -1 ? deck : GetTerrainHeight(&level, x, y);
}

static u16 RedColour()
{
    return rgb555 ? 0x7C00 : 0xF800;
}

// Projects the piece's points into the face vertices; returns the least
// depth, the farthest point's.
static i32 ProjectPiece(const DrapePieceType* piece, const DrapeStyleType* style, i32 column, i32 row, i32 heightOffset,
                        RasterVertexType* vertices)
{
    i32 least = LEAST_DEPTH_START;
    for (i32 i = 0; i < piece->count; i++) {
        const DrapePointType& point = piece->points[i];
        // The points are local to the tile, so its origin is added back: x 1032 in column 3
        // becomes 3072 + 1032 = 4104. Heights are read at these points alone.
        i32 x = column * TILE_SIDE + (i32)point.x;
        i32 y = row * TILE_SIDE + (i32)point.y;
        i32 z = style->height(x, y, style->fixedHeight) + heightOffset;
        i32 sx, sy, depth;
        ProjectPoint((float)x, (float)y, (float)z, viewMatrix, &sx, &sy, &depth);
        vertices[i] = RasterVertexType{
            RasterScreenCoordinate(sx), RasterScreenCoordinate(sy), (u16)(i32)point.u, (u16)(i32)point.v, 0, 0, 0};
        least = std::min(least, depth);
    }
    return least;
}

static void QueuePieceFace(const RasterFaceType* model, const RasterVertexType* vertices,
                           std::initializer_list<i32> order)
{
    RasterFaceType* face = getNextFace();
    face->flags = model->flags;
    face->texture = model->texture;
    face->depthKey = model->depthKey;
    face->vertexCount = (u8)order.size();
    i32 n = 0;
    for (i32 index : order)
        face->vertices[n++] = vertices[index];
    // The copied vertices carry no shade, so the values for the whole face go into vertex 0 last;
    // without a texture its v holds the flat colour, not a coordinate.
    face->vertices[0].shade = model->vertices[0].shade;
    if (!model->texture)
        face->vertices[0].v = model->vertices[0].v;
    queueFace(face, FACEQUEUE_SORTED);
}

// A fan round the first point, four vertices a face from the last point
// back, a triangle for the last two left.
static void QueuePieceFaces(const RasterFaceType* model, const RasterVertexType* vertices, i32 count)
{
    // Eight points give {0,5,6,7}, {0,3,4,5} and {0,1,2,3}, which leaves k at 1 and no triangle.
    // Five points give {0,2,3,4} and then the triangle {0,1,2}.
    i32 k = count - 1;
    while (k >= 3) {
        QueuePieceFace(model, vertices, {0, k - 2, k - 1, k});
        k -= 2;
    }
    if (k == 2)
        QueuePieceFace(model, vertices, {0, 1, 2});
}

static void DrapePiece(const DrapePieceType* piece, const DrapeStyleType* style, const LevelTileType* tile, i32 column,
                       i32 row, i32 key, i32 heightOffset)
{
    RasterVertexType vertices[DRAPE_PIECE_POINTS];
    i32 least = ProjectPiece(piece, style, column, row, heightOffset, vertices);
    // Depths fall with distance, so a piece with a single point at or beyond the limit is dropped
    // whole.
    if (least <= FAR_PIECE_LIMIT)
        return;
    RasterFaceType model = {};
    model.flags = RASTER_TWOSIDED;
    if (least < DISTANCE_FOG_START) {
        // One shade serves the whole piece, taken from its farthest point and rising by one for
        // each 125 units past the fog start: 1000 units past gives 1000 * 16 / 2000 + 15 = 23,
        // before the cap.
        model.vertices[0].shade = (u16)std::min((DISTANCE_FOG_START - least) * 16 / 2000 + 15, SHADE_LEVELS - 1);
        model.flags |= RASTER_SHADED;
    }
    if (style->texture) {
        model.flags |= RASTER_TEXTURED | RASTER_KEYED;
        model.texture = style->texture;
    } else {
        model.vertices[0].v = style->flatColour;
    }
    // A piece sorts at least one key above its tile, and higher when the caller asks: tile key 40
    // gives 41 with key 20, but 60 with key 60.
    model.depthKey = (u16)std::max((i32)tile->depthKey + 1, key);
    QueuePieceFaces(&model, vertices, piece->count);
}

// Walks the drawn tiles of the map under the polygon's box.
static void Drape(const i32* xs, const i32* ys, const float* us, const float* vs, i32 n, i32 key, i32 heightOffset,
                  const DrapeStyleType* style)
{
    if (!level.tiles || n < 3 || n > DRAPE_INPUT_POINTS)
        return;
    i32 minX = *std::min_element(xs, xs + n), maxX = *std::max_element(xs, xs + n);
    i32 minY = *std::min_element(ys, ys + n), maxY = *std::max_element(ys, ys + n);
    // The shift rounds down, so x -5 gives column -1, clamped to 0. For a polygon wholly off the
    // map the last index falls below the first and the loops do not run.
    i32 firstColumn = std::max(minX >> 10, 0), lastColumn = std::min(maxX >> 10, level.width - 1);
    i32 firstRow = std::max(minY >> 10, 0), lastRow = std::min(maxY >> 10, level.height - 1);
    for (i32 row = firstRow; row <= lastRow; row++) {
        for (i32 column = firstColumn; column <= lastColumn; column++) {
            const LevelTileType* tile = &level.tiles[row * level.width + column];
            if (tile->lastDrawnFrame != framecount)
                continue;
            // Built afresh for each tile, because clipping rewrites the points in place.
            // Coordinates become relative to the tile: x 5000 in column 4 is 5000 - 4096 = 904.
            DrapePieceType piece = {};
            piece.count = n;
            piece.lowEdge = style->lowEdge;
            piece.highEdge = style->highEdge;
            for (i32 i = 0; i < n; i++)
                piece.points[i] = {(float)(xs[i] - column * TILE_SIDE), (float)(ys[i] - row * TILE_SIDE),
                                   us ? us[i] : 0, vs ? vs[i] : 0};
            if (ClipToTile(&piece))
                DrapePiece(&piece, style, tile, column, row, key, heightOffset);
        }
    }
}

void DrawShadowPolygons(const i32* xs, const i32* ys, i32 n, i32 key, i32 heightOffset, i32 height)
{
    DrapeStyleType style = {TerrainOrFixedHeight, nullptr, 0, height, -SHADOW_OVERLAP, TILE_SIDE + SHADOW_OVERLAP};
    Drape(xs, ys, nullptr, nullptr, n, key, heightOffset, &style);
}

void DrawTerrainOverlay(const i32* xs, const i32* ys, const float* us, const float* vs, i32 n, i32 key,
                        i32 heightOffset, TextureType* texture)
{
    DrapeStyleType style = {DisplaySurfaceHeight, texture, RedColour(), 0, 0, TILE_SIDE};
    Drape(xs, ys, us, vs, n, key, heightOffset, &style);
}

static i32 Factor4096(double value)
{
    return (i32)(value * 4096);
}

static float QuarterDegreesToRadians(i32 angle)
{
    return angle * 0.25f * 0.017453292f;
}

// Vertex heights of the model are ignored: x shrinks with the cosine of the roll, y with that of
// the pitch, and the result is turned by the heading. A roll of 240 quarter degrees is 60 degrees,
// which halves the width.
void DrawUnitShadow(const UnitType* unit, i32 key, i32 heightOffset)
{
    const UnitInfoType* info = &unitInfo[unit->type];
    const QmtObjectType* shadow = info->shadowObject;
    if (!shadow)
        return;
    i32 cr = Factor4096(std::cos(QuarterDegreesToRadians(unit->roll)));
    i32 cp = Factor4096(std::cos(QuarterDegreesToRadians(unit->pitch)));
    i32 ch = Factor4096(std::cos(QuarterDegreesToRadians(unit->heading)));
    i32 sh = Factor4096(std::sin(QuarterDegreesToRadians(unit->heading)));
    i32 height = DRAPE_FOLLOW_TERRAIN;
    // On a bridge the whole shadow lies at one height: the surface under the unit's centre for an
    // antigrav unit, the unit's own z for others.
    if (unit->flags & UNIT_ONBRIDGE)
        height = (info->flags & UNITFLAG_ANTIGRAV) ? DisplaySurfaceHeight(unit->x, unit->y, 0) : unit->z;
    for (i32 p = 0; p < shadow->polygonCount; p++) {
        const QmtPolyType* polygon = &shadow->polygons[p];
        i32 xs[DRAPE_INPUT_POINTS], ys[DRAPE_INPUT_POINTS];
        i32 n = std::min((i32)polygon->vertexCount, (i32)DRAPE_INPUT_POINTS);
        for (i32 i = 0; i < n; i++) {
            const QmtVertexType& vertex = shadow->vertices[polygon->vertices[i].index];
            i32 a = (cr * vertex.x) >> 12;
            i32 b = (cp * vertex.y) >> 12;
            // At heading 360, a quarter turn, ch is 0 and sh 4096, so the model's y axis lands on
            // map x and its x axis on negative map y.
            xs[i] = unit->x + ((ch * a + sh * b) >> 12);
            ys[i] = unit->y + ((ch * b - sh * a) >> 12);
        }
        DrawShadowPolygons(xs, ys, n, key, heightOffset, height);
    }
}
