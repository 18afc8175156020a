/*
 * Draws unit models cut by a horizontal plane, keeping what lies above or below it. DrawPart is
 * the shared core: it poses the vertices into static arrays, walks the face list for the heading,
 * drops faces wholly on the wrong side, queues whole those wholly on the kept side and sends the
 * rest through the triangle clippers. The clippers read those same arrays, so they work on the
 * object posed last. A PartSideType picks the side and its shading rules. The unit drawers at the
 * end choose the models, heights and depth keys, and pass the running key from one draw to the
 * next so that later parts sort after earlier ones.
 */
#include "render/parts.h"

#include "session/globals.h"
#include "session/players.h"
#include "platform/matrix.h"
#include "platform/trig.h"
#include "render/anim.h"
#include "render/lscape.h"
#include "render/objdraw.h"
#include "render/objload.h"
#include "render/qmt3d.h"
#include "render/raster/pelvane.h"
#include "render/unitlook.h"
#include "session/camera.h"
#include "unitinfo/unitinfo.h"
#include "unitinfo/weapon_type.h"
#include "world/fog.h"
#include "world/heights.h"
#include "world/level.h"
#include "world/units.h"

#include <algorithm>
#include <climits>
#include <cmath>

// Depths are negative in front of the camera, so the far limit is a negative number and a smaller
// depth is a farther one. The screen limits form a margin well outside the picture that still
// keeps coordinates bounded.
enum : i32 {
    PART_SCREEN_MIN = -2000,
    PART_SCREEN_MAX = 3000,
    FAR_FACE_LIMIT = -15001,
    FOG_RANGE = 2000,
    UNCLIPPED_FRAMES = 10,
    DEEP_HULL = 630,
    HULL_DEPTH = 1030,
    WATERLINE_KEY_LIFT = 2000,
    DEEP_KEY_LIFT = 2001,
    CLIP_POINTS = 4,
};
// Part numbers 0 to 5 are weapon slots and 6 to 7 are animated components, so part 7 is component
// 1.
enum : u8 { COMPONENT_PARTS = 6, PART_NUMBERS = 8 };

// The posed object's vertices in the world, and on screen.
static i32 partWorldX[QMT_OBJECT_VERTEX_LIMIT], partWorldY[QMT_OBJECT_VERTEX_LIMIT],
    partWorldZ[QMT_OBJECT_VERTEX_LIMIT];
static i32 partScreenX[QMT_OBJECT_VERTEX_LIMIT], partScreenY[QMT_OBJECT_VERTEX_LIMIT];
static i32 partDepth[QMT_OBJECT_VERTEX_LIMIT];

// Which side of the height a drawer keeps.
struct PartSideType {
    int below; // 0 keeps what lies above the height, 1 what lies below
    // Tells from the object's frame count whether it goes back to frame 0 before it is drawn.
    int (*resetsFrame)(i32 frameCount);
    // When 0, only vertices at or above the height widen the screen box, so the box fits the
    // visible part.
    int boxesEveryVertex;
    int filters;
    // Called only when the farthest corner lies beyond the fog start, so the distance it works
    // from is positive.
    i32 (*fogShade)(i32 shade, i32 farthest);
    i32 (*clip)(const QmtPolyType*, i32, i32, i32, i32, i32, const ClipFaceType*);
};

// An object with exactly UNCLIPPED_FRAMES frames keeps the frame it has; other animated ones are
// reset.
static int ResetsAnimatedFrame(i32 frameCount)
{
    return frameCount != 0 && frameCount != UNCLIPPED_FRAMES;
}

static int ResetsAnyFrame(i32 frameCount)
{
    return frameCount != 0;
}

// Adds up to 14 levels over the fog range, whatever the starting shade: a corner 1000 beyond the
// fog start adds 1000 * 14 / 2000 = 7. The cap keeps the result a valid shade level.
static i32 FogFromBase(i32 shade, i32 farthest)
{
    return std::min(shade + (DISTANCE_FOG_START - farthest) * 14 / FOG_RANGE, (i32)SHADE_LEVELS - 1);
}

