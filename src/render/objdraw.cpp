/*
 * Turns models, billboard sprites and debug lines into faces for the sorted queue. DrawObject
 * combines the placement with the view in objectMatrix, projects the vertices into shared scratch
 * arrays, and queues the polygons of one presorted list with rising depth keys. Sprites are placed
 * by a single projected point, sized for its depth, and keyed against the ground tile beneath
 * them, so the tile pass has to come first. Since the matrix and the arrays are shared, one object
 * must be finished before the next begins.
 */
#include "render/objdraw.h"

#include "session/globals.h"
#include "session/mode.h"
#include "platform/matrix.h"
#include "platform/trig.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/engine.h"
#include "render/devtex.h"
#include "render/lscape.h"
#include "render/objload.h"
#include "render/qmt3d.h"
#include "render/raster/pelvane.h"
#include "render/renddevs.h"
#include "session/camera.h"
#include "world/level.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

// Model to view, three rows of four, as left by the last BuildObjectMatrix.
float objectMatrix[12];
// Picks the frame of animated textures when DrawObject gets no callback.
i32 objectTextureFrame;
// When nonzero, it serves as the raster flags of each polygon and replaces textures with a pulsing
// flat colour.
u8 unitFaceOverride;
// When nonzero, polygons with a team texture are left out altogether.
u8 suppressTeamTextures;

