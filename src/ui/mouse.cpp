/*
 * Turns mouse messages into selections, orders, menus and camera jumps. MouseHandler passes a
 * message to the handler of the current game mode; in a running game RunningMouseHandler stores
 * the position in clickX and clickY, offers the message to whatever lies over the play area, and
 * then calls one function per kind of message. A press just records an anchor, movement may grow
 * it into a selection band, and the release decides what the click meant. The helpers read the
 * position and mouseMapPoint from shared variables, so they rely on the handler having run first.
 * The alliance panel at the end has its own handler.
 */
#include "ui/mouse.h"

#include "session/gamemsg.h"
#include "session/globals.h"
#include "world/units.h"
#include "session/handover.h"
#include "session/menupage.h"
#include "session/mode.h"
#include "session/players.h"
#include "host/clock.h"
#include "host/messages.h"
#include "render/lscape.h"
#include "render/qmt3d.h"
#include "session/camera.h"
#include "ui/chat.h"
#include "ui/cursor.h"
#include "ui/email.h"
#include "ui/frontpages.h"
#include "ui/fsmap.h"
#include "ui/hints.h"
#include "ui/input.h"
#include "ui/menus.h"
#include "ui/replies.h"
#include "ui/routetst.h"
#include "ui/selection.h"
#include "ui/sidebar.h"
#include "world/actionrules.h"
#include "world/boundquery.h"
#include "world/boxtests.h"
#include "world/bridges.h"
#include "world/buildbound.h"

#include <cstdlib>

enum : i32 {
    HINT_SELECT = 626,
    HINT_DESELECT = 627,
    HINT_MOVE = 628,
    HINT_ATTACK = 629,
    HINT_BAND = 630,
    HINT_UNIT_MENU = 637,
};

i32 clickX, clickY;
u8 leftPressed;
// Where the left button went down, in 64ths of a pixel: readers shift it right by 6.
i32 bandAnchorX, bandAnchorY;
u8 rightPressed;
i32 rotateAnchorX, rotateAnchorY;
// When set at the release of the right button, the drag has turned the view and the release isn't
// taken as a click.
u8 viewRotated;
UnitType* hoverUnit;
u32 hoverGuid;
i32 hoverX, hoverY;
i32 hoverAction = NO_HOVER_ACTION;
// Time and unit of the last click, for telling double clicks. Left and right clicks share the
// time, and a time of 0 is set to forget the last click.
u32 lastClickTime, lastClickGuid;

// Drops a band or an armed order that is half done, so that a release arriving afterwards can't
// complete it.
void ResetMouseState()
{
    leftPressed = rightPressed = viewRotated = 0;
    bandActive = 0;
    hoverUnit = nullptr;
    hoverGuid = 0;
    hoverAction = NO_HOVER_ACTION;
    actionArmed = 0;
    lastClickTime = lastClickGuid = 0;
}

// The schedule is indexed from HINT_FIRST_TEXT, so textNumber mustn't be lower than that.
void LearnHint(i32 textNumber)
{
    hintSchedule[textNumber - HINT_FIRST_TEXT] = HINT_LEARNED;
}

static int ModifierHeld(u32 wParam)
{
    return (wParam & (HMK_CONTROL | HMK_SHIFT)) != 0;
}

// An x of -1 marks a pointer that isn't over the map; orders that need a place must check this
// first.
static int MapPointValid()
{
    return mouseMapPoint.x != -1;
}

// Walks a copy of the selected guids, so a change to the selection during an order can't upset the
// loop. The copy is static, so the function mustn't be entered again while it runs.
static void OrderSelection(i32 action)
{
    static SelectionCopyType copy;
    CopySelection(&copy);
    for (i32 i = 0; i < copy.count; i++)
        ExecuteAction(copy.guids[i], action, mouseMapPoint.x, mouseMapPoint.y, clickX, clickY);
}

