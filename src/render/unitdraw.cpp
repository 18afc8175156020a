/*
 * Draws the units of the display list: models with their parts, troop sprites, buildings under
 * construction, and bridges with the units on them. A depth key is threaded through nearly every
 * call; each piece takes the key it is given and returns the next, and larger keys lie in front.
 * DrawAllUnits sends bridges to DrawBridge and the rest to DrawUnit, which sorts out the special
 * states before DrawModelUnit does the usual work. The look of a unit travels partly in globals,
 * suppressTeamTextures and unitFaceOverride, which must be set before its pieces are drawn. Each
 * drawn unit also gets its screen box and draw depth.
 */
#include "render/unitdraw.h"

#include "session/mode.h"
#include "session/players.h"
#include "platform/matrix.h"
#include "platform/trig.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/anim.h"
#include "render/drape.h"
#include "render/engine.h"
#include "render/fobject.h"
#include "render/lscape.h"
#include "render/objdraw.h"
#include "render/objload.h"
#include "render/parts.h"
#include "render/qmt3d.h"
#include "render/raster/pelvane.h"
#include "render/troops.h"
#include "render/unitlook.h"
#include "render/viewlayers.h"
#include "render/walker.h"
#include "session/camera.h"
#include "unitinfo/unitinfo.h"
#include "unitinfo/weapon_type.h"
#include "world/boxtests.h"
#include "world/fog.h"
#include "world/level.h"
#include "world/mapunits.h"
#include "world/units.h"
#include "world/walker.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

enum : u8 {
    FIRST_NON_HUMAN_TYPE = UTYPE_NOTHING,
};
enum : u8 { ACTION_ATTACK = 1, DELIVERY_MARKER = 8, WORKING_COMPONENT = 7 };
// The key lifts and drops shift a piece forwards or backwards in the sorted queue without moving
// it on screen.
enum : i32 {
    GROUND_KEY_BASE = 0x8000,
    DELIVERY_KEY_LIFT = 0x800,
    MISS_KEY_LIFT = 5000,
    TRAIN_KEY_LIFT = 6000,
    FAR_DOOR_DROP = 100,
    NEAR_DOOR_LIFT = 800,
    LOW_MONEY = 50,
    CARGO_DROP = 800,
    SCREEN_SLACK = 80,
    BRIDGE_RANGE = 18000,
    BRIDGE_KEY_LIFT = 2000,
    // Close to the largest i32, yet its negative fits as well.
    CONSTRUCTION_BOX = 2000000000,
    PART_SCREEN_MIN = -2000,
    PART_SCREEN_MAX = 3000,
    FOG_RANGE = 2000,
    UNSCALED = 256,
    SPANNER_FRAMES = 15,
};
enum : u8 { FOG_MASK_BRIDGE = 0x0C };
// The delivery bytes at the end of a craft's parameters.
enum : int { DELIVERY_PHASE_BYTE = 13, DELIVERY_CARGO_BYTE = 14, DELIVERY_MARK_BYTE = 15 };

static i32 TeamColourOf(const UnitType* unit)
{
    return players[unit->owner].colourIndex;
}

static i32 GroundKey(const UnitType* unit)
{
    // A key of -1 means the footprint gives none; the depth of the unit's own position then takes
    // its place.
    i32 key = GetFootprintDepthKey(unit);
    if (key == -1)
        key = PointDepth((float)unit->x, (float)unit->y, (float)unit->z, viewMatrix) + GROUND_KEY_BASE;
    return key;
}

static i32 ParamsWord(const UnitType* unit)
{
    // Copied byte by byte, since params is a byte array with no promise of alignment for an i32.
    i32 word;
    std::memcpy(&word, unit->params, sizeof(word));
    return word;
}

static int IsDeliveryCraft(const UnitType* unit)
{
    // The flag is needed too, because other units keep data of their own in params.
    return (unit->flags & UNIT_AUTOCONTROL) && unit->params[DELIVERY_MARK_BYTE] == DELIVERY_MARKER;
}