namespace {

enum : i32 {
    PLAN_RADIUS_LIMIT = 2000,
    PLAN_RADIUS_KEY_BASE = 1200,
    BOX_SIZE_LIMIT = 2000,
    SCREEN_BOTTOM = 480,
    FOG_RANGE = 2000,
    // The same bias the tile pass adds, so that sprite and tile keys can be compared.
    SPRITE_KEY_BASE = 0x8000,
    SPRITE_TILE_KEY_LIFT = 0x401,
    SPRITE_BASE_SHADE = 15,
    SPRITE_SCREEN_MIN = -1000,
    SPRITE_SCREEN_MAX = 2000,
    LAST_KEY = 0xFFFF,
    // DrawObjectBounds steps 18 degrees a segment, and 20 of them close the circle; change both
    // together.
    BOUNDS_CIRCLE_SEGMENTS = 20,
    // Scales are in 256ths: 128 halves the object, 512 doubles it.
    UNSCALED = 256,
};

// Scratch space for the current object, indexed by vertex number. DrawObject turns away models
// with more vertices than fit.
i32 projX[QMT_OBJECT_VERTEX_LIMIT], projY[QMT_OBJECT_VERTEX_LIMIT], projDepth[QMT_OBJECT_VERTEX_LIMIT];

// Adds the bottom row 0, 0, 0, 1, so a matrix of three rows can go through MatMultiply.
void Expand(const float* rows, float* matrix)
{
    std::copy(rows, rows + 12, matrix);
    matrix[12] = matrix[13] = matrix[14] = 0.0f;
    matrix[15] = 1.0f;
}

float Row(const float* matrix, int row, float x, float y, float z)
{
    const float* m = matrix + 4 * row;
    return m[0] * x + m[1] * y + m[2] * z + m[3];
}

// Angles are in quarter degrees: 360 stands for 90 degrees.
float QuarterDegrees(i32 angle)
{
    return (float)angle * 0.25f;
}

// Multiplies up view * translation * rotation * scale * extra, so a vertex meets the extra matrix
// first and the view last. Changing the order would, for instance, scale the position along with
// the model. Products go through b, so no multiplication writes over its own operand.
void BuildObjectMatrix(i32 x, i32 y, i32 z, i32 pitch, i32 roll, i32 heading, i32 scaleX, i32 scaleY, i32 scaleZ,
                       const float* extraMatrix)
{
    float a[16], b[16], m[16];
    MatTranslate(a, (float)x, (float)y, (float)z);
    MatFromAngles(b, QuarterDegrees(-pitch), QuarterDegrees(roll), QuarterDegrees(-heading));
    MatMultiply(m, a, b);
    if (scaleX != UNSCALED || scaleY != UNSCALED || scaleZ != UNSCALED) {
        MatScale(a, (float)scaleX / (float)UNSCALED, (float)scaleY / (float)UNSCALED, (float)scaleZ / (float)UNSCALED);
        MatMultiply(b, m, a);
        std::copy(b, b + 16, m);
    }
    if (extraMatrix) {
        Expand(extraMatrix, a);
        MatMultiply(b, m, a);
        std::copy(b, b + 16, m);
    }
    Expand(viewMatrix, a);
    MatMultiply(b, a, m);
    std::copy(b, b + 12, objectMatrix);
}

// The box is left, top, right, bottom. The caller must have given it starting values, since this
// only ever grows it.
void WidenBox(i32* box, i32 x, i32 y)
{
    box[0] = std::min(box[0], x);
    box[1] = std::min(box[1], y);
    box[2] = std::max(box[2], x);
    box[3] = std::max(box[3], y);
}

int ProjectVertices(const QmtObjectType* object, i32* box)
{
    for (i32 i = 0; i < object->vertexCount; i++) {
        const QmtVertexType& v = object->vertices[i];
        ProjectPointMatrix((float)v.x, (float)v.y, (float)v.z, objectMatrix, &projX[i], &projY[i], &projDepth[i]);
        // One vertex too close to the eye drops the whole object; nothing is clipped against the
        // near limit. The box may by then hold some of the vertices.
        if (projDepth[i] == 0)
            return 0;
        if (box)
            WidenBox(box, projX[i], projY[i]);
    }
    return 1;
}

// Touching the window's edge counts as visible. Boxes more than 2000 pixels wide or high are
// refused, and the i64 keeps those differences from overflowing.
int BoxOnScreen(const i32* box)
{
    return box[2] >= screenWindow.left && box[3] >= screenWindow.top && box[0] <= screenWindow.right &&
           box[1] <= screenWindow.bottom && (i64)box[2] - box[0] <= BOX_SIZE_LIMIT &&
           (i64)box[3] - box[1] <= BOX_SIZE_LIMIT;
}

// What stays the same for all polygons of one DrawObject call.
struct ObjectDrawType {
    const QmtObjectType* object;
    i32 teamColour;
    i32 dimmed;
    PolygonFrameCallback callback;
    UnitType* unit;
};

// The texture record a polygon shows (null for a flat colour); 0 when the
// polygon is left out.
int PolygonTexture(const ObjectDrawType& draw, const QmtPolyType* poly, TextureType** texture)
{
    *texture = nullptr;
    TextureType* reference = poly->texture;
    if (!reference)
        return 1;
    // For a team texture the pointer holds a small row number, not an address, and must not be
    // followed. Row and team colour select the real texture.
    if (IsTeamTexture(reference)) {
        if (suppressTeamTextures)
            return 0;
        uintptr_t number = (uintptr_t)reference;
        u32 variant = (u32)draw.teamColour & 15;
        // Out of range, the texture stays null and the polygon is drawn in its flat colour,
        // whereas an empty table entry below leaves the polygon out.
        if (number >= TEAM_TEXTURE_ROWS || variant >= TEAM_COLOURS)
            return 1;
        *texture = teamTextures[number][variant];
        return *texture != nullptr;
    }
    i32 frames = reference->frames ? reference->frames : 1;
    i32 frame = objectTextureFrame;
    if (draw.callback) {
        // The callback gets the polygon's index in the model; -1 hides that polygon.
        frame = draw.callback((i32)(poly - draw.object->polygons), draw.unit);
        if (frame == -1)
            return 0;
    } else if (frames == 1) {
        frame = 0;
    }
    // The remainder can be negative, so it is moved back into range: frame -5 of 4 gives -1, then
    // 3.
    frame %= frames;
    *texture = reference + (frame < 0 ? frame + frames : frame);
    return 1;
}

u8 PolygonFlags(const QmtPolyType* poly)
{
    if (unitFaceOverride)
        return unitFaceOverride;
    u8 flags = (u8)((poly->flags & QMTPOLY_TWO_SIDED ? RASTER_TWOSIDED : 0) |
                    (poly->flags & QMTPOLY_TRANSPARENT ? RASTER_KEYED : 0));
    // On the keyed profile, polygons with transparent texels go unfiltered.
    if (textureFiltering && (deviceProfile != DEVICE_PROFILE_KEYED || !(flags & RASTER_KEYED)))
        flags |= RASTER_FILTERED;
    return flags;
}

// The span is the shade gained over 2000 units of depth past the fog start. With a span of 14, a
// depth of -14000 adds 7. The result stops at full fog.
i32 DistanceShade(i32 shade, i32 depth, i32 fogSpan)
{
    if (depth >= DISTANCE_FOG_START)
        return shade;
    return std::min<i32>(OBJECT_FULL_FOG, shade + (DISTANCE_FOG_START - depth) * fogSpan / FOG_RANGE);
}

// Dimming is a floor under the shade, so a polygon already above it through fog is unchanged.
i32 DimmedShade(i32 shade, i32 dimmed)
{
    return dimmed ? std::max<i32>(shade, OBJECT_DIMMED_SHADE) : shade;
}

// A flat face keeps its colour in the first vertex's v. This must run after the vertices are
// filled in, which puts a texture coordinate there.
void SetFlatColour(RasterFaceType* face, const QmtPolyType* poly)
{
    if (!unitFaceOverride) {
        face->vertices[0].v = PackColour(poly->red, poly->green, poly->blue);
        return;
    }
    if (renderDevice != RENDER_DEVICE_SOFTWARE && deviceProfile != DEVICE_PROFILE_KEYED &&
        deviceProfile != CARD_PROFILE_NO_BLEND) {
        face->flags = (u8)((face->flags & ~RASTER_VERTEXCOLOUR) | RASTER_TRANSLUCENT);
        face->vertices[0].v = rgb555 ? 0x424D : 0x84AD;
        // The blend amount swings between 30 and 94: frame 0 gives 64 + 30, frame 10 gives |64 -
        // 60| + 30 = 34.
        face->vertices[0].colourWord = (u32)(std::abs(64 - ((framecount * 6) & 127)) + 30);
        return;
    }
    // Without blending, the pulse is a grey that runs from 228 at frame 0 down to 100 at frame 8
    // and back, repeating after 16 frames.
    i32 grey = 100 + 16 * std::abs((framecount & 15) - 8);
    face->vertices[0].v = PackColour(grey, grey, grey);
}

void QueuePolygon(const ObjectDrawType& draw, const QmtPolyType* poly, i32* key)
{
    TextureType* texture;
    if (!PolygonTexture(draw, poly, &texture))
        return;
    i32 n = poly->vertexCount;
    RasterFaceType* face = getNextFace();
    if (!face || n < 3 || n > QMT_POLY_VERTICES)
        return;
    i32 index[QMT_POLY_VERTICES];
    i32 nearest = INT_MIN, farthest = INT_MAX, top = INT_MAX, bottom = INT_MIN;
    for (i32 i = 0; i < n; i++) {
        // The corners are taken in reverse order. The loop that fills the vertices reverses in the
        // same way, and the two must agree or positions and texture coordinates come apart.
        index[i] = poly->vertices[n - 1 - i].index;
        nearest = std::max(nearest, projDepth[index[i]]);
        farthest = std::min(farthest, projDepth[index[i]]);
        top = std::min(top, projY[index[i]]);
        bottom = std::max(bottom, projY[index[i]]);
    }
    // Depths are negative, so the largest is the nearest corner: the polygon goes only when even
    // that is past the limit. One that spans the full screen height is dropped as well.
    if (nearest < NEAR_OBJECT_LIMIT || (top <= 0 && bottom >= SCREEN_BOTTOM))
        return;
    // Cleared only now, so that PolygonTexture could still leave out hidden and team polygons.
    if (unitFaceOverride)
        texture = nullptr;
    face->flags = PolygonFlags(poly);
    face->vertexCount = (u8)n;
    face->texture = texture;
    // The software renderer uses one shade for the whole polygon, taken from its farthest corner.
    // Other devices get a shade per vertex in the loop below.
    i32 shade = OBJECT_BASE_SHADE;
    if (texture && renderDevice == RENDER_DEVICE_SOFTWARE) {
        if (farthest < DISTANCE_FOG_START) {
            // The span is what the polygon's own shade lacks to full fog, so any starting shade
            // arrives there 2000 units past the fog start.
            shade = DistanceShade(poly->shade, farthest, OBJECT_FULL_FOG - poly->shade);
            face->flags |= RASTER_SHADED;
        }
        if (draw.dimmed)
            face->flags |= RASTER_SHADED;
        shade = DimmedShade(shade, draw.dimmed);
    }
    for (i32 i = 0; i < n; i++) {
        RasterVertexType& v = face->vertices[i];
        const QmtPolyVertexType& corner = poly->vertices[n - 1 - i];
        v = RasterVertexType{RasterScreenCoordinate(projX[index[i]]),
                             RasterScreenCoordinate(projY[index[i]]),
                             corner.u,
                             corner.v,
                             poly->shade,
                             0,
                             0};
        // A flat polygon keeps the shade stored in the model.
        if (!texture)
            continue;
        v.shade = (u16)(renderDevice == RENDER_DEVICE_SOFTWARE
                            ? shade
                            : DimmedShade(DistanceShade(OBJECT_BASE_SHADE, projDepth[index[i]], 14), draw.dimmed));
    }
    if (texture) {
        face->flags |= RASTER_TEXTURED | RASTER_VERTEXCOLOUR;
    } else {
        face->flags &= (u8)~RASTER_SHADED;
        SetFlatColour(face, poly);
    }
    // Rising keys preserve the order of the presorted list: starting at 30000, three polygons take
    // 30000 to 30002 and leave 30003 for the caller. A polygon left out uses up no key.
    face->depthKey = (u16)(*key)++;
    queueFace(face, FACEQUEUE_SORTED);
}

} // namespace