// The button of the menu row under the pointer, or -1.
static i32 MenuButtonAt(i32 x, i32 y)
{
    for (i32 i = 0; i < menuButtonCount && i < MENU_BUTTON_LIMIT; i++)
        if (x >= menuButtonX[i] && x <= menuButtonX[i] + MENU_BUTTON_SIZE && y >= menuButtonY[i] &&
            y <= menuButtonY[i] + MENU_BUTTON_SIZE)
            return i;
    return -1;
}

static int InMenuArea(i32 x, i32 y)
{
    return x >= MENU_AREA_LEFT && x <= MENU_AREA_RIGHT && y >= MENU_AREA_TOP && y <= MENU_AREA_BOTTOM;
}

// Stores left, top, right, bottom in sorted order whichever way the band was dragged; InsideBand
// depends on that order.
void SpanBand()
{
    i32 anchorX = bandAnchorX >> 6, anchorY = bandAnchorY >> 6;
    bandRect[0] = (i16)(anchorX < clickX ? anchorX : clickX);
    bandRect[2] = (i16)(anchorX < clickX ? clickX : anchorX);
    bandRect[1] = (i16)(anchorY < clickY ? anchorY : clickY);
    bandRect[3] = (i16)(anchorY < clickY ? clickY : anchorY);
}

static void MouseMoved()
{
    menuCaption = nullptr;
    if (unitMenuOpen && InMenuArea(clickX, clickY)) {
        i32 button = MenuButtonAt(clickX, clickY);
        if (button >= 0) {
            menuHoverItem = button;
            menuCaption = MenuItemCaption(button);
        }
        return;
    }
    if (unitMenuOpen || !leftPressed)
        return;
    // The drag has to pass the threshold both across and down, so a shaky click or a thin stroke
    // doesn't become a band.
    if (std::abs(clickX - (bandAnchorX >> 6)) > BAND_THRESHOLD &&
        std::abs(clickY - (bandAnchorY >> 6)) > BAND_THRESHOLD) {
        bandActive = 1;
        SpanBand();
    }
}

// Just arms the band: the release acts whether or not a press was recorded here. With an order
// armed, a menu open or the right button held, no band can start.
static void LeftPressed(u32 wParam)
{
    if (actionArmed || unitMenuOpen || (wParam & HMK_RBUTTON))
        return;
    leftPressed = 1;
    bandAnchorX = clickX << 6;
    bandAnchorY = clickY << 6;
}

static void PlaceCamera(const UnitType* unit)
{
    cameraX = unit->x;
    cameraY = unit->y;
    cameraMovedFrame = framecount;
}

// 1 when the click was on the icon of a producing factory.
static int ClickedFactoryIcon()
{
    if (!producingCount || bandActive || clickY <= PRODUCTION_ICON_TOP ||
        clickY >= PRODUCTION_ICON_TOP + PRODUCTION_ICON_SIZE)
        return 0;
    for (i32 i = 0; i < producingCount && i < PRODUCING_FACTORY_LIMIT; i++) {
        // Icon 0 is the rightmost and later ones stand PRODUCTION_SPACING further left each. The
        // icon's edges don't count as hits.
        i32 left = playAreaWidth - PRODUCTION_FIRST_LEFT - PRODUCTION_SPACING * i;
        i32 right = left + PRODUCTION_ICON_SIZE;
        if (clickX <= left || clickX >= right)
            continue;
        UnitType* factory = FindDisplayUnit(producingFactories[i]);
        // A factory that is no longer on display is passed over, and the click stays free for
        // other uses.
        if (!factory)
            continue;
        PlaceCamera(factory);
        leftPressed = 0;
        return 1;
    }
    return 0;
}

// MENU_HIT means the click is used up. MENU_CLOSED means it missed the buttons and closed the
// menu, and it goes on to select but not to give a ground order.
enum : int { MENU_NOT_HIT, MENU_HIT, MENU_CLOSED };

