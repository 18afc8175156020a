// The live unit list: one record per unit, in a circular doubly linked
// list with a dummy root, in creation order; the named units and the GUID
// counter.
#pragma once

#include "platform/types.h"

struct UnitInfoType;

enum : u32 {
    UNIT_AUTOCONTROL = 0x8,
    UNIT_DESTROYED = 0x100,
    UNIT_BUILDING = 0x40000,
    UNIT_INDISGUISE = 0x1000000,  // cannot hack: its hack action becomes occupy
};

enum : u8 { UNITTYPE_EMPTY_ROW = 46, UNITTYPE_SEAMINE = 206, UNITTYPE_LANDMINE = 207, UNITTYPE_SECOND_EMPTY_ROW = 210 };

enum : int {
    UNIT_CARGO_SLOTS = 6,
    UNIT_SLOT_COUNT = 6,
    UNIT_PARAM_BYTES = 16,
    AI_STACK_ENTRIES = 5,
    AI_STACK_ENTRY_BYTES = 24,
    UNIT_ORDER_LIST_SIZE = 214,
    NAMED_UNIT_NAME_SIZE = 16,
};

enum : u32 { FIRST_UNIT_GUID = 0x40000000 };

struct WaypointType {
    i32 x, y;
    u8 flags;
};

struct UnitType {
    u32 guid;
    u8 type;
    u8 owner;
    u8 selected;
    u8 inCarrier;
    u32 flags;
    i32 x, y, z;
    i32 pitch, roll, heading;
    i32 drawDepth;
    i32 speed;
    u32 cargo[UNIT_CARGO_SLOTS];  // GUIDs of the carried units, 0 for a free slot
    i32 screenBox[4];
    i16 hitPoints;
    u8 animFrame;
    u8 animCount;
    u8 fuel;          // a mine's laying player
    u8 animSeq;
    u8 animNext;
    u8 animDelay;
    u8 framesSinceHit;
    u8 action;
    u8 savedAction;
    i8 formerOwner;
    u8 aiList;
    u8 padBits;
    i8 padSlot;
    // The target's GUID; for a unit of the dummy type, the unit-type
    // number whose model and footprint it borrows.
    u32 targetGuid;
    UnitType* target;
    u8 params[UNIT_PARAM_BYTES];
    u32 savedTargetGuid;
    UnitType* savedTarget;
    u8 savedParams[UNIT_PARAM_BYTES];
    WaypointType* waypoints;
    i32 waypointCount;
    i32 waypointIndex;
    i32 routeGoalX, routeGoalY;
    u32 routeTargetGuid;
    UnitType* host;
    u16 reload[UNIT_SLOT_COUNT];
    u8 typeState[16];
    UnitType* prev;
    UnitType* next;
    i16 blockedFrames;
    u8 detourSide;
    u8 detourState;
    u8 cloak;
    i8 rockX, rockY;
    i16 detourCounter;
    u16 turretHeading[UNIT_SLOT_COUNT];
    i32 aiDefence, aiThreat, aiBalance;
    UnitType* attacker;
    u8 aiStack[AI_STACK_ENTRIES * AI_STACK_ENTRY_BYTES];
    i32 aiStackTop;
    i32 aiStackDepth;
    u8* orderList;
    UnitInfoType* info;
    u32 deckGuid;     // the unit it stands on
    i32 special[4];
    u32 blockerGuid;
    i32 blockerFrame;
    UnitType* deckUnit;   // display copies only: the copy of the deck unit
};

struct NamedUnitType {
    char name[NAMED_UNIT_NAME_SIZE];
    u32 guid;
    NamedUnitType* next;
    NamedUnitType* prev;
};

extern UnitType* unitListRoot;
extern i32 unitCount;
extern NamedUnitType* namedUnitRoot;

// The roots of the unit list and the named units, and the destroyed-unit
// list; 0 when out of memory.
int InitUnitList();
void FreeUnitList();
UnitType* AddUnit(u32 guid, u8 type, u8 owner, i32 x, i32 y, i32 z, i32 pitch, i32 roll, i32 heading);
UnitType* FindUnitByGuid(u32 guid);
// Takes the unit out of play; the record stays in the list.
void DestroyUnit(UnitType* unit);
void RecountPlayerUnits();
// The display name of the unit's type.
const char* GetUnitName(const UnitType* unit);
// The unit-type row whose 3D model and footprint the unit has: its own
// row, or for a dummy unit the row of the type held in its targetGuid.
// Null for a dummy that stands for no type (a number outside the table,
// or the dummy type itself): such a unit has no model.
UnitInfoType* GetModelInfo(const UnitType* unit);

void ResetUnitGuid();
u32 GetUnitGuidCounter();
void SetUnitGuidCounter(u32 value);

// Appends a named-unit record; null when out of memory or without a list.
NamedUnitType* AddNamedUnit(const char* name, u32 guid);