// Spreads the levels left above the face's own shade over the fog range, so the last level is
// reached exactly 2000 beyond the fog start; halfway there, half of the remaining levels are
// added.
static i32 FogFromOwnShade(i32 shade, i32 farthest)
{
    return std::min(shade + (DISTANCE_FOG_START - farthest) * (SHADE_LEVELS - 1 - shade) / FOG_RANGE,
                    (i32)SHADE_LEVELS - 1);
}

static const PartSideType aboveSide = {0, ResetsAnimatedFrame, 0, 1, FogFromBase, ClipFaceAboveHeight};
static const PartSideType belowSide = {1, ResetsAnyFrame, 1, 0, FogFromOwnShade, ClipFaceBelowHeight};

// Turns quarter degrees into degrees with the sign reversed: 360 becomes -90.
static float Negated(i32 quarterDegrees)
{
    return (float)quarterDegrees * -0.25f;
}

// Composes unit position, unit rotation, part offset and part rotation, in that order. A vertex
// therefore turns about the part's own origin first, moves to the offset, then turns and moves
// with the unit. The scratch matrices are reused, but no product is written over one of its own
// inputs.
static void BuildPartMatrix(float* w, i32 x, i32 y, i32 z, i32 pitch, i32 roll, i32 heading, i32 offsetX, i32 offsetY,
                            i32 offsetZ, i32 partPitch, i32 partHeading)
{
    float a[16], b[16], c[16];
    MatTranslate(a, (float)x, (float)y, (float)z);
    MatFromAngles(b, Negated(pitch), Negated(roll), Negated(heading));
    MatMultiply(c, a, b);
    MatTranslate(a, (float)offsetX, (float)offsetY, (float)offsetZ);
    MatMultiply(b, c, a);
    MatFromAngles(a, Negated(partPitch), 0, Negated(partHeading));
    MatMultiply(w, b, a);
}

// Row 0, 1 or 2 gives world x, y or z; the fourth element is the translation. The cast drops the
// fraction towards zero.
static i32 Transformed(const float* w, int row, const QmtVertexType& v)
{
    const float* m = w + 4 * row;
    return (i32)(m[0] * (float)v.x + m[1] * (float)v.y + m[2] * (float)v.z + m[3]);
}

static int OnPartScreen(i32 sx, i32 sy)
{
    return sx >= PART_SCREEN_MIN && sx <= PART_SCREEN_MAX && sy >= PART_SCREEN_MIN && sy <= PART_SCREEN_MAX;
}

// Poses every vertex; 0 when one cannot be drawn, which drops the part.
static int PosePart(const QmtObjectType* object, const float* w, i32* box, i32 clipHeight, const PartSideType* side)
{
    for (i32 i = 0; i < object->vertexCount; i++) {
        const QmtVertexType& v = object->vertices[i];
        partWorldX[i] = Transformed(w, 0, v);
        partWorldY[i] = Transformed(w, 1, v);
        partWorldZ[i] = Transformed(w, 2, v);
        ProjectPoint((float)partWorldX[i], (float)partWorldY[i], (float)partWorldZ[i], viewMatrix, &partScreenX[i],
                     &partScreenY[i], &partDepth[i]);
        // Depth 0 marks a point that could not be projected. The box may already have grown from
        // earlier vertices when this gives up.
        if (partDepth[i] == 0 || !OnPartScreen(partScreenX[i], partScreenY[i]))
            return 0;
        if (box && (side->boxesEveryVertex || partWorldZ[i] >= clipHeight)) {
            box[0] = std::min(box[0], partScreenX[i]);
            box[1] = std::min(box[1], partScreenY[i]);
            box[2] = std::max(box[2], partScreenX[i]);
            box[3] = std::max(box[3], partScreenY[i]);
        }
    }
    return 1;
}

// A team texture of the owner's colour, or the polygon's own first frame;
// 0 when the polygon is left out.
static int PartTexture(const QmtPolyType* polygon, i32 teamColour, TextureType** texture)
{
    *texture = polygon->texture;
    if (!IsTeamTexture(polygon->texture))
        return 1;
    if (suppressTeamTextures)
        return 0;
    // For a team texture the pointer field holds a small row number instead of an address, so it
    // must not be dereferenced. A row or colour out of range yields null, and the face is then
    // drawn in its flat colour.
    uintptr_t number = (uintptr_t)polygon->texture;
    u32 variant = (u32)teamColour & 15;
    *texture = number < TEAM_TEXTURE_ROWS && variant < TEAM_COLOURS ? teamTextures[number][variant] : nullptr;
    return 1;
}

