// The live unit list: one record per unit, in a circular doubly linked
// list with a dummy root, in creation order.
#pragma once

#include "platform/types.h"

struct UnitInfoType;

enum : u32 {
    UNIT_AUTOCONTROL = 0x8,
    UNIT_DESTROYED = 0x100,
    UNIT_INDISGUISE = 0x1000000,  // cannot hack: its hack action becomes occupy
};

enum : int { UNIT_CARGO_SLOTS = 6 };

enum : u8 { UNITTYPE_SEAMINE = 206, UNITTYPE_LANDMINE = 207 };

// The fields the game flow uses; the world model completes the record.
struct UnitType {
    u32 guid;
    u8 type;
    u8 owner;
    u8 selected;
    u8 inCarrier;
    u32 flags;
    i32 x, y, z;
    i32 pitch, roll, heading;
    i16 hitPoints;
    u8 fuel;          // a mine's laying player
    UnitInfoType* info;
    UnitType* prev;
    UnitType* next;
    u32 deckGuid;     // the unit it stands on
    UnitType* deckUnit;   // display copies only: the copy of the deck unit
    // The target's GUID; for a unit of the dummy type, the unit-type
    // number whose model and footprint it borrows.
    u32 targetGuid;
    u32 cargo[UNIT_CARGO_SLOTS];  // GUIDs of the carried units, 0 for a free slot
};

extern UnitType* unitListRoot;
extern i32 unitCount;

enum : u32 { FIRST_UNIT_GUID = 0x40000000 };

int InitUnitList();
void FreeUnitList();
UnitType* AddUnit(u32 guid, u8 type, u8 owner, i32 x, i32 y, i32 z, i32 pitch, i32 roll, i32 heading);
UnitType* FindUnitByGuid(u32 guid);
// Takes the unit out of play; the record stays in the list.
void DestroyUnit(UnitType* unit);
void RecountPlayerUnits();
// The display name of the unit's type.
const char* GetUnitName(const UnitType* unit);
// Restarts the GUIDs of units made during play, for a new game.
void ResetUnitGuid();