// Projects the eight corners of the model's box. The unit counts as off screen only when all
// corners lie beyond the same side, so a large model whose corners straddle the window stays
// visible. A type without a model counts as visible. The shadow is always reported visible, so the
// result is 2 or 3.
i32 TestUnitOnScreen(const UnitType* unit, i32* visible, i32* shadowVisible)
{
    const QmtObjectType* object = unitInfo[unit->type].object;
    *shadowVisible = 1;
    *visible = 1;
    if (object) {
        // Unit angles are quarter degrees. The sines and cosines are scaled so that 4096 stands
        // for 1, which the shifts by 12 below undo.
        float p = unit->pitch * 0.25f * DEGREES_TO_RADIANS, h = unit->heading * 0.25f * DEGREES_TO_RADIANS;
        i32 cp = (i32)(std::cos(p) * 4096), sp = (i32)(std::sin(p) * 4096);
        i32 ch = (i32)(std::cos(h) * 4096), sh = (i32)(std::sin(h) * 4096);
        u32 sides = 0xF; // the sides every corner lies beyond
        // The three low bits of i choose the corner: 5 takes maxX, minY and maxZ.
        for (int i = 0; i < 8; i++) {
            i32 x = i & 1 ? object->maxX : object->minX;
            i32 y = i & 2 ? object->maxY : object->minY;
            i32 z = i & 4 ? object->maxZ : object->minZ;
            // Pitch turns the corner first and the heading turns the result; roll is left out.
            i32 y1 = (cp * y + sp * z) >> 12, z1 = (cp * z - sp * y) >> 12;
            i32 x2 = (ch * x + sh * y1) >> 12, y2 = (ch * y1 - sh * x) >> 12;
            i32 sx = 0, sy = 0, depth;
            ProjectPointMatrix((float)(unit->x + x2), (float)(unit->y + y2), (float)(unit->z + z1), viewMatrix, &sx,
                               &sy, &depth);
            // With the left edge at 0, a corner at -81 is beyond it and one at -80 is not.
            u32 beyond = (sx < screenWindow.left - SCREEN_SLACK ? 1u : 0u) |
                         (sx > screenWindow.right + SCREEN_SLACK ? 2u : 0u) |
                         (sy < screenWindow.top - SCREEN_SLACK ? 4u : 0u) |
                         (sy > screenWindow.bottom + SCREEN_SLACK ? 8u : 0u);
            // A bit survives only if every corner so far has it.
            sides &= beyond;
        }
        *visible = sides == 0;
    }
    return (*shadowVisible << 1) | *visible;
}

// A building part in the order of the viewing angle, each part once.
template <typename Draw>
static void WalkPartList(const UnitInfoType* info, i32 heading, Draw draw)
{
    // Some headings need the list back to front: with five entries, index 4 is then visited first.
    int reversed = IsPartOrderReversed(heading);
    u8 drawn[UNIT_WEAPON_SLOTS + COMPONENT_SLOTS] = {};
    i32 count = std::min((i32)info->partCount, (i32)PART_ORDER_SIZE);
    for (i32 i = 0; i < count; i++) {
        u8 part = info->partOrder[reversed ? count - 1 - i : i];
        // The range test must come first, as it keeps the index into drawn within bounds. A part
        // listed twice is drawn at its first place only.
        if (part >= UNIT_WEAPON_SLOTS + COMPONENT_SLOTS || drawn[part])
            continue;
        drawn[part] = 1;
        draw(part);
    }
}

static void ShowFrame(QmtObjectType* object, i32 frame)
{
    // The frame is kept in the model, which all units of a type share, so it has to be set before
    // each draw.
    if (object && object->frameCount > 1)
        SetObjectAnimFrame(object, frame);
}

struct PlaceType {
    i32 x, y, z, pitch, roll, heading;
};

