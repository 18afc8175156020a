// ExecuteAction: one ActionCode for one unit, turned into its order
// message or into one of the sidebar's menus.
#include "ui/menus.h"

#include "session/gamemsg.h"
#include "world/units.h"
#include "session/players.h"
#include "platform/gametext.h"
#include "platform/textstr.h"
#include "render/lscape.h"
#include "ui/cursor.h"
#include "ui/input.h"
#include "ui/menucodes.h"
#include "ui/message.h"
#include "ui/mouse.h"
#include "ui/selection.h"
#include "world/actionrules.h"
#include "world/boundary.h"
#include "world/hosting.h"
#include "world/sites.h"

enum : i32 {
    TYPEFLAG_DECK = 0x200,
    // The farthest a click may lie from a harbour point and still be moved onto it. The test is
    // inclusive, so a point exactly 2000 away still snaps.
    HARBOUR_SNAP_DISTANCE = 2000,
};

// One call: the acting unit (its display copy, null when it is gone), the
// target under the pointer and the map point.
struct ActionCallType {
    u32 unitGuid;
    const UnitType* unit;
    const UnitType* target;
    // Taken from target when the call is built, so it is 0 exactly when no unit is under the
    // pointer, barring a unit whose own GUID is 0.
    u32 targetGuid;
    i32 x, y;
};

// What a code does; 1 when the call ends there, leaving an armed action
// armed.
typedef int (*ActionStepType)(ActionCallType* call);

// Message parameters are unsigned words. A negative value keeps its bit pattern, so -1 travels as
// 0xFFFFFFFF and casting back to i32 restores it.
static u32 Word(i32 value)
{
    return (u32)value;
}

static void PostAlone(i32 message, const ActionCallType* call)
{
    PostGameMessage(message, call->unitGuid, 0u, 0u, 0u);
}

static void PostAtPoint(i32 message, const ActionCallType* call)
{
    PostGameMessage(message, call->unitGuid, Word(call->x), Word(call->y), 0u);
}

static void PostAtTarget(i32 message, const ActionCallType* call)
{
    PostGameMessage(message, call->unitGuid, call->targetGuid, 0u, 0u);
}

// Drops the order when nothing is under the pointer, whereas PostAtTarget posts in any case, with
// a target GUID of 0.
static void PostWithTarget(i32 message, const ActionCallType* call)
{
    if (call->target)
        PostAtTarget(message, call);
}

// A point on the deck of a structure under the pointer replaces the
// ground point beneath it.
static void AdjustToDeck(ActionCallType* call)
{
    if (!call->target || !(unitInfo[call->target->type].flags & TYPEFLAG_DECK))
        return;
    float eye[3];
    GetEyePoint(eye);
    // Rewrites x and y inside the call, so this has to run before the point is posted.
    PickPointOnDeck(call->target, eye, &call->x, &call->y, call->unitGuid);
}

static int IsLocalPlayers(const UnitType* unit)
{
    return unit && unit->owner == localPlayer;
}

// Needs a unit that is still present, because its position is read here; each caller tests
// call->unit first. The position is kept for the order message that a later click on the opened
// list posts. The list is built at once, so the row can draw it straight away.
static void OpenOrderMenu(const ActionCallType* call, i32 kind)
{
    sidebarMenuKind = kind;
    menuFactory = call->unitGuid;
    menuFactoryX = call->unit->x;
    menuFactoryY = call->unit->y;
    BuildOrderList(kind);
}

static int Move(ActionCallType* call)
{
    AdjustToDeck(call);
    // Not sent through PostAtPoint, because the last word here is all ones where that helper sends
    // 0.
    PostGameMessage(KRMSG_MOVE, call->unitGuid, Word(call->x), Word(call->y), 0xFFFFFFFFu);
    return 0;
}

static int MoveSlowly(ActionCallType* call)
{
    AdjustToDeck(call);
    PostAtPoint(KRMSG_MOVEQ, call);
    return 0;
}

static int Stop(ActionCallType* call)
{
    PostAlone(KRMSG_STOP, call);
    return 0;
}

static int Attack(ActionCallType* call)
{
    // Needs both units, since their owners are compared: a unit is never ordered to attack
    // something of its own owner.
    if (call->unitGuid && call->target && call->unit && call->unit->owner != call->target->owner)
        PostGameMessage(KRMSG_ATTACK, call->unitGuid, call->targetGuid, 1u, 1u);
    return 0;
}

