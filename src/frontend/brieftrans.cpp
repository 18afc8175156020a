/*
 * Brings a briefing effect's picture into view or takes it away, one step per call of
 * ApplyTransition, which returns 1 once the transition has finished. The progress kept in the
 * transition state is a pixel offset for slides and a level for the dissolve, fade and shutters.
 * Slides draw the whole picture displaced, while the others lock the effect's and the target's
 * surface and let a rule choose or mix each pixel. A progress of 0 stands for a transition not yet
 * begun, so it should be 0 when one starts.
 */
#include "frontend/brieftrans.h"

#include "frontend/briefborders.h"
#include "frontend/briefdraw.h"
#include "frontend/briefing.h"
#include "platform/debug.h"
#include "platform/qmt/qmtsurface.h"
#include "platform/vbk/vbkdisplay.h"

#include <algorithm>

// Least pixels per tick. A quarter of less than 4 truncates to 0, so without them a slide in would
// stop short of its place and a slide out would never leave offset 0.
enum : i32 { SLIDE_IN_MIN = 1, SLIDE_OUT_MIN = 8 };

// What a masked copy writes where the source pixel is not the key: the
// source pixel, the target's, or a mix of the two.
typedef u16 (*MaskRuleType)(u16 source, u16 target, i32 column, i32 row, i32 width, i32 level);

struct MaskedCopyType {
    MaskRuleType rule;
    const char* sourceFailure;
    const char* targetFailure;
};

// A pixel shows the source once the level reaches its table entry: entry 40 shows the target up to
// level 39. The index depends only on the place in the source picture, so a pixel that has turned
// stays turned while the level rises. Without a table the source is copied whole.
static u16 DissolveRule(u16 source, u16 target, i32 column, i32 row, i32 width, i32 level)
{
    const u8* table = briefInfo ? briefInfo->dissolveTable : nullptr;
    i64 index = ((i64)row * width + column) % BRIEF_DISSOLVE_SIZE;
    return !table || table[index] <= level ? source : target;
}

static u16 RowShutterRule(u16 source, u16 target, i32, i32 row, i32, i32 level)
{
    // Each band opens from its first row: level 2 shows rows 0, 1 and 2 of every band.
    return row % BRIEF_SHUTTER_BANDS <= level ? source : target;
}

static u16 ColumnShutterRule(u16 source, u16 target, i32 column, i32, i32, i32 level)
{
    return column % BRIEF_SHUTTER_BANDS <= level ? source : target;
}

static u32 BlendChannel(u16 from, u16 to, u32 mask, i32 level)
{
    // The channel is weighted in its place within the pixel, and the final mask, applied after the
    // division, cuts off the fraction that falls into the bits below. Red from 0 to 0xF800 at half
    // level gives 0x7C00, masked to 0x7800. The level must lie between 0 and full, as a negative
    // weight would become a huge unsigned one.
    return ((from & mask) * (u32)(BRIEF_LEVEL_FULL - level) + (to & mask) * (u32)level) / BRIEF_LEVEL_FULL & mask;
}

// Level 0 keeps the target and full gives the source. The target pixel is read back from the
// surface, so over a target not redrawn between ticks the mixes add up.
static u16 FadeRule(u16 source, u16 target, i32, i32, i32, i32 level)
{
    static const u32 masks565[3] = {0xF800, 0x07E0, 0x001F}, masks555[3] = {0x7C00, 0x03E0, 0x001F};
    const u32* masks = rgb555 ? masks555 : masks565;
    i32 clamped = std::clamp<i32>(level, 0, BRIEF_LEVEL_FULL);
    u32 pixel = 0;
    for (int c = 0; c < 3; c++)
        pixel |= BlendChannel(target, source, masks[c], clamped);
    return (u16)pixel;
}

static const MaskedCopyType dissolveCopy = {DissolveRule, "DisolveImage: Could not lock source image\n",
                                            "DisolveImage: Could not lock dest surface\n"};
static const MaskedCopyType rowShutterCopy = {RowShutterRule, "DisolveImage: Could not lock source image\n",
                                              "DisolveImage: Could not lock dest surf\n"};