// Queues an uncut face from the screen positions already computed. If no face record is available
// the face is dropped and the key stays as it was.
static void QueueWhole(const QmtPolyType* polygon, const ClipFaceType* clip, i32* key)
{
    RasterFaceType* face = getNextFace();
    if (!face)
        return;
    i32 n = polygon->vertexCount;
    face->flags = clip->flags;
    face->vertexCount = (u8)n;
    face->texture = clip->texture;
    for (i32 i = 0; i < n; i++) {
        // Corners go out in reverse order, the same winding DrawPart gives the clippers with 2, 1,
        // 0 and 0, 3, 2, so cut and uncut faces turn the same way.
        const QmtPolyVertexType& corner = polygon->vertices[n - 1 - i];
        face->vertices[i] = RasterVertexType{RasterScreenCoordinate(partScreenX[corner.index]),
                                             RasterScreenCoordinate(partScreenY[corner.index]),
                                             corner.u,
                                             corner.v,
                                             0,
                                             0,
                                             0};
    }
    // The shade goes in the first vertex, and for a quad in the second as well. An untextured face
    // carries its colour in the first vertex's v. Both must follow the loop, which rewrites the
    // whole vertex.
    face->vertices[0].shade = (u16)clip->shade;
    if (n == 4)
        face->vertices[1].shade = (u16)clip->shade;
    if (!clip->texture)
        face->vertices[0].v = clip->colour;
    face->depthKey = (u16)(*key)++;
    queueFace(face, FACEQUEUE_SORTED);
}