static int OrderGround(ActionCallType* call)
{
    if (call->unit) {
        u8 type = call->unit->type;
        // The two pad types get the plain ground list and any other type that reaches this step
        // gets the advanced one.
        OpenOrderMenu(call, type == UTYPE_HELPAD || type == UTYPE_LANPAD ? MENU_GROUND : MENU_ADVANCED_GROUND);
    }
    return 0;
}

static int OrderTroops(ActionCallType* call)
{
    if (call->unit)
        OpenOrderMenu(call, MENU_TROOPS);
    return 0;
}

static int OrderAircraft(ActionCallType* call)
{
    if (!call->unit)
        return 0;
    // The pad is looked for before the list opens, so a full airfield gets an error text instead
    // of a menu. The text appears only for the local player's own unit; for another owner's the
    // call ends silently.
    if (FindFreeDisplayPadSlot(call->unit) == NO_FREE_PAD) {
        if (IsLocalPlayers(call->unit))
            ShowMessage("%s", GameTextOf(TEXTSTR_ERROR16));
        return 0;
    }
    OpenOrderMenu(call, MENU_AIR);
    return 0;
}

static int OrderShips(ActionCallType* call)
{
    if (call->unit)
        OpenOrderMenu(call, MENU_SEA);
    return 0;
}

static int Repair(ActionCallType* call)
{
    PostWithTarget(KRMSG_REPAIR, call);
    return 0;
}

static void SnapToHarbourPoint(ActionCallType* call)
{
    // Only these two building types are tied to harbour points; any other keeps the clicked spot.
    if (buildType != UTYPE_HARBOR && buildType != UTYPE_DOCKS)
        return;
    float distance = 0.0f;
    const HarbourLocationType* point = FindNearestHarbourPoint(call->x, call->y, &distance);
    // Both coordinates are replaced together, and only for a point that was found and is near
    // enough. Otherwise the click stays as it was and CanPlaceBuilding judges it there.
    if (point && distance <= (float)HARBOUR_SNAP_DISTANCE)
        call->x = point->x, call->y = point->y;
}

// The armed building is placed where the map was clicked, for the first
// selected unit; a refused spot keeps it armed for the next click.
static int PlaceBuilding(ActionCallType* call)
{
    // Snapping comes first so that the spot tested below is the very spot posted in the build
    // message.
    SnapToHarbourPoint(call);
    if (CanPlaceBuilding(call->x, call->y, (u8)buildType, call->unit, 0)) {
        u32 builder = numSelectedUnits ? selectedUnits[0] : call->unitGuid;
        PostGameMessage(KRMSG_BUILD, builder, Word(buildType), Word(call->x), Word(call->y));
        // Cleared here because the return value of 1 makes ExecuteAction skip its own disarming.
        actionArmed = 0;
        SetCursorType(&mouse, CURSOR_POINTER);
        return 1;
    }
    if (IsLocalPlayers(call->unit))
        ShowMessage("%s", GameTextOf(TEXTSTR_ERROR17));
    // Returning 1 with actionArmed untouched is what lets the player try another spot without
    // going back to the menu.
    return 1;
}

// One code serves two moments. With nothing armed it opens the building list; a click there sets
// buildType and arms the build action, and the following map click comes back here to place the
// building. The result is 1 on both paths, so the step itself decides whether an action stays
// armed.
static int BuildOrPlace(ActionCallType* call, i32 kind)
{
    if (actionArmed)
        return PlaceBuilding(call);
    if (call->unit)
        OpenOrderMenu(call, kind);
    return 1;
}

static int Build(ActionCallType* call)
{
    return BuildOrPlace(call, MENU_BUILDINGS);
}

static int BuildAdvanced(ActionCallType* call)
{
    return BuildOrPlace(call, MENU_ADVANCED_BUILDINGS);
}

static int Patrol(ActionCallType* call)
{
    PostAtPoint(KRMSG_PATROL, call);
    return 0;
}

static int Protect(ActionCallType* call)
{
    PostWithTarget(KRMSG_PROTECT, call);
    return 0;
}

// The unit may do the code to a unit of the target's type.
static int AllowedAgainst(const ActionCallType* call, ActionCode code)
{
    // Reads through both unit and target, so callers must have ruled out null for each. The result
    // is one bit of the allowed-action mask, reduced to 0 or 1.
    return (GetAllowedActions(call->unit, call->unit->type, NO_OWNER, call->target->type, call->target, NO_OWNER) &
            ActionBit(code)) != 0;
}

