#include "ui/scroll.h"

#include "session/globals.h"
#include "session/menupage.h"
#include "platform/trig.h"
#include "render/lscape.h"
#include "session/camera.h"
#include "ui/cursor.h"
#include "ui/frameclock.h"
#include "ui/input.h"
#include "ui/menus.h"
#include "ui/mouse.h"
#include "ui/selection.h"
#include "ui/sidebar.h"
#include "unitinfo/unitinfo.h"
#include "world/level.h"

#include <algorithm>

enum : i32 { HINT_SCROLL = 623, SCROLL_UNIT = 20, QUARTER_DEGREES_PER_RIGHT_ANGLE = 360, EDGE_SEARCH_PARTS = 256 };

// The world distance of d scroll steps at the camera's speed shift.
static double StepDistance(i32 d)
{
    i32 shift = cameraMode;
    i64 distance = (i64)d * SCROLL_UNIT;
    return (double)(shift >= 1 ? distance << (shift - 1) : distance / 2);
}

// The camera moves by the distance towards the angle (in quarter degrees).
static void MoveCamera(double distance, i32 quarterDegrees, i32 sign)
{
    double radians = quarterDegrees * (TRIG_PI / 720.0);
    i64 x = cameraX + sign * (i64)(distance * TrigCosine(radians));
    i64 y = cameraY + sign * (i64)(distance * TrigSine(radians));
    cameraX = (i32)std::clamp<i64>(x, 0, (i64)level.width * 1024 - 1);
    cameraY = (i32)std::clamp<i64>(y, 0, (i64)level.height * 1024 - 1);
}

void ScrollViewLeft(i32 d)
{
    MoveCamera(StepDistance(d), cameraYaw, -1);
}

void ScrollViewRight(i32 d)
{
    MoveCamera(StepDistance(d), cameraYaw, 1);
}

void ScrollViewDown(i32 d)
{
    MoveCamera(StepDistance(d), cameraYaw + QUARTER_DEGREES_PER_RIGHT_ANGLE, 1);
}

void ScrollViewUp(i32 d)
{
    MoveCamera(StepDistance(d), cameraYaw + QUARTER_DEGREES_PER_RIGHT_ANGLE, -1);
}

static int AnyKeyDown(const u32* keys, int count)
{
    for (int i = 0; i < count; i++)
        if (keyState[keys[i]] != KEY_UP)
            return 1;
    return 0;
}

struct ScrollDirectionsType {
    int left, right, up, down;
};

static ScrollDirectionsType ScrollDirections()
{
    static const u32 leftKeys[] = {VKEY_NUMPAD0 + 4, VKEY_NUMPAD0 + 7, VKEY_NUMPAD0 + 1, VKEY_LEFT};
    static const u32 rightKeys[] = {VKEY_NUMPAD0 + 6, VKEY_NUMPAD0 + 9, VKEY_NUMPAD0 + 3, VKEY_RIGHT};
    static const u32 upKeys[] = {VKEY_NUMPAD0 + 8, VKEY_NUMPAD0 + 7, VKEY_NUMPAD0 + 9, VKEY_UP};
    static const u32 downKeys[] = {VKEY_NUMPAD0 + 2, VKEY_NUMPAD0 + 1, VKEY_NUMPAD0 + 3, VKEY_DOWN};
    ScrollDirectionsType d;
    d.left = mouse.x <= mouse.clipLeft || AnyKeyDown(leftKeys, 4);
    d.right = mouse.x >= mouse.clipRight || AnyKeyDown(rightKeys, 4);
    d.up = mouse.y <= mouse.clipTop || AnyKeyDown(upKeys, 4);
    d.down = mouse.y >= mouse.clipBottom || AnyKeyDown(downKeys, 4);
    return d;
}

struct ScrollCaseType {
    int left, right, up, down;
    u8 cursor;
    i32 stepX, stepY; // in scroll steps: +1, -1 or 0
};

static const ScrollCaseType scrollCases[] = {
    {1, 0, 1, 0, CURSOR_SCROLL_UP_LEFT, 1, 1},    {0, 1, 1, 0, CURSOR_SCROLL_UP_RIGHT, -1, 1},
    {1, 0, 0, 1, CURSOR_SCROLL_DOWN_LEFT, 1, -1}, {0, 1, 0, 1, CURSOR_SCROLL_DOWN_RIGHT, -1, -1},
    {1, 0, 0, 0, CURSOR_SCROLL_LEFT, 1, 0},       {0, 1, 0, 0, CURSOR_SCROLL_RIGHT, -1, 0},
    {0, 0, 1, 0, CURSOR_SCROLL_UP, 0, 1},         {0, 0, 0, 1, CURSOR_SCROLL_DOWN, 0, -1},
};

