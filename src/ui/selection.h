// The local player's selection and the stored unit groups, kept as unit
// GUIDs and looked up again in the display copies wherever they are used.
#pragma once

#include "platform/types.h"

struct UnitType;

enum : int { MAX_SELECTED_UNITS = 900, UNIT_GROUP_COUNT = 10 };

// The GUIDs of the selected units in list order: the first is the first
// selected unit.
extern i32 numSelectedUnits;
extern u32 selectedUnits[MAX_SELECTED_UNITS];
// 0, or 1..6: the carried unit of the first selected unit the sidebar picked.
extern i32 selectedPassenger;

int IsUnitSelected(u32 guid);
void ClearSelection();
// Puts a GUID at the head or at the tail of the list; 0 when it is full.
int PushSelectedUnit(u32 guid);
int AppendSelectedUnit(u32 guid);
// The list made again from the selected bytes of the display copies, the
// last display unit first.
void RebuildSelectionFromDisplay();

// The selection as it stands when a click starts, so that the orders it
// gives walk a list that does not change under them.
struct SelectionCopyType {
    i32 count;
    u32 guids[MAX_SELECTED_UNITS];
};
void CopySelection(SelectionCopyType* copy);

// The rubber band being dragged: left, top, right, bottom.
extern i16 bandRect[4];
// Set while the rubber band is dragged.
extern u8 bandActive;

// One node of a unit group: a GUID and the next node.
struct SelectedUnitType {
    u32 guid;
    SelectedUnitType* next;
};

// Groups 0 to 9, null when empty.
extern SelectedUnitType* unitGroups[UNIT_GROUP_COUNT];

// Appends a node to group n; null after its log line when out of memory.
SelectedUnitType* AppendToUnitGroup(i32 n, u32 guid);
void FreeUnitGroup(i32 n);
// Every group emptied, and the selection cleared.
void FreeUnitGroups();
// Group n becomes a copy of the selection.
void StoreUnitGroup(i32 n);
// The selection becomes group n's members found in the display copies;
// nothing happens for an empty group.
void SelectUnitGroup(i32 n);
void RemoveFromUnitGroup(i32 n, u32 guid);

// A display unit the local player may select: his own, not carried,
// alive and not out of his control.
int IsOwnLiveUnit(const UnitType* unit);
// Its type is a building.
int IsBuildingType(const UnitType* unit);
// The unit's screen box overlaps the 3D view's visible window.
int IsUnitOnScreen(const UnitType* unit);
// The double-click selection: every own live non-building unit of the
// owner and type on screen joins the selection (it replaces it without Ctrl).
void SelectAllOfType(i32 owner, i32 unitType);
// Selects the display unit: its selected byte, the acknowledgement and a
// node at the head of the list.
void SelectDisplayUnit(UnitType* unit);

// The selection rebuilt from the newest display copies when the set of
// units changed.
void ProcessNewDisplayState();