static int Occupy(ActionCallType* call)
{
    if (!call->unitGuid || !call->targetGuid)
        return 0;
    // The hint counts as learned as soon as a unit and a target are named, even if the order is
    // then refused below.
    LearnHint(HINT_OCCUPY);
    // The target may be read without a null test of its own: a nonzero targetGuid can only have
    // come from a target that was found.
    if (call->unit && unitInfo[call->target->type].cancontain && AllowedAgainst(call, ActionCode::ACTION_OCCUPY))
        PostAtTarget(KRMSG_OCCUPY, call);
    return 0;
}

static int Leave(ActionCallType* call)
{
    PostAlone(KRMSG_LEAVE, call);
    return 0;
}

static int Evacuate(ActionCallType* call)
{
    if (!call->unit)
        return 0;
    // The order goes to each passenger, not to the carrier, as if every one had been told to leave
    // by itself. A slot holding 0 is empty and is passed over.
    for (u32 carried : call->unit->cargo)
        if (carried)
            PostGameMessage(KRMSG_LEAVE, carried, 0u, 0u, 0u);
    return 0;
}

static int LayMine(ActionCallType* call)
{
    AdjustToDeck(call);
    PostAtPoint(KRMSG_LAYMINE, call);
    return 0;
}

static int PlaceBomb(ActionCallType* call)
{
    // Posted without a target test, so with nothing under the pointer the message carries a target
    // GUID of 0. PickUp does the same.
    PostAtTarget(KRMSG_PLACEBOMB, call);
    return 0;
}

static int PickUp(ActionCallType* call)
{
    PostAtTarget(KRMSG_PICKUP, call);
    return 0;
}

static int Return(ActionCallType* call)
{
    PostAlone(KRMSG_RETURN, call);
    return 0;
}

static int IsCommandCentre(u8 type)
{
    return type == UTYPE_COMCENT || type == UTYPE_COMCTR || type == UTYPE_QCOCEN;
}

static int Hack(ActionCallType* call)
{
    if (!call->target || !IsCommandCentre(call->target->type))
        return 0;
    BuildHackMenu(call->unit, call->target);
    // BuildHackMenu has just refilled the list. With no hack permitted the count is 0 and the row
    // is left as it was, rather than opened empty.
    if (hackMenuCount)
        unitMenuOpen = hackMenuOpen = 1;
    return 0;
}

static int Nothing(ActionCallType*)
{
    return 0;
}

static int ClearMine(ActionCallType* call)
{
    PostWithTarget(KRMSG_CLEARMINE, call);
    return 0;
}

static int Capture(ActionCallType* call)
{
    // AllowedAgainst needs the unit and the target, so the cheap tests stand before it and
    // short-circuit.
    if (call->unitGuid && call->targetGuid && call->unit && AllowedAgainst(call, ActionCode::ACTION_CAPTURE))
        PostAtTarget(KRMSG_CAPTURE, call);
    return 0;
}

static int Sell(ActionCallType* call)
{
    PostAlone(KRMSG_SELL, call);
    return 0;
}

static int Cancel(ActionCallType* call)
{
    PostAlone(KRMSG_CANCEL, call);
    return 0;
}

// Indexed directly by action code, so the order must match menuCodes entry for entry: code 9 is
// Build and code 21 is BuildAdvanced in both. A code without an effect still needs an entry, here
// Nothing at 20, because a gap would shift the later codes and leave a null pointer at the end.
static const ActionStepType actionSteps[MENU_CODE_COUNT] = {
    Move,   MoveSlowly, Stop,    Attack,        OrderGround, OrderTroops, OrderAircraft, OrderShips, Repair,
    Build,  Patrol,     Protect, Occupy,        Leave,       Evacuate,    LayMine,       PlaceBomb,  PickUp,
    Return, Hack,       Nothing, BuildAdvanced, ClearMine,   Capture,     Sell,          Cancel,
};

void ExecuteAction(u32 unitGuid, i32 action, i32 x, i32 y, i32 screenX, i32 screenY)
{
    // Guards the table index below; -1, for instance, is turned away here.
    if (action < 0 || action >= MENU_CODE_COUNT)
        return;
    const UnitType* target = FindUnitOnScreen(screenX, screenY);
    // The unit is looked up once per call and may be null, which is why the steps that read it
    // test it first.
    ActionCallType call = {unitGuid, FindDisplayUnit(unitGuid), target, target ? target->guid : 0, x, y};
    if (actionSteps[action](&call))
        return;
    // Reached when the step returned 0: an armed action is spent by one use, whether or not an
    // order was posted.
    actionArmed = 0;
}
