/*
 * Draws the mouse pointer and its tooltip over the pages and takes them off again. ReadMouse
 * samples the raw position and buttons; AnimCursor then makes that position current, saves the
 * screen beneath and draws; RestoreCursor puts the saved piece back before the page is drawn on
 * again. Pages 1 and 2 each have their own backgrounds and rectangles, and a left edge of -1 means
 * nothing is saved. LoadCursors must succeed first. While the mouse is locked, raw movement is
 * still read but the pointer is drawn at its saved place.
 */
#include "ui/cursor.h"

#include "session/menupage.h"
#include "session/mode.h"
#include "host/clock.h"
#include "host/messages.h"
#include "platform/debug.h"
#include "platform/utils_surface.h"
#include "platform/vbk/vbkerror.h"
#include "platform/vbk/vbksurface.h"
#include "render/engine.h"
#include "ui/chat.h"

#include <algorithm>
#include <cstring>

enum : i32 { TOOLTIP_CLEAR_OF_BOTTOM = 37, TOOLTIP_LOWEST_TOP = 466 };

MouseType mouse;

// The query must succeed and report free memory; either one failing counts as none.
static int VideoMemoryReported()
{
    u32 total = 0, free = 0;
    return vbkGetVRAMStatus(&total, &free) && free > 0;
}

// In video memory when the display has some, else in system memory with
// the fall-back line, when there is one.
static int MakeCursorSurface(i32 width, i32 height, HostSurfaceType** surface, const char* name,
                             const char* fallbackLine)
{
    // Reported memory may still not be enough, so a failed attempt also falls through to system
    // memory. The two creation calls differ only in their sixth argument.
    if (VideoMemoryReported() && MakeVanillaSurface(width, height, surface, name, 0, 1, nullptr, 0))
        return 1;
    if (fallbackLine)
        DebugPrintf("%s", fallbackLine);
    return MakeVanillaSurface(width, height, surface, name, 0, 0, nullptr, 0);
}

// Stops at the first failure; surfaces already made stay in m, which still owns them.
static int MakeCursorSurfaces(MouseType* m)
{
    if (!MakeCursorSurface(m->maxWidth, m->maxHeight, &m->cursorSurface, "Cursor",
                           "Storing cursors in system RAM - VRAM unavailable\n")) {
        DebugPrintf("LoadCursors: MakeVanillaSurface for cursor failed\n");
        return 0;
    }
    for (HostSurfaceType*& background : m->cursorBackground)
        if (!MakeCursorSurface(m->maxWidth, m->maxHeight, &background, "Cursor background", nullptr)) {
            DebugPrintf("LoadCursors: MakeVanillaSurface for background failed\n");
            return 0;
        }
    if (!MakeCursorSurface(TOOLTIP_WIDTH_LIMIT, TOOLTIP_HEIGHT, &m->tooltipSurface, "Tooltip",
                           "Storing tooltip in system RAM - VRAM unavailable\n")) {
        DebugPrintf("LoadCursors: MakeVanillaSurface for tooltip failed\n");
        return 0;
    }
    for (HostSurfaceType*& background : m->tooltipBackground)
        if (!MakeCursorSurface(TOOLTIP_WIDTH_LIMIT, TOOLTIP_HEIGHT, &background, "Tooltip background", nullptr)) {
            DebugPrintf("LoadCursors: MakeVanillaSurface for tooltip background failed\n");
            return 0;
        }
    return 1;
}

// The pointer is cleared because SetCursorType and AnimCursor test it to learn whether there is a
// surface.
static void FreeCursorSurface(HostSurfaceType** surface)
{
    releaseSurface(*surface);
    *surface = nullptr;
}

void FreeCursorSurfaces(MouseType* m)
{
    FreeCursorSurface(&m->cursorSurface);
    FreeCursorSurface(&m->tooltipSurface);
    for (i32 page = 0; page < CURSOR_PAGES; page++) {
        FreeCursorSurface(&m->cursorBackground[page]);
        FreeCursorSurface(&m->tooltipBackground[page]);
    }
}

