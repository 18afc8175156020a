/*
 * Holds the selection as a bounded array of GUIDs and each unit group as a linked list of GUIDs,
 * so neither keeps pointers into the display copies. Clicks and group keys change the array
 * through the push and append functions, which enforce its limit. When the set of units changes,
 * ProcessNewDisplayState rebuilds it from the selected bytes of the new copies. Groups are not
 * pruned then; SelectUnitGroup skips members it can't find.
 */
#include "ui/selection.h"

#include "world/units.h"
#include "session/handover.h"
#include "session/players.h"
#include "host/messages.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "render/engine.h"
#include "ui/keys.h"
#include "ui/menus.h"
#include "ui/replies.h"
#include "unitinfo/unitinfo.h"

#include <cstring>

enum : u32 { UNIT_OUT_OF_CONTROL = UNIT_AUTOCONTROL };

i32 numSelectedUnits;
u32 selectedUnits[MAX_SELECTED_UNITS];
i32 selectedPassenger;
i16 bandRect[4];
u8 bandActive;
SelectedUnitType* unitGroups[UNIT_GROUP_COUNT];

int IsUnitSelected(u32 guid)
{
    for (i32 i = 0; i < numSelectedUnits; i++)
        if (selectedUnits[i] == guid)
            return 1;
    return 0;
}

void ClearSelection()
{
    // The old GUIDs stay in the array, so readers must stop at numSelectedUnits. The selected
    // bytes of the display copies are not touched either.
    numSelectedUnits = 0;
    selectedPassenger = 0;
}

int PushSelectedUnit(u32 guid)
{
    if (numSelectedUnits >= MAX_SELECTED_UNITS)
        return 0;
    // The ranges overlap, which memmove allows and memcpy does not. Pushing 9 onto 5, 7 gives 9,
    // 5, 7.
    std::memmove(selectedUnits + 1, selectedUnits, (std::size_t)numSelectedUnits * sizeof(u32));
    selectedUnits[0] = guid;
    numSelectedUnits++;
    return 1;
}

int AppendSelectedUnit(u32 guid)
{
    if (numSelectedUnits >= MAX_SELECTED_UNITS)
        return 0;
    selectedUnits[numSelectedUnits++] = guid;
    return 1;
}

void RebuildSelectionFromDisplay()
{
    ClearSelection();
    for (i32 i = 0; i < displayUnitCount; i++)
        if (displayUnits[i].selected)
            PushSelectedUnit(displayUnits[i].guid);
}

SelectedUnitType* AppendToUnitGroup(i32 n, u32 guid)
{
    SelectedUnitType* node = (SelectedUnitType*)AllocMem(sizeof(SelectedUnitType), "UnitGroup", __FILE__, __LINE__);
    if (!node) {
        DebugPrintf("AppendToUnitGroup: Out of memory, unit 0x%x left out of group %d\n", guid, n);
        return nullptr;
    }
    node->guid = guid;
    node->next = nullptr;
    // Walks the links rather than the nodes, so an empty group and the end of a long one are
    // handled by the same store.
    SelectedUnitType** link = &unitGroups[n];
    while (*link)
        link = &(*link)->next;
    *link = node;
    return node;
}

void FreeUnitGroup(i32 n)
{
    while (unitGroups[n]) {
        SelectedUnitType* node = unitGroups[n];
        // The head moves on before the node is freed, as its next pointer can't be read
        // afterwards.
        unitGroups[n] = node->next;
        FreeMem(node);
    }
}

void FreeUnitGroups()
{
    for (i32 n = 0; n < UNIT_GROUP_COUNT; n++)
        FreeUnitGroup(n);
    ClearSelection();
}

void StoreUnitGroup(i32 n)
{
    FreeUnitGroup(n);
    for (i32 i = 0; i < numSelectedUnits; i++)
        AppendToUnitGroup(n, selectedUnits[i]);
}

void SelectUnitGroup(i32 n)
{
    if (!unitGroups[n])
        return;
    // The old selection goes even if no member is found, so a group whose units are all gone or
    // carried leaves nothing selected.
    ClearSelection();
    for (SelectedUnitType* node = unitGroups[n]; node; node = node->next) {
        UnitType* unit = FindDisplayUnit(node->guid);
        if (unit && !unit->inCarrier)
            AppendSelectedUnit(node->guid);
    }
}

void RemoveFromUnitGroup(i32 n, u32 guid)
{
    SelectedUnitType** link = &unitGroups[n];
    while (*link) {
        SelectedUnitType* node = *link;
        // After a removal the link stays where it is and already leads to the following node, so
        // neighbouring duplicates of the GUID are removed too.
        if (node->guid == guid) {
            *link = node->next;
            FreeMem(node);
        } else {
            link = &node->next;
        }
    }
}

int IsOwnLiveUnit(const UnitType* unit)
{
    return !unit->inCarrier && unit->owner == localPlayer && unit->hitPoints > 0 &&
           !(unit->flags & UNIT_OUT_OF_CONTROL);
}

static int StrictlyBetween(i32 value, i32 low, i32 high)
{
    // Both ends are excluded: a box edge lying exactly on the window's border doesn't count as on
    // screen.
    return value > low && value < high;
}

int IsUnitOnScreen(const UnitType* unit)
{
    const i32* box = unit->screenBox;
    int across = StrictlyBetween(box[0], screenWindow.left, screenWindow.right) ||
                 StrictlyBetween(box[2], screenWindow.left, screenWindow.right);
    int down = StrictlyBetween(box[1], screenWindow.top, screenWindow.bottom) ||
               StrictlyBetween(box[3], screenWindow.top, screenWindow.bottom);
    return across && down;
}

int IsBuildingType(const UnitType* unit)
{
    return unit->info && unit->info->category == CATEGORY_BUILDING;
}

void SelectDisplayUnit(UnitType* unit)
{
    unit->selected = 1;
    PlaySelectAcknowledge(unit);
    PushSelectedUnit(unit->guid);
}

void SelectAllOfType(i32 owner, i32 unitType)
{
    CloseSidebarMenus();
    if (keyState[VKEY_CONTROL] == KEY_UP)
        ClearSelection();
    // Each match is pushed at the head, so the last one in display order becomes the first
    // selected unit.
    for (i32 i = 0; i < displayUnitCount; i++) {
        UnitType* unit = &displayUnits[i];
        if (unit->owner == owner && unit->type == unitType && IsOwnLiveUnit(unit) && !IsBuildingType(unit) &&
            IsUnitOnScreen(unit))
            SelectDisplayUnit(unit);
    }
}

void ProcessNewDisplayState()
{
    if (!(displayViewEvents & VIEWEVENT_UNITSCHANGED))
        return;
    ClearSelection();
    for (i32 i = 0; i < displayUnitCount; i++) {
        const UnitType* unit = &displayUnits[i];
        // Units that died, were loaded into a carrier or changed owner drop out here. Appending
        // keeps display order, the reverse of RebuildSelectionFromDisplay.
        if (unit->selected > 0 && !unit->inCarrier && unit->hitPoints >= 1 && unit->owner == localPlayer)
            AppendSelectedUnit(unit->guid);
    }
    if (!numSelectedUnits)
        CloseSidebarMenus();
}

void CopySelection(SelectionCopyType* copy)
{
    copy->count = numSelectedUnits;
    // Copies just the used part; entries past count are left as they were in the caller's buffer.
    std::memcpy(copy->guids, selectedUnits, (std::size_t)numSelectedUnits * sizeof(u32));
}
