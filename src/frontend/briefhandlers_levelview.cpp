/*
 * Shows a tinted view of the level inside the briefing as if filmed by an unsteady camera. Each
 * tick ProcessEffect_LevelView updates the shake, places the camera on a straight path and lets
 * RunPhase act on the effect's elapsed count, which is both clock and phase. A rendered frame
 * passes through the viewfinder drawing, then the optional damage, then the screen and a numbered
 * picture file. The shake, frame number and damage index are globals, so two level views running
 * together would share them.
 */
#include "frontend/briefhandlers_levelview.h"

#include "frontend/briefhandlers.h"
#include "frontend/briefing.h"
#include "frontend/briefmap.h"
#include "frontend/briefstatic.h"
#include "frontend/brieftrans.h"
#include "session/globals.h"
#include "platform/datafile.h"
#include "platform/debug.h"
#include "platform/dx_draw.h"
#include "platform/qmt/qmtfont.h"
#include "platform/qmt/qmtsurface.h"
#include "platform/random.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbkerror.h"
#include "platform/vbk/vbksurface.h"
#include "render/canvas2d.h"
#include "render/engine.h"
#include "render/objload.h"
#include "render/raster/pelvane.h"
#include "render/texcache.h"
#include "ui/minimap.h"
#include "world/level.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

enum : i32 {
    SHAKE_RANGE = 800,
    FRAME_PATH_SIZE = 300,
    FIRST_WRITTEN_FRAME = 3,
    COUNTER_WIDTH = 30,
    COUNTER_HEIGHT = 8,
    COUNTER_SCALE = 49,
    DOT_PERIOD = 20,
    DOT_OFF = 9,
    FOG_ENTRY = SHADE_TABLE_ENTRIES - 1,
};

enum : u16 { LEVEL_VIEW_GREEN_565 = 0x2C67, LEVEL_VIEW_GREEN_555 = 0x1627 };

static const float SHAKE_EASING = 0.3f;

i32 levelViewFrame;
CameraShakeType cameraShake;
i32 postProcessIndex;

// Turns each palette colour into its grey average and scales that by the tint, where 256 means
// full strength: the colour 90, 120, 150 has grey 120, and a red tint of 128 gives 128 * 120 >> 8
// = 60. The cap at 255 matters for tints above 256, which would otherwise wrap in the byte.
void BuildTintedShadeTable(const u8* palette, i32 red, i32 green, i32 blue, u16* table, i32 fogRed, i32 fogGreen,
                           i32 fogBlue)
{
    u8 tinted[LEVEL_PALETTE_BYTES];
    for (i32 i = 0; i < 256; i++) {
        i32 grey = (palette[3 * i] + palette[3 * i + 1] + palette[3 * i + 2]) / 3;
        tinted[3 * i] = (u8)std::min(red * grey >> 8, 255);
        tinted[3 * i + 1] = (u8)std::min(green * grey >> 8, 255);
        tinted[3 * i + 2] = (u8)std::min(blue * grey >> 8, 255);
    }
    buildShadeTable(tinted, table, fogRed, fogGreen, fogBlue);
}

static void TintShadeTables(const BriefingEffectType* e)
{
    if (tileShadeTable) {
        BuildTintedShadeTable(levelPalette, e->red, e->green, e->blue, tileShadeTable, e->red / 2, e->green / 2,
                              e->blue / 2);
        // Read from the last entry of the table just built, so it has to follow the rebuild.
        fogColour = tileShadeTable[FOG_ENTRY];
    }
    // The object tables are rebuilt in place from the saved palettes; a palette slot without a
    // table is passed over.
    for (i32 p = 0; p < OBJECT_PALETTES; p++)
        if (textureCLUTs[p])
            BuildTintedShadeTable(savedPalettes[p], e->red, e->green, e->blue, textureCLUTs[p], e->red / 2,
                                  e->green / 2, e->blue / 2);
}

static int StartLevelView(BriefingEffectType* effect)
{
    if (!MakeEffectSurface(effect, effect->width, effect->height, "Level view",
                           rgb555 ? LEVEL_VIEW_GREEN_555 : LEVEL_VIEW_GREEN_565)) {
        DebugPrintf("ProcessEffect_LevelView: Could not make a view of %d x %d\n", effect->width, effect->height);
        return 0;
    }
    effect->targetSurface = backBuffer;
    TintShadeTables(effect);
    SeedTileTextureCache();
    // The map stays hidden until RunPhase reaches the off transition.
    briefInfo->mapHidden = 1;
    levelViewFrame = 0;
    cameraShake = {};
    return 1;
}

