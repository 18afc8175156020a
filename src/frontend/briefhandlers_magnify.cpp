// The magnifier: lines close on a small area of the viewport, the area
// blinks, a frame grows from it to the effect's rectangle, the picture
// comes up through a shrinking mosaic, holds, turns to static, and lines
// open out again. The lineCount word counts the ticks of each phase.
#include "frontend/briefhandlers.h"

#include "frontend/briefdraw.h"
#include "frontend/briefing.h"
#include "frontend/briefstatic.h"
#include "platform/debug.h"
#include "platform/qmt/qmtsurface.h"
#include "platform/utils_surface.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"
#include "render/raster/pelvane.h"

#include <algorithm>

// Runs one phase of the magnifier per call, picked by effect->phase, then rasterises the faces
// that phase queued. The line helpers widen coordinates to 64 bits and narrow them only when a
// face is built, while SourceEdges and DestEdges supply the two rectangles the phases move
// between. The phases share lineCount, so every phase relies on the value the one before it leaves
// there: 0, or 15 on entry to the mosaic. The picture surface is loaded first and must last until
// the hold releases it.
enum : i32 {
    SOURCE_WIDTH = 80,
    SOURCE_HEIGHT = 60,
    CLOSING_START = 100,
    BLINK_TICKS = 40,
    BLINK_PERIOD = 10,
    BLINK_ON = 5,
    MOSAIC_START = 15,
    STATIC_TICKS = 5,
};

enum : i32 {
    MAGNIFY_LOAD,
    MAGNIFY_CLOSE,
    MAGNIFY_BLINK,
    MAGNIFY_GROW,
    MAGNIFY_MOSAIC,
    MAGNIFY_HOLD,
    MAGNIFY_STATIC,
    MAGNIFY_OPEN,
};

// How far outside the screen a source area may lie.
static const float SOURCE_LIMIT = 4096.0f;

// Passed by address to WhiteNoiseRect and not reset between effects, so its value carries over
// from tick to tick and from one magnifier to the next.
i32 magnifyNoiseIndex;

struct EdgesType {
    i64 left, top, right, bottom;
};

// Clamps before narrowing, because a plain cast would wrap: 40000 would turn into -25536 and throw
// the line to the opposite side.
static i16 ScreenShort(i64 value)
{
    return (i16)std::clamp<i64>(value, -32768, 32767);
}

static void QueueLine(i64 x0, i64 y0, i64 x1, i64 y1, u16 colour)
{
    RasterFaceType face{};
    face.vertexCount = 2;
    face.vertices[0].x = ScreenShort(x0);
    face.vertices[0].y = ScreenShort(y0);
    face.vertices[1].x = ScreenShort(x1);
    face.vertices[1].y = ScreenShort(y1);
    // A line has no texture, so its colour travels in the v field of the first vertex.
    face.vertices[0].v = colour;
    queueFace(&face, FACEQUEUE_APPEND);
}

static void QueueVertical(i64 x, u16 colour)
{
    QueueLine(x, BRIEF_VIEW_TOP, x, BRIEF_VIEW_BOTTOM, colour);
}

static void QueueHorizontal(i64 y, u16 colour)
{
    QueueLine(BRIEF_VIEW_LEFT, y, BRIEF_VIEW_RIGHT, y, colour);
}

static void QueueFrame(const EdgesType& e, u16 colour)
{
    QueueLine(e.left, e.top, e.right, e.top, colour);
    QueueLine(e.right, e.top, e.right, e.bottom, colour);
    QueueLine(e.right, e.bottom, e.left, e.bottom, colour);
    QueueLine(e.left, e.bottom, e.left, e.top, colour);
}

static u16 Grey(i32 level)
{
    return HostColourOf(backBuffer, (u8)level, (u8)level, (u8)level);
}

static u16 White()
{
    return rgb555 ? 0x7FFF : 0xFFFF;
}

// "startcamera"'s first two values, as whole pixels.
static i64 SourceWord(float value)
{
    // The test is negated because a NaN fails every comparison. Bounding the value first also
    // matters because converting an out-of-range float to an integer is undefined.
    if (!(value > -SOURCE_LIMIT)) // NaN too
        return (i64)-SOURCE_LIMIT;
    return (i64)std::min(value, SOURCE_LIMIT);
}

static EdgesType SourceEdges(const BriefingEffectType* effect)
{
    i64 left = SourceWord(effect->startVector.camera[0]) + BRIEF_VIEW_LEFT;
    i64 top = SourceWord(effect->startVector.camera[1]) + BRIEF_VIEW_TOP;
    return {left, top, left + SOURCE_WIDTH, top + SOURCE_HEIGHT};
}

