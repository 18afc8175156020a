/*
 * Turns the projected window of ground vertices into sorted triangles, two a tile. DrawTile
 * rejects tiles by clip code and depth, FillCorners gathers shades and texture coordinates, and
 * the texture comes either from the shaded tile cache or straight from the tile's record.
 * QueueTileFaces then queues both halves, and the tile keeps the first half's depth key, which
 * sprites standing on it use later. The vertices and clip codes must therefore be projected before
 * this pass, and sprites placed after it.
 */
#include "render/lscape.h"

#include "session/globals.h"
#include "session/mode.h"
#include "render/engine.h"
#include "render/raster/pelvane.h"
#include "render/renddevs.h"
#include "render/texcache.h"
#include "world/level.h"

// The bias lifts negative depths into the unsigned 16-bit key: a depth of -15000 becomes 17768,
// and nearer ground gets a larger key. The fog span works out at 2000.
enum : i32 { TILE_KEY_BIAS = 32768, DISTANCE_FOG_SPAN = DISTANCE_FOG_START - NEAR_OBJECT_LIMIT };

// Zero keeps the software renderer off the shaded tile cache.
u8 shadedTiles = 1;

// The corners of a tile in the order A (c, r), B (c + 1, r), E (c, r + 1),
// F (c + 1, r + 1).
enum : int { CORNER_A, CORNER_B, CORNER_E, CORNER_F, TILE_CORNERS };

