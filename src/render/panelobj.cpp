/*
 * Draws objects and sprites in panels, about a screen centre of their own rather than through the
 * level's view matrix. PlotObject builds a matrix, projects all vertices into shared tables, picks
 * one of the object's four sort lists by its angle and queues the faces in that order, numbering
 * them as it goes. The faces read their corners from the tables, so the projection has to be
 * complete before the first one is queued. PlotSprite skips the projection and queues one
 * rectangle given in screen coordinates.
 */
#include "render/panelobj.h"

#include "session/globals.h"
#include "session/mode.h"
#include "platform/debug.h"
#include "platform/matrix.h"
#include "platform/trig.h"
#include "render/devtex.h"
#include "render/objdraw.h"
#include "render/objload.h"
#include "render/qmt3d.h"
#include "render/raster/pelvane.h"
#include "render/renddevs.h"

#include <algorithm>
#include <cmath>

// The screen point about which ProjectPanelPoint projects; PlotObjectAt replaces it for a single
// object.
i32 panelCentreX = PANEL_CENTRE_X, panelCentreY = PANEL_CENTRE_Y;

namespace {

enum : i32 {
    PANEL_TILT = -20,
    ANIMATED_TWELVE = 12,
    TWELVE_FIRST_FRAME = 8,
    SPRITE_HARDWARE_VMAX = 18,
};

// Scratch tables indexed by vertex number. Each PlotObject call overwrites them, so they hold just
// the latest object.
i32 panelX[QMT_OBJECT_VERTEX_LIMIT], panelY[QMT_OBJECT_VERTEX_LIMIT], panelDepth[QMT_OBJECT_VERTEX_LIMIT];

void Multiply(float* m, const float* by)
{
    // The product needs an array of its own, since m is also an operand.
    float product[16];
    MatMultiply(product, m, by);
    std::copy(product, product + 16, m);
}

// Folds in the translation, the fixed tilt, the object's angles, the scale and extraMatrix, in
// that order. Matrix products do not commute, so moving a step changes the pose.
void BuildPanelMatrix(float* m, i32 x, i32 y, i32 z, i32 angle1, i32 angle2, i32 angle3, i32 scaleX, i32 scaleY,
                      i32 scaleZ, const float* extraMatrix)
{
    float factor[16];
    MatTranslate(m, (float)x, (float)y, (float)z);
    MatFromAngles(factor, (float)PANEL_TILT, 0.0f, 0.0f);
    Multiply(m, factor);
    // The angles come in quarter units, the first and third with their sign turned: 40, 40, 40
    // becomes -10, 10, -10.
    MatFromAngles(factor, (float)angle1 * -0.25f, (float)angle2 * 0.25f, (float)angle3 * -0.25f);
    Multiply(m, factor);
    // PANEL_UNSCALED stands for a factor of 1, so the multiplication is skipped when all three
    // axes have it.
    if (scaleX != PANEL_UNSCALED || scaleY != PANEL_UNSCALED || scaleZ != PANEL_UNSCALED) {
        MatScale(factor, (float)scaleX / (float)PANEL_UNSCALED, (float)scaleY / (float)PANEL_UNSCALED,
                 (float)scaleZ / (float)PANEL_UNSCALED);
        Multiply(m, factor);
    }
    if (extraMatrix)
        Multiply(m, extraMatrix);
}

// The texture a face shows; 0 when the face is left out.
int FaceTexture(const QmtPolyType* poly, i32 drawTeamFaces, TextureType** texture)
{
    TextureType* reference = poly->texture;
    *texture = reference;
    // A face without a texture is still drawn, in its plain colour.
    if (!reference)
        return 1;
    // A team texture is a small number kept in the pointer itself, so this test must come before
    // anything reads through the reference.
    if (IsTeamTexture(reference)) {
        uintptr_t number = (uintptr_t)reference;
        // The number is checked against the table before it is used as a row. Panels show the
        // first team colour, column 0.
        if (!drawTeamFaces || number >= TEAM_TEXTURE_ROWS)
            return 0;
        *texture = teamTextures[number][0];
        return *texture != nullptr;
    }
    i32 frames = reference->frames;
    if (frames > 1) {
        i32 frame = framecount;
        // Frames are consecutive texture records. Twelve-frame textures cycle through frames 8 to
        // 11, so framecount 6 gives 2 + 8 = 10; others run through all, so 5 frames at framecount
        // 12 give 2. A negative remainder is lifted by the number of frames below.
        i32 index = frames == ANIMATED_TWELVE ? (frame & 3) + TWELVE_FIRST_FRAME : frame % frames;
        *texture = reference + (index < 0 ? index + frames : index);
    }
    return 1;
}

void QueuePanelFace(const QmtPolyType* poly, TextureType* texture, i32* faceNumber)
{
    RasterFaceType* face = getNextFace();
    i32 n = poly->vertexCount;
    // A face refused here is not queued and does not use up a face number.
    if (!face || n < 3 || n > QMT_POLY_VERTICES)
        return;
    face->flags = (u8)((poly->flags & QMTPOLY_TWO_SIDED ? RASTER_TWOSIDED : 0) |
                       (poly->flags & QMTPOLY_TRANSPARENT ? RASTER_KEYED : 0));
    face->vertexCount = (u8)n;
    face->texture = texture;
    u16 colour = PackColour(poly->red, poly->green, poly->blue);
    for (i32 i = 0; i < n; i++) {
        const QmtPolyVertexType& corner = poly->vertices[i];
        RasterVertexType& v = face->vertices[i];
        v = RasterVertexType{
            RasterScreenCoordinate(panelX[corner.index]), RasterScreenCoordinate(panelY[corner.index]), 0, 0, 0, 0, 0};
        if (texture) {
            v.u = corner.u;
            v.v = corner.v;
        }
    }
    if (texture) {
        face->flags |= RASTER_TEXTURED;
        if (textureFiltering)
            face->flags |= RASTER_FILTERED;
    } else {
        // An untextured face has no texture coordinates, so its packed colour travels in the first
        // corner's v. This has to follow the loop, which resets the corners.
        face->vertices[0].v = colour;
    }
    // The shade travels in the third corner, and in the fourth if there is one. At least three
    // corners are certain from the check above.
    face->vertices[2].shade = poly->shade;
    if (n == 4)
        face->vertices[3].shade = poly->shade;
    // The running number is the depth key, cut to 16 bits, so faces keep the order of the sort
    // list. The increment is also what PlotObject returns to its caller.
    face->depthKey = (u16)(*faceNumber)++;
    queueFace(face, FACEQUEUE_SORTED);
}

// The object whose bad face was reported last, so that one drawn every
// frame is reported once.
const QmtObjectType* reportedObject;

// An index past the object's vertices would pick up a point left in the tables by another object,
// so such a face is dropped.
int VerticesInRange(const QmtObjectType* object, const QmtPolyType* poly)
{
    for (i32 i = 0; i < poly->vertexCount && i < QMT_POLY_VERTICES; i++) {
        i32 index = poly->vertices[i].index;
        if (index < object->vertexCount)
            continue;
        if (reportedObject != object) {
            reportedObject = object;
            // The length limit lets a name that fills its whole field be printed without a
            // terminator.
            DebugPrintf("PlotObject: a face of '%.*s' names vertex %d of %d\n", (int)sizeof(object->name), object->name,
                        index, object->vertexCount);
        }
        return 0;
    }
    return 1;
}

} // namespace