static void Shake()
{
    for (i32 i = 0; i < 3; i++) {
        // Taking off half the range centres the random target on zero.
        cameraShake.target[i] = (float)((i32)VisualRandom(SHAKE_RANGE) - SHAKE_RANGE / 2);
        // The offset goes 30 percent of the way to a new target each tick, so the view sways
        // instead of jumping: from 0 towards 200 it moves to 60.
        cameraShake.offset[i] += (cameraShake.target[i] - cameraShake.offset[i]) * SHAKE_EASING;
    }
}

static void SetViewToWindow(const BriefingEffectType* effect)
{
    // The right and bottom edges are inclusive: a width of 200 ends at column 199.
    viewRect = screenWindow = {0, 0, effect->width - 1, effect->height - 1};
    viewWidth = effect->width;
    viewHeight = effect->height;
}

// The camera rests at the start for startPause ticks and at the end for endPause. With duration
// 100 and pauses of 10 and 20 it moves for 70 ticks, and elapsed 45 gives 35 / 70 = 0.5.
float LevelViewPathFraction(const BriefingEffectType* effect)
{
    i32 moving = effect->duration - effect->startPause - effect->endPause;
    if (effect->elapsed < effect->startPause)
        return 0.0f;
    // The test for 0 also keeps the division below from dividing by zero when the pauses fill the
    // whole duration.
    if (effect->elapsed > effect->duration - effect->endPause || moving == 0)
        return 1.0f;
    return (float)(effect->elapsed - effect->startPause) / (float)moving;
}

struct CameraType {
    float eye[3], focus[3];
};

static CameraType CameraAt(const BriefingEffectType* effect, float t)
{
    CameraType camera;
    for (i32 i = 0; i < 3; i++) {
        const float* from = effect->startVector.camera;
        const float* to = effect->endVector.camera;
        camera.eye[i] = from[i] + (to[i] - from[i]) * t;
        // The shake is added to the focus alone, so the camera's direction sways while its
        // position keeps to the path.
        camera.focus[i] = effect->startFocus[i] + (effect->endFocus[i] - effect->startFocus[i]) * t +
                          cameraShake.offset[i];
    }
    return camera;
}

static void WriteFrame(HostSurfaceType* surface)
{
    char path[FRAME_PATH_SIZE];
    // The first three frames are counted but not written, so the first file is 0003.bmp. When
    // DataPath gives no path the frame is passed over and the number still goes up.
    if (levelViewFrame > FIRST_WRITTEN_FRAME - 1 &&
        DataPath(path, sizeof(path), "vidsrc", "%04d.bmp", (int)levelViewFrame))
        vbkSaveSurfaceAsBMP(surface, path);
    levelViewFrame++;
}

static void RenderFrame(BriefingEffectType* effect, const CameraType& camera)
{
    // Counted before the camera test, so the effect moves on even when the frame shows noise.
    effect->elapsed++;
    // A view is drawn only with the eye above the focus in the third coordinate. Written as a
    // negation, the test also sends a NaN to the noise.
    if (!(camera.eye[2] > camera.focus[2])) {
        WhiteNoiseEffect(effect);
        return;
    }
    PlotSpecialLevelView(effect->surface, camera.eye[0], camera.eye[1], camera.eye[2], camera.focus[0], camera.focus[1],
                         camera.focus[2], DrawViewfinder, effect);
    if (effect->flags & 1)
        PostProcessLevelView(effect);
    DrawEffectPicture(effect, 0, 0);
    // Comes last so that the file holds the viewfinder and the damage too.
    WriteFrame(effect->surface);
}