// Texture corners of each orientation, 1 standing for the largest coordinate.
static const u8 cornerTable[8][TILE_CORNERS][2] = {
    {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {{0, 1}, {0, 0}, {1, 1}, {1, 0}}, {{1, 1}, {0, 1}, {1, 0}, {0, 0}},
    {{1, 0}, {1, 1}, {0, 0}, {0, 1}}, {{0, 1}, {1, 1}, {0, 0}, {1, 0}}, {{1, 1}, {1, 0}, {0, 1}, {0, 0}},
    {{1, 0}, {0, 0}, {1, 1}, {0, 1}}, {{0, 0}, {0, 1}, {1, 0}, {1, 1}},
};
// Orientations 8..15 repeat the first eight in this order.
static const u8 orientationRow[16] = {0, 1, 2, 3, 4, 5, 6, 7, 6, 7, 4, 5, 2, 3, 0, 1};

// What one tile hands to its two triangles.
struct TileFaceType {
    const LandVertType* verts[TILE_CORNERS];
    u16 u[TILE_CORNERS], v[TILE_CORNERS];
    i32 shade[TILE_CORNERS];
    u32 colour[TILE_CORNERS];
    TextureType* texture;
    u8 flags;
};

static i32 Least(i32 a, i32 b)
{
    return a < b ? a : b;
}

// Both limits join without a step: at -13000 nothing is added, at -14000 the shade has gone
// 1000/2000 of the way to full fog, and at -15000 it arrives there.
i32 DistanceFogShade(i32 shade, i32 depth)
{
    if (depth < NEAR_OBJECT_LIMIT)
        return TILE_FULL_FOG;
    if (depth <= DISTANCE_FOG_START)
        shade += ((DISTANCE_FOG_START - depth) * (TILE_FULL_FOG - shade)) / DISTANCE_FOG_SPAN;
    return shade;
}

static int AllFogged(const i32* shade)
{
    return shade[0] == TILE_FULL_FOG && shade[1] == TILE_FULL_FOG && shade[2] == TILE_FULL_FOG &&
           shade[3] == TILE_FULL_FOG;
}

// The slot of a corner by its texture coordinates: (0, 0), (0, M), (M, M), (M, 0).
static int SlotOf(const u8* uv)
{
    return uv[0] ? (uv[1] ? 2 : 3) : (uv[1] ? 1 : 0);
}

// Distance-fogged shades by slot, then handed to A, E, F and B in slot order.
static TextureType* CachedTexture(TileFaceType* tile, const u8 (*corners)[2], u16 texture)
{
    // The cache wants shades by texture corner, not by ground corner, so each one is first filed
    // under its slot. In orientation 0 the slots fall on A, E, F and B, and the handing back
    // changes nothing.
    i32 slotShade[TILE_CORNERS];
    for (int corner = 0; corner < TILE_CORNERS; corner++)
        slotShade[SlotOf(corners[corner])] = DistanceFogShade(tile->shade[corner], tile->verts[corner]->depth);
    static const int faceOrder[TILE_CORNERS] = {CORNER_A, CORNER_E, CORNER_F, CORNER_B};
    for (int slot = 0; slot < TILE_CORNERS; slot++)
        tile->shade[faceOrder[slot]] = slotShade[slot];
    // A null texture makes the tile a flat face in the fog colour, so no cache entry is requested
    // for it.
    if (AllFogged(slotShade))
        return nullptr;
    return GetTileTexture(texture, slotShade[0], slotShade[1], slotShade[2], slotShade[3], dither);
}

static TextureType* PlainTexture(const TileFaceType* tile, TextureType* texture)
{
    if (AllFogged(tile->shade))
        return nullptr;
    // Animation frames are consecutive texture records. The test also keeps a count of zero out of
    // the modulo.
    if (texture->frames > 1)
        texture += framecount % texture->frames;
    return texture;
}

static void PutVertex(RasterFaceType* face, int at, const TileFaceType* tile, int corner)
{
    RasterVertexType& vertex = face->vertices[at];
    vertex.x = RasterScreenCoordinate(tile->verts[corner]->x);
    vertex.y = RasterScreenCoordinate(tile->verts[corner]->y);
    // A flat face carries its colour in the first vertex's v, set by StartFace, so v must not be
    // overwritten here.
    if (!tile->texture)
        return;
    vertex.u = tile->u[corner];
    vertex.v = tile->v[corner];
    vertex.shade = (u16)tile->shade[corner];
    vertex.colourWord = tile->colour[corner];
}

static void StartFace(RasterFaceType* face, const TileFaceType* tile)
{
    face->vertexCount = 3;
    face->flags = tile->flags;
    face->texture = tile->texture;
    if (!tile->texture)
        face->vertices[0].v = fogColour;
}

// Triangles A, E, F and A, F, B; returns the first one's key.
static u16 QueueTileFaces(const TileFaceType* tile)
{
    RasterFaceType* face = getNextFace();
    StartFace(face, tile);
    PutVertex(face, 0, tile, CORNER_A);
    PutVertex(face, 1, tile, CORNER_E);
    PutVertex(face, 2, tile, CORNER_F);
    i32 least = Least(Least(tile->verts[CORNER_A]->depth, tile->verts[CORNER_E]->depth), tile->verts[CORNER_F]->depth);
    // The farthest corner decides: depths of -5000, -5200 and -5100 give the key 27568.
    u16 key1 = (u16)(least + TILE_KEY_BIAS);
    face->depthKey = key1;
    // Once queued, the record belongs to the queue, so the second half needs a new one, with A and
    // F copied over. If it was not queued, the same record is reused and F just moves to the
    // second place.
    if (queueFace(face, FACEQUEUE_SORTED) == FACEQUEUE_QUEUED) {
        RasterFaceType* next = getNextFace();
        StartFace(next, tile);
        next->vertices[0] = face->vertices[0];
        next->vertices[1] = face->vertices[2];
        face = next;
    } else {
        face->vertices[1] = face->vertices[2];
    }
    PutVertex(face, 2, tile, CORNER_B);
    // Taking the minimum over all four corners keeps this half from sorting nearer than the first.
    face->depthKey = (u16)(Least(least, tile->verts[CORNER_B]->depth) + TILE_KEY_BIAS);
    queueFace(face, FACEQUEUE_SORTED);
    return key1;
}

// Without the cache (outside a game) the tiles are drawn plain.
static int IsCacheUsed()
{
    return renderDevice == RENDER_DEVICE_SOFTWARE && shadedTiles && tileCacheKeys;
}

// The projected window: inclusive tiles, and the vertices of a row.
struct TileWindowType {
    i32 x0, y0, x1, y1, stride;
};

// The shades, texture corners and effect colours of the tile's corners.
static void FillCorners(TileFaceType* tile, const TileWindowType& w, i32 c, i32 r, const u8 (*corners)[2], u16 largest)
{
    // Shades and effect colours are stored per vertex, one more a row than the tiles.
    u32 row = (u32)(level.width + 1);
    u32 at[TILE_CORNERS] = {r * row + c, r * row + c + 1, (r + 1) * row + c, (r + 1) * row + c + 1};
    // Corners on the rim of the window get full fog, hiding where the drawn ground ends. In the
    // column c = x0 these are A and E, plus B on the top row and F on the bottom row.
    int border[TILE_CORNERS] = {c == w.x0 || r == w.y0, c == w.x1 || r == w.y0, c == w.x0 || r == w.y1,
                                c == w.x1 || r == w.y1};
    for (int corner = 0; corner < TILE_CORNERS; corner++) {
        tile->shade[corner] = border[corner] ? TILE_FULL_FOG : (i32)fogShade[at[corner]];
        tile->u[corner] = (u16)(corners[corner][0] * largest);
        tile->v[corner] = (u16)(corners[corner][1] * largest);
        const u8* rgb = effectMask + at[corner] * 3;
        tile->colour[corner] = (u32)rgb[0] << 16 | (u32)rgb[1] << 8 | rgb[2];
    }
}

static void DrawTile(const TileWindowType& window, i32 c, i32 r)
{
    i32 stride = window.stride, first = (r - window.y0) * stride + (c - window.x0);
    const u8* mask = landVertMask + first;
    // A bit left after the AND means all four corners lie beyond the same edge. Codes 5, 1, 9 and
    // 1 leave 1, so the tile is off to the left.
    if (mask[0] & mask[1] & mask[stride] & mask[stride + 1])
        return;
    const LandVertType* a = landVerts + first;
    TileFaceType tile = {{a, a + 1, a + stride, a + stride + 1}, {}, {}, {}, {}, nullptr, 0};
    for (const LandVertType* vert : tile.verts)
        if (vert->depth == 0)
            return;
    LevelTileType* tileRecord = &level.tiles[r * level.width + c];
    const u8(*corners)[2] = cornerTable[orientationRow[tileRecord->flags & 15]];
    int cache = IsCacheUsed();
    // Must come before the texture is chosen, since both texture paths read the shades. The
    // largest coordinate is one less than the side: an extent of 32 gives 31.
    FillCorners(&tile, window, c, r, corners, (u16)(cache ? TILE_SIDE - 1 : landTexExtent - 1));
    // A texture number outside the table leaves the source null, and the tile is drawn flat in the
    // fog colour.
    TextureType* source = tileRecord->texture < TILE_TEXTURE_SLOTS ? tileTextures[tileRecord->texture] : nullptr;
    if (source)
        tile.texture = cache ? CachedTexture(&tile, corners, tileRecord->texture) : PlainTexture(&tile, source);
    if (tile.texture)
        tile.flags = (u8)(RASTER_TEXTURED | RASTER_VERTEXCOLOUR | (textureFiltering ? RASTER_FILTERED : 0));
    // Reached only by queued tiles; a skipped tile keeps its old key and frame number.
    tileRecord->depthKey = QueueTileFaces(&tile);
    tileRecord->lastDrawnFrame = framecount;
}

void DrawLandscapeTiles(i32 x0, i32 y0, i32 x1, i32 y1)
{
    if (renderDevice != RENDER_DEVICE_SOFTWARE)
        QueueFogBackground();
    TileWindowType window = {x0, y0, x1, y1, x1 - x0 + 2};
    for (i32 r = y0; r <= y1; r++)
        for (i32 c = x0; c <= x1; c++)
            DrawTile(window, c, r);
}

void QueueFogBackground()
{
    RasterFaceType* face = getNextFace();
    face->flags = RASTER_TWOSIDED;
    face->vertexCount = 4;
    // The lowest possible key puts this face at the far end of the sorted queue.
    face->depthKey = 0;
    face->texture = nullptr;
    i16 left = (i16)screenWindow.left, top = (i16)screenWindow.top;
    // The window's right and bottom are inclusive, hence the extra pixel.
    i16 right = (i16)(screenWindow.right + 1), bottom = (i16)(screenWindow.bottom + 1);
    face->vertices[0] = {left, top, 0, fogColour, 0, 0, 0};
    face->vertices[1] = {right, top, 0, 0, 0, 0, 0};
    face->vertices[2] = {right, bottom, 0, 0, 0, 0, 0};
    face->vertices[3] = {left, bottom, 0, 0, 0, 0, 0};
    queueFace(face, FACEQUEUE_SORTED);
}