// Only the left edge needs setting, as it is the one field PutBack tests.
static void ForgetSavedRects(MouseType* m)
{
    for (i32 page = 0; page < CURSOR_PAGES; page++)
        m->cursorSavedAt[page].left = m->tooltipSavedAt[page].left = -1;
}

// The limits are inclusive: a screen 640 wide gives 0 to 639 and a centre of 319.
static void ResetClip(MouseType* m)
{
    m->clipLeft = m->clipTop = 0;
    m->clipRight = screenWidth - 1;
    m->clipBottom = screenHeight - 1;
    m->centreX = (m->clipLeft + m->clipRight) / 2;
    m->centreY = (m->clipTop + m->clipBottom) / 2;
}

int LoadCursors(MouseType* m, const char* folder)
{
    if (!LoadCursorSlots(m, folder))
        return 0;
    // AnimCursor saves one pixel more than the picture in each direction, so the surfaces must be
    // that much larger than the largest cursor.
    m->maxWidth++;
    m->maxHeight++;
    m->cursorType = m->frame = m->frameTimer = 0;
    m->leftDown = m->rightDown = m->prevLeftDown = m->prevRightDown = 0;
    m->lastDx = m->lastDy = 0;
    HostGetCursorPos(&m->x, &m->y);
    // Raw and current position start equal, so the first comparison in NoteRest sees no jump.
    m->rawX = m->x, m->rawY = m->y;
    ResetClip(m);
    if (m->maxWidth < 1 || m->maxHeight < 1)
        m->maxWidth = m->maxHeight = 1;
    if (!MakeCursorSurfaces(m))
        return 0;
    m->tooltipWidth = 0;
    m->restMillis = 0;
    ForgetSavedRects(m);
    return 1;
}

// The range test relies on the scroll cursors having consecutive values from CURSOR_SCROLL_UP to
// CURSOR_SCROLL_DOWN_LEFT.
static int IsScrollOrPointer(i32 type)
{
    return type == CURSOR_POINTER || (type >= CURSOR_SCROLL_UP && type <= CURSOR_SCROLL_DOWN_LEFT);
}

void SetCursorType(MouseType* m, i32 type)
{
    // Setting the current type again returns here, so callers may repeat it without restarting the
    // animation.
    if (type == m->cursorType)
        return;
    if (alliancePanelOpen && !IsScrollOrPointer(type))
        return;
    if (type < 0 || type >= CURSOR_SLOTS || !m->slots[type].loaded) {
        DebugPrintf("SetCursorType: <WARNING> Invalid cursor type set (%d)\n", type);
        return;
    }
    m->cursorType = (u8)type;
    m->frame = 0;
    ResetClip(m);
    // PaintCursorFrame writes only the new cursor's width and height, so the remains of a larger
    // one must be wiped first.
    if (m->cursorSurface)
        vbkFillSurface(m->cursorSurface, 0, -1, 0, 0, 0);
}

static const CursorInfoType* CurrentSlot(const MouseType* m)
{
    if (m->cursorType >= CURSOR_SLOTS || !m->slots[m->cursorType].loaded)
        return nullptr;
    return &m->slots[m->cursorType];
}

// The speed is counted in calls: with 3, two calls return early and the third moves to the next
// frame. After the last frame it starts again at 0.
static void AdvanceFrame(MouseType* m, const CursorInfoType* slot)
{
    if (++m->frameTimer < slot->speed)
        return;
    m->frameTimer = 0;
    if (++m->frame >= slot->frameCount)
        m->frame = 0;
}

// Frames lie one after another in slot->frames, frameSize bytes each, one palette index per pixel.
// If the lock fails, the surface keeps its earlier picture.
static void PaintCursorFrame(MouseType* m, const CursorInfoType* slot)
{
    HostSurfaceDescType desc = {};
    desc.size = sizeof(desc);
    i32 result = HostLockSurface(m->cursorSurface, nullptr, &desc, HDDLOCK_WAIT);
    if (result != HDD_OK) {
        DebugPrintf("AnimCursor: Lock failed '%s'\n", vbkErrorString(result));
        return;
    }
    const u8* pixels = slot->frames + (std::size_t)m->frame * (std::size_t)slot->frameSize;
    for (i32 row = 0; row < slot->height; row++) {
        // The pitch is in bytes and may exceed the picture's width, so the row is found in bytes
        // before the cast to 16-bit pixels.
        u16* out = (u16*)((u8*)desc.surface + (std::size_t)row * (std::size_t)desc.pitch);
        for (i32 column = 0; column < slot->width; column++) {
            u8 index = pixels[row * slot->width + column];
            // Index 0 becomes colour 0, the transparent colour when the cursor is drawn.
            out[column] = index ? slot->colours[index] : 0;
        }
    }
    HostUnlockSurface(m->cursorSurface);
}