// Elapsed 0 is the on transition, 1 the opening static and 2 a single black picture; these advance
// only when their step is done. With duration 50, frames are rendered from 3 to 48, 49 is the
// closing static and 50 the off transition, after which the surface is released.
static int RunPhase(BriefingEffectType* effect, const CameraType& camera)
{
    if (effect->elapsed == 0) {
        if (ApplyTransition(effect, &effect->onTransition)) {
            effect->elapsed = 1;
            // Set back so that nothing of the finished transition carries over into the static.
            effect->onTransition.progress = 0;
        }
    } else if (effect->elapsed == 1) {
        if (!OpeningStatic(effect)) {
            effect->elapsed = 2;
            effect->onTransition.progress = 0;
        }
    } else if (effect->elapsed == 2) {
        vbkFillSurface(effect->surface, 0, -1, 0, 0, 0);
        DrawEffectPicture(effect, 0, 0);
        effect->elapsed = 3;
    } else if (effect->elapsed == effect->duration - 1) {
        if (!ClosingStatic(effect))
            effect->elapsed++;
    } else if (effect->elapsed == effect->duration) {
        // The map is shown again from the first tick of the off transition, not only after the
        // view has gone.
        briefInfo->mapHidden = 0;
        if (ApplyTransition(effect, &effect->offTransition)) {
            ReleaseEffectSurface(effect);
            return 0;
        }
    } else {
        RenderFrame(effect, camera);
    }
    return 1;
}

int ProcessEffect_LevelView(BriefingEffectType* effect, int first)
{
    // With the switch off the effect ends in its first tick, before a surface is made or a table
    // is tinted.
    if (!levelViewSwitch)
        return 0;
    if (first && !StartLevelView(effect))
        return 0;
    // Has to come before CameraAt, which reads the new offset.
    Shake();
    SetViewToWindow(effect);
    return RunPhase(effect, CameraAt(effect, LevelViewPathFraction(effect)));
}

// ---- the frame's damage ----

static u8 TableByte(i64 index)
{
    // Wrapping here lets the callers read a few bytes past the end of the table without a check of
    // their own.
    return briefInfo->dissolveTable[index % BRIEF_DISSOLVE_SIZE];
}

static void ShiftBand(const LockedSurfaceType& locked, i32* idx)
{
    // A byte is at most 255, so the row stays below the height: byte 128 in a view of 200 rows
    // gives row 100.
    i32 first = TableByte(*idx + 1) * locked.height / 256;
    // Between 4 and 33 rows, cut off at the bottom of the view.
    i32 rows = std::min(TableByte(*idx + 2) % 30 + 4, locked.height - first);
    *idx += 3;
    i32 shift = std::min<i32>(TableByte(*idx) % 9, locked.width);
    for (i32 row = first; row < first + rows; row++) {
        u16* line = (u16*)(locked.pixels + (i64)row * locked.pitch);
        // Source and target overlap, hence memmove. The last pixels of the row keep their old
        // values.
        std::memmove(line, line + shift, (std::size_t)(locked.width - shift) * sizeof(u16));
    }
}

static void NoiseLine(const LockedSurfaceType& locked, i32* idx)
{
    i32 row = TableByte(*idx + 1) * locked.height / 256;
    *idx += 2;
    if (whiteNoise)
        CopyWhiteNoise((u16*)(locked.pixels + (i64)row * locked.pitch), locked.width, TableByte(*idx));
}

// Makes up to three rounds, each harder to enter: the table byte must be at most 90, then 70, then
// 50. A round tries six shifted bands and five noise lines, and the shared index moves on with
// each byte read, so the tries use different bytes.
static void DamageFrame(const LockedSurfaceType& locked, i32* idx)
{
    for (i32 k = 0; k < 3; k++) {
        if (TableByte(++*idx) > 90 - 20 * k)
            continue;
        for (i32 i = 0; i < 6; i++)
            if (TableByte(++*idx) < 81)
                ShiftBand(locked, idx);
        for (i32 i = 0; i < 5; i++)
            if (TableByte(++*idx) < 61)
                NoiseLine(locked, idx);
    }
}

void PostProcessLevelView(BriefingEffectType* effect)
{
    if (!briefInfo->dissolveTable)
        return;
    postProcessIndex = (postProcessIndex + 1) % BRIEF_DISSOLVE_SIZE;
    // The index moves one byte on before each test, and a frame is damaged only when that byte is
    // below 129.
    if (TableByte(postProcessIndex) >= 129)
        return;
    LockedSurfaceType locked;
    if (qmtLockSurface(effect->surface, 1, &locked) != HDD_OK) {
        DebugPrintf("PostProcessLevelView: Lock failure '%s'\n", vbkErrorString(vbkResult));
        return;
    }
    DamageFrame(locked, &postProcessIndex);
    // The damage has moved the index on freely; wrapping it keeps it from growing from frame to
    // frame.
    postProcessIndex %= BRIEF_DISSOLVE_SIZE;
    qmtUnlockSurface(&locked);
}