i32 ToScreen(float value)
{
    // Only a NaN differs from itself. It would pass through the clamp, and converting it, or a
    // value beyond the i32 range, is undefined.
    if (value != value)
        return 0;
    return (i32)std::clamp(value, -1.0e9f, 1.0e9f);
}

// View-space y is the distance ahead; x and z are divided by it, with z negated because screen y
// grows downwards. When the point is nearer than the limit, sy is left unset, so callers must
// check the depth first.
void ProjectPointMatrix(float x, float y, float z, const float* matrix, i32* sx, i32* sy, i32* depth)
{
    float vx = Row(matrix, 0, x, y, z), vy = Row(matrix, 1, x, y, z), vz = Row(matrix, 2, x, y, z);
    if (vy < (float)OBJECT_NEAR_LIMIT) {
        *depth = 0;
        *sx = -1;
        return;
    }
    float k = focalScale / (vy + cameraDistance);
    *sx = viewCentreX + ToScreen(vx * k);
    *sy = viewCentreY - ToScreen(vz * k);
    // A depth of 0 means undrawable, so a distance that truncates to 0 is stored as 1.
    i32 d = ToScreen(-vy);
    *depth = d ? d : 1;
}

// The number of the quarter turn the angle falls in, used as the index of a polygon list.
i32 SortListOf(i32 heading)
{
    return WrapAngle(heading) / QUARTER_TURN;
}