// Must run before AnimCursor copies the raw position over the current one, or the mouse would
// always seem at rest. Any movement also hides the tooltip by setting its width to 0.
static void NoteRest(MouseType* m)
{
    if (m->rawX == m->x && m->rawY == m->y) {
        if (m->restMillis == 0)
            m->restStart = HostGetTicks();
        // The added 1 keeps a resting mouse apart from 0, which means moving and would restart the
        // clock; 500 ms after the start it reads 501.
        m->restMillis = (i32)(HostGetTicks() - m->restStart) + 1;
    } else {
        m->restMillis = 0;
        m->tooltipWidth = 0;
    }
}

// If high is below low, the result is low.
static i32 Clamp(i64 value, i32 low, i32 high)
{
    return (i32)std::max<i64>(low, std::min<i64>(value, high));
}

// The destination rectangle cut to the screen, the source cut alike; 0
// when nothing is left.
static int ClipToScreen(HostRectType* to, HostRectType* from)
{
    // On a screen 640 wide, a 32-pixel picture at 630 to 662 loses 22 on the right: the
    // destination ends at 640 and the source at 10. At -5 both left edges move by 5. A rectangle
    // wholly outside ends up with no width or height.
    i32 cutLeft = std::max(0, -to->left), cutTop = std::max(0, -to->top);
    i32 cutRight = std::max(0, to->right - screenWidth), cutBottom = std::max(0, to->bottom - screenHeight);
    to->left += cutLeft, from->left += cutLeft;
    to->top += cutTop, from->top += cutTop;
    to->right -= cutRight, from->right -= cutRight;
    to->bottom -= cutBottom, from->bottom -= cutBottom;
    return to->left < to->right && to->top < to->bottom;
}

static HostRectType AsHostRect(const CursorRectType& rect)
{
    return HostRectType{rect.left, rect.top, rect.right, rect.bottom};
}

// A plain copy, made in software when the display refuses it for any
// reason but a lost surface.
static i32 CopyRect(HostSurfaceType* dest, const HostRectType& to, HostSurfaceType* source, const HostRectType& from)
{
    i32 result = HostBlt(dest, &to, source, &from, HDDBLT_WAIT, nullptr);
    if (result != HDD_OK && result != HDDERR_SURFACELOST) {
        SoftBlitRect(source, dest, from.left, from.top, from.right, from.bottom, to.left, to.top, to.right, to.bottom);
        result = HDD_OK;
    }
    return result;
}

// Saves the screen under the rectangle into the background for the page.
static void SaveUnder(HostSurfaceType* target, HostSurfaceType* background, i32 left, i32 top, i32 width, i32 height,
                      CursorRectType* savedAt, CursorRectType* savedFrom)
{
    // Both clipped rectangles are kept, because a cut on the left or top shifts the place in the
    // background as well, and PutBack must use the same pair.
    HostRectType at = {left, top, left + width, top + height};
    HostRectType from = {0, 0, width, height};
    if (!ClipToScreen(&at, &from)) {
        savedAt->left = -1;
        return;
    }
    *savedAt = {at.left, at.top, at.right, at.bottom};
    *savedFrom = {from.left, from.top, from.right, from.bottom};
    CopyRect(background, from, target, at);
}

static void TooltipPlace(const MouseType* m, i32* left, i32* top)
{
    *left = std::min(m->x, screenWidth - m->tooltipWidth);
    *top = m->y + TOOLTIP_CLEAR_OF_BOTTOM > screenHeight - 1 ? TOOLTIP_LOWEST_TOP : m->y + TOOLTIP_BELOW_POINTER;
}