static const MaskedCopyType columnShutterCopy = {ColumnShutterRule, "DisolveImage: Could not lock source image\n",
                                                 "DisolveImage: Could not lock dest surf\n"};
static const MaskedCopyType fadeCopy = {FadeRule, "FadeImage: Could not lock source image\n",
                                        "FadeImage: Could not lock dest surface\n"};

static u16* PixelRow(const LockedSurfaceType& locked, i64 row)
{
    return (u16*)(locked.pixels + row * locked.pitch);
}

static void CopyMasked(const LockedSurfaceType& from, const LockedSurfaceType& to, i32 x, i32 y, i32 level, i32 key,
                       MaskRuleType rule)
{
    // Source columns that fall inside the target: x = -5 starts at column 5, x = 600 on a 640 wide
    // target stops before column 40. The 64-bit difference keeps a far negative x from
    // overflowing; rows work alike.
    i32 firstColumn = std::max(0, -x), lastColumn = (i32)std::min<i64>(from.width, (i64)to.width - x);
    i32 firstRow = std::max(0, -y), lastRow = (i32)std::min<i64>(from.height, (i64)to.height - y);
    for (i32 row = firstRow; row < lastRow; row++) {
        const u16* source = PixelRow(from, row);
        u16* target = PixelRow(to, (i64)y + row) + x;
        for (i32 column = firstColumn; column < lastColumn; column++) {
            u16 pixel = source[column];
            // A key of -1 copies every pixel; any other is compared by its low 16 bits.
            if (key == -1 || pixel != (u16)key)
                target[column] = rule(pixel, target[column], column, row, from.width, level);
        }
    }
}

// A missing surface or a failed lock skips the copy only. The callers still move their progress,
// so a transition ends on time even when nothing could be drawn.
static void RunMaskedCopy(const MaskedCopyType& copy, HostSurfaceType* source, HostSurfaceType* target, i32 x, i32 y,
                          i32 level, i32 key)
{
    if (!source || !target)
        return;
    LockedSurfaceType from, to;
    if (qmtLockSurface(source, 1, &from) != HDD_OK) {
        DebugPrintf("%s", copy.sourceFailure);
        return;
    }
    if (qmtLockSurface(target, 1, &to) != HDD_OK) {
        // The source is already locked here and has to be released before leaving.
        qmtUnlockSurface(&from);
        DebugPrintf("%s", copy.targetFailure);
        return;
    }
    CopyMasked(from, to, x, y, level, key, copy.rule);
    qmtUnlockSurface(&to);
    qmtUnlockSurface(&from);
}

void DisolveImage(HostSurfaceType* source, HostSurfaceType* target, i32 x, i32 y, i32 level, i32 key)
{
    RunMaskedCopy(dissolveCopy, source, target, x, y, level, key);
}

void HShutterImage(HostSurfaceType* source, HostSurfaceType* target, i32 x, i32 y, i32 level, i32 key)
{
    RunMaskedCopy(rowShutterCopy, source, target, x, y, level, key);
}

void VShutterImage(HostSurfaceType* source, HostSurfaceType* target, i32 x, i32 y, i32 level, i32 key)
{
    RunMaskedCopy(columnShutterCopy, source, target, x, y, level, key);
}

void FadeImage(HostSurfaceType* source, HostSurfaceType* target, i32 x, i32 y, i32 level, i32 key)
{
    RunMaskedCopy(fadeCopy, source, target, x, y, level, key);
}

// The values are the places of the cells in the border's surface, side by side from the left, so
// their order is that of the picture.
enum : i32 {
    CELL_TOP_LEFT,
    CELL_TOP_RIGHT,
    CELL_BOTTOM_RIGHT,
    CELL_BOTTOM_LEFT,
    CELL_TOP,
    CELL_RIGHT,
    CELL_BOTTOM,
    CELL_LEFT
};

static void DrawBorderCell(const BriefBorderType* border, i32 cell, i32 x, i32 y)
{
    BlitToBriefViewport(border->surface, cell * BRIEF_BORDER_CELL, 0, BRIEF_BORDER_CELL, BRIEF_BORDER_CELL, x, y, 0);
}