i32 DrawObject(QmtObjectType* object, i32 x, i32 y, i32 z, i32 pitch, i32 roll, i32 heading, i32 depthKey,
               i32* screenBox, i32 teamColour, i32 scaleX, i32 scaleY, i32 scaleZ, const float* extraMatrix, i32 dimmed,
               PolygonFrameCallback callback, UnitType* unit, i32 sortHeadingOffset)
{
    // Counts calls, including objects that are rejected further down.
    objectsDrawn++;
    if (!object || object->vertexCount > QMT_OBJECT_VERTEX_LIMIT)
        return depthKey;
    // Very wide objects are moved up in the sort order: a radius of 2500 adds 1300. The raised key
    // is also what the caller gets back, even when the object turns out to be off screen.
    if (object->planRadius > PLAN_RADIUS_LIMIT)
        depthKey += object->planRadius - PLAN_RADIUS_KEY_BASE;
    BuildObjectMatrix(x, y, z, pitch, roll, heading, scaleX, scaleY, scaleZ, extraMatrix);
    // With an extra matrix the box is not reset, so the parts of a model add to one common box.
    // The caller must then have started it, usually by drawing the body first.
    if (screenBox && !extraMatrix) {
        screenBox[0] = screenBox[1] = INT_MAX;
        screenBox[2] = screenBox[3] = INT_MIN;
    }
    // Without a box there is no test against the screen, and the polygons are queued wherever they
    // fall.
    if (!ProjectVertices(object, screenBox) || (screenBox && !BoxOnScreen(screenBox)))
        return depthKey;
    // The order of the polygons depends on how the object is turned relative to the view, hence
    // the camera yaw in the sum.
    i32 list = SortListOf(heading + sortHeadingOffset + HALF_TURN + cameraYaw);
    ObjectDrawType draw = {object, teamColour, dimmed, callback, unit};
    for (i32 i = 0; i < object->sortListCounts[list]; i++)
        QueuePolygon(draw, object->sortLists[list][i], &depthKey);
    if (showObjectBounds)
        DrawObjectBounds(object, objectMatrix);
    return depthKey;
}