// The parts of a unit type at a place; frame < 0 shows each part's own
// animation frame (with the unit's callbacks), otherwise that frame.
static i32 DrawTypeParts(const UnitInfoType* info, UnitType* unit, const PlaceType& at, i32 key, i32* box,
                         i32 teamColour, i32 dimmed, int asCargo)
{
    // The lambda holds key by reference, so each part continues from the key the last one
    // returned. For cargo, unit is the craft that carries it; its animation, turret angles and
    // launcher callback therefore must not be applied to the parts.
    WalkPartList(info, at.heading, [&](u8 part) {
        if (part < UNIT_WEAPON_SLOTS) {
            WeaponSystemType* weapon = info->weaponSystems[part];
            if (!weapon || !weapon->turretObject)
                return;
            ShowFrame(weapon->turretObject, asCargo ? 0 : unit->animCount);
            key = DrawObjectAtAngles(weapon->turretObject, at.x, at.y, at.z, at.pitch, at.roll, at.heading,
                                     weapon->turretX, weapon->turretY, weapon->turretZ,
                                     asCargo ? 0 : unit->turretHeading[part], 0, key, box, teamColour, dimmed);
            // The launcher draws at the key after its turret and hands none back, so the next part
            // starts at that same key.
            if (!asCargo && weapon->launcherDrawCallback)
                weapon->launcherDrawCallback(weapon, unit, key);
            return;
        }
        const AnimatedComponentType* component = info->components[part - UNIT_WEAPON_SLOTS];
        if (!component)
            return;
        // This part of a building runs on the game clock: frames 0 to 3, four game frames each, so
        // framecount 13 shows frame 3. It is left out altogether while team textures are
        // suppressed.
        if (part == WORKING_COMPONENT && info->category == CATEGORY_BUILDING && !asCargo) {
            if (suppressTeamTextures)
                return;
            ShowFrame(component->object, (framecount >> 2) & 3);
        } else {
            ShowFrame(component->object, asCargo ? 0 : unit->animCount);
        }
        key = DrawObjectAtAngles(component->object, at.x, at.y, at.z, at.pitch, at.roll, at.heading, component->offsetX,
                                 component->offsetY, component->offsetZ, ReadComponentAngle(component), 0, key, box,
                                 teamColour, dimmed);
    });
    return key;
}

i32 DrawDeliveryCargo(UnitType* unit, i32 depthKey, i32* screenBox, i32 teamColour)
{
    u8 cargo = unit->params[DELIVERY_CARGO_BYTE];
    // A byte that names no type means nothing is drawn, and the key goes back unchanged.
    if (cargo >= UNIT_TYPE_COUNT)
        return depthKey;
    const UnitInfoType* info = &unitInfo[cargo];
    QmtObjectType* object = info->object;
    // Types listed here are carried at a fixed frame; the others are shown at frame 0.
    struct {
        u8 type;
        i32 frame;
    } const fixedFrames[] = {{49, 0}, {50, 50}, {52, 13}, {56, 1}};
    i32 frame = 0;
    for (const auto& fixed : fixedFrames)
        if (fixed.type == cargo)
            frame = fixed.frame;
    ShowFrame(object, frame);
    i32 z = unit->z - CARGO_DROP;
    i32 key = DrawObject(object, unit->x, unit->y, z, 0, 0, unit->heading, depthKey, screenBox, teamColour, UNSCALED,
                         UNSCALED, UNSCALED, nullptr, 0, nullptr, nullptr, 0);
    PlaceType at = {unit->x, unit->y, z, unit->pitch, unit->roll, unit->heading};
    // The parts follow the key the cargo's body returned, with asCargo set so that they rest at
    // frame 0.
    return DrawTypeParts(info, unit, at, key, screenBox, teamColour, 0, 1);
}

i32 DrawTroopSprite(UnitType* unit, i32 depthKey)
{
    const FlatObjectType* flat = unitInfo[unit->type].flatObject;
    TroopSpriteType sprite = {};
    // drawDepth changes only when a sprite is chosen. Otherwise the value it already had decides
    // whether a next key is returned.
    if (flat && SelectTroopSprite(unit, &sprite))
        unit->drawDepth = DrawSprite3D(sprite.frame, flat->width, flat->height, unit->x, unit->y, unit->z,
                                       unit->screenBox, depthKey, 1, 255, sprite.mirror);
    return unit->drawDepth ? unit->drawDepth + 1 : 0;
}

