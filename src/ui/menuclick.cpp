// OrderMenuClick: a click on a button of the menu row.
#include "ui/menus.h"

#include "session/gamemsg.h"
#include "session/globals.h"
#include "world/units.h"
#include "session/mode.h"
#include "world/unitaction.h"
#include "world/unitparams.h"
#include "platform/debug.h"
#include "platform/dx_sound.h"
#include "ui/cursor.h"
#include "ui/input.h"
#include "ui/menucodes.h"
#include "ui/mouse.h"
#include "ui/selection.h"
#include "ui/sidebar.h"
#include "unitinfo/unitinfo.h"
#include "world/orderlist.h"

enum : i32 {
    ORDER_SAMPLE = 356,
    HACK_ORDER_WORD = 5407,
    // A factory this near the end of its unit keeps it when it is taken off.
    FINISHING_STEPS = 3,
};

static void PlayOrderSample()
{
    PlaySoundEffect(ORDER_SAMPLE, 0, 100, -1, -1, 0);
}

// Gives 0 for an empty selection, which callers pass on as the GUID of no unit.
static u32 FirstSelected()
{
    return numSelectedUnits ? selectedUnits[0] : 0;
}

static void ExecuteNow(i32 code)
{
    // A value of 0 means the order is for the whole selection. Any other value is a cargo slot of
    // the first selected unit, counted from 1.
    if (selectedPassenger == 0) {
        static SelectionCopyType copy;
        // The loop runs over a copy, so its count and GUIDs stay fixed while the orders are
        // carried out.
        CopySelection(&copy);
        for (i32 i = 0; i < copy.count; i++)
            ExecuteAction(copy.guids[i], code, 0, 0, 0, 0);
        return;
    }
    const UnitType* carrier = FindDisplayUnit(FirstSelected());
    // Slot 1 is cargo[0]. The slot is checked against the array size and for an occupant, since
    // the passenger may have left since it was chosen.
    if (carrier && selectedPassenger <= UNIT_CARGO_SLOTS && carrier->cargo[selectedPassenger - 1])
        ExecuteAction(carrier->cargo[selectedPassenger - 1], code, 0, 0, 0, 0);
}

// 1 when the row stays open.
static int ClickActionMenu(i32 index)
{
    // A right click arrives as a negative index and becomes -1 here, as does an index past the
    // list. Unused entries also hold -1, so all of these close the row.
    i32 code = index >= 0 && index < MENU_ENTRIES ? actionMenu[index] : -1;
    if (code < 0 || code >= MENU_CODE_COUNT)
        return 0;
    switch (menuCodes[code].kind) {
    case CODE_NOW:
        ExecuteNow(code);
        return 0;
    case CODE_MENU:
        ExecuteAction(FirstSelected(), code, 0, 0, 0, 0);
        // Keeps the row open, because the step has normally just switched it to an order list.
        return 1;
    default:
        SetCursorType(&mouse, CURSOR_TARGET);
        actionArmed = 1;
        armedAction = code;
        return 0;
    }
}

static void ClickHackMenu(i32 index)
{
    if (index >= 0 && index < hackMenuCount) {
        // Every selected unit gets its own message, all naming the one target stored when the menu
        // was built.
        for (i32 i = 0; i < numSelectedUnits; i++)
            PostGameMessage(KRMSG_HACK, selectedUnits[i], hackTarget, (u32)hackMenu[index], (u32)HACK_ORDER_WORD);
        LearnHint(HINT_HACK_ORDERED);
    }
    hackMenuOpen = 0;
}

static void ArmBuilding(i32 type)
{
    SetCursorType(&mouse, CURSOR_BUILD_PLACEMENT);
    actionArmed = 1;
    // The plain build code is armed for advanced buildings too; once armed, placing depends on
    // buildType and not on which list it came from.
    armedAction = (i32)ActionCode::ACTION_BUILD;
    buildType = type;
    builderGuid = FirstSelected();
    LearnHint(HINT_BUILD_ARMED);
}

static int IsProductionAction(u8 action)
{
    return action == ACTION_ORDER;
}