// Draws a part attached to an object: the part is pitched, turned, moved to its offset, and then
// follows the object's own placement. Its heading is also passed for the choice of sort list,
// which would otherwise suit only the unturned part.
i32 DrawObjectAtAngles(QmtObjectType* object, i32 x, i32 y, i32 z, i32 pitch, i32 roll, i32 heading, i32 offsetX,
                       i32 offsetY, i32 offsetZ, i32 partHeading, i32 partPitch, i32 depthKey, i32* screenBox,
                       i32 teamColour, i32 dimmed)
{
    float t[16], a[16], b[16], turn[16], m[16];
    MatTranslate(t, (float)offsetX, (float)offsetY, (float)offsetZ);
    MatRotateZ(a, QuarterDegrees(-partHeading));
    MatRotateX(b, QuarterDegrees(-partPitch));
    MatMultiply(turn, a, b);
    MatMultiply(m, t, turn);
    return DrawObject(object, x, y, z, pitch, roll, heading, depthKey, screenBox, teamColour, UNSCALED, UNSCALED,
                      UNSCALED, m, dimmed, nullptr, nullptr, partHeading);
}

// A depthKey of 1 or more is used as it is; otherwise it is a negated bonus on a computed key. At
// depth -5000 the point gives 27768, but over a tile with key 27568 the lift gives 28593, which
// wins so the ground does not cover the sprite. A depthKey of -10 then makes 28603.
i32 SpriteDepthKey(i32 depthKey, i32 depth, i32 x, i32 y)
{
    if (depthKey >= 1)
        return depthKey;
    i32 key = depth + SPRITE_KEY_BASE;
    i32 tx = x >> 10, ty = y >> 10;
    if (level.tiles && tx >= 0 && ty >= 0 && tx < level.width && ty < level.height)
        key = std::max<i32>(key, level.tiles[ty * level.width + tx].depthKey + SPRITE_TILE_KEY_LIFT);
    return key - depthKey;
}

namespace {

struct SpriteType {
    i32 sx, sy, depth, key;
    u8 flags;
    u16 shade, umax, vmax;
    u32 blend;
};

// Projects the sprite's point and fills in what both sprite drawers share;
// 0 when it is not drawn.
int PlaceSprite(const TextureType* texture, i32 x, i32 y, i32 z, i32 depthKey, i32 blend, SpriteType* sprite)
{
    ProjectPoint((float)x, (float)y, (float)z, viewMatrix, &sprite->sx, &sprite->sy, &sprite->depth);
    // A point far outside the screen is refused before its size is known. The margin leaves room
    // for sprites that reach in from beyond the edge.
    if (sprite->depth == 0 || sprite->depth < NEAR_OBJECT_LIMIT || sprite->sx < SPRITE_SCREEN_MIN ||
        sprite->sx > SPRITE_SCREEN_MAX || sprite->sy < SPRITE_SCREEN_MIN || sprite->sy > SPRITE_SCREEN_MAX)
        return 0;
    // The shade is 0 up to the fog start and then begins at 15: a depth of -14000 gives 15 + 8 =
    // 23, unless full fog caps it lower.
    sprite->shade = (u16)(sprite->depth < DISTANCE_FOG_START ? DistanceShade(SPRITE_BASE_SHADE, sprite->depth, 16) : 0);
    sprite->flags = RASTER_TWOSIDED | RASTER_KEYED;
    if (texture)
        sprite->flags |= RASTER_TEXTURED;
    if (textureFiltering && deviceProfile != DEVICE_PROFILE_KEYED)
        sprite->flags |= RASTER_FILTERED;
    sprite->key = SpriteDepthKey(depthKey, sprite->depth, x, y);
    int hardware = renderDevice != RENDER_DEVICE_SOFTWARE;
    sprite->umax = 0;
    sprite->vmax = 0;
    if (texture) {
        // The width is a power of two. Other devices than the software renderer use one size code
        // less, so code 6 gives 63 in software and 31 elsewhere.
        sprite->umax = (u16)((1 << (hardware && texture->sizeCode ? texture->sizeCode - 1 : texture->sizeCode)) - 1);
        sprite->vmax = (u16)(texture->height ? texture->height - 1 : 0);
    }
    sprite->blend = 0;
    // A blend of 255 means opaque. The software renderer and cards that cannot blend ignore other
    // values and draw the sprite solid.
    if (blend != 255 && hardware && deviceProfile != CARD_PROFILE_NO_BLEND) {
        sprite->flags = (u8)((sprite->flags & ~(RASTER_SHADED | RASTER_VERTEXCOLOUR)) | RASTER_TRANSLUCENT);
        sprite->blend = (u32)blend;
    }
    return 1;
}

struct SpriteCornerType {
    i32 x, y;
    u16 u, v;
};

// Returns the key used, or 0 when no face is to be had. The caller's box is written only for a
// sprite that gets a face.
i32 QueueSprite(const SpriteType& sprite, TextureType* texture, const SpriteCornerType* corners, i32* screenBox,
                const i32* box)
{
    RasterFaceType* face = getNextFace();
    if (!face)
        return 0;
    face->flags = sprite.flags;
    face->vertexCount = 4;
    face->texture = texture;
    for (int i = 0; i < 4; i++)
        face->vertices[i] = RasterVertexType{RasterScreenCoordinate(corners[i].x),
                                             RasterScreenCoordinate(corners[i].y),
                                             corners[i].u,
                                             corners[i].v,
                                             sprite.shade,
                                             0,
                                             0};
    // The first vertex carries the blend amount for the whole face, as in SetFlatColour.
    face->vertices[0].colourWord = sprite.blend;
    if (screenBox)
        std::copy(box, box + 4, screenBox);
    face->depthKey = (u16)sprite.key;
    queueFace(face, FACEQUEUE_SORTED);
    return sprite.key;
}

} // namespace

