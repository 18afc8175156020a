// The jagged lightning strokes and the DEVASTATOR's discharge drawing.
#include "session/mode.h"
#include "world/unitparams.h"
#include "platform/random.h"
#include "render/raster/pelvane.h"
#include "weapons/animfx.h"
#include "weapons/beamfaces.h"
#include "weapons/beams.h"
#include "weapons/geometry.h"
#include "weapons/kinds.h"
#include "weapons/weaponfx.h"
#include "world/units.h"

#include <cmath>

// The jitter weights are in 128ths: a point's weight drops by 16 from one point to the next and
// acts as a fade only once it is under 128.
enum : i32 {
    PALETTE_COLOURS = 8,
    STRAND_COUNT = 3,
    STRAND_POINTS = 32,
    JITTER_START_WEIGHT = 496,
    JITTER_FULL_WEIGHT = 128,
    JITTER_WEIGHT_STEP = 16,
    LINE_DEPTH_LIFT = 2000,
    DISCHARGE_SHOWN = 17,
    COLUMN_TOP_HALF_WIDTH = 200,
    COLUMN_FOOT_HALF_WIDTH = 60,
};

static u16 lightningPalettes[2][PALETTE_COLOURS];
static int lightningPalettesBuilt = 0;

// Blue-white and red-white shades, drawn once.
static void BuildLightningPalettes()
{
    for (i32 i = 0; i < PALETTE_COLOURS; i++) {
        // One draw shades the same entry of both palettes: two channels fall by 16 for each unit
        // drawn while the blue or the red stays at 255.
        i32 v = 255 - 16 * (i32)VisualRandom(PALETTE_COLOURS - 1);
        lightningPalettes[0][i] = PackColour(v, v, 255);
        lightningPalettes[1][i] = PackColour(255, v, v);
    }
    lightningPalettesBuilt = 1;
}

struct StrandPointType {
    i32 x, y, z;
};

// Each pass shifts the points by a running offset that wanders at random;
// the last seven points fade toward the straight line.
static void JitterStrand(StrandPointType* p, i32 amplitude)
{
    // Each pass has 10/16 of the strength of the one before, so large bends come first and finer
    // kinks are laid over them. An amplitude of 100 runs passes of 100, 62, 38, 23, 14, 8, 5, 3
    // and 1; an amplitude of 0 leaves the line straight.
    for (i32 j = amplitude; j > 0; j = j * 10 >> 4) {
        i32 ox = 0, oy = 0, oz = 0, w = JITTER_START_WEIGHT;
        for (i32 i = 1; i < STRAND_POINTS; i++) {
            // Points 1 to 24 have weights 496 down to 128 and take the whole offset. Point 25
            // takes 112/128 of it and point 31 only 16/128, which draws the stroke back toward its
            // aim.
            if (w >= JITTER_FULL_WEIGHT) {
                p[i].x += ox, p[i].y += oy, p[i].z += oz;
            } else {
                p[i].x += (ox * w) >> 7, p[i].y += (oy * w) >> 7, p[i].z += (oz * w) >> 7;
            }
            // The offset grows after the point is moved, so point 1 gets a zero offset in every
            // pass and stays on the line, as point 0 does.
            ox += (i32)VisualRandom((u32)j) - j / 2;
            oy += (i32)VisualRandom((u32)j) - j / 2;
            oz += (i32)VisualRandom((u32)j) - j / 2;
            w -= JITTER_WEIGHT_STEP;
        }
    }
}

