// The local player's selection.
#pragma once

#include "platform/types.h"

enum : int { MAX_SELECTED_UNITS = 900 };

extern i32 numSelectedUnits;
// The GUIDs of the selected units.
extern u32 selectedUnits[MAX_SELECTED_UNITS];

int IsUnitSelected(u32 guid);