i32 DrawSprite3D(TextureType* texture, i32 halfWidth, i32 halfHeight, i32 x, i32 y, i32 z, i32* screenBox, i32 depthKey,
                 i32 standing, i32 blend, i32 mirror)
{
    SpriteType sprite;
    if (!PlaceSprite(texture, x, y, z, depthKey, blend, &sprite))
        return 0;
    // A negative half width marks sizes already in screen pixels, used by their absolute values;
    // otherwise both are world units scaled for the depth.
    i32 w = std::abs(halfWidth), h = std::abs(halfHeight);
    if (halfWidth >= 0)
        ProjectPointAtDepth((float)halfWidth, (float)halfHeight, sprite.depth, &w, &h);
    // A standing sprite has its point at the bottom edge instead of the centre, so it is raised by
    // half its height.
    if (standing == 1)
        sprite.sy -= h;
    if (texture && renderDevice != RENDER_DEVICE_SOFTWARE && texture->height == 24)
        sprite.vmax = 17;
    u16 u0 = mirror ? sprite.umax : 0, u1 = mirror ? 0 : sprite.umax;
    SpriteCornerType corners[4] = {{sprite.sx - w, sprite.sy - h, u0, 0},
                                   {sprite.sx - w, sprite.sy + h, u0, sprite.vmax},
                                   {sprite.sx + w, sprite.sy + h, u1, sprite.vmax},
                                   {sprite.sx + w, sprite.sy - h, u1, 0}};
    i32 box[4] = {sprite.sx - w, sprite.sy - h, sprite.sx + w, sprite.sy + h};
    return QueueSprite(sprite, texture, corners, screenBox, box);
}

i32 DrawRotatedSprite3D(TextureType* texture, i32 halfWidth, i32 halfHeight, i32 x, i32 y, i32 z, i32* screenBox,
                        i32 depthKey, i32 standing, i32 blend, i32 mirrorU, i32 mirrorV, float angle)
{
    SpriteType sprite;
    if (!PlaceSprite(texture, x, y, z, depthKey, blend, &sprite))
        return 0;
    i32 w, h;
    ProjectPointAtDepth((float)halfWidth, (float)halfHeight, sprite.depth, &w, &h);
    if (standing == 1)
        sprite.sy -= h;
    float radians = angle * DEGREES_TO_RADIANS;
    // The corners are (-b, -a), (-a, b), (b, a) and (a, -b) around the centre, each a quarter turn
    // from the last. With w = h = 10, no rotation gives a = b = 10, and 45 degrees gives a = 14, b
    // = 0, a square standing on its tip.
    i32 a = (i32)((float)w * std::cos(radians) + (float)h * std::sin(radians));
    i32 b = (i32)((float)h * std::cos(radians) - (float)w * std::sin(radians));
    u16 u0 = mirrorU ? sprite.umax : 0, u1 = mirrorU ? 0 : sprite.umax;
    u16 v0 = mirrorV ? sprite.vmax : 0, v1 = mirrorV ? 0 : sprite.vmax;
    SpriteCornerType corners[4] = {{sprite.sx - b, sprite.sy - a, u0, v0},
                                   {sprite.sx - a, sprite.sy + b, u0, v1},
                                   {sprite.sx + b, sprite.sy + a, u1, v1},
                                   {sprite.sx + a, sprite.sy - b, u1, v0}};
    i32 box[4] = {sprite.sx - a, sprite.sy - b, sprite.sx + a, sprite.sy + b};
    return QueueSprite(sprite, texture, corners, screenBox, box);
}