static int ClickMenuRow()
{
    if (!unitMenuOpen || bandActive)
        return MENU_NOT_HIT;
    i32 button = InMenuArea(clickX, clickY) ? MenuButtonAt(clickX, clickY) : -1;
    if (button >= 0) {
        OrderMenuClick(button);
        // The button's order may have closed the unit menu itself, in which case the rest of the
        // sidebar menus are closed too.
        if (!unitMenuOpen)
            CloseSidebarMenus();
        return MENU_HIT;
    }
    CloseSidebarMenus();
    return MENU_CLOSED;
}

// The unit's whole screen box must lie inside the band; touching the edge isn't enough.
static int InsideBand(const UnitType* unit)
{
    const i32* box = unit->screenBox;
    return box[0] > bandRect[0] && box[2] < bandRect[2] && box[1] > bandRect[1] && box[3] < bandRect[3];
}

static void ToggleSelected(UnitType* unit)
{
    unit->selected = !unit->selected;
    if (unit->selected)
        PlaySelectAcknowledge(unit);
}

// Sets the selected flags of the display units and then has the selection rebuilt from them, so
// the rebuild must come last. With Control or Shift, units inside are toggled and the rest keep
// their state; without, units outside lose theirs. Buildings are left out of the band.
static void CompleteBand(u32 wParam)
{
    LearnHint(HINT_BAND);
    bandActive = 0;
    leftPressed = 0;
    ClearSelection();
    int modifier = ModifierHeld(wParam);
    for (i32 i = 0; i < displayUnitCount; i++) {
        UnitType* unit = &displayUnits[i];
        if (IsOwnLiveUnit(unit) && !(unit->flags & UNIT_BUILDING) && InsideBand(unit)) {
            if (modifier) {
                ToggleSelected(unit);
            } else {
                unit->selected = 1;
                PlaySelectAcknowledge(unit);
            }
        } else if (!modifier) {
            unit->selected = 0;
        }
    }
    RebuildSelectionFromDisplay();
    ShowSelectedUnitPanel(hoverGuid);
}

// The box is widened by UNIT_PICK_MARGIN on all sides, so small units are easier to hit.
static int ScreenBoxHolds(const UnitType* unit, i32 x, i32 y)
{
    const i32* box = unit->screenBox;
    return box[0] < x + UNIT_PICK_MARGIN && box[2] > x - UNIT_PICK_MARGIN && box[1] < y + UNIT_PICK_MARGIN &&
           box[3] > y - UNIT_PICK_MARGIN;
}

// Own units and buildings of player 0 can be picked by a click; units of other players can't.
// Carried, dead and self-controlled units are passed over.
static int IsClickCandidate(const UnitType* unit)
{
    int own = unit->owner == localPlayer;
    int neutralBuilding = unit->owner == 0 && (unit->flags & UNIT_BUILDING);
    return !unit->inCarrier && (own || neutralBuilding) && unit->hitPoints > 0 && !(unit->flags & UNIT_AUTOCONTROL) &&
           ScreenBoxHolds(unit, clickX, clickY);
}

static void SelectClicked(UnitType* unit, int modifier)
{
    if (modifier) {
        ToggleSelected(unit);
    } else {
        unit->selected = 1;
        u32 now = HostGetTicks();
        // The unsigned difference stays right when the tick counter wraps. The guid must match
        // too, so quick clicks on two units don't count as a double click.
        if (now - lastClickTime < DOUBLE_CLICK_MS && lastClickGuid == unit->guid)
            SelectAllOfType(unit->owner, unit->type);
        lastClickTime = now;
        lastClickGuid = unit->guid;
        PlaySelectAcknowledge(unit);
    }
    LearnHint(HINT_SELECT);
}

// Among overlapping units the one with the narrowest screen box wins, so a soldier in front of a
// building can be picked; equal widths keep the earlier unit. Without a modifier and without a
// hit, the click leaves nothing selected.
static void ClickSelect(u32 wParam)
{
    int modifier = ModifierHeld(wParam);
    ClearSelection();
    UnitType* winner = nullptr;
    i32 narrowest = 999;
    for (i32 i = 0; i < displayUnitCount; i++) {
        UnitType* unit = &displayUnits[i];
        if (!modifier)
            unit->selected = 0;
        if (!IsClickCandidate(unit))
            continue;
        i32 width = unit->screenBox[2] - unit->screenBox[0];
        if (width < narrowest) {
            narrowest = width;
            winner = unit;
        }
    }
    if (winner)
        SelectClicked(winner, modifier);
    RebuildSelectionFromDisplay();
}