// The frame runs one pixel outside the picture. With x = 100 and width = 200 the picture fills
// columns 106 to 305, and the frame's sides stand at 105 and 306.
static EdgesType DestEdges(const BriefingEffectType* effect)
{
    return {(i64)effect->x + 5, (i64)effect->y + 7, (i64)effect->x + 6 + effect->width,
            (i64)effect->y + 8 + effect->height};
}

static int LoadPicture(BriefingEffectType* effect)
{
    if (!LoadEffectPicture(effect, "ProcessEffect_MagnifyArea"))
        return 0;
    effect->phase = MAGNIFY_CLOSE;
    return 1;
}

// Draws four lines that start on the viewport's borders at c = 100 and near the source area as c
// falls. Their grey sinks with c, from level 250 at the start to 2 at c = 1.
static void Close(BriefingEffectType* effect)
{
    i32& c = effect->lineCount;
    if (c == 0)
        c = CLOSING_START;
    EdgesType s = SourceEdges(effect);
    u16 colour = Grey(c * 25 / 10);
    i64 sx = s.left - BRIEF_VIEW_LEFT, sy = s.top - BRIEF_VIEW_TOP;
    QueueVertical(s.left - sx * c / 100, colour);
    QueueVertical(s.right + (BRIEF_VIEW_RIGHT - s.right) * c / 100, colour);
    QueueHorizontal(s.top - sy * c / 100, colour);
    QueueHorizontal(s.bottom + (BRIEF_VIEW_BOTTOM - s.bottom) * c / 100, colour);
    // Integer division makes the steps shrink yet still reach 0: 100, 90, 81, 72 and so on down to
    // 1, then 90 / 100 = 0. That gives 28 drawn ticks and leaves the count at 0 for the blink.
    c = c * 90 / 100;
    if (c == 0)
        effect->phase = MAGNIFY_BLINK;
}

static void Blink(BriefingEffectType* effect)
{
    // The blink follows the script clock, not lineCount: white for five ticks, then black for
    // five. The phase itself lasts 41 ticks, since the count must exceed 40.
    QueueFrame(SourceEdges(effect), briefInfo->tick % BLINK_PERIOD < BLINK_ON ? White() : 0);
    if (++effect->lineCount > BLINK_TICKS) {
        effect->phase = MAGNIFY_GROW;
        effect->lineCount = 0;
    }
}

// Yields source at c = 100 and dest at c = 0. From 50 to 250 with c = 90 it gives 250 - 180 = 70.
static i64 Between(i64 source, i64 dest, i32 c)
{
    return dest - (dest - source) * c / 100;
}

static void Grow(BriefingEffectType* effect)
{
    i32& c = effect->lineCount;
    if (c == 0)
        c = CLOSING_START;
    EdgesType s = SourceEdges(effect), d = DestEdges(effect);
    QueueFrame({Between(s.left, d.left, c), Between(s.top, d.top, c), Between(s.right, d.right, c),
                Between(s.bottom, d.bottom, c)},
               White());
    c = c * 90 / 100;
    if (c == 0) {
        effect->phase = MAGNIFY_MOSAIC;
        // This must follow the test for 0, as the mosaic counts down from this value instead of
        // starting at 0.
        c = MOSAIC_START;
    }
}

// The part of the picture rectangle at (x + 6, y + 8) that lies on the
// back buffer and on the picture.
struct PictureClipType {
    i32 sourceX, sourceY, destX, destY, width, height;
};

static PictureClipType ClipPicture(const BriefingEffectType* effect, i32 pictureWidth, i32 pictureHeight,
                                   const LockedSurfaceType& dest)
{
    i64 x = (i64)effect->x + BRIEF_VIEW_LEFT, y = (i64)effect->y + BRIEF_VIEW_TOP;
    i64 skipX = std::max<i64>(0, -x), skipY = std::max<i64>(0, -y);
    // The limits are measured from the unclipped left edge, so the skipped part comes off last.
    // With x = -14 after the viewport offset and 100 pixels wanted, 14 are skipped and 86 are
    // copied to column 0.
    i64 width = std::min<i64>({(i64)effect->width, (i64)pictureWidth, (i64)dest.width - x}) - skipX;
    i64 height = std::min<i64>({(i64)effect->height, (i64)pictureHeight, (i64)dest.height - y}) - skipY;
    if (width <= 0 || height <= 0)
        return {};
    return {(i32)skipX, (i32)skipY, (i32)(x + skipX), (i32)(y + skipY), (i32)width, (i32)height};
}

