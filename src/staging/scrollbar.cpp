/*
 * Draws a vertical scroll bar and turns mouse messages into a new first row for the list it
 * belongs to. ScrollThumb is the one source of the thumb's place, so drawing and hit testing
 * agree. ScrollBarInput runs a small state machine kept in the owning panel: pressing an arrow or
 * the thumb leaves the idle mode, and releasing the button returns to it. The repeat timer and the
 * starting point of a drag live in stagingArea and are set by the press that begins the hold.
 */
#include "staging/scrollbar.h"

#include "host/clock.h"
#include "host/display.h"
#include "host/messages.h"
#include "render/canvas2d.h"
#include "staging/drawkit.h"

#include <algorithm>

// The track runs from top + 12 to bottom - 12 inclusive. With top 0, bottom 123, 10 rows visible
// of 40 and first 30, trackLen is 100, the thumb is 100 * 10 / 40 = 25 long and stands at 12 + 30
// * 75 / 30 = 87, so its last row is 111, the end of the track.
void ScrollThumb(i32 top, i32 bottom, i32 visible, i32 total, i32 first, i32* thumbTop, i32* thumbLen)
{
    i32 trackLen = bottom - top - 23;
    // Counting at least the visible rows makes the thumb of a short list fill the track instead of
    // overrunning it.
    i32 rows = std::max(visible, total);
    // The division is skipped when both counts are zero. The clamp's lower bound shrinks with the
    // track, because std::clamp needs it not to exceed the upper one.
    i64 len = rows > 0 ? (i64)trackLen * visible / rows : trackLen;
    *thumbLen = (i32)std::clamp<i64>(len, std::min<i32>(SCROLL_MIN_THUMB, trackLen), std::max(trackLen, 0));
    *thumbTop = top + SCROLL_TRACK_INSET;
    // A list that just fits would divide by zero here; its thumb stays at the top.
    if (total > visible)
        *thumbTop += (i32)((i64)first * (trackLen - *thumbLen) / (total - visible));
}

static void DrawThumb(const StagingCanvasType* canvas, i32 left, i32 right, i32 thumbTop, i32 thumbLen, u16 bright,
                      u16 dim)
{
    i32 width = right - left - 3;
    PutCanvasRow(canvas, left + 2, thumbTop, width, dim);
    PutCanvasRow(canvas, left + 2, thumbTop + thumbLen - 1, width, dim);
    PutCanvasColumn(canvas, left + 2, thumbTop, thumbLen, dim);
    PutCanvasColumn(canvas, right - 2, thumbTop, thumbLen, dim);
    for (i32 y = thumbTop + 1; y <= thumbTop + thumbLen - 2; y++)
        PutCanvasRow(canvas, left + 3, y, width - 2, bright);
}

// An arrow whose point is at row tip, widening by a pixel a row in the direction given.
static void DrawArrow(const StagingCanvasType* canvas, i32 left, i32 right, i32 tip, i32 direction, u16 bright, u16 dim)
{
    // Row r covers columns m - 1 - r to m + r, so the arrow is 2 pixels wide at its tip and 16 at
    // r = 7, with a dim pixel right of each row.
    i32 m = left + ((right - left + 1) >> 1);
    for (i32 r = 0; r < SCROLL_ARROW_SIZE; r++) {
        i32 y = tip + direction * r;
        PutCanvasRow(canvas, m - 1 - r, y, 2 * r + 2, bright);
        PutCanvasPixel(canvas, m + r + 1, y, dim);
    }
    PutCanvasRow(canvas, m - 8, tip + direction * SCROLL_ARROW_SIZE, 16, dim);
}

// The colours of a part at its own level, or those of the frame.
static void PartColours(i32 partLevel, i32 level, i32 tint, u16* bright, u16* dim)
{
    if (partLevel == -1)
        GlowColours(level, tint, bright, dim);
    else
        GlowColours(partLevel, 0, bright, dim);
}

void DrawScrollBar(i32 left, i32 top, i32 right, i32 bottom, i32 level, i32 tint, i32 visible, i32 total, i32 first,
                   i32 upLevel, i32 downLevel, i32 thumbLevel)
{
    DrawGlowFrame(left + 2, top + SCROLL_TRACK_INSET, right - 2, bottom - SCROLL_TRACK_INSET, level, tint);
    StagingCanvasType canvas;
    // The frame is already drawn by now; without a canvas just the thumb and arrows are left out.
    if (!LockStagingCanvas(&canvas))
        return;
    i32 thumbTop, thumbLen;
    ScrollThumb(top, bottom, visible, total, first, &thumbTop, &thumbLen);
    u16 bright, dim;
    PartColours(thumbLevel, level, tint, &bright, &dim);
    DrawThumb(&canvas, left, right, thumbTop, thumbLen, bright, dim);
    PartColours(upLevel, level, tint, &bright, &dim);
    DrawArrow(&canvas, left, right, top, 1, bright, dim);
    PartColours(downLevel, level, tint, &bright, &dim);
    DrawArrow(&canvas, left, right, bottom, -1, bright, dim);
    UnlockStagingCanvas();
}

