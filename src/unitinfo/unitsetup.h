// The routines and table shapes with which the per-side initialisers fill
// the unit-type table as straight lists of data.
#pragma once

#include "unitinfo/unitinfo.h"
#include "weapons/weapons.h"

// Lists of unit-type numbers are written as text: "0-12, 14-24, 209".

// Calls visit for each number of the list in order; 0 (and a log line)
// when the list holds anything but numbers 0 to 213, ranges and commas.
int ForEachUnitType(const char* list, void (*visit)(int row, void* context), void* context);

// One group of an action list: the target types and their codes in order
// of preference, as words without the prefix ("ATTACK PROTECT STOP").
struct ActionGroupType {
    const char* targets;
    const char* codes;
};

struct ActionListType {
    const ActionGroupType* groups;
    int count;
};

#define ACTION_LIST(groups)                                                                                            \
    ActionListType                                                                                                     \
    {                                                                                                                  \
        groups, (int)ARRAY_COUNT(groups)                                                                               \
    }

// The code named by its word without the prefix, or ACTION_CODE_COUNT.
int FindActionCode(const char* word, int length);
const char* ActionCodeWord(ActionCode code);

// Fills one row's action matrix: every place of every target becomes
// ACTION_NONE, then each group adds its codes (ACTION_NONE is skipped) to
// the target's allowed set and its first four to the places; last the
// neutral targets get their default move onto bridges and, for lists that
// hold ACTION_ATTACK, their default attack.
void SetUnitActions(int row, const ActionListType& list);

// The entry point, given in units of 1/0.16 world units.
void SetUnitOffset(int row, i16 x, i16 y);

// The shadow object's name: the model name with its eighth character, or
// an appended one, made '_'.
void MakeShadowName(const char* modelName, char* name, int size);
QmtObjectType* FindShadowObject(int row);

enum : u8 { PART_ORDER_END = 255 };
// Stores the sub-part drawing order up to PART_ORDER_END.
void SetUnitListBytes(int row, const u8* values);

// A structure that stands still: its object, hit points and capacity, no
// speed, turn rate 90, poor sight, no cost, category building, no flags.
void SetStandingStructure(UnitInfoType& info, QmtObjectType* object, u16 maxHealth, u8 capacity);

// How a class of rows gets its models.
enum : u8 {
    MODELS_HULL = 0,            // object by model name
    MODELS_HULL_AND_SHADOW = 1, // and the shadow object
    MODELS_FLAT = 2,            // a flat animation and the box-only object made from it
};

// One row of a class initialiser's table.
struct UnitRowType {
    u8 row;
    u8 movementClass;
    i16 entryX, entryY;
    u8 partOrder[PART_ORDER_SIZE + 1]; // closed by PART_ORDER_END
    const char* altObject;             // or null
    UnitDrawCallback drawCallback;
    const ActionListType* actions; // null: the row gets no action lists
};

// One weapon system: the values passed to CreateWeaponSystem and the
// fields written into it right after.
struct WeaponRowType {
    u8 row;
    u8 slot;
    u8 targetClass;
    u8 range;
    u8 minRange;
    u16 reloadTime;
    u8 salvoSize;
    u8 salvoSpacing;
    i16 muzzleX, muzzleY, muzzleZ;
    const char* turret; // or null
    i16 pivotX, pivotY, pivotZ;
    u8 aimMode;
    u16 restHeading;
    i16 aimDelay;
    i16 turretLimit;
    u8 interceptable;
    WeaponCallbacksType callbacks;
};

// One animated component, passed to CreateAnimatedComponent.
struct ComponentRowType {
    u8 row;
    u8 slot;
    const char* part;
    i16 x, y, z;
    i16 start;
    i16 minDegrees, maxDegrees;
    u8 mode;
    i8 rate;
};

struct UnitClassType {
    u8 models;
    const UnitRowType* rows;
    int rowCount;
    const WeaponRowType* weapons;
    int weaponCount;
    const ComponentRowType* components;
    int componentCount;
};

// Creates the weapon systems and the components that the tables give one
// row, in table order.
void CreateRowWeapons(int row, const WeaponRowType* weapons, int count);
void CreateRowComponents(int row, const ComponentRowType* components, int count);

// Builds the rows of one class in table order, each completely.
void InitUnitClass(const UnitClassType& unitClass);