void ProjectPanelPoint(float x, float y, float z, const float* m, i32* screenX, i32* screenY, i32* depth)
{
    // The matrix is stored by rows with the translation in elements 3, 7 and 11. The view runs
    // along negative y, hence the division by -cy, and z points up, so it is subtracted from the
    // screen's y.
    float cx = m[0] * x + m[1] * y + m[2] * z + m[3];
    float cy = m[4] * x + m[5] * y + m[6] * z + m[7];
    float cz = m[8] * x + m[9] * y + m[10] * z + m[11];
    // A point in the eye's own plane has no projection: it stands at the centre.
    *screenX = panelCentreX + (cy == 0.0f ? 0 : ToScreen(cx * (float)PANEL_FOCAL_LENGTH / -cy));
    *screenY = panelCentreY - (cy == 0.0f ? 0 : ToScreen(cz * (float)PANEL_FOCAL_LENGTH / -cy));
    // Depth 0 marks a point beyond the far limit, which is why a depth that comes out as zero is
    // raised to 1 below.
    if (cy < (float)PANEL_FAR_LIMIT) {
        *depth = 0;
        return;
    }
    i32 d = ToScreen(-cy);
    *depth = d ? d : 1;
}

i32 PanelSortList(i32 angle3)
{
    // Picks the list by the quarter turn the object faces: angle 0 gives 3 - 2 = 1, and a quarter
    // turn gives 0. The index stays within 0 to 3 because the angle is wrapped to one turn first.
    return 3 - WrapAngle(angle3 + HALF_TURN) / QUARTER_TURN;
}