// The first case whose directions all hold; null for none.
static const ScrollCaseType* MatchScrollCase(const ScrollDirectionsType& d)
{
    for (const ScrollCaseType& c : scrollCases)
        if ((!c.left || d.left) && (!c.right || d.right) && (!c.up || d.up) && (!c.down || d.down))
            return &c;
    return nullptr;
}

static void SetRestingCursor()
{
    if (actionArmed)
        SetCursorType(&mouse, ArmedActionCursor());
    else if (IsScrollCursor(mouse.cursorType))
        SetCursorType(&mouse, CURSOR_POINTER);
}

static void ProjectCamera(i32* x, i32* y)
{
    i32 depth;
    ProjectPoint((float)cameraX, (float)cameraY, 0.0f, viewMatrix, x, y, &depth);
}

// 1 when the line of sight through the view centre meets the map's ground.
static int ViewCentreOnGround()
{
    ComputeEyePoint();
    i32 x, y, height;
    return ProjectMapPoint(&x, &y, &height);
}

// The camera stands above the ground before or behind the view centre, so
// the clamp into the map alone can leave the view centre off the map. A
// move that would take it off is cut short where it is still on the
// ground; from a view already off it, any move goes.
static void MoveCameraOnGround(double distance, i32 quarterDegrees, i32 sign)
{
    i32 fromX = cameraX, fromY = cameraY;
    int onGround = ViewCentreOnGround();
    MoveCamera(distance, quarterDegrees, sign);
    if (!onGround || ViewCentreOnGround())
        return;
    i32 toX = cameraX, toY = cameraY;
    i64 kept = 0, lost = EDGE_SEARCH_PARTS;
    while (lost - kept > 1) {
        i64 part = (kept + lost) / 2;
        cameraX = fromX + (i32)((toX - fromX) * part / EDGE_SEARCH_PARTS);
        cameraY = fromY + (i32)((toY - fromY) * part / EDGE_SEARCH_PARTS);
        (ViewCentreOnGround() ? kept : lost) = part;
    }
    cameraX = fromX + (i32)((toX - fromX) * kept / EDGE_SEARCH_PARTS);
    cameraY = fromY + (i32)((toY - fromY) * kept / EDGE_SEARCH_PARTS);
}

// The steps, in the length of the frame just drawn.
static void StepCamera(i32 sx, i32 sy)
{
    double scale = FrameScale();
    i32 across = cameraYaw, along = cameraYaw + QUARTER_DEGREES_PER_RIGHT_ANGLE;
    if (sx >= 1)
        MoveCameraOnGround(StepDistance(sx) * scale, across, -1);
    else if (sx < 0)
        MoveCameraOnGround(StepDistance(-sx) * scale, across, 1);
    if (sy < 0)
        MoveCameraOnGround(StepDistance(-2 * sy) * scale, along, 1);
    else if (sy > 0)
        MoveCameraOnGround(StepDistance(2 * sy) * scale, along, -1);
}

// The band's anchor follows the ground it was pressed on.
static void ShiftBandAnchor(i32 moveX, i32 moveY)
{
    bandAnchorX -= moveX * 64;
    bandAnchorY -= moveY * 64;
    SpanBand();
}

void ScrollView()
{
    if (recordMode == RECORD_PLAYBACK || menuPage == MENU_OPTIONS || hintActive || bandActive)
        return;
    const ScrollCaseType* c = MatchScrollCase(ScrollDirections());
    if (!c) {
        SetRestingCursor();
        return;
    }
    SetCursorType(&mouse, c->cursor);
    followSelection = 0;
    i32 sx = (c->stepX * scrollSpeed) >> 3, sy = (c->stepY * scrollSpeed) >> 3;
    if (sx == 0 && sy == 0)
        return;
    i32 beforeX, beforeY, afterX, afterY;
    ProjectCamera(&beforeX, &beforeY);
    StepCamera(sx, sy);
    cameraMovedFrame = 2;
    ProjectCamera(&afterX, &afterY);
    ShiftBandAnchor(afterX - beforeX, afterY - beforeY);
    if (afterX != beforeX || afterY != beforeY) {
        RefreshCursor();
        LearnHint(HINT_SCROLL);
    }
}