// Queues a polygon of the building as the edges of its outline.
static void QueueOutline(const QmtPolyType* polygon, const i32* sx, const i32* sy, i32 key)
{
    u16 tan = rgb555 ? 0x51EA : 0xA3CA;
    // Edge i joins corner i to the next one, and the remainder closes the loop: a square becomes
    // four faces of two vertices, the last from corner 3 to corner 0.
    for (i32 i = 0; i < polygon->vertexCount; i++) {
        RasterFaceType* face = getNextFace();
        // When the faces run out, the rest of the outline is dropped and the edges already queued
        // stay.
        if (!face)
            return;
        i32 a = polygon->vertices[i].index, b = polygon->vertices[(i + 1) % polygon->vertexCount].index;
        face->flags = RASTER_TWOSIDED;
        face->vertexCount = 2;
        face->texture = nullptr;
        // A face without a texture carries its colour in the v of its first vertex.
        face->vertices[0] = RasterVertexType{
            RasterScreenCoordinate(sx[a]), RasterScreenCoordinate(sy[a]), 0, tan, 0, 0, 0};
        face->vertices[1] = RasterVertexType{
            RasterScreenCoordinate(sx[b]), RasterScreenCoordinate(sy[b]), 0, 0, 0, 0, 0};
        face->depthKey = (u16)key;
        queueFace(face, FACEQUEUE_SORTED);
    }
}

static void QueueSolid(const QmtPolyType* polygon, const i32* sx, const i32* sy, i32 key, i32 teamColour, u8 realType,
                       i32 shade)
{
    TextureType* texture = polygon->texture;
    // A team texture is no real pointer: its value is a small row number in teamTextures, so it
    // must be swapped for a record before the face uses it. A row or colour outside the table
    // gives null, and the polygon is then drawn in its plain colour.
    if (IsTeamTexture(texture)) {
        if (suppressTeamTextures && realType < FIRST_NON_HUMAN_TYPE)
            return;
        uintptr_t number = (uintptr_t)texture;
        u32 variant = (u32)teamColour & 15;
        texture = number < TEAM_TEXTURE_ROWS && variant < TEAM_COLOURS ? teamTextures[number][variant] : nullptr;
    }
    RasterFaceType* face = getNextFace();
    if (!face)
        return;
    i32 n = polygon->vertexCount;
    face->flags = (u8)((polygon->flags & QMTPOLY_TWO_SIDED ? RASTER_TWOSIDED : 0) |
                       (polygon->flags & QMTPOLY_TRANSPARENT ? RASTER_KEYED : 0) |
                       (polygon->flags & 0x10 ? RASTER_TRANSLUCENT : 0) | (texture ? RASTER_TEXTURED : 0));
    face->vertexCount = (u8)n;
    face->texture = texture;
    // The low four bits of tile repeat u and the high four repeat v, with 0 taken as 1: 0x32
    // repeats twice along u and three times along v.
    i32 uRepeat = std::max(polygon->tile & 15, 1), vRepeat = std::max(polygon->tile >> 4, 1);
    for (i32 i = 0; i < n; i++) {
        // Corners are copied last to first, which reverses the direction round the polygon.
        const QmtPolyVertexType& corner = polygon->vertices[n - 1 - i];
        face->vertices[i] = RasterVertexType{RasterScreenCoordinate(sx[corner.index]),
                                             RasterScreenCoordinate(sy[corner.index]),
                                             (u16)(corner.u * uRepeat),
                                             (u16)(corner.v * vRepeat),
                                             (u16)shade,
                                             0,
                                             0};
    }
    // This must follow the loop, which writes every v. Only textured faces get the shading flag,
    // and only when the shade differs from the base one.
    if (!texture)
        face->vertices[0].v = PackColour(polygon->red, polygon->green, polygon->blue);
    else if (shade != OBJECT_BASE_SHADE)
        face->flags |= RASTER_SHADED;
    face->depthKey = (u16)key;
    queueFace(face, FACEQUEUE_SORTED);
}

