// The live unit list: one record per unit, in a circular doubly linked
// list with a dummy root, in creation order; the named units and the GUID
// counter.
#pragma once

#include "platform/types.h"
#include "session/handover.h"

struct UnitInfoType;

// Unit flags.
enum : u32 {
    UNIT_BEINGREPAIRED = 0x1,
    UNIT_HIDDEN = 0x2,
    UNIT_BEINGATTACKED = 0x4, // attackerGuid is set
    UNIT_AUTOCONTROL = 0x8,
    UNIT_ONPAD = 0x10,
    UNIT_LANDED = 0x20,
    UNIT_SHIPREPAIR = 0x40,
    UNIT_BERSERKER = 0x80,
    UNIT_DESTROYED = 0x100,
    UNIT_SINKING = 0x200,
    UNIT_EXPLODINGBUILDING = 0x400,
    UNIT_EXPLODINGBUILDINGDONE = 0x800,
    UNIT_PLACED = 0x1000,
    UNIT_ATTACKING = 0x2000,
    UNIT_BEINGOCCUPIED = 0x4000,
    UNIT_SUBMERGED = 0x8000,
    UNIT_BEENATTACKED = 0x10000,
    UNIT_ONBRIDGE = 0x20000, // deckGuid is set
    UNIT_BUILDING = 0x40000,
    UNIT_CLOAKED = 0x80000,
    UNIT_BURNINGWELL = 0x100000,
    UNIT_INVULNERABLE = 0x200000,
    UNIT_NUKED = 0x400000,
    UNIT_SPECIALVISIBLE = 0x800000,
    UNIT_INDISGUISE = 0x1000000, // cannot hack: its hack action becomes occupy
    UNIT_DESTROYABLEBRIDGE = 0x2000000,
    UNIT_VISIBLESTEALTH = 0x4000000,
    UNIT_BIGBURNINGWELL = 0x8000000,
    UNIT_OCCUPIEDLATCH = 0x10000000,
    UNIT_CAPTURED = 0x20000000,
    UNIT_STOPPED = 0x40000000,
};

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

// One entry of a unit's AI state stack (24 bytes when saved): the state,
// whether it has just become the top, RETALIATE's idle steps, a world
// point, the target's and the defended building's GUIDs and a leash range.
struct AIStateEntryType {
    u8 state;
    u8 fresh;
    u8 idleSteps;
    u8 spare;
    i32 x, y;
    u32 target;
    u32 building;
    i32 range;
};
static_assert(sizeof(AIStateEntryType) == AI_STACK_ENTRY_BYTES);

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
    u32 cargo[UNIT_CARGO_SLOTS]; // GUIDs of the carried units, 0 for a free slot
    i32 screenBox[4];
    i16 hitPoints;
    u8 animFrame;
    u8 animCount;
    u8 fuel; // a mine's laying player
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
    u32 attackerGuid; // the last attacker, looked up when read
    AIStateEntryType aiStack[AI_STACK_ENTRIES];
    i32 aiStackTop;
    i32 aiStackDepth;
    u8* orderList;
    UnitInfoType* info;
    u32 deckGuid; // the unit it stands on
    i32 special[4];
    u32 blockerGuid;
    i32 blockerFrame;
    UnitType* deckUnit; // display copies only: the copy of the deck unit
};

struct NamedUnitType {
    char name[NAMED_UNIT_NAME_SIZE];
    u32 guid;
    NamedUnitType* next;
    NamedUnitType* prev;
};

extern UnitType* unitListRoot;
extern i32 unitCount;
// Counts up whenever a unit joins or leaves the list, a unit takes a type,
// or a new list is made: a copy of the list's order, or of its units of
// some types, is current while it holds the same count.
extern u32 unitListChanges;
extern NamedUnitType* namedUnitRoot;

// The roots of the unit list and the named units, and the destroyed-unit
// list; 0 when out of memory.
int InitUnitList();
// Removes every unit and named unit, and frees the roots, the
// destroyed-unit list and the retired order lists.
void FreeUnitList();
// A unit made during play, with the next GUID of the counter; null when
// refused or out of memory.
UnitType* AddNewUnit(u8 type, u8 owner, i32 x, i32 y, i32 z, i32 pitch, i32 roll, i32 heading);
// A unit with the GUID given, at the tail of the list; null for a type
// outside the table, an owner above 4 or out of memory.
UnitType* AddUnit(u32 guid, u8 type, u8 owner, i32 x, i32 y, i32 z, i32 pitch, i32 roll, i32 heading);
// Fills a cleared record from its type's row and adds the type's firepower
// to the owner's sum; the type and owner must be in range. 0 when a
// factory's order list cannot be allocated.
int InitUnit(UnitType* unit, u8 type, u8 owner, i32 x, i32 y, i32 z, i32 pitch, i32 roll, i32 heading);
// Unlinks and frees a record and its route; its order list is retired
// until the list is freed.
void RemoveUnit(UnitType* unit);
// The unit takes the type's row.
void SetUnitType(UnitType* unit, u8 type);
// Destroyed units still in the list are found too.
UnitType* FindUnitByGuid(u32 guid);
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

// The mole keeps a nonzero word in its first two reload counters while it
// has dug a hole, and the hole's x and y in the first and third words of
// typeState.
u32 GetMoleHole(const UnitType* unit);
i32 GetMoleHoleX(const UnitType* unit);
i32 GetMoleHoleY(const UnitType* unit);

// The display's copy of the live units, taken over once per drawn frame
// (window thread only), and a unit of it by its guid; null when absent.
extern UnitType displayUnits[MAX_DISPLAY_UNITS];
extern i32 displayUnitCount;
UnitType* FindDisplayUnit(u32 guid);
