// The destroyed units: a circular list with a dummy root, in order of
// destruction, kept for the mission conditions and saved with the game.
// The records are carved from blocks of many, so that a long game's dead
// take a few of the pool's records rather than one each; the blocks hang
// off the root, and go with it.
#pragma once

#include "platform/types.h"

struct DestroyedUnitType {
    u32 guid;
    u8 type;
    u8 owner;
    DestroyedUnitType* next;
    DestroyedUnitType* prev;
};

enum : i32 { DESTROYED_UNITS_PER_BLOCK = 256 };

extern DestroyedUnitType* destroyedUnitRoot;

// The empty list; 0 when out of memory.
int InitDestroyedUnitList();
// Frees every record and the root; nothing without a list.
void FreeDestroyedUnitList();
// Appends a record; null when out of memory or without a list.
DestroyedUnitType* AddDestroyedUnit(u32 guid, u8 type, u8 owner);
// Unlinks one record; its place is taken by a later one.
void RemoveDestroyedUnit(DestroyedUnitType* record);