// Draws one posed object on one side of the height and returns the next unused key. When nothing
// is drawn the key comes back unchanged, so callers can chain calls without checking.
static i32 DrawPart(QmtObjectType* object, const float* w, i32 heading, i32 partHeading, i32 key, i32* screenBox,
                    i32 teamColour, i32 clipHeight, i32 dimmed, const PartSideType* side)
{
    // The vertex limit protects the static arrays. This exit comes before the box is touched, so
    // the caller's values survive it.
    if (!object || object->polygonCount == 0 || object->vertexCount == 0 ||
        object->vertexCount > QMT_OBJECT_VERTEX_LIMIT)
        return key;
    if (side->resetsFrame(object->frameCount))
        SetObjectAnimFrame(object, 0);
    // The box starts empty, inverted, on each call instead of growing the caller's. It stays
    // inverted if no vertex counts, and a caller who wants the union of several parts has to merge
    // the boxes itself.
    if (screenBox) {
        screenBox[0] = screenBox[1] = INT_MAX;
        screenBox[2] = screenBox[3] = INT_MIN;
    }
    if (!PosePart(object, w, screenBox, clipHeight, side))
        return key;
    // The face order depends on how the part is turned relative to the camera, so the unit's
    // heading, the part's own heading and the camera yaw are all added.
    i32 list = SortListOf(partHeading + heading + HALF_TURN + cameraYaw);
    for (i32 p = 0; p < object->sortListCounts[list]; p++) {
        const QmtPolyType* polygon = object->sortLists[list][p];
        i32 n = polygon->vertexCount;
        if (n < 3 || n > QMT_POLY_VERTICES)
            continue;
        i32 above = 0, below = 0, farthest = INT_MAX, nearest = INT_MIN;
        for (i32 i = 0; i < n; i++) {
            i32 index = polygon->vertices[i].index;
            // A corner exactly at the height counts on neither side, so a face touching the height
            // goes to the clipper instead of being skipped or queued whole.
            above += partWorldZ[index] > clipHeight;
            below += partWorldZ[index] < clipHeight;
            farthest = std::min(farthest, partDepth[index]);
            nearest = std::max(nearest, partDepth[index]);
        }
        // Skips a face with all its corners strictly on the unwanted side, or whose nearest corner
        // is already past the far limit.
        if ((side->below ? above : below) == n || nearest <= FAR_FACE_LIMIT)
            continue;
        ClipFaceType clip = {};
        if (!PartTexture(polygon, teamColour, &clip.texture))
            continue;
        clip.flags = (u8)((polygon->flags & QMTPOLY_TWO_SIDED ? RASTER_TWOSIDED : 0) |
                          (polygon->flags & QMTPOLY_TRANSPARENT ? RASTER_KEYED : 0));
        if (side->filters && textureFiltering)
            clip.flags |= RASTER_FILTERED;
        clip.shade = side->below ? polygon->shade : (u16)OBJECT_BASE_SHADE;
        if (farthest < DISTANCE_FOG_START) {
            clip.shade = side->fogShade(clip.shade, farthest);
            clip.flags |= RASTER_SHADED;
        }
        if (dimmed) {
            clip.flags |= RASTER_SHADED;
            // Dimming sets a minimum shade; a face that fog has already taken to a higher level
            // keeps it.
            clip.shade = std::max(clip.shade, (i32)OBJECT_DIMMED_SHADE);
        }
        if (clip.texture) {
            clip.flags |= RASTER_TEXTURED;
        } else {
            // A flat face drops the shading flag and is drawn in its own packed colour, even if
            // fog or dimming set the flag above.
            clip.flags &= (u8)~RASTER_SHADED;
            clip.colour = PackColour(polygon->red, polygon->green, polygon->blue);
        }
        if ((side->below ? below : above) == n) {
            QueueWhole(polygon, &clip, &key);
            continue;
        }
        // A quad is cut as two triangles sharing the diagonal from corner 0 to corner 2, each
        // taking its own key if something of it is left.
        key = side->clip(polygon, 2, 1, 0, clipHeight, key, &clip);
        if (n == 4)
            key = side->clip(polygon, 0, 3, 2, clipHeight, key, &clip);
    }
    if (!side->below && showObjectBounds) {
        float view[16], bounds[16];
        // The view matrix supplies three rows of four. The fourth row is filled in so that it can
        // be multiplied with the part's matrix.
        std::copy(viewMatrix, viewMatrix + 12, view);
        view[12] = view[13] = view[14] = 0, view[15] = 1;
        MatMultiply(bounds, view, w);
        DrawObjectBounds(object, bounds);
    }
    return key;
}

i32 DrawObjectPart(QmtObjectType* object, i32 x, i32 y, i32 z, i32 pitch, i32 roll, i32 heading, i32 offsetX,
                   i32 offsetY, i32 offsetZ, i32 partPitch, i32 partHeading, i32 key, i32* screenBox, i32 teamColour,
                   i32 clipHeight, i32 dimmed)
{
    float w[16];
    BuildPartMatrix(w, x, y, z, pitch, roll, heading, offsetX, offsetY, offsetZ, partPitch, partHeading);
    return DrawPart(object, w, heading, partHeading, key, screenBox, teamColour, clipHeight, dimmed, &aboveSide);
}

i32 DrawObjectPartUnderwater(QmtObjectType* object, i32 x, i32 y, i32 z, i32 pitch, i32 roll, i32 heading, i32 offsetX,
                             i32 offsetY, i32 offsetZ, i32 partPitch, i32 partHeading, i32 key, i32* screenBox,
                             i32 teamColour, i32 clipHeight)
{
    float w[16];
    BuildPartMatrix(w, x, y, z, pitch, roll, heading, offsetX, offsetY, offsetZ, partPitch, partHeading);
    return DrawPart(object, w, heading, partHeading, key, screenBox, teamColour, clipHeight, 0, &belowSide);
}

struct ClipPointType {
    i32 x, y, z, u, v;
};

static ClipPointType CornerPoint(const QmtPolyType* polygon, i32 corner)
{
    const QmtPolyVertexType& c = polygon->vertices[corner];
    return {partWorldX[c.index], partWorldY[c.index], partWorldZ[c.index], c.u, c.v};
}