// Projects the whole model first, then queues its polygons as solid, outlined or not at all, by
// how far the building has come.
void DrawBuildingUnderConstruction(UnitType* unit, i32 depthKey, i32 dimmed)
{
    const UnitInfoType* real = GetModelInfo(unit);
    if (!real || !real->object)
        return;
    QmtObjectType* object = real->object;
    // The limit protects the static arrays below, which hold one entry for each vertex.
    if (object->vertexCount == 0 || object->polygonCount == 0 || object->vertexCount > QMT_OBJECT_VERTEX_LIMIT)
        return;
    ShowFrame(object, 0);
    float a[16], b[16], m[16];
    MatTranslate(a, (float)unit->x, (float)unit->y, (float)unit->z);
    MatFromAngles(b, unit->pitch * -0.25f, unit->roll * 0.25f, unit->heading * -0.25f);
    // The rotation applies first, then the move to the unit's place, which ends up in m[3], m[7]
    // and m[11].
    MatMultiply(m, a, b);
    static i32 sx[QMT_OBJECT_VERTEX_LIMIT], sy[QMT_OBJECT_VERTEX_LIMIT], depth[QMT_OBJECT_VERTEX_LIMIT];
    i32* box = unit->screenBox;
    // The box starts inside out, so the first projected vertex sets all four sides.
    box[0] = box[1] = CONSTRUCTION_BOX;
    box[2] = box[3] = -CONSTRUCTION_BOX;
    for (i32 i = 0; i < object->vertexCount; i++) {
        const QmtVertexType& v = object->vertices[i];
        float wx = m[0] * v.x + m[1] * v.y + m[2] * v.z + m[3];
        float wy = m[4] * v.x + m[5] * v.y + m[6] * v.z + m[7];
        float wz = m[8] * v.x + m[9] * v.y + m[10] * v.z + m[11];
        ProjectPoint(wx, wy, wz, viewMatrix, &sx[i], &sy[i], &depth[i]);
        // One vertex that cannot be projected, or lands far off screen, gives up the whole
        // building; nothing has been queued yet.
        if (depth[i] == 0 || sx[i] < PART_SCREEN_MIN || sx[i] > PART_SCREEN_MAX || sy[i] < PART_SCREEN_MIN ||
            sy[i] > PART_SCREEN_MAX)
            return;
        box[0] = std::min(box[0], sx[i]), box[1] = std::min(box[1], sy[i]);
        box[2] = std::max(box[2], sx[i]), box[3] = std::max(box[3], sy[i]);
    }
    i32 wire, solid;
    GetConstructionCounts(unit->hitPoints, real->maxhealth, object->polygonCount, &wire, &solid);
    // The list is chosen by the angle between unit and camera, so the polygons come in drawing
    // order for that view.
    i32 list = SortListOf(unit->heading + HALF_TURN + cameraYaw);
    u8 realType = (u8)(real - unitInfo);
    i32 key = depthKey;
    for (i32 p = 0; p < object->sortListCounts[list]; p++) {
        const QmtPolyType* polygon = object->sortLists[list][p];
        // Progress follows the polygon's place in the model, not in the sorted list. With wire 30
        // and solid 12, polygon 5 is solid, 20 is an outline and 40 is left out.
        i32 index = (i32)(polygon - object->polygons);
        if (index >= wire && index >= solid)
            continue;
        // Larger depths are nearer, hence the maximum for the nearest corner. The polygon is
        // dropped when even that one falls below the limit.
        i32 nearest = INT_MIN, farthest = INT_MAX;
        for (i32 i = 0; i < polygon->vertexCount; i++) {
            nearest = std::max(nearest, depth[polygon->vertices[i].index]);
            farthest = std::min(farthest, depth[polygon->vertices[i].index]);
        }
        if (nearest < NEAR_OBJECT_LIMIT)
            continue;
        i32 shade = OBJECT_BASE_SHADE;
        // Fog adds 14 shades over a depth of 2000: a farthest corner 1000 past the start adds 7,
        // up to the full fog shade.
        if (farthest < DISTANCE_FOG_START)
            shade = std::min((i32)OBJECT_FULL_FOG, shade + (DISTANCE_FOG_START - farthest) * 14 / FOG_RANGE);
        // Applied after the fog, so dimming can raise the shade but never lowers a stronger fog.
        if (dimmed)
            shade = std::max(shade, (i32)OBJECT_DIMMED_SHADE);
        if (index < solid)
            QueueSolid(polygon, sx, sy, key, TeamColourOf(unit), realType, shade);
        else
            QueueOutline(polygon, sx, sy, key);
        // One key for each polygon queued keeps the order of the list through the sorting; skipped
        // polygons use none.
        key++;
    }
}