// Troops get four radii between places and others two. The result is 0 for a unit without info or
// object.
static i32 SpiralSpacing(const UnitType* unit)
{
    const UnitInfoType* info = unit->info;
    i32 radius = info && info->object ? info->object->radius : 0;
    return (info && info->category == CATEGORY_TROOP ? 4 : 2) * radius;
}

// A point is refused when the unit's movement class can't go there, when a building stands on it,
// or when another unit is found within a third of the spacing.
static int SpiralPointUnusable(const UnitType* unit, i32 x, i32 y, i32 spacing)
{
    i32 movementClass = unit->info ? unit->info->movementClass : 0;
    return !IsValidRoutePoint(movementClass, x, y) || !IsClearOfDisplayBuildings(x, y) ||
           FindDisplayUnitAtPoint(x, y, unit, spacing / 3);
}

// The destination of one unit of a group move; n is the shared spiral counter.
static void FindSpiralDestination(const UnitType* unit, i32* n, i32* x, i32* y)
{
    // The counter carries over from unit to unit, so places aren't handed out twice: if the first
    // unit takes point 0 and points 1 and 2 are blocked, the second gets 3 and the third starts at
    // 4.
    i32 spacing = SpiralSpacing(unit);
    i32 mapX = mouseMapPoint.x, mapY = mouseMapPoint.y;
    GetSpiralPoint(mapX, mapY, *n, x, y, spacing);
    // Aircraft take the point as it is, whatever lies below.
    if (unit->info && unit->info->category == CATEGORY_AIR)
        return;
    while (*n < SPIRAL_SEARCH_LIMIT && SpiralPointUnusable(unit, *x, *y, spacing)) {
        (*n)++;
        GetSpiralPoint(mapX, mapY, *n, x, y, spacing);
    }
    // The search ended without a usable point, so the unit is sent to the clicked place itself.
    if (*n == SPIRAL_SEARCH_LIMIT)
        *x = mapX, *y = mapY;
}

// Each selected unit gets its own default action for open ground. Movers are spread over a spiral
// about the click; units with another action are given the clicked point and use up no place in
// the spiral.
static void OrderGroundClick()
{
    static SelectionCopyType copy;
    CopySelection(&copy);
    i32 n = 0;
    for (i32 i = 0; i < copy.count; i++) {
        UnitType* unit = FindDisplayUnit(copy.guids[i]);
        if (!unit)
            continue;
        i32 action = (i32)GetDefaultAction(unit, unit->type, 0, OPEN_GROUND_TYPE, nullptr, 0);
        if (action != (i32)ActionCode::ACTION_MOVE) {
            if (MapPointValid())
                ExecuteAction(unit->guid, action, mouseMapPoint.x, mouseMapPoint.y, clickX, clickY);
            continue;
        }
        if (MapPointValid()) {
            i32 x, y;
            FindSpiralDestination(unit, &n, &x, &y);
            ExecuteAction(unit->guid, action, x, y, clickX, clickY);
            LearnHint(HINT_MOVE);
        }
        n++;
    }
}

// Empty ground gets an order. A unit under the pointer is selected when nothing else is selected,
// when no hover action applies, when a modifier is held or when the click has just closed a menu;
// otherwise the whole selection carries out hoverAction on it.
static void ClickOnUnitOrGround(u32 wParam, int closedMenu)
{
    leftPressed = 0;
    UnitType* unit = FindUnitOnScreen(clickX, clickY);
    if (!unit && !closedMenu) {
        OrderGroundClick();
        return;
    }
    if (!numSelectedUnits || closedMenu || hoverAction == NO_HOVER_ACTION || ModifierHeld(wParam)) {
        ClickSelect(wParam);
        return;
    }
    if (!MapPointValid())
        return;
    OrderSelection(hoverAction);
    if (hoverAction == (i32)ActionCode::ACTION_ATTACK)
        LearnHint(HINT_ATTACK);
}

