// The live unit list: one record per unit.
//
// Stand-in: only the fields that the unit-type queries read; the world
// model completes the record and the list.
#pragma once

#include "platform/types.h"

enum : int { UNIT_CARGO_SLOTS = 6 };

enum : u32 {
    UNIT_INDISGUISE = 0x1000000,  // cannot hack: its hack action becomes occupy
};

struct UnitType {
    u32 guid;
    u8 type;
    u8 owner;
    u32 flags;
    i16 hitPoints;
    // The target's GUID; for a unit of the dummy type, the unit-type
    // number whose model and footprint it borrows.
    u32 targetGuid;
    u32 cargo[UNIT_CARGO_SLOTS];  // GUIDs of the carried units, 0 for a free slot
};