void DrawBorder(const BriefBorderType* border, i32 x, i32 y, i32 widthCells, i32 heightCells)
{
    if (!border || !border->surface)
        return;
    // Left edge of the last column of cells, one cell short of the full width.
    i32 right = x + BRIEF_BORDER_CELL * widthCells - BRIEF_BORDER_CELL;
    i32 bottom = y + BRIEF_BORDER_CELL * heightCells - BRIEF_BORDER_CELL;
    DrawBorderCell(border, CELL_TOP_LEFT, x, y);
    DrawBorderCell(border, CELL_TOP_RIGHT, right, y);
    DrawBorderCell(border, CELL_BOTTOM_RIGHT, right, bottom);
    DrawBorderCell(border, CELL_BOTTOM_LEFT, x, bottom);
    // The corners are already drawn, so the edges fill cells 1 to widthCells - 2: three for a
    // width of 5, none for 2.
    for (i32 i = 1; i <= widthCells - 2; i++) {
        DrawBorderCell(border, CELL_TOP, x + BRIEF_BORDER_CELL * i, y);
        DrawBorderCell(border, CELL_BOTTOM, x + BRIEF_BORDER_CELL * i, bottom);
    }
    for (i32 j = 1; j <= heightCells - 2; j++) {
        DrawBorderCell(border, CELL_LEFT, x, y + BRIEF_BORDER_CELL * j);
        DrawBorderCell(border, CELL_RIGHT, right, y + BRIEF_BORDER_CELL * j);
    }
}

void DrawEffectFrame(const BriefingEffectType* effect, i32 dx, i32 dy)
{
    // Two cells more than the picture in each direction; a size that is no multiple of the cell is
    // rounded down. The view offsets that DrawEffectPicture adds to the picture are not added
    // here, so changing them moves the picture against its frame.
    DrawBorder(effect->border, effect->x - 2 + dx, effect->y + dy, effect->width / BRIEF_BORDER_CELL + 2,
               effect->height / BRIEF_BORDER_CELL + 2);
}

void DrawEffectPicture(const BriefingEffectType* effect, i32 dx, i32 dy)
{
    BlitToBriefViewport(effect->surface, 0, 0, effect->width, effect->height, effect->x + BRIEF_VIEW_LEFT + dx,
                        effect->y + BRIEF_VIEW_TOP + dy, effect->colourKey);
    DrawEffectFrame(effect, dx, dy);
}

// A slide along one axis: from the near edge (start below 0) or the far
// edge (start above 0), coming in a quarter of the way a tick, leaving
// faster by a quarter of the distance gone.
struct SlideType {
    i32 start; // where an on-slide begins
    i32 end;   // past which an off-slide has gone
    i32 fromNear;
};

static int StepSlideIn(const SlideType& slide, i32* p)
{
    // Offset 0 is the place of rest and also marks a slide not yet begun.
    if (*p == 0)
        *p = slide.start;
    // From -100 the offsets run -75, -57, -43 and so on, with single pixels over the last few.
    if (slide.fromNear) {
        *p += std::max<i32>(-*p / 4, SLIDE_IN_MIN);
        return *p >= 0;
    }
    *p -= std::max<i32>(*p / 4, SLIDE_IN_MIN);
    return *p < 1;
}

static int StepSlideOut(const SlideType& slide, i32* p)
{
    // From 0 the offsets run -8, -16, -24, -32, -40, -50: the minimum carries the slide until a
    // quarter of the way exceeds it.
    if (slide.fromNear) {
        *p += std::min<i32>(*p / 4, -SLIDE_OUT_MIN);
        return *p < slide.end;
    }
    *p += std::max<i32>(*p / 4, SLIDE_OUT_MIN);
    return *p > slide.end;
}

static int RunSlide(BriefingEffectType* effect, BriefTransitionStateType* transition, const SlideType& slide,
                    int vertical)
{
    i32* p = &transition->progress;
    int finished = transition->direction ? StepSlideOut(slide, p) : StepSlideIn(slide, p);
    // The finishing step draws nothing, so the picture at rest is left to the caller.
    if (!finished)
        DrawEffectPicture(effect, vertical ? 0 : *p, vertical ? *p : 0);
    return finished;
}