static int IsBuildAction(i32 action)
{
    return action == (i32)ActionCode::ACTION_BUILD || action == (i32)ActionCode::ACTION_BUILDADV;
}

static void OrderPassenger()
{
    UnitType* carrier = numSelectedUnits ? FindDisplayUnit(selectedUnits[0]) : nullptr;
    // selectedPassenger counts from 1, with 0 meaning the order is for the selection itself, so
    // passenger 1 sits in cargo[0]. The carrier is the first selected unit, and an empty slot
    // holds 0.
    if (!carrier || selectedPassenger > UNIT_CARGO_SLOTS)
        return;
    u32 passenger = carrier->cargo[selectedPassenger - 1];
    if (passenger)
        ExecuteAction(passenger, armedAction, mouseMapPoint.x, mouseMapPoint.y, clickX, clickY);
}

// A click off the map orders nothing but still disarms the action. Build actions are the exception
// and stay armed after the click.
static void CarryOutArmedAction()
{
    if (MapPointValid()) {
        if (selectedPassenger == 0) {
            OrderSelection(armedAction);
            if (armedAction == (i32)ActionCode::ACTION_OCCUPY)
                ClearSelection();
        } else {
            OrderPassenger();
        }
    }
    if (!IsBuildAction(armedAction)) {
        actionArmed = 0;
        SetCursorType(&mouse, CURSOR_POINTER);
    }
}

// The order of the tests sets who gets the click: factory icon, menu row, finished band, plain
// click, armed order. The first two refuse while a band is active, so a band released over them
// still selects.
static void LeftReleased(u32 wParam)
{
    followSelection = 0;
    if (ClickedFactoryIcon())
        return;
    int menu = ClickMenuRow();
    if (menu == MENU_HIT)
        return;
    if (bandActive)
        CompleteBand(wParam);
    else if (!actionArmed)
        ClickOnUnitOrGround(wParam, menu == MENU_CLOSED);
    else
        CarryOutArmedAction();
}

// viewRotated starts at 0 on each press, so RightReleased can tell a click from a drag that turned
// the view.
static void RightPressed(u32 wParam)
{
    if ((wParam & HMK_LBUTTON) || unitMenuOpen)
        return;
    rightPressed = 1;
    rotateAnchorX = clickX;
    rotateAnchorY = clickY;
    viewRotated = 0;
}

// The order menu a factory opens with a right click, or 26 for none.
static i32 FactoryOrderMenu(u8 type)
{
    // Rows with fewer than four types repeat their last one, so the filler can't match a type that
    // doesn't belong.
    static const struct {
        u8 types[4];
        ActionCode code;
    } menus[] = {
        {{33, 78, 78, 78}, ActionCode::ACTION_ORDERTROOP},
        {{34, 37, 79, 82}, ActionCode::ACTION_ORDERGROUND},
        {{35, 80, 80, 80}, ActionCode::ACTION_ORDERAIR},
        {{36, 81, 81, 81}, ActionCode::ACTION_ORDERSEA},
    };
    for (const auto& menu : menus)
        for (u8 factory : menu.types)
            if (factory == type)
                return (i32)menu.code;
    return NO_HOVER_ACTION;
}

static void OpenUnitMenu(UnitType* unit)
{
    u32 now = HostGetTicks();
    // Only the time is compared, not the unit. A quick second click opens the unit menu without
    // the factory's order menu.
    int doubleClick = now - lastClickTime < DOUBLE_CLICK_MS;
    lastClickTime = now;
    // A unit that is already selected keeps the whole group selected, so the menu can serve all of
    // it.
    if (!unit->selected) {
        ClearSelection();
        SelectDisplayUnit(unit);
    }
    ShowSelectedUnitPanel(0);
    unitMenuOpen = 1;
    i32 orderMenu = FactoryOrderMenu(unit->type);
    if (!doubleClick && orderMenu != NO_HOVER_ACTION)
        ExecuteAction(unit->guid, orderMenu, 0, 0, 0, 0);
    LearnHint(HINT_UNIT_MENU);
}