// Finds where an edge meets the height, interpolating position and texture coordinates alike. The
// ends must lie on different sides, or the division is by zero. From z 10 to z 30 at height 15, t
// is 0.25, so an x running from 0 to 50 gives 12. The height itself is stored exactly, not
// interpolated.
static ClipPointType Crossing(const ClipPointType& a, const ClipPointType& b, i32 clipHeight)
{
    double t = (double)(clipHeight - a.z) / (double)(b.z - a.z);
    auto along = [t](i32 from, i32 to) { return from + (i32)std::floor((double)(to - from) * t); };
    return {along(a.x, b.x), along(a.y, b.y), clipHeight, along(a.u, b.u), along(a.v, b.v)};
}

// Walks the triangle's edges keeping the points on the kept side (the
// side where keep(z) holds), with the crossings of the height between.
static i32 ClipTriangle(const QmtPolyType* polygon, i32 i0, i32 i1, i32 i2, i32 clipHeight, i32 key,
                        const ClipFaceType* face, int (*keep)(i32 z, i32 clipHeight))
{
    const i32 corners[3] = {i0, i1, i2};
    // Cutting a triangle by one plane leaves four points at most: two kept corners and two
    // crossings.
    ClipPointType kept[CLIP_POINTS];
    i32 count = 0;
    for (i32 e = 0; e < 3; e++) {
        ClipPointType a = CornerPoint(polygon, corners[e]), b = CornerPoint(polygon, corners[(e + 1) % 3]);
        int aKept = keep(a.z, clipHeight), bKept = keep(b.z, clipHeight);
        if (aKept && count < CLIP_POINTS)
            kept[count++] = a;
        // Adding the crossing straight after its starting corner keeps the points in order around
        // the outline.
        if (aKept != bKept && count < CLIP_POINTS)
            kept[count++] = Crossing(a, b, clipHeight);
    }
    if (count < 3)
        return key;
    RasterFaceType* record = getNextFace();
    if (!record)
        return key;
    record->flags = face->flags;
    record->texture = face->texture;
    record->vertexCount = (u8)count;
    for (i32 i = 0; i < count; i++) {
        i32 sx, sy, depth;
        // Crossings have no entry in the screen arrays, so the points are projected again from
        // world space.
        ProjectPoint((float)kept[i].x, (float)kept[i].y, (float)kept[i].z, viewMatrix, &sx, &sy, &depth);
        record->vertices[i] = RasterVertexType{RasterScreenCoordinate(sx),
                                               RasterScreenCoordinate(sy),
                                               (u16)kept[i].u,
                                               (u16)kept[i].v,
                                               (u16)face->shade,
                                               0,
                                               0};
    }
    if (!face->texture)
        record->vertices[0].v = face->colour;
    record->depthKey = (u16)key++;
    queueFace(record, FACEQUEUE_SORTED);
    return key;
}

// Both tests accept a point exactly at the height, so the upper and lower pieces share their cut
// edge and leave no gap.
static int AtOrAbove(i32 z, i32 clipHeight)
{
    return z >= clipHeight;
}

static int AtOrBelow(i32 z, i32 clipHeight)
{
    return z <= clipHeight;
}

i32 ClipFaceAboveHeight(const QmtPolyType* polygon, i32 i0, i32 i1, i32 i2, i32 clipHeight, i32 key,
                        const ClipFaceType* face)
{
    return ClipTriangle(polygon, i0, i1, i2, clipHeight, key, face, AtOrAbove);
}

i32 ClipFaceBelowHeight(const QmtPolyType* polygon, i32 i0, i32 i1, i32 i2, i32 clipHeight, i32 key,
                        const ClipFaceType* face)
{
    return ClipTriangle(polygon, i0, i1, i2, clipHeight, key, face, AtOrBelow);
}

static i32 TeamColourOf(const UnitType* unit)
{
    return players[unit->owner].colourIndex;
}

// The unit's whole body at the height, its key returned.
static i32 DrawBodyPart(UnitType* unit, QmtObjectType* object, i32 key, i32* box, i32 clipHeight, int below)
{
    if (below)
        return DrawObjectPartUnderwater(object, unit->x, unit->y, unit->z, unit->pitch, unit->roll, unit->heading, 0, 0,
                                        0, 0, 0, key, box, TeamColourOf(unit), clipHeight);
    return DrawObjectPart(object, unit->x, unit->y, unit->z, unit->pitch, unit->roll, unit->heading, 0, 0, 0, 0, 0, key,
                          box, TeamColourOf(unit), clipHeight, 0);
}

