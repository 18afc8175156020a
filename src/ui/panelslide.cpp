/*
 * Slides a panel in over the game picture and out again, drawing each step into the back buffer
 * and then flipping. ShowPanel keeps a copy of the front picture in consoleBackground; RemovePanel
 * uncovers the game from that copy and then releases it. SlidePanelIn and SlidePanelOut wrap the
 * two, taking the cursor off both buffers before the slide and drawing it again after, so that it
 * does not end up in the saved picture.
 */
#include "ui/panelslide.h"

#include "session/globals.h"
#include "session/mode.h"
#include "platform/utils_surface.h"
#include "platform/debug.h"
#include "platform/pfont.h"
#include "platform/qmt/qmtfont.h"
#include "platform/vbk/vbkerror.h"
#include "platform/vbk/vbksurface.h"
#include "ui/cursor.h"

enum : i32 {
    // One pixel beyond PANEL_WIDTH, because the slide-in's step of an eighth truncates to 0 once
    // fewer than 8 units remain: position ends at 7849, which is width 490. With a target of 490 *
    // 16 it would stick at 7833, width 489, and the loop would not end.
    SLIDE_TARGET = 7856, // 491 pixels in sixteenths
    // Short of SLIDE_TARGET, since the slide-out moves by a quarter of its distance from it: 7856
    // - 489 * 16 is 32, a first step of 8. From the target itself the panel would not move.
    SLIDE_OUT_START = 489,
    SCREEN_WIDTH = 640,
};

// The picture under the panel while one is open.
static HostSurfaceType* consoleBackground;

static i32 KeyedBlt(HostSurfaceType* src, HostSurfaceType* dst, const HostRectType& from, const HostRectType& to,
                    int keyed)
{
    if (!keyed)
        return HostBlt(dst, &to, src, &from, HDDBLT_WAIT, nullptr);
    HostBltFxType fx = {};
    fx.size = 100;
    fx.srcKeyOverride.low = fx.srcKeyOverride.high = MagentaKey();
    return HostBlt(dst, &to, src, &from, HDDBLT_WAIT | HDDBLT_KEYSRCOVERRIDE, &fx);
}

// The running mode's copy with its software fall-back.
void BltRectKeyed(HostSurfaceType* src, HostSurfaceType* dst, i32 srcLeft, i32 srcTop, i32 srcRight, i32 srcBottom,
                  i32 dstLeft, i32 dstTop, i32 dstRight, i32 dstBottom, int keyed)
{
    if (src && dst)
        BltOrCopy(src, dst, srcLeft, srcTop, srcRight, srcBottom, dstLeft, dstTop, dstRight, dstBottom, keyed);
}

void BltPanel(HostSurfaceType* src, HostSurfaceType* dst, i32 srcLeft, i32 srcTop, i32 srcRight, i32 srcBottom,
              i32 dstLeft, i32 dstTop, i32 dstRight, i32 dstBottom, int keyed)
{
    if (!src || !dst)
        return;
    HostRectType from = {srcLeft, srcTop, srcRight, srcBottom}, to = {dstLeft, dstTop, dstRight, dstBottom};
    KeyedBlt(src, dst, from, to, keyed);
}

// The panel's right-hand w columns at the left edge, the strip after them.
static i32 DrawSlideStep(HostSurfaceType* panel, HostSurfaceType* strip, i32 width)
{
    HostRectType from = {PANEL_WIDTH - width, 0, PANEL_WIDTH, PANEL_HEIGHT}, to = {0, 0, width, PANEL_HEIGHT};
    i32 result = HostBlt(backBuffer, &to, panel, &from, HDDBLT_WAIT, nullptr);
    if (result != HDD_OK)
        return result;
    // The result of this blit is not passed on, so with a null strip the panel slides alone.
    BltPanel(strip, backBuffer, 0, 0, PANEL_STRIP_WIDTH, PANEL_HEIGHT, width, 0, width + PANEL_STRIP_WIDTH,
             PANEL_HEIGHT, 1);
    return HDD_OK;
}