// One click undoes one thing: it goes to a menu button, or else disarms an order, or opens a
// unit's menu, or drops the selection, in that order. Sidebar menus are closed before the last
// three.
static void RightReleased()
{
    rightPressed = 0;
    if (viewRotated || bandActive)
        return;
    i32 button = MenuButtonAt(clickX, clickY);
    if (unitMenuOpen && sidebarMenuKind && button >= 0) {
        // Right clicks are passed as negative numbers. The added 1 keeps button 0 apart from a
        // left click on it: button 0 becomes -1 and button 2 becomes -3.
        OrderMenuClick(-(button + 1));
        lastClickTime = 0;
        return;
    }
    CloseSidebarMenus();
    if (actionArmed) {
        actionArmed = 0;
        SetCursorType(&mouse, CURSOR_POINTER);
        return;
    }
    UnitType* unit = FindUnitOnScreen(clickX, clickY);
    if (unit && unit->owner == localPlayer && unit->hitPoints > 0 && !(unit->flags & UNIT_AUTOCONTROL)) {
        OpenUnitMenu(unit);
        return;
    }
    lastClickTime = 0;
    if (numSelectedUnits) {
        ClearSelection();
        RefreshCursor();
        LearnHint(HINT_DESELECT);
    }
}

// While a hint box shows, only a release inside it counts: it closes the box.
static void ClickHintBox(u32 message)
{
    if (message != HMSG_LBUTTONUP && message != HMSG_RBUTTONUP)
        return;
    // Releases are ignored until hintTyped has passed HINT_OPENED, so a click made as the box
    // appears doesn't close it.
    if (hintTyped <= HINT_OPENED || clickX >= HINT_BOX_RIGHT || clickY <= HINT_BOX_TOP || clickY >= HintBoxBottom())
        return;
    hintActive = 0;
    modalPanel = 0;
}

static int RunningMouseHandler(u32 message, u32 wParam, i32 lParam)
{
    // The options page gets the raw message, before the position is unpacked, so clickX and clickY
    // keep their old values meanwhile.
    if (menuPage == MENU_OPTIONS)
        return frontPages.menuClick ? frontPages.menuClick(message, wParam, lParam) : 1;
    // Each half is read as a signed 16-bit number, so a pointer left of or above the window gives
    // a negative position: 0xFFFF becomes -1.
    clickX = (i16)(lParam & 0xFFFF);
    clickY = (i16)((u32)lParam >> 16);
    RefreshCursor();
    if (hintActive) {
        ClickHintBox(message);
        return 1;
    }
    // An active band keeps its messages even over the sidebar, so it can be finished there.
    // Otherwise the presses are forgotten, and a drag can't go on when the pointer comes back.
    if (clickX > playAreaWidth && !bandActive) {
        leftPressed = rightPressed = 0;
        return SidebarMouseHandler(message, wParam, lParam);
    }
    if (alliancePanelOpen) {
        leftPressed = rightPressed = 0;
        return AllianceMouseHandler(message, wParam, lParam);
    }
    if (boundaryReloadBusy)
        return 1;
    switch (message) {
    case HMSG_MOUSEMOVE:
        MouseMoved();
        break;
    case HMSG_LBUTTONDOWN:
        LeftPressed(wParam);
        break;
    case HMSG_LBUTTONUP:
        LeftReleased(wParam);
        break;
    case HMSG_RBUTTONDOWN:
        RightPressed(wParam);
        break;
    case HMSG_RBUTTONUP:
        RightReleased();
        break;
    default:
        break;
    }
    return 1;
}

typedef int (*ModeMouseHandlerType)(u32 message, u32 wParam, i32 lParam);

