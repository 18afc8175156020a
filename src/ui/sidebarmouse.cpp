// SidebarMouseHandler: clicks right of the play area, on the zoom
// buttons, the minimap, the panel buttons and the cargo slots.
#include "ui/sidebar.h"

#include "session/globals.h"
#include "world/units.h"
#include "session/mode.h"
#include "host/messages.h"
#include "session/camera.h"
#include "session/mailbox.h"
#include "ui/input.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/mouse.h"
#include "ui/selection.h"
#include "world/actionrules.h"
#include "world/level.h"

enum : i32 {
    CARGO_SLOT_SIZE = 40,
    HINT_MAP_BUTTON = 633,
    HINT_INFO_BUTTON = 634,
    HINT_EMAIL_BUTTON = 635,
    KEY_ZOOM_IN = 'Z',
    KEY_ZOOM_OUT = 'A',
};

// An area of the sidebar, its edges excluded.
struct SidebarAreaType {
    i32 left, top, right, bottom;
};

// The zoom areas match the lights that DrawZoomLight draws: 52 + 23 = 75 across and 10 + 16 = 26
// down. A light that moves needs its area moved too.
static const SidebarAreaType zoomInButton = {52, 10, 75, 26};
static const SidebarAreaType zoomOutButton = {77, 10, 100, 26};
static const SidebarAreaType minimapWindow = {13, 37, 141, 165};
// This area starts one pixel further left and up than minimapWindow, so a right release also
// counts on column 13 and row 37.
static const SidebarAreaType minimapRelease = {12, 36, 141, 165};
static const SidebarAreaType carouselArea = {26, 365, 126, 455};

struct PanelButtonType {
    i32 tab;
    SidebarAreaType area;
    i32 hint;
};

static const PanelButtonType panelButtons[] = {
    {TAB_INFO, {103, 177, 141, 200}, HINT_INFO_BUTTON},
    {TAB_MAP, {12, 177, 50, 200}, HINT_MAP_BUTTON},
    {TAB_EMAIL, {131, 264, 154, 331}, HINT_EMAIL_BUTTON},
};

// The top-left corners of the six cargo slots.
static const i32 cargoSlots[UNIT_CARGO_SLOTS][2] = {{57, 380}, {16, 359}, {98, 359}, {16, 401}, {98, 401}, {57, 422}};

// The left button is down, and its press was taken by a panel button.
static u8 leftHeld, pressConsumed;

void ResetSidebarMouse()
{
    leftHeld = pressConsumed = 0;
}

static int Inside(const SidebarAreaType& area, i32 sx, i32 sy)
{
    return sx > area.left && sx < area.right && sy > area.top && sy < area.bottom;
}

static void OrderToMiniMapPoint(i32 sx, i32 sy)
{
    i32 x, y;
    if (!MiniMapPointToWorld(sx, sy, &x, &y))
        return;
    // Units get their own default action for open ground, so a mixed selection may receive
    // different orders. A guid without a display unit is skipped.
    for (i32 i = 0; i < numSelectedUnits; i++) {
        const UnitType* unit = FindDisplayUnit(selectedUnits[i]);
        if (unit)
            ExecuteAction(unit->guid, (i32)GetDefaultAction(unit, unit->type, 0, OPEN_GROUND_TYPE, nullptr, 0), x, y, 0,
                          0);
    }
}

// 1 when a panel button took the press.
static int PressPanelButton(i32 sx, i32 sy)
{
    if (gameMode != GAMEMODE_RUNNING || networkGame || IsVoiceMailPlaying())
        return 0;
    for (const PanelButtonType& button : panelButtons) {
        if (!Inside(button.area, sx, sy))
            continue;
        // The panel does not open here: this starts the tab's animation, and OpenPressedPanel acts
        // once the count has run high enough.
        tabPressed[button.tab] = 1;
        LearnHint(button.hint);
        // Waiting mail would make OpenPressedPanel restart the animation, so it is cleared with
        // the press.
        if (button.tab == TAB_EMAIL)
            ClearNewMail();
        // Until the left button is released over the sidebar, mouse moves leave the unit panel
        // alone and right releases do not move the camera.
        pressConsumed = 1;
        return 1;
    }
    return 0;
}