// Draws straight into the locked back buffer. A failed lock only leaves the picture out of this
// tick, and the first surface is unlocked even when the second lock fails.
static void DrawMosaic(BriefingEffectType* effect)
{
    LockedSurfaceType from, to;
    if (qmtLockSurface(effect->surface, 1, &from) != HDD_OK)
        return;
    if (qmtLockSurface(backBuffer, 1, &to) == HDD_OK) {
        PictureClipType clip = ClipPicture(effect, from.width, from.height, to);
        if (clip.width > 0)
            MosaicCopy((u16*)(to.pixels + (i64)clip.destY * to.pitch) + clip.destX, to.pitch / 2,
                       (const u16*)(from.pixels + (i64)clip.sourceY * from.pitch) + clip.sourceX, from.pitch / 2,
                       clip.width, clip.height, effect->lineCount);
        qmtUnlockSurface(&to);
    }
    qmtUnlockSurface(&from);
}

static void Mosaic(BriefingEffectType* effect)
{
    QueueFrame(DestEdges(effect), White());
    DrawMosaic(effect);
    // The copy runs with 15 down to 1, and the phase changes before a 0 could be passed to it.
    if (--effect->lineCount < 1) {
        effect->phase = MAGNIFY_HOLD;
        effect->lineCount = 0;
    }
}

static void Hold(BriefingEffectType* effect)
{
    QueueFrame(DestEdges(effect), White());
    // The effect's rectangle may be larger than the picture, so the size is held to what the
    // surface has.
    BlitToBriefViewport(effect->surface, 0, 0, std::min(effect->width, effect->surface->width),
                        std::min(effect->height, effect->surface->height), effect->x + BRIEF_VIEW_LEFT,
                        effect->y + BRIEF_VIEW_TOP, 0);
    if (++effect->lineCount == effect->duration) {
        // Later phases draw only noise and lines, so the picture can go here.
        ReleaseEffectSurface(effect);
        effect->phase = MAGNIFY_STATIC;
        effect->lineCount = 0;
    }
}

static void Static(BriefingEffectType* effect)
{
    QueueFrame(DestEdges(effect), White());
    WhiteNoiseRect(backBuffer, effect->x + BRIEF_VIEW_LEFT, effect->y + BRIEF_VIEW_TOP, effect->width, effect->height,
                   &magnifyNoiseIndex);
    if (++effect->lineCount == STATIC_TICKS) {
        effect->phase = MAGNIFY_OPEN;
        effect->lineCount = 0;
    }
}

// 0 once the lines have left the viewport.
static int Open(BriefingEffectType* effect)
{
    i32& c = effect->lineCount;
    // Grows by a quarter but by at least 1, without which the count would stay at 0: 1, 2, 3 and
    // so on to 8, then 10, 12, 15, 18.
    c += std::max(c * 25 / 100, 1);
    EdgesType d = DestEdges(effect);
    // Ends only when all four lines are outside, so a rectangle near one border keeps running
    // until its farthest line has left.
    if (d.left - c < BRIEF_VIEW_LEFT && d.right + c > BRIEF_VIEW_RIGHT - 1 && d.top - c < BRIEF_VIEW_TOP &&
        d.bottom + c > BRIEF_VIEW_BOTTOM - 1)
        return 0;
    QueueVertical(d.left - c, White());
    QueueVertical(d.right + c, White());
    QueueHorizontal(d.top - c, White());
    QueueHorizontal(d.bottom + c, White());
    return 1;
}

static int RunPhase(BriefingEffectType* effect)
{
    switch (effect->phase) {
    case MAGNIFY_LOAD:
        return LoadPicture(effect);
    case MAGNIFY_CLOSE:
        Close(effect);
        return 1;
    case MAGNIFY_BLINK:
        Blink(effect);
        return 1;
    case MAGNIFY_GROW:
        Grow(effect);
        return 1;
    case MAGNIFY_MOSAIC:
        Mosaic(effect);
        return 1;
    case MAGNIFY_HOLD:
        Hold(effect);
        return 1;
    case MAGNIFY_STATIC:
        Static(effect);
        return 1;
    default:
        return Open(effect);
    }
}

int ProcessEffect_MagnifyArea(BriefingEffectType* effect, int)
{
    int running = RunPhase(effect);
    // The phases only queue their lines, so this must come after them. It also puts the frame over
    // a picture drawn directly in the same tick, and it runs on the last tick too.
    RasteriseSurface(backBuffer);
    return running;
}