// The body as the type and the unit's state ask; returns the next key.
static i32 DrawBody(UnitType* unit, const UnitInfoType* info, i32 key, i32 teamColour, i32 dimmed)
{
    if (info->category == CATEGORY_SEA)
        return DrawUnitAtWaterline(unit, key, teamColour);
    QmtObjectType* object = info->object;
    // The discharge is queued ahead of the body and may move the key on.
    if (unit->type == UTYPE_DEVEST && unit->action == ACTION_ATTACK && viewLayers.queueDischarge)
        key = viewLayers.queueDischarge(unit, key);
    // The first four bytes of params go where the other DrawObjectPart calls here pass
    // level.minHeight.
    if (unit->type == UTYPE_MISS)
        return DrawObjectPart(object, unit->x, unit->y, unit->z, unit->pitch, unit->roll, unit->heading, 0, 0, 0, 0, 0,
                              key + MISS_KEY_LIFT, unit->screenBox, teamColour, ParamsWord(unit), dimmed);
    if ((unit->type == UTYPE_BOXCAR || unit->type == UTYPE_TRAIN) && unit->params[0] == 2)
        key += TRAIN_KEY_LIFT;
    // From yaw 1081, just past 270 degrees, to a full turn, the door named Door01 moves back by
    // 100 and any other door forwards by 800.
    if (unit->type == UTYPE_DORRS && cameraYaw >= 1081 && cameraYaw <= FULL_TURN)
        key += unit->guid == FindNamedUnitGuid("Door01") ? -FAR_DOOR_DROP : NEAR_DOOR_LIFT;
    // The low-money look of the computer centre has no model of its own.
    if (unit->type == UTYPE_COMCENT && unit->special[0] < LOW_MONEY)
        return key;
    // The rocking is added to pitch and roll here and again for the parts in DrawModelUnit; the
    // two must agree or turrets would come away from the hull.
    return DrawObject(object, unit->x, unit->y, unit->z, unit->pitch + unit->rockX, unit->roll + unit->rockY,
                      unit->heading, key, unit->screenBox, teamColour, UNSCALED, UNSCALED, UNSCALED, nullptr, dimmed,
                      info->polygonCallback, unit, 0);
}

static void ShowAnimation(UnitType* unit, const UnitInfoType* info)
{
    QmtObjectType* object = info->object;
    if (!object || object->frameCount <= 1)
        return;
    // A walker coming to a stop has its frames blended; other models jump to the frame of
    // animCount.
    if ((info->flags & UNITFLAG_WALKER) && unit->animSeq == WALKERANIM_STOP)
        BlendWalkerFrames(object, unit);
    else
        SetObjectAnimFrame(object, unit->animCount);
}