// Takes the unclamped position, so the picture can run off an edge. Clamping to one picture size
// outside the screen keeps the 64-bit values in range while a far-off picture stays invisible.
static void DrawCursorPicture(MouseType* m, HostSurfaceType* target, const CursorInfoType* slot, i64 left, i64 top)
{
    HostRectType from = {0, 0, slot->width, slot->height};
    HostRectType to = {Clamp(left, -slot->width, screenWidth), Clamp(top, -slot->height, screenHeight), 0, 0};
    to.right = to.left + slot->width;
    to.bottom = to.top + slot->height;
    if (!ClipToScreen(&to, &from))
        return;
    // The zeroed structure gives 0 as the source key, which matches the colour written for index
    // 0.
    HostBltFxType fx = {};
    fx.size = sizeof(fx);
    i32 result = HostBlt(target, &to, m->cursorSurface, &from, HDDBLT_WAIT | HDDBLT_KEYSRCOVERRIDE, &fx);
    if (result != HDD_OK)
        DebugPrintf("AnimCursor: <WARNING> Blt of cursor failed '%s'\n", vbkErrorString(result));
}

static void DrawTooltip(MouseType* m, HostSurfaceType* target, i32 left, i32 top)
{
    HostRectType from = {0, 0, m->tooltipWidth, TOOLTIP_HEIGHT};
    HostRectType to = {left, top, left + m->tooltipWidth, top + TOOLTIP_HEIGHT};
    if (!ClipToScreen(&to, &from))
        return;
    i32 result = HostBlt(target, &to, m->tooltipSurface, &from, HDDBLT_WAIT, nullptr);
    if (result != HDD_OK)
        DebugPrintf("AnimCursor: <WARNING> Blt of tooltip failed '%s'\n", vbkErrorString(result));
}

// Call after ReadMouse. Movement and rest are tracked even when there is no loaded slot, surface
// or target; only the drawing is skipped then.
void AnimCursor(MouseType* m, i32 toFront, i32 page)
{
    const CursorInfoType* slot = CurrentSlot(m);
    HostSurfaceType* target = toFront ? frontBuffer : backBuffer;
    if (slot && m->cursorSurface) {
        AdvanceFrame(m, slot);
        PaintCursorFrame(m, slot);
    }
    NoteRest(m);
    m->x = m->rawX, m->y = m->rawY;
    m->lastDx = m->dx, m->lastDy = m->dy;
    if (!slot || !m->cursorSurface || !target)
        return;
    // The subtraction is done in 64 bits, so that an extreme position cannot overflow.
    i64 left = (i64)(m->locked ? m->savedX : m->x) - slot->hotX;
    i64 top = (i64)(m->locked ? m->savedY : m->y) - slot->hotY;
    // Leaves room for the extra saved pixel: a 32-pixel cursor on a screen 640 wide stops at 607,
    // and the 33 saved columns end at 640.
    m->drawX = Clamp(left, 0, screenWidth - slot->width - 1);
    m->drawY = Clamp(top, 0, screenHeight - slot->height - 1);
    i32 tooltipLeft, tooltipTop;
    TooltipPlace(m, &tooltipLeft, &tooltipTop);
    // With another page number the pointer is drawn without being saved, and RestoreCursor cannot
    // take it off.
    if (page == 1 || page == 2) {
        i32 p = page - 1;
        SaveUnder(target, m->cursorBackground[p], m->drawX, m->drawY, slot->width + 1, slot->height + 1,
                  &m->cursorSavedAt[p], &m->cursorSavedFrom[p]);
        if (m->tooltipWidth)
            SaveUnder(target, m->tooltipBackground[p], tooltipLeft, tooltipTop, m->tooltipWidth, TOOLTIP_HEIGHT,
                      &m->tooltipSavedAt[p], &m->tooltipSavedFrom[p]);
        else
            m->tooltipSavedAt[p].left = -1;
    }
    // Drawn only after both saves; otherwise the tooltip's background would contain the pointer
    // where they overlap.
    DrawCursorPicture(m, target, slot, left, top);
    if (m->tooltipWidth)
        DrawTooltip(m, target, tooltipLeft, tooltipTop);
}