// Draws the below-water model first and the body above the surface with the keys that follow. A
// hull hidden from the local player is left out, while the body is still cut at the surface and
// drawn.
void DrawUnitHull(UnitType* unit)
{
    i32 base = GetFootprintDepthKey(unit);
    if (base == -1)
        return;
    const UnitInfoType* info = &unitInfo[unit->type];
    unit->drawDepth = base + 1;
    int hullShown = unit->owner == localPlayer || !IsUnitHidden(unit, 0);
    // More than 630 below the surface only the alternate model is drawn, keeping what lies above a
    // height 1030 below the surface. With the surface at 0, a unit at -700 takes this path and is
    // cut at -1030. The unit's screen box is not updated here.
    if (unit->z < level.minHeight - DEEP_HULL) {
        if (hullShown)
            DrawBodyPart(unit, info->altObject, base + DEEP_KEY_LIFT, nullptr, level.minHeight - HULL_DEPTH, 0);
        return;
    }
    i32 key = base + 1;
    // The null box leaves the unit's screen box to be set by the body alone.
    if (hullShown)
        key = DrawBodyPart(unit, info->altObject, key, nullptr, level.minHeight, 1);
    DrawBodyPart(unit, info->object, key, unit->screenBox, level.minHeight, 0);
}

// A listed part at its offset in the unit's frame, turned by the angle.
static i32 DrawListedPart(UnitType* unit, u8 part, i32 partHeading, i32 key, i32* box, i32 clipHeight)
{
    const UnitInfoType* info = &unitInfo[unit->type];
    QmtObjectType* object = nullptr;
    i32 ox = 0, oy = 0, oz = 0;
    if (part < COMPONENT_PARTS) {
        const WeaponSystemType* weapon = info->weaponSystems[part];
        if (!weapon || !weapon->turretObject)
            return key;
        object = weapon->turretObject;
        // DrawPart would leave an object of UNCLIPPED_FRAMES frames on its current frame, so a
        // turret with several frames is reset here whatever their number.
        if (object->frameCount > 1)
            SetObjectAnimFrame(object, 0);
        ox = weapon->turretX, oy = weapon->turretY, oz = weapon->turretZ;
    } else {
        const AnimatedComponentType* component = info->components[part - COMPONENT_PARTS];
        if (!component)
            return key;
        object = component->object;
        ox = component->offsetX, oy = component->offsetY, oz = component->offsetZ;
    }
    return DrawObjectPart(object, unit->x, unit->y, unit->z, unit->pitch, unit->roll, unit->heading, ox, oy, oz, 0,
                          partHeading, key, box, TeamColourOf(unit), clipHeight, 0);
}

static int IsTileSeenNow(const UnitType* unit)
{
    return TileFogState(unit->x, unit->y, FOG_VISIBLE) != 0;
}

void DrawUnitParts(UnitType* unit)
{
    const UnitInfoType* info = &unitInfo[unit->type];
    if (!IsTileSeenNow(unit) || (!info->object && !info->flatObject))
        return;
    if (unit->type == UTYPE_SUBMAR || unit->type == UTYPE_HUNTER) {
        DrawUnitHull(unit);
        return;
    }
    i32 base = GetFootprintDepthKey(unit);
    if (base == -1)
        return;
    unit->drawDepth = base + 1;
    i32 key = DrawBodyPart(unit, info->object, base + 1, unit->screenBox, level.minHeight, 0);
    int reversed = IsPartOrderReversed(unit->heading);
    // A part number listed twice is drawn once, at its first place in the walking order.
    u8 drawn[PART_NUMBERS] = {};
    i32 count = std::min((i32)info->partCount, (i32)PART_ORDER_SIZE);
    for (i32 i = 0; i < count; i++) {
        // The list is walked backwards for headings that need it: with three entries, 2, 1, 0.
        u8 part = info->partOrder[reversed ? count - 1 - i : i];
        if (part >= PART_NUMBERS || drawn[part])
            continue;
        drawn[part] = 1;
        // The null box keeps the unit's screen box as the body left it.
        key = DrawListedPart(unit, part, 0, key, nullptr, 0);
    }
}