// Null means that mode has no use for the mouse; entries taken from frontPages may be null as
// well, and MouseHandler tests for both.
static ModeMouseHandlerType ModeMouseHandler(i32 mode)
{
    switch (mode) {
    case GAMEMODE_RUNNING:
        return RunningMouseHandler;
    case GAMEMODE_FSINFO:
        return FSInfoMouseHandler;
    case GAMEMODE_MAINMENU:
        return frontPages.menuClick;
    case GAMEMODE_FSMAP:
        return FSMapMouseHandler;
    case GAMEMODE_VIEWONLY:
        return RouteTestMouse;
    case GAMEMODE_EMAIL:
        return EMailMouseHandler;
    case GAMEMODE_DEBRIEF:
        return frontPages.debriefClick;
    default:
        return nullptr;
    }
}

int MouseHandler(u32 message, u32 wParam, i32 lParam)
{
    if (displayPaused)
        return 1;
    ModeMouseHandlerType handler = ModeMouseHandler(gameMode);
    return handler ? handler(message, wParam, lParam) : 1;
}

enum : i32 {
    // Screen positions of the panel. A check box is 10 pixels wide in a 15 pixel column, so the
    // one for player 3 spans 333 + 30 = 363 to 372.
    ALLIANCE_PANEL_LEFT = 83,
    ALLIANCE_PANEL_RIGHT = 403,
    ALLIANCE_PANEL_TOP = 200,
    ALLIANCE_PANEL_BOTTOM = 290,
    ALLIANCE_FIRST_ROW = 220,
    ALLIANCE_ROW_SPACING = 17,
    ALLIANCE_FIRST_BOX = 333,
    ALLIANCE_BOX_SPACING = 15,
    ALLIANCE_BOX_SIZE = 10,
};

// The top of the local player's row of check boxes, or -1 when he has none.
static i32 LocalAllianceRowTop()
{
    // Players who have left take no row, so the rows below move up: with player 2 gone, player 3
    // is in the second row at 237. Player 0 isn't counted.
    i32 top = ALLIANCE_FIRST_ROW;
    for (i32 player = 1; player < playerCount; player++) {
        if (!displayPlayers[player].inGame)
            continue;
        if (player == localPlayer)
            return top;
        top += ALLIANCE_ROW_SPACING;
    }
    return -1;
}

static void ClickAllianceBox()
{
    i32 top = LocalAllianceRowTop();
    if (top < 0 || hoverY < top || hoverY > top + ALLIANCE_BOX_SIZE - 1)
        return;
    for (i32 j = 1; j < MAX_PLAYERS; j++) {
        i32 left = ALLIANCE_FIRST_BOX + ALLIANCE_BOX_SPACING * (j - 1);
        if (hoverX < left || hoverX > left + ALLIANCE_BOX_SIZE - 1)
            continue;
        // Asks for the opposite of the present state through a game message rather than changing
        // the table here. The player's own column and columns without a player do nothing.
        if (j != localPlayer && j < playerCount)
            PostGameMessage(KRMSG_SYSTEM, SYSMSG_ALLIANCE, (u32)localPlayer, (u32)j,
                            (u32)!displayPlayers[localPlayer].allies[j]);
    }
}

int AllianceMouseHandler(u32 message, u32 wParam, i32 lParam)
{
    (void)wParam;
    hoverX = (i16)(lParam & 0xFFFF);
    hoverY = (i16)((u32)lParam >> 16);
    // A right release outside the panel closes it and one inside does nothing. Check boxes react
    // to the left release, and then only if the game's options let alliances change.
    if (message == HMSG_RBUTTONUP) {
        int inside = hoverX >= ALLIANCE_PANEL_LEFT && hoverX <= ALLIANCE_PANEL_RIGHT && hoverY >= ALLIANCE_PANEL_TOP &&
                     hoverY <= ALLIANCE_PANEL_BOTTOM;
        if (!inside)
            alliancePanelOpen = 0;
    } else if (message == HMSG_LBUTTONUP && playerOptions.changeAlliances) {
        ClickAllianceBox();
    }
    return 1;
}