// In the running mode the 3D view is drawn whole each frame, so what lay
// wholly inside it needs no restoring.
static int RedrawnByView(const CursorRectType& rect)
{
    // In other modes, and with the options page open, each saved piece is put back.
    if (gameMode != GAMEMODE_RUNNING || menuPage == MENU_OPTIONS)
        return 0;
    // The window's edges are inclusive and the rectangle's right and bottom are not, hence the -
    // 1.
    return rect.left >= screenWindow.left && rect.right - 1 <= screenWindow.right && rect.top >= screenWindow.top &&
           rect.bottom - 1 <= screenWindow.bottom;
}

// The failure line is used as a format and must hold exactly one %s for the error text.
static void PutBack(HostSurfaceType* target, HostSurfaceType* background, CursorRectType* savedAt,
                    const CursorRectType& savedFrom, const char* failureLine)
{
    if (savedAt->left < 0 || !background)
        return;
    if (!RedrawnByView(*savedAt)) {
        HostRectType at = AsHostRect(*savedAt), from = AsHostRect(savedFrom);
        i32 result = HostBlt(target, &at, background, &from, HDDBLT_WAIT, nullptr);
        if (result != HDD_OK)
            DebugPrintf(failureLine, vbkErrorString(result));
    }
}

// The target and page must be those given to AnimCursor. Both backgrounds were saved before
// anything was drawn, so the order of putting them back does not matter where they overlap.
void RestoreCursor(MouseType* m, i32 toFront, i32 page)
{
    HostSurfaceType* target = toFront ? frontBuffer : backBuffer;
    if ((page != 1 && page != 2) || !target)
        return;
    i32 p = page - 1;
    PutBack(target, m->cursorBackground[p], &m->cursorSavedAt[p], m->cursorSavedFrom[p],
            "RestoreCursor: <WARNING> Blt of restore cursor failed '%s'\n");
    PutBack(target, m->tooltipBackground[p], &m->tooltipSavedAt[p], m->tooltipSavedFrom[p],
            "RestoreCursor: <WARNING> Blt of restore tooltip failed '%s'\n");
    // The tooltip is forgotten once put back, while the cursor's rectangle stays until the next
    // save replaces it.
    m->tooltipSavedAt[p].left = -1;
}

// A negative state means the button is down. The press point is noted only when it goes down, so
// it stays put during a drag.
static void ReadButton(i16 state, u8* down, i32 rawX, i32 rawY, i32* pressX, i32* pressY)
{
    int nowDown = state < 0;
    if (nowDown && !*down) {
        *down = 1;
        *pressX = rawX, *pressY = rawY;
    } else if (!nowDown && *down) {
        *down = 0;
    }
}

void ReadMouse(MouseType* m)
{
    HostGetCursorPos(&m->rawX, &m->rawY);
    // Movement is measured from the position AnimCursor last accepted, so two reads without it in
    // between both count from the same point.
    m->dx = m->rawX - m->x;
    m->dy = m->rawY - m->y;
    // Kept before the buttons are read, so a press shows as down now and not before, for one read.
    m->prevLeftDown = m->leftDown;
    m->prevRightDown = m->rightDown;
    ReadButton(HostGetAsyncKeyState(VKEY_LBUTTON), &m->leftDown, m->rawX, m->rawY, &m->leftPressX, &m->leftPressY);
    ReadButton(HostGetAsyncKeyState(VKEY_RBUTTON), &m->rightDown, m->rawX, m->rawY, &m->rightPressX, &m->rightPressY);
}

void UnlockMouse(MouseType* m)
{
    if (!m->locked)
        return;
    m->locked = 0;
    // Raw and current position are set together with zero movement, and the host's cursor follows,
    // or the next ReadMouse would report a jump from where the mouse really went.
    m->x = m->rawX = m->savedX;
    m->y = m->rawY = m->savedY;
    m->lastDx = m->lastDy = m->dx = m->dy = 0;
    HostSetCursorPos(m->savedX, m->savedY);
}

void LockMouse(MouseType* m)
{
    // Ends an earlier lock first, so locking twice keeps the place saved by the first.
    UnlockMouse(m);
    m->locked = 1;
    m->savedX = m->x;
    m->savedY = m->y;
}
