/*
 * Turns key presses into changes of the unit selection. The Poll functions test the keys, close
 * the sidebar menus and hand over to helpers, most of which walk the display copies of the units.
 * A table ties the cycling keys to a direction and a test, and those keys share cycleIndex, so one
 * key goes on from where another stopped. Cycling, U and V start with ClearSelection, except that
 * Ctrl keeps the old selection for U.
 */
#include "ui/selectkeys.h"

#include "world/units.h"
#include "session/mode.h"
#include "session/players.h"
#include "host/messages.h"
#include "session/camera.h"
#include "ui/hints.h"
#include "ui/input.h"
#include "ui/menus.h"
#include "ui/replies.h"
#include "ui/mouse.h"
#include "ui/selection.h"
#include "ui/sidebar.h"
#include "unitinfo/unitinfo.h"

#include <initializer_list>

i32 cycleIndex;

static int IsOwnFree(const UnitType* unit)
{
    return unit->owner == localPlayer && !unit->inCarrier && !(unit->flags & UNIT_HIDDEN);
}

static int IsOneOf(u8 type, std::initializer_list<u8> types)
{
    for (u8 t : types)
        if (t == type)
            return 1;
    return 0;
}

static int CyclesToAny(const UnitType* unit)
{
    return IsOwnFree(unit) && !(unit->flags & UNIT_AUTOCONTROL);
}

// Units under automatic control still count here, though CyclesToAny passes them over.
static int CyclesToAttacked(const UnitType* unit)
{
    return IsOwnFree(unit) && (unit->flags & UNIT_BEINGATTACKED);
}

// This test leaves out IsOwnFree, so being carried or hidden does not rule a factory out.
static int CyclesToFactory(const UnitType* unit)
{
    return unit->owner == localPlayer && IsOneOf(unit->type, {33, 34, 35, 36, 37, 79, 80, 81, 82});
}

static int CyclesToBuilder(const UnitType* unit)
{
    return IsOwnFree(unit) && IsOneOf(unit->type, {30, 75});
}

static int CyclesToHacker(const UnitType* unit)
{
    return IsOwnFree(unit) && IsOneOf(unit->type, {32, 77});
}

struct CycleKeyType {
    u32 key;
    i32 step; // +1 forwards, -1 backwards
    int (*qualifies)(const UnitType* unit);
};

static const CycleKeyType cycleKeys[] = {
    {VKEY_OEM_PERIOD, -1, CyclesToAny}, {VKEY_OEM_COMMA, 1, CyclesToAny}, {VKEY_OEM_2, 1, CyclesToAttacked},
    {VKEY_RETURN, 1, CyclesToFactory},  {'C', 1, CyclesToBuilder},        {'H', 1, CyclesToHacker},
};

static void SelectOnly(UnitType* unit)
{
    cameraX = unit->x;
    cameraY = unit->y;
    cameraMovedFrame = framecount;
    ClearSelection();
    PushSelectedUnit(unit->guid);
    ShowSelectedUnitPanel(0);
}

// 0 when no display unit qualifies.
static int CycleTo(const CycleKeyType& cycle)
{
    // With no display units the key counts as dealt with, and PollCyclingKeys goes on to the next
    // one.
    if (displayUnitCount <= 0)
        return 1;
    for (i32 tries = 0; tries < displayUnitCount; tries++) {
        // Adding the count keeps a backward step from going below zero: with 5 units, index 0 and
        // step -1 give (0 - 1 + 5) % 5 = 4. The search starts beside the current unit and ends on
        // it, so a lone match is selected again. The remainder also brings an index left from a
        // longer list back into range.
        cycleIndex = (cycleIndex + cycle.step + displayUnitCount) % displayUnitCount;
        if (cycleIndex < 0)
            cycleIndex = 0;
        UnitType* unit = &displayUnits[cycleIndex];
        if (cycle.qualifies(unit)) {
            SelectOnly(unit);
            return 1;
        }
    }
    keyState[cycle.key] = KEY_HELD;
    return 0;
}

static void SelectAllOnScreen()
{
    if (keyState[VKEY_CONTROL] == KEY_UP)
        ClearSelection();
    for (i32 i = 0; i < displayUnitCount; i++) {
        UnitType* unit = &displayUnits[i];
        if (IsOwnLiveUnit(unit) && !IsBuildingType(unit) && IsUnitOnScreen(unit))
            SelectDisplayUnit(unit);
    }
}

static void SelectAllOfSelectedType()
{
    UnitType* selected = numSelectedUnits == 1 ? FindDisplayUnit(selectedUnits[0]) : nullptr;
    if (!selected)
        return;
    PlaySelectAcknowledge(selected);
    ClearSelection();
    u8 type = selected->type;
    for (i32 i = 0; i < displayUnitCount; i++) {
        UnitType* unit = &displayUnits[i];
        // The list was emptied above, so the unit that gave the type cannot enter it twice.
        if (unit->type == type && IsOwnLiveUnit(unit)) {
            unit->selected = 1;
            PushSelectedUnit(unit->guid);
        }
    }
}

static void ClearSelectionKey()
{
    ClearSelection();
    followSelection = 0;
    ShowSelectedUnitPanel(hoverGuid);
    ShowHint(0);
}

static void GroupKey(i32 group)
{
    CloseSidebarMenus();
    RefreshCursor();
    followSelection = 0;
    if (keyState[VKEY_CONTROL] != KEY_UP)
        StoreUnitGroup(group);
    else
        SelectUnitGroup(group);
}

int PollCyclingKeys()
{
    for (const CycleKeyType& cycle : cycleKeys)
        if (FirstKeyPress(cycle.key)) {
            CloseSidebarMenus();
            if (!CycleTo(cycle))
                return 0;
        }
    if (FirstKeyPress('U')) {
        CloseSidebarMenus();
        SelectAllOnScreen();
    }
    if (FirstKeyPress(VKEY_SPACE)) {
        CloseSidebarMenus();
        ClearSelectionKey();
    }
    return 1;
}

void PollSameTypeKey()
{
    if (FirstKeyPress('V')) {
        CloseSidebarMenus();
        SelectAllOfSelectedType();
    }
}

void PollGroupKeys()
{
    // Digits 1 to 9 become groups 0 to 8. The test is for a key that is not up, so GroupKey runs
    // again on each poll while the digit stays down.
    for (u32 digit = 1; digit <= 9; digit++)
        if (keyState['0' + digit] != KEY_UP)
            GroupKey((i32)digit - 1);
}