// Cuts the body, turrets and components at the ground height under the unit's position, and turns
// each turret by its slot's current heading.
void DrawUnitTurrets(UnitType* unit)
{
    const UnitInfoType* info = &unitInfo[unit->type];
    if (!IsTileSeenNow(unit))
        return;
    i32 base = GetFootprintDepthKey(unit);
    if (base == -1)
        return;
    unit->drawDepth = base + 1;
    i32 ground = GetGroundHeight(&level, unit->x, unit->y);
    i32 key = DrawBodyPart(unit, info->object, base + 1, unit->screenBox, ground, 0);
    const WeaponSystemType* last = nullptr;
    for (u8 slot = 0; slot < COMPONENT_PARTS; slot++) {
        const WeaponSystemType* weapon = info->weaponSystems[slot];
        if (!weapon || !weapon->turretObject) {
            // An empty slot ends the run, so only guns in neighbouring slots are merged.
            last = nullptr;
            continue;
        }
        // Twin guns on one turret are drawn once.
        if (last && last->turretObject == weapon->turretObject && last->turretX == weapon->turretX &&
            last->turretY == weapon->turretY)
            continue;
        last = weapon;
        DrawListedPart(unit, slot, unit->turretHeading[slot], key, unit->screenBox, ground);
    }
    for (u8 c = 0; c < COMPONENT_SLOTS; c++) {
        const AnimatedComponentType* component = info->components[c];
        if (component)
            DrawListedPart(unit, (u8)(COMPONENT_PARTS + c), ReadComponentAngle(component), key, unit->screenBox,
                           ground);
    }
}

// Without an alternate model the unit is drawn whole and uncut, at the plain key. Otherwise the
// keys are lifted, and a unit hidden from the local player shows only its upper body.
i32 DrawUnitAtWaterline(UnitType* unit, i32 key, i32 teamColour)
{
    const UnitInfoType* info = &unitInfo[unit->type];
    // Halfway between the unit's z and the surface: a unit at -40 with the surface at 0 is cut at
    // -20. The shift rounds down for negative sums too.
    i32 clipHeight = (unit->z + level.minHeight) >> 1;
    i32 pitch = unit->pitch + unit->rockX, roll = unit->roll + unit->rockY;
    if (!info->altObject)
        return DrawObject(info->object, unit->x, unit->y, unit->z, pitch, roll, unit->heading, key, unit->screenBox,
                          teamColour, 256, 256, 256, nullptr, 0, info->polygonCallback, unit, 0);
    if (unit->owner != localPlayer && IsUnitHidden(unit, 0))
        return DrawObjectPart(info->object, unit->x, unit->y, unit->z, pitch, roll, unit->heading, 0, 0, 0, 0, 0,
                              key + WATERLINE_KEY_LIFT, unit->screenBox, teamColour, clipHeight, 0);
    // Each draw restarts its box, so hull and body get their own and are merged afterwards.
    // Starting them inverted keeps the merge right when a draw returns before touching its box.
    i32 hull[4] = {INT_MAX, INT_MAX, INT_MIN, INT_MIN}, body[4] = {INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    i32 k1 = DrawObjectPartUnderwater(info->altObject, unit->x, unit->y, unit->z, pitch, roll, unit->heading, 0, 0, 0,
                                      0, 0, key + WATERLINE_KEY_LIFT, hull, teamColour, clipHeight);
    i32 k2 = DrawObjectPart(info->object, unit->x, unit->y, unit->z, pitch, roll, unit->heading, 0, 0, 0, 0, 0, k1,
                            body, teamColour, clipHeight, 0);
    unit->screenBox[0] = std::min(hull[0], body[0]);
    unit->screenBox[1] = std::min(hull[1], body[1]);
    unit->screenBox[2] = std::max(hull[2], body[2]);
    unit->screenBox[3] = std::max(hull[3], body[3]);
    return k2;
}