void DrawLightningArc(i32 x0, i32 y0, i32 z0, i32 x1, i32 y1, i32 z1, i32 depth, i32 palette)
{
    if (!lightningPalettesBuilt)
        BuildLightningPalettes();
    const u16* colours = lightningPalettes[palette ? 1 : 0];
    i32 dx = x1 - x0, dy = y1 - y0, dz = z1 - z0;
    // The squares are summed as doubles because they would overflow 32 bits on long strokes.
    i32 length = (i32)std::sqrt((double)dx * dx + (double)dy * dy + (double)dz * dz);
    for (i32 strand = 0; strand < STRAND_COUNT; strand++) {
        StrandPointType p[STRAND_POINTS];
        // The spacing is a 32nd of the way, so the last of the 32 points lies at 31/32 of it: with
        // dx 3200 the step is 100 and the last point is at 3100.
        for (i32 i = 0; i < STRAND_POINTS; i++)
            p[i] = {x0 + i * (dx >> 5), y0 + i * (dy >> 5), z0 + i * (dz >> 5)};
        JitterStrand(p, length / 30);
        u32 first = VisualRandom(PALETTE_COLOURS - 1);
        BeamPointType a, b;
        // Each point is projected once and carried over as the start of the next segment. A
        // segment with an unseen end is left out, but the stroke resumes at the next seen pair.
        int aSeen = ProjectLinePoint(p[0].x, p[0].y, p[0].z, &a);
        for (i32 i = 0; i + 1 < STRAND_POINTS; i++) {
            int bSeen = ProjectLinePoint(p[i + 1].x, p[i + 1].y, p[i + 1].z, &b);
            if (aSeen && bSeen)
                QueueBeamLine(a, b, colours[(first + (u32)i) % PALETTE_COLOURS], depth + LINE_DEPTH_LIFT);
            a = b, aSeen = bSeen;
        }
    }
}

// The flickering column from the unit down to its target's height, two
// crossed quadrilaterals.
static i32 DrawDischargeColumn(const UnitType* unit, i32 targetZ, i32 depth)
{
    TextureType* texture = animFXAnims[FX_DEVBEAM].texture;
    if (!texture)
        return depth;
    static const u16 uv[4][2] = {{0, 0}, {15, 0}, {15, 15}, {0, 15}};
    for (i32 across = 0; across < 2; across++) {
        // The first quadrilateral is spread along x and the second along y, both 400 wide at the
        // unit and 120 at the target's height.
        i32 ax = across == 0 ? 1 : 0, ay = 1 - ax;
        const i32 corners[4][3] = {
            {unit->x - ax * COLUMN_TOP_HALF_WIDTH, unit->y - ay * COLUMN_TOP_HALF_WIDTH, unit->z},
            {unit->x + ax * COLUMN_TOP_HALF_WIDTH, unit->y + ay * COLUMN_TOP_HALF_WIDTH, unit->z},
            {unit->x + ax * COLUMN_FOOT_HALF_WIDTH, unit->y + ay * COLUMN_FOOT_HALF_WIDTH, targetZ},
            {unit->x - ax * COLUMN_FOOT_HALF_WIDTH, unit->y - ay * COLUMN_FOOT_HALF_WIDTH, targetZ}};
        BeamPointType points[4];
        int seen = 1;
        // One unseen corner drops the whole quadrilateral, since points would be only partly
        // filled.
        for (i32 c = 0; c < 4 && seen; c++)
            seen = ProjectBeamPoint(corners[c][0], corners[c][1], corners[c][2], &points[c]);
        if (seen)
            QueueBeamFace(points, uv, 4, texture, depth);
    }
    return depth + 1;
}

// The emitters of the discharge on the model.
static const i32 dischargeEmitters[3][3] = {{-816, -174, 0}, {796, -177, 0}, {0, 971, 0}};

// Returns the depth for whatever is drawn next, one higher when the column was drawn and otherwise
// as given.
i32 DrawDevastatorArcs(UnitType* unit, i32 depth)
{
    if (GetUnitParamByte(unit, 0, 0) < DISCHARGE_SHOWN)
        return depth;
    const UnitType* target = unit->targetGuid ? FindDisplayUnit(unit->targetGuid) : nullptr;
    if (!target)
        return depth;
    // The column shows on odd frames only, which makes it flicker; the arcs below are drawn in
    // every frame.
    if (framecount & 1)
        depth = DrawDischargeColumn(unit, target->z, depth);
    for (const i32* emitter : dischargeEmitters) {
        i32 ox, oy, oz;
        CalcUnitOffsetPoint(unit, emitter[0], emitter[1], emitter[2], &ox, &oy, &oz, -1);
        DrawLightningArc(unit->x + ox, unit->y + oy, unit->z + oz, target->x, target->y, target->z, depth, 1);
    }
    return depth;
}