void QueueLine(i32 x0, i32 y0, i32 x1, i32 y1, u16 colour)
{
    RasterFaceType* face = getNextFace();
    if (!face)
        return;
    face->flags = 0;
    face->vertexCount = 2;
    face->texture = nullptr;
    face->vertices[0] = RasterVertexType{RasterScreenCoordinate(x0), RasterScreenCoordinate(y0), 0, colour, 0, 0, 0};
    face->vertices[1] = RasterVertexType{RasterScreenCoordinate(x1), RasterScreenCoordinate(y1), 0, 0, 0, 0, 0};
    // The largest 16-bit key, so lines sort at the near end of the queue.
    face->depthKey = LAST_KEY;
    queueFace(face, FACEQUEUE_SORTED);
}

namespace {

u16 White()
{
    // White has 15 bits set in the 5-5-5 format and 16 in 5-6-5.
    return rgb555 ? 0x7FFF : 0xFFFF;
}

} // namespace

void DrawBox3D(float x0, float y0, float z0, float x1, float y1, float z1, u16 colour, const float* matrix)
{
    i32 sx[8], sy[8], depth;
    for (int i = 0; i < 8; i++) {
        // The bits of the corner number choose the far end in x, y and z: corner 5 is x1, y0, z1.
        // An edge joins two numbers that differ in one bit.
        ProjectPointMatrix(i & 1 ? x1 : x0, i & 2 ? y1 : y0, i & 4 ? z1 : z0, matrix, &sx[i], &sy[i], &depth);
        // One undrawable corner cancels the whole box, because its screen position would be
        // undefined.
        if (depth == 0)
            return;
    }
    // The bottom square, the uprights, the top square.
    static const u8 edges[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {0, 4}, {1, 5},
                                    {3, 7}, {2, 6}, {4, 5}, {5, 7}, {7, 6}, {6, 4}};
    for (const auto& edge : edges)
        QueueLine(sx[edge[0]], sy[edge[0]], sx[edge[1]], sy[edge[1]], colour);
}

void DrawObjectBounds(const QmtObjectType* object, const float* matrix)
{
    DrawBox3D((float)object->minX, (float)object->minY, (float)object->minZ, (float)object->maxX, (float)object->maxY,
              (float)object->maxZ, White(), matrix);
    u16 red = rgb555 ? 0x7C00 : 0xF800;
    for (i32 i = 0; i < object->subBoxCount; i++) {
        const float* box = object->subBoxes + 6 * i; // x min, x max, z min, z max, y min, y max
        // The arguments are reordered from the stored layout into lowest corner, then highest
        // corner.
        DrawBox3D(box[0], box[4], box[2], box[1], box[5], box[3], red, matrix);
    }
    float radius = (float)object->planRadius, z = (float)object->minZ;
    for (int i = 0; i < BOUNDS_CIRCLE_SEGMENTS; i++) {
        float a0 = (float)(i * 18) * DEGREES_TO_RADIANS, a1 = (float)((i + 1) * 18) * DEGREES_TO_RADIANS;
        i32 x0, y0, d0, x1, y1, d1;
        ProjectPointMatrix(radius * std::cos(a0), radius * std::sin(a0), z, matrix, &x0, &y0, &d0);
        ProjectPointMatrix(radius * std::cos(a1), radius * std::sin(a1), z, matrix, &x1, &y1, &d1);
        // Unlike the boxes, the circle loses only those segments that have an undrawable end.
        if (d0 && d1)
            QueueLine(x0, y0, x1, y1, White());
    }
}