// Returns the next free face number, which a caller can pass as firstFace of the next object to
// keep the numbering running. An object that cannot be drawn returns firstFace unchanged.
i32 PlotObject(QmtObjectType* object, i32 x, i32 y, i32 z, i32 angle1, i32 angle2, i32 angle3, i32 firstFace,
               i32 ignored1, i32 ignored2, i32 scaleX, i32 scaleY, i32 scaleZ, const float* extraMatrix, i32 ignored3,
               i32 drawTeamFaces)
{
    (void)ignored1, (void)ignored2, (void)ignored3;
    i32 faceNumber = firstFace;
    // The vertex limit is the size of the projection tables.
    if (!object || !object->vertices || object->vertexCount > QMT_OBJECT_VERTEX_LIMIT)
        return faceNumber;
    float m[16];
    BuildPanelMatrix(m, x, y, z, angle1, angle2, angle3, scaleX, scaleY, scaleZ, extraMatrix);
    for (i32 i = 0; i < object->vertexCount; i++) {
        const QmtVertexType& v = object->vertices[i];
        ProjectPanelPoint((float)-v.x, (float)v.y, (float)v.z, m, &panelX[i], &panelY[i], &panelDepth[i]);
    }
    i32 list = PanelSortList(angle3);
    for (i32 i = 0; i < object->sortListCounts[list]; i++) {
        const QmtPolyType* poly = object->sortLists[list][i];
        TextureType* texture;
        // The corners are checked before QueuePanelFace uses them as indices. A skipped face
        // leaves no gap in the numbers.
        if (!poly || !VerticesInRange(object, poly) || !FaceTexture(poly, drawTeamFaces, &texture))
            continue;
        QueuePanelFace(poly, texture, &faceNumber);
    }
    return faceNumber;
}

i32 PlotObjectAt(QmtObjectType* object, i32 centreX, i32 centreY, i32 x, i32 y, i32 z, i32 angle1, i32 angle2,
                 i32 angle3, i32 firstFace, i32 ignored, i32 scaleX, i32 scaleY, i32 scaleZ, const float* extraMatrix)
{
    // The centre is shared with other panel drawing, so it is put back after the call.
    i32 keptX = panelCentreX, keptY = panelCentreY;
    panelCentreX = centreX;
    panelCentreY = centreY;
    // The final 0 leaves out the faces with team textures.
    i32 next = PlotObject(object, x, y, z, angle1, angle2, angle3, firstFace, ignored, 0, scaleX, scaleY, scaleZ,
                          extraMatrix, 0, 0);
    panelCentreX = keptX;
    panelCentreY = keptY;
    return next;
}

void PlotSprite(TextureType* texture, i32 x, i32 y, i32 halfWidth, i32 halfHeight, i32 depthKey, i32 mirrored)
{
    RasterFaceType* face = getNextFace();
    if (!face)
        return;
    int hardware = renderDevice != RENDER_DEVICE_SOFTWARE;
    u16 umax = 0, vmax = 0;
    if (texture) {
        // The last column is halved for hardware: size code 6 gives 31 there and 63 in software.
        umax = (u16)(hardware ? (1 << (texture->sizeCode - 1)) - 1 : (1 << texture->sizeCode) - 1);
        vmax = (u16)(hardware ? SPRITE_HARDWARE_VMAX : texture->height - 1);
    }
    // Mirroring swaps the left and right texture columns; the corners stay where they are.
    u16 u0 = mirrored ? umax : 0, u1 = mirrored ? 0 : umax;
    face->flags = RASTER_TWOSIDED | RASTER_KEYED;
    if (texture)
        face->flags |= RASTER_TEXTURED;
    // Filtering is left off in software and on the keyed device profile.
    if (hardware && textureFiltering && deviceProfile != DEVICE_PROFILE_KEYED)
        face->flags |= RASTER_FILTERED;
    face->vertexCount = 4;
    // The corners run top left, bottom left, bottom right, top right, and the lists of u and v
    // below must keep the same order.
    const i32 corners[4][2] = {{x - halfWidth, y - halfHeight},
                               {x - halfWidth, y + halfHeight},
                               {x + halfWidth, y + halfHeight},
                               {x + halfWidth, y - halfHeight}};
    const u16 us[4] = {u0, u0, u1, u1}, vs[4] = {0, vmax, vmax, 0};
    for (i32 i = 0; i < 4; i++)
        face->vertices[i] = RasterVertexType{
            RasterScreenCoordinate(corners[i][0]), RasterScreenCoordinate(corners[i][1]), us[i], vs[i], 0, 0, 0};
    face->texture = texture;
    face->depthKey = (u16)depthKey;
    queueFace(face, FACEQUEUE_SORTED);
}