static void AddOrder(const UnitType* factory, i32 type)
{
    // The sample and the frame stamp follow only when the count was really raised, so a click on a
    // full queue is silent.
    if (RaiseOrderCount(factory->orderList, type, ORDER_COUNT_LIMIT)) {
        lastOrderClickFrame = framecount;
        PlayOrderSample();
    }
    // A factory whose current or saved action is already production needs no new message: the
    // raised count is enough. Otherwise the message below starts it.
    if (IsProductionAction(factory->action) || IsProductionAction(factory->savedAction))
        return;
    DebugPrintf("Ordering '%s'\n", unitInfo[type].name ? unitInfo[type].name : "");
    PostGameMessage(KRMSG_ORDER, factory->guid, (u32)type, (u32)menuFactoryX, (u32)menuFactoryY);
}

static int IsRecordedProducer(u32 guid)
{
    for (i32 i = 0; i < producingCount && i < PRODUCING_FACTORY_LIMIT; i++)
        if (producingFactories[i] == guid)
            return 1;
    return 0;
}

// Taking the last queued unit of the type in production cancels it,
// unless it is nearly done: then the queue keeps it. 1 when it is kept.
static int KeepsLastUnit(const UnitType* factory, i32 type)
{
    // Parameter 0 is compared with the type and parameter 1 with the steps left. With 2 left the
    // unit is kept; with 3 it is cancelled.
    if (!IsRecordedProducer(factory->guid) || GetUnitParam(factory, 0) != type)
        return 0;
    if (GetUnitParam(factory, 1) < FINISHING_STEPS)
        return 1;
    PostGameMessage(KRMSG_CANCELORDER, factory->guid, 0u, 0u, 0u);
    // The 0 lets TakeOrder lower the count as well, so the queue and the cancelled production
    // agree.
    return 0;
}

static void TakeOrder(const UnitType* factory, i32 type)
{
    // A removal in the same frame as the last added order, or in the next one, is ignored. After
    // an order in frame 100, a right click counts again from frame 102.
    if (framecount - lastOrderClickFrame <= 1)
        return;
    // The game thread may finish a unit meanwhile: the count is lowered
    // as it then stands.
    if (!(GetOrderCount(factory->orderList, type) == 1 && KeepsLastUnit(factory, type)))
        LowerOrderCount(factory->orderList, type);
    PlayOrderSample();
}

// 1 when the row stays open.
static int ClickOrderMenu(i32 index)
{
    int right = index < 0;
    // Undoes the right-click encoding: -1 is button 0 and -3 is button 2.
    if (right)
        index = -1 - index;
    if (index >= orderMenuCount)
        return 0;
    i32 type = orderMenuTypes[index];
    // Buildings are not queued: the click arms the type for a map click and the row closes.
    if (sidebarMenuKind == MENU_BUILDINGS || sidebarMenuKind == MENU_ADVANCED_BUILDINGS) {
        ArmBuilding(type);
        return 0;
    }
    const UnitType* factory = FindDisplayUnit(menuFactory);
    if (!factory || !factory->orderList)
        return 0;
    LearnHint(HINT_ORDER_ADDED);
    if (right)
        TakeOrder(factory, type);
    else
        AddOrder(factory, type);
    return 1;
}

void OrderMenuClick(i32 index)
{
    // During playback the click is dropped before anything changes, so it does not even close the
    // row.
    if (recordMode == RECORD_PLAYBACK)
        return;
    int staysOpen;
    // The order list outranks the hack menu and that outranks the action menu. Drawing and
    // captions test in the same sequence; if they differed, a click would act on another list than
    // the one shown.
    if (sidebarMenuKind) {
        staysOpen = ClickOrderMenu(index);
        if (!staysOpen)
            sidebarMenuKind = 0;
    } else if (hackMenuOpen) {
        ClickHackMenu(index);
        staysOpen = 0;
    } else {
        staysOpen = ClickActionMenu(index);
    }
    if (!staysOpen)
        unitMenuOpen = 0;
}