void ShowPanel(HostSurfaceType* panel, HostSurfaceType* strip)
{
    if (!MakeVanillaSurface(SCREEN_WIDTH, PANEL_HEIGHT, &consoleBackground, "ConsoleBkg", 0, 0, nullptr, 0))
        consoleBackground = nullptr;
    if (consoleBackground)
        vbkBltSurface(consoleBackground, frontBuffer, 0, 0);
    // A step draws just the panel and its strip, so the columns to their right must already hold
    // the game picture.
    vbkBltSurface(backBuffer, frontBuffer, 0, 0);
    // Without a saved picture the panel cannot slide: it is shown at rest.
    i32 position = consoleBackground ? 0 : SLIDE_TARGET - 8, width = 0;
    while (width != PANEL_WIDTH) {
        // From 0 the first step is 982, width 61, and the steps shrink as the panel nears its
        // place. Without a saved picture the start is 7848, so a single pass adds 1 and gives
        // width 490.
        position += (SLIDE_TARGET - position) / 8;
        width = position >> 4;
        i32 result = DrawSlideStep(panel, strip, width);
        if (result != HDD_OK) {
            DebugPrintf("ShowPanel(): Blt failed '%s'\n", vbkErrorString(result));
            return;
        }
        HostFlip(frontBuffer, HDDFLIP_WAIT);
        framecount++;
        oddFrame ^= 1;
    }
}

static void ReleaseBackground()
{
    releaseSurface(consoleBackground);
    consoleBackground = nullptr;
}

static i32 RestoreBackground(i32 left, i32 right)
{
    HostRectType area = {left, 0, right, PANEL_HEIGHT};
    return HostBlt(backBuffer, &area, consoleBackground, &area, HDDBLT_WAIT, nullptr);
}

void RemovePanel(HostSurfaceType* panel, HostSurfaceType* strip)
{
    // Without the saved picture there is nothing to uncover the game with.
    if (!consoleBackground)
        return;
    i32 width = SLIDE_OUT_START, before = SLIDE_OUT_START, twoBefore = SLIDE_OUT_START;
    i32 position = SLIDE_OUT_START * 16;
    while (width > 1) {
        // The back buffer holds the step before the last one, so the game picture goes back from
        // the new panel edge to the end of the strip as it was two steps ago.
        i32 result = RestoreBackground(width, twoBefore + PANEL_STRIP_WIDTH);
        if (result == HDD_OK)
            result = DrawSlideStep(panel, strip, width);
        if (result != HDD_OK) {
            DebugPrintf("RemovePanel(): Blt failed '%s'\n", vbkErrorString(result));
            ReleaseBackground();
            return;
        }
        HostFlip(frontBuffer, HDDFLIP_WAIT);
        // The distance from the target grows with each step, so the panel speeds up: 8 units, then
        // 10, then 12.
        position -= (SLIDE_TARGET - position) / 4;
        twoBefore = before;
        before = width;
        width = position >> 4;
    }
    RestoreBackground(0, twoBefore + PANEL_STRIP_WIDTH - width);
    HostFlip(frontBuffer, HDDFLIP_WAIT);
    ReleaseBackground();
}

// Must run before ShowPanel copies the front picture. The last arguments are 1 and 2 when oddFrame
// is 0, and 2 and 1 when it is 1, so the pair of calls covers both.
void TakeCursorOffBuffers()
{
    RestoreCursor(&mouse, 0, oddFrame + 1);
    RestoreCursor(&mouse, 1, 2 - oddFrame);
}

static void PutCursorOnBuffers()
{
    ReadMouse(&mouse);
    AnimCursor(&mouse, 0, oddFrame + 1);
    AnimCursor(&mouse, 1, 2 - oddFrame);
}

void SlidePanelIn(HostSurfaceType* panel, HostSurfaceType* strip)
{
    TakeCursorOffBuffers();
    ShowPanel(panel, strip);
    // After the last flip the back buffer still holds an earlier step; this makes both buffers
    // show the panel at rest before the cursor is drawn on them.
    vbkBltSurface(backBuffer, frontBuffer, 0, 0);
    PutCursorOnBuffers();
}

void SlidePanelOut(HostSurfaceType* panel, HostSurfaceType* strip)
{
    TakeCursorOffBuffers();
    RemovePanel(panel, strip);
    modalPanel = 0;
    PutCursorOnBuffers();
    viewClearFrames = 2;
}

// The fixedFont argument may be null for a panel without one, but textFont must point to a font
// pointer, itself possibly null. The pointers are cleared so that a second call does not free the
// same font again.
void ReleasePanelPictures(std::initializer_list<HostSurfaceType**> pictures, PFontType** textFont,
                          QmtFontType** fixedFont)
{
    for (HostSurfaceType** picture : pictures) {
        releaseSurface(*picture);
        *picture = nullptr;
    }
    if (*textFont)
        FreePFont(*textFont);
    if (fixedFont && *fixedFont)
        qmtFreeFont(*fixedFont);
    *textFont = nullptr;
    if (fixedFont)
        *fixedFont = nullptr;
}