// The distance that puts the picture just outside the view: for a slide from the left, x = 50 and
// width 100 give -150, so its right edge meets the view's left edge. The default serves the slide
// from the bottom, the only other kind passed in.
static SlideType SlideOf(const BriefingEffectType* effect, i32 kind)
{
    switch (kind) {
    case BTRANS_SLIDELEFT:
        return {-(effect->x + effect->width), -(effect->x + effect->width), 1};
    case BTRANS_SLIDERIGHT:
        return {BRIEF_VIEW_WIDTH - effect->x, BRIEF_VIEW_WIDTH - effect->x, 0};
    case BTRANS_SLIDETOP:
        return {-(effect->y + effect->height), -(effect->y + effect->height), 1};
    default:
        return {BRIEF_VIEW_HEIGHT - effect->y, BRIEF_VIEW_HEIGHT - effect->y, 0};
    }
}

// A masked transition: the level rises by the step to full coming in, and
// falls from full to 0 going out.
static int RunMasked(BriefingEffectType* effect, BriefTransitionStateType* transition, const MaskedCopyType& copy,
                     i32 full)
{
    i32* p = &transition->progress;
    // Must be above 0, or the level would not move and the transition would not finish.
    i32 s = transition->step;
    int finished;
    if (transition->direction == 0) {
        *p = std::min(*p + s, full);
        finished = *p == full;
    } else {
        // Going out begins at full both from a fresh progress and from the full level that coming
        // in left. If full were 100, a step of 30 would draw 70, 40, 10 and 0.
        if (*p == 0)
            *p = full;
        *p = std::max(*p - s, 0);
        finished = *p == 0;
    }
    // Drawn on the finishing tick too, unlike a slide, so coming in ends with the full level on
    // the target.
    RunMaskedCopy(copy, effect->surface, effect->targetSurface, effect->x + BRIEF_VIEW_LEFT, effect->y + BRIEF_VIEW_TOP,
                  *p, effect->colourKey);
    DrawEffectFrame(effect, 0, 0);
    return finished;
}

// A shutter draws at the level it has, then moves it by the step.
static int RunShutter(BriefingEffectType* effect, BriefTransitionStateType* transition, const MaskedCopyType& copy)
{
    i32* p = &transition->progress;
    if (transition->direction && *p == 0)
        *p = BRIEF_SHUTTER_FULL;
    // Drawing before the step shows the starting level as well. If full were 10, a step of 4 would
    // draw 0, 4, 8 coming in and 10, 6, 2 going out; the level that ends the shutter is not drawn.
    RunMaskedCopy(copy, effect->surface, effect->targetSurface, effect->x + BRIEF_VIEW_LEFT, effect->y + BRIEF_VIEW_TOP,
                  *p, effect->colourKey);
    DrawEffectFrame(effect, 0, 0);
    if (transition->direction == 0) {
        *p += transition->step;
        return *p > BRIEF_SHUTTER_FULL;
    }
    *p -= transition->step;
    return *p < 1;
}

// To be called once per tick until it returns 1, since each call moves the progress. The kinds
// none and instant finish at once without drawing.
int ApplyTransition(BriefingEffectType* effect, BriefTransitionStateType* transition)
{
    switch (transition->kind) {
    case BTRANS_NONE:
    case BTRANS_INSTANT:
        return 1;
    case BTRANS_SLIDELEFT:
    case BTRANS_SLIDERIGHT:
        return RunSlide(effect, transition, SlideOf(effect, transition->kind), 0);
    case BTRANS_SLIDETOP:
    case BTRANS_SLIDEBOTTOM:
        return RunSlide(effect, transition, SlideOf(effect, transition->kind), 1);
    case BTRANS_DISOLVE:
        return RunMasked(effect, transition, dissolveCopy, BRIEF_LEVEL_FULL);
    case BTRANS_FADE:
        return RunMasked(effect, transition, fadeCopy, BRIEF_LEVEL_FULL);
    case BTRANS_HSHUTTER:
        return RunShutter(effect, transition, rowShutterCopy);
    case BTRANS_VSHUTTER:
        return RunShutter(effect, transition, columnShutterCopy);
    case BTRANS_GREENBLOCK:
        // Draws only the frame, without the picture, and finishes in a single call.
        DrawEffectFrame(effect, 0, 0);
        return 1;
    default:
        return 0;
    }
}