static i32 DrawModelUnit(UnitType* unit, const UnitInfoType* info, i32 depthKey, i32 dimmed)
{
    i32 visible, shadowVisible;
    TestUnitOnScreen(unit, &visible, &shadowVisible);
    // A key from the caller wins, as for units on a bridge; otherwise the ground under the unit
    // decides.
    i32 key = depthKey ? depthKey : GroundKey(unit) + 1;
    i32 padHeight = 0;
    if (info->category == CATEGORY_AIR)
        key += GetAircraftKeyRaise(unit, &padHeight);
    int delivery = IsDeliveryCraft(unit);
    if (delivery)
        key += DELIVERY_KEY_LIFT;
    u8 faceOverride;
    if (!GetCloakLook(unit, &faceOverride))
        return 0;
    // This global affects the faces drawn from here on, so each way out below must set it back to
    // 0, or the next unit would inherit the look.
    unitFaceOverride = faceOverride;
    // The shadow comes before the visibility test, since it can fall on screen while the body is
    // outside.
    if (faceOverride != FACE_OVERRIDE_STIPPLED)
        DrawUnitShadow(unit, key, padHeight);
    if (!visible) {
        unitFaceOverride = 0;
        return 0;
    }
    objectTextureFrame = framecount;
    if (info->drawCallback)
        info->drawCallback(unit);
    unit->drawDepth = key + 1;
    i32 teamColour = TeamColourOf(unit);
    // Cargo goes first and so gets smaller keys than the craft, which covers it. It is shown in
    // phases 0 and 1 only.
    if (delivery && unit->params[DELIVERY_PHASE_BYTE] <= 1)
        key = DrawDeliveryCargo(unit, key, unit->screenBox, teamColour);
    // Set after the cargo, whose drawing also sets frames on shared models.
    ShowAnimation(unit, info);
    if (info->flags & UNITFLAG_PLAINOBJECT) {
        key = DrawObjectPart(info->object, unit->x, unit->y, unit->z, unit->pitch, unit->roll, unit->heading, 0, 0, 0,
                             0, 0, key, unit->screenBox, teamColour, level.minHeight, dimmed);
    } else {
        key = DrawBody(unit, info, key, teamColour, dimmed);
        PlaceType at = {unit->x, unit->y, unit->z, unit->pitch + unit->rockX, unit->roll + unit->rockY, unit->heading};
        key = DrawTypeParts(info, unit, at, key, unit->screenBox, teamColour, dimmed, 0);
        // Adding the guid puts units out of step: guid 7 at framecount 20 shows frame 12.
        if ((unit->flags & UNIT_BEINGREPAIRED) && !dimmed && viewLayers.queueRepairSpanner)
            viewLayers.queueRepairSpanner(unit->x, unit->y, unit->z + info->object->maxZ / 2, key,
                                          (i32)((unit->guid + (u32)framecount) % SPANNER_FRAMES));
        // The pack blinks: shown for ten game frames, hidden for the next ten, as long as
        // animDelay is not 0.
        if (info->category == CATEGORY_BUILDING && unit->animDelay && framecount % 20 < 10 && viewLayers.queueDemoPack)
            viewLayers.queueDemoPack(unit->x, unit->y, unit->z, key);
    }
    unitFaceOverride = 0;
    return key;
}

i32 DrawUnit(UnitType* unit, i32 depthKey)
{
    // Units on a deck are passed over in the general pass, which gives key 0; their bridge draws
    // them later with a key of its own.
    if (unit->deckGuid && depthKey == 0)
        return 0;
    const UnitInfoType* info = &unitInfo[unit->type];
    suppressTeamTextures = (u8)SuppressesTeamTextures(unit);
    // Marks the box as empty, so a unit that leaves early keeps no box from before.
    unit->screenBox[0] = INT_MAX;
    // Types with a flat object go on after destruction, so that their death animation can play.
    if ((unit->flags & UNIT_DESTROYED) && !info->flatObject)
        return 0;
    // Sinking and exploding units are handled before the test for being seen, so that test does
    // not hide them here.
    if (unit->flags & UNIT_SINKING) {
        DrawUnitParts(unit);
        return 0;
    }
    if (unit->flags & UNIT_EXPLODINGBUILDING) {
        DrawUnitTurrets(unit);
        return 0;
    }
    int dimmed = 0;
    if (!IsUnitSeen(unit, &dimmed))
        return 0;
    // The type alone marks a building site; the model comes from GetModelInfo.
    if (unit->type == UTYPE_UNUSED) {
        unit->drawDepth = GroundKey(unit);
        DrawBuildingUnderConstruction(unit, unit->drawDepth, dimmed);
        return 0;
    }
    if (!info->object && !info->flatObject)
        return 0;
    if (info->flatObject)
        return DrawTroopSprite(unit, depthKey);
    return DrawModelUnit(unit, info, depthKey, dimmed);
}

struct SortedUnitType {
    UnitType* unit;
    i32 depth;
};

int CompareDrawDepth(const void* a, const void* b)
{
    i32 da = ((const SortedUnitType*)a)->depth, db = ((const SortedUnitType*)b)->depth;
    // Farther units have smaller depths and come first. Comparing instead of subtracting avoids
    // overflow.
    return da < db ? -1 : da > db ? 1 : 0;
}