// ---- the viewfinder ----

static void Line(u16* bits, i32 pitch, i32 x0, i32 y0, i32 x1, i32 y1)
{
    // A line is passed to the rasteriser as a face with two vertices; the fields left at zero give
    // it colour 0.
    RasterFaceType face{};
    face.vertexCount = 2;
    face.vertices[0] = {(i16)x0, (i16)y0, 0, 0, 0, 0, 0};
    face.vertices[1] = {(i16)x1, (i16)y1, 0, 0, 0, 0, 0};
    drawFace(bits, pitch, &face);
}

static void CornerMarks(u16* bits, i32 pitch, i32 w, i32 h)
{
    // The marks are a fifth of the width long in both directions: 40 pixels in a view 200 wide.
    i32 m = w / 5;
    Line(bits, pitch, 8, 8, 8 + m, 8);
    Line(bits, pitch, 8, 8, 8, 8 + m);
    Line(bits, pitch, w - 8, 8, w - 8 - m, 8);
    Line(bits, pitch, w - 8, 8, w - 8, 8 + m);
    Line(bits, pitch, 8, h - 12, 8 + m, h - 12);
    Line(bits, pitch, 8, h - 12, 8, h - 12 - m);
    Line(bits, pitch, w - 8, h - 12, w - 8 - m, h - 12);
    Line(bits, pitch, w - 8, h - 12, w - 8, h - 12 - m);
}

static void CentreTicks(u16* bits, i32 pitch, i32 w, i32 h)
{
    // The ticks begin at a and b and stop an eighth of the size short of the middle: with w 200, a
    // is 100 - 40 - 25 = 35, so the left tick runs from 35 to 75 and leaves 25 free before 100.
    i32 a = w / 2 - w / 5 - w / 8, b = h / 2 - h / 5 - h / 8;
    Line(bits, pitch, w / 2, b, w / 2, b + h / 5);
    Line(bits, pitch, w / 2, h - 4 - b, w / 2, h - 4 - b - h / 5);
    Line(bits, pitch, a, h / 2, a + w / 5, h / 2);
    Line(bits, pitch, w - a, h / 2, w - a - w / 5, h / 2);
}

// The black box at the top right with the counter in it; the text only
// where the whole box fits.
static void Counter(u16* bits, i32 pitch, i32 w, i32 h, i32 elapsed)
{
    // In a view narrower than the box the left edge stays at 0, so the black rows do not begin
    // before the line.
    i32 left = std::max(0, w - COUNTER_WIDTH);
    for (i32 row = 0; row < std::min<i32>(COUNTER_HEIGHT, h); row++) {
        u16* line = (u16*)((u8*)bits + (i64)row * pitch);
        std::fill(line + left, line + w, (u16)0);
    }
    // The remainder keeps the number within the five digits of the format: elapsed 100 shows
    // 04900.
    if (smallFont && w >= COUNTER_WIDTH && h >= COUNTER_HEIGHT)
        qmtPrintfBuffer(bits + left, pitch, smallFont, 0, 0, 0, "%05d", (int)(elapsed * COUNTER_SCALE % 100000));
}

// Called back by PlotSpecialLevelView with the effect as context, so it draws straight into the
// picture's 16-bit pixels.
void DrawViewfinder(u16* bits, i32 pitch, void* context)
{
    const BriefingEffectType* effect = (const BriefingEffectType*)context;
    if (!viewfinderSwitch)
        return;
    i32 w = effect->width, h = effect->height;
    CornerMarks(bits, pitch, w, h);
    CentreTicks(bits, pitch, w, h);
    Counter(bits, pitch, w, h, effect->elapsed);
    // The pitch is in bytes and is halved here to count pixels. In a view 200 wide the two circles
    // have radii of 50 and 26.
    PlotCircle(bits, pitch / 2, w, h, 0, w / 2, h / 2, w * 25 / 100);
    PlotCircle(bits, pitch / 2, w, h, 0, w / 2, h / 2, w * 13 / 100);
    // The dot is off for ten counts of elapsed and on for the next ten: 0 to 9 dark, 10 to 19 lit.
    if (effect->elapsed % DOT_PERIOD > DOT_OFF)
        StampBlinkDot(bits, pitch / 2, w, h, w - w / 5 - 20, h - 16);
}
