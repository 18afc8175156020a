// The local player's selection and the stored unit groups.
#pragma once

#include "platform/types.h"

enum : int { MAX_SELECTED_UNITS = 900, UNIT_GROUP_COUNT = 10 };

extern i32 numSelectedUnits;
// The GUIDs of the selected units.
extern u32 selectedUnits[MAX_SELECTED_UNITS];

int IsUnitSelected(u32 guid);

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

// Appends a node to group n; null when out of memory.
SelectedUnitType* AppendToUnitGroup(i32 n, u32 guid);
void FreeUnitGroup(i32 n);
void FreeUnitGroups();