static void ConfineCursor(i32 left, i32 top, i32 right, i32 bottom)
{
    HostRectType area = {left, top, right, bottom};
    HostClipCursor(&area);
}

// Serves every kind of hold, so it clears all three flags and frees the pointer whichever part was
// held.
static void ReleaseScrollBar(StagingPanelType* panel)
{
    panel->scrollMode = SCROLL_IDLE;
    panel->upHeld = panel->downHeld = panel->thumbHeld = 0;
    HostClipCursor(nullptr);
}

static i32 LastFirst(i32 visible, i32 total)
{
    return std::max(total - visible, 0);
}

static i32 PressScrollBar(i32 x, i32 y, i32 left, i32 top, i32 right, i32 bottom, i32 visible, i32 total, i32* first,
                          StagingPanelType* panel)
{
    if (x < left || x > right)
        return 0;
    // The first step is made by the press itself. At the end of the list the arrow does not
    // respond and no hold begins.
    if (y >= top && y <= top + SCROLL_ARROW_SIZE && *first >= 1) {
        (*first)--;
        panel->scrollMode = SCROLL_UP_HELD;
        panel->upHeld = 1;
        ConfineCursor(left, top, right, top + SCROLL_ARROW_SIZE);
        // Counting from the press delays the first repeat by a full interval.
        stagingArea->scrollRepeatTick = HostGetTicks();
        return 1;
    }
    if (y >= bottom - SCROLL_ARROW_SIZE && y <= bottom && *first < total - visible) {
        (*first)++;
        panel->scrollMode = SCROLL_DOWN_HELD;
        panel->downHeld = 1;
        ConfineCursor(left, bottom - SCROLL_ARROW_SIZE, right, bottom);
        stagingArea->scrollRepeatTick = HostGetTicks();
        return 1;
    }
    i32 thumbTop, thumbLen;
    ScrollThumb(top, bottom, visible, total, *first, &thumbTop, &thumbLen);
    // A click beside the thumb pages by the visible rows. With 10 visible of 34 and first 20,
    // paging down stops at 24, not 30.
    if (y >= top + SCROLL_TRACK_INSET && y < thumbTop) {
        *first = std::max(*first - visible, 0);
    } else if (y >= thumbTop + thumbLen && y < bottom - SCROLL_TRACK_INSET) {
        *first = std::min(*first + visible, LastFirst(visible, total));
    } else if (y >= thumbTop && y < thumbTop + thumbLen) {
        panel->scrollMode = SCROLL_THUMB_HELD;
        panel->thumbHeld = 1;
        ConfineCursor(left, top + SCROLL_TRACK_INSET, right, bottom - SCROLL_TRACK_INSET);
        // The drag is measured from this point and row, so rounding does not add up over many
        // mouse moves.
        stagingArea->scrollDragY = y;
        stagingArea->scrollDragFirst = *first;
    }
    return 0;
}

static void RepeatArrow(i32 visible, i32 total, i32* first, const StagingPanelType* panel)
{
    u32 now = HostGetTicks();
    if (now - stagingArea->scrollRepeatTick <= SCROLL_REPEAT_MS)
        return;
    // Restarting from now gives one step after a slow frame, not a burst to catch up.
    stagingArea->scrollRepeatTick = now;
    if (panel->scrollMode == SCROLL_UP_HELD && *first > 0)
        (*first)--;
    else if (panel->scrollMode == SCROLL_DOWN_HELD && *first < total - visible)
        (*first)++;
}

// With a span of 100 and 40 rows, moving the pointer 25 pixels down adds 25 * 40 / 100 = 10 rows.
// The bound at 0 is applied last, so a list shorter than the view stays at 0.
static void DragThumb(i32 y, i32 top, i32 bottom, i32 visible, i32 total, i32* first)
{
    i32 span = bottom - top - 24;
    if (span <= 0)
        return;
    i64 moved = stagingArea->scrollDragFirst + (i64)(y - stagingArea->scrollDragY) * total / span;
    *first = (i32)std::max<i64>(std::min<i64>(moved, total - visible), 0);
}

i32 ScrollBarInput(i32 msg, i32 x, i32 y, i32 left, i32 top, i32 right, i32 bottom, i32 visible, i32 total, i32* first,
                   StagingPanelType* panel)
{
    switch (panel->scrollMode) {
    // When idle, the repeat tick and mouse moves are left to the caller.
    case SCROLL_IDLE:
        if (msg != HMSG_LBUTTONDOWN)
            return 0;
        return PressScrollBar(x, y, left, top, right, bottom, visible, total, first, panel);
    case SCROLL_UP_HELD:
    case SCROLL_DOWN_HELD:
        if (msg == HMSG_LBUTTONUP)
            ReleaseScrollBar(panel);
        else if (msg == SCROLL_REPEAT_TICK)
            RepeatArrow(visible, total, first, panel);
        return 1;
    // This is the thumb hold. As with the arrows, each message counts as taken until the button is
    // released.
    default:
        if (msg == HMSG_MOUSEMOVE)
            DragThumb(y, top, bottom, visible, total, first);
        else if (msg == HMSG_LBUTTONUP)
            ReleaseScrollBar(panel);
        return 1;
    }
}