static void LeaveCargo(u32 guid)
{
    // A guid of 0 stands for an empty slot and gives no order.
    if (guid)
        ExecuteAction(guid, (i32)ActionCode::ACTION_LEAVE, 0, 0, 0, 0);
}

static int IsCommandCentre(u8 type)
{
    return type == UTYPE_COMCENT || type == UTYPE_COMCTR || type == UTYPE_QCOCEN;
}

// A click on a carried unit of the one selected unit sends it out.
static void ClickCargo(i32 sx, i32 sy)
{
    const UnitType* unit = numSelectedUnits == 1 ? FindDisplayUnit(selectedUnits[0]) : nullptr;
    if (!unit || unit->type == UTYPE_UNUSED)
        return;
    if (IsCommandCentre(unit->type)) {
        // The carousel shows one carried unit, so where the click falls inside the area does not
        // matter. The range test keeps the index within the cargo array.
        if (Inside(carouselArea, sx, sy) && shownCarriedSlot >= 0 && shownCarriedSlot < UNIT_CARGO_SLOTS)
            LeaveCargo(unit->cargo[shownCarriedSlot]);
        return;
    }
    for (i32 slot = 0; slot < UNIT_CARGO_SLOTS; slot++) {
        // With the edges excluded, slot 0 at (57, 380) takes x 58 to 96 and y 381 to 419.
        SidebarAreaType area = {cargoSlots[slot][0], cargoSlots[slot][1], cargoSlots[slot][0] + CARGO_SLOT_SIZE,
                                cargoSlots[slot][1] + CARGO_SLOT_SIZE};
        if (Inside(area, sx, sy))
            LeaveCargo(unit->cargo[slot]);
    }
}

static void LeftDown(i32 sx, i32 sy)
{
    // The zoom buttons work through the key states of Z and A: a press counts the key up, and
    // LeftUp over the same button sets it back to 0.
    if (Inside(zoomInButton, sx, sy))
        keyState[KEY_ZOOM_IN]++;
    else if (Inside(zoomOutButton, sx, sy))
        keyState[KEY_ZOOM_OUT]++;
    else if (Inside(minimapWindow, sx, sy) && !leftHeld)
        OrderToMiniMapPoint(sx, sy);
    else if (!PressPanelButton(sx, sy))
        ClickCargo(sx, sy);
    // This is set after the tests, so the minimap branch sees whether the button was already down,
    // and a repeated press message gives no second order.
    leftHeld = 1;
}

static void LeftUp(i32 sx, i32 sy)
{
    if (Inside(zoomInButton, sx, sy))
        keyState[KEY_ZOOM_IN] = 0;
    if (Inside(zoomOutButton, sx, sy))
        keyState[KEY_ZOOM_OUT] = 0;
    leftHeld = 0;
    pressConsumed = 0;
}

static void RightUp(i32 sx, i32 sy)
{
    if (pressConsumed || !Inside(minimapRelease, sx, sy))
        return;
    i32 x, y;
    if (MiniMapPointToWorld(sx, sy, &x, &y)) {
        cameraX = x, cameraY = y;
        cameraMovedFrame = framecount;
    }
    // Following ends even when the point is off the map and the camera stays where it is.
    followSelection = 0;
}

int SidebarMouseHandler(u32 message, u32 wParam, i32 lParam)
{
    (void)wParam;
    // Both halves of lParam are signed 16-bit values. With a play area 486 wide, 0x00BE0258 means
    // x 600 and y 190, so sx is 114 and the point lies on the info button.
    i32 sx = (i16)(lParam & 0xFFFF) - playAreaWidth, sy = (i16)((u32)lParam >> 16);
    switch (message) {
    case HMSG_MOUSEMOVE:
        if (!pressConsumed)
            ShowSelectedUnitPanel(0);
        break;
    case HMSG_LBUTTONDOWN:
        LeftDown(sx, sy);
        break;
    case HMSG_LBUTTONUP:
        LeftUp(sx, sy);
        break;
    case HMSG_RBUTTONUP:
        RightUp(sx, sy);
        break;
    default:
        break;
    }
    return 1;
}