// Draws the units on one bridge from far to near and returns the key after the last. Units past
// the room of the table are left out.
i32 DrawDepthSortedUnits(const UnitType* bridge, i32 depthKey)
{
    SortedUnitType table[BRIDGE_SORT_ROOM];
    i32 count = 0;
    for (i32 i = 0; i < displayUnitCount && count < BRIDGE_SORT_ROOM; i++) {
        UnitType* unit = &displayUnits[i];
        if (unit->deckUnit != bridge)
            continue;
        i32 sx, sy, depth;
        ProjectPoint((float)unit->x, (float)unit->y, (float)unit->z, viewMatrix, &sx, &sy, &depth);
        // A depth of 0 means the point could not be projected, so the unit has no place in the
        // order.
        if (depth != 0)
            table[count++] = {unit, depth};
    }
    if (count > 1)
        std::qsort(table, (size_t)count, sizeof(table[0]), CompareDrawDepth);
    for (i32 i = 0; i < count; i++) {
        i32 key = DrawUnit(table[i].unit, depthKey);
        // DrawUnit returns 0 when it drew nothing, and the key must then stay as it was.
        if (key)
            depthKey = key;
    }
    return depthKey;
}

static i32 DrawBridgePiece(UnitType* unit, QmtObjectType* piece, i32 key, i32 dimmed)
{
    if (!piece)
        return key;
    // The null box leaves the bridge's screen box to its main object alone.
    return DrawObjectPart(piece, unit->x, unit->y, unit->z, unit->pitch, unit->roll, unit->heading, 0, 0, 0, 0, 0, key,
                          nullptr, 0, level.minHeight, dimmed);
}

// Returns the key after the last piece, or -1 when the bridge is not drawn.
i32 DrawBridge(UnitType* unit)
{
    const UnitInfoType* info = &unitInfo[unit->type];
    unit->screenBox[0] = INT_MAX;
    if ((unit->flags & UNIT_DESTROYED) && !info->flatObject)
        return -1;
    if (unit->flags & UNIT_EXPLODINGBUILDING) {
        DrawUnitTurrets(unit);
        return -1;
    }
    if (std::abs(unit->x - pickedMapPoint.x) > BRIDGE_RANGE || std::abs(unit->y - pickedMapPoint.y) > BRIDGE_RANGE)
        return -1;
    i32 x1, y1, x2, y2;
    BridgeEndpoints(unit, &x1, &y1, &x2, &y2);
    // The better seen of the two ends counts, so a bridge appears once either end has been
    // explored.
    u8 vis = std::max(TileFogState(x1, y1, FOG_MASK_BRIDGE), TileFogState(x2, y2, FOG_MASK_BRIDGE));
    if (vis == 0)
        return -1;
    i32 visible, shadowVisible;
    TestUnitOnScreen(unit, &visible, &shadowVisible);
    if (!visible)
        return -1;
    i32 key = GroundKey(unit) + BRIDGE_KEY_LIFT;
    unit->drawDepth = key;
    i32 dimmed = vis == FOG_EXPLORED;
    key = DrawObjectPart(info->object, unit->x, unit->y, unit->z, unit->pitch, unit->roll, unit->heading, 0, 0, 0, 0, 0,
                         key, unit->screenBox, 0, level.minHeight, dimmed);
    i32 a = unit->heading + cameraYaw;
    if (a > FULL_TURN)
        a -= FULL_TURN;
    // Turns quarter degrees into whole ones: 1200 becomes 300, which is past 269 and so from the
    // front.
    a >>= 2;
    int fromFront = a < 91 || a > 269;
    // The order of the calls is the order in depth: the far side, the units on the deck, the
    // middle span, then the near side. Seen from the other way, the two sides change places.
    key = DrawBridgePiece(unit, fromFront ? info->altObject : info->shadowObject, key, dimmed);
    key = DrawDepthSortedUnits(unit, key);
    key = DrawBridgePiece(unit, info->middleSpan, key, dimmed);
    return DrawBridgePiece(unit, fromFront ? info->shadowObject : info->altObject, key, dimmed);
}

void DrawAllUnits()
{
    for (i32 i = 0; i < displayUnitCount; i++) {
        UnitType* unit = &displayUnits[i];
        // Units inside a carrier are skipped. Units on a bridge do reach DrawUnit, but key 0 turns
        // them away there.
        if (unitInfo[unit->type].flags & UNITFLAG_BRIDGE)
            DrawBridge(unit);
        else if (!unit->inCarrier)
            DrawUnit(unit, 0);
    }
}
