// The destroyed units: a circular list with a dummy root, in order of
// destruction, kept for the mission conditions and saved with the game.
#pragma once

#include "platform/types.h"

struct DestroyedUnitType {
    u32 guid;
    u8 type;
    u8 owner;
    DestroyedUnitType* next;
    DestroyedUnitType* prev;
};

extern DestroyedUnitType* destroyedUnitRoot;

// The empty list; 0 when out of memory.
int InitDestroyedUnitList();
// Frees every record and the root; nothing without a list.
void FreeDestroyedUnitList();
// Appends a record; null when out of memory or without a list.
DestroyedUnitType* AddDestroyedUnit(u32 guid, u8 type, u8 owner);
// Unlinks and frees one record.
void RemoveDestroyedUnit(DestroyedUnitType* record);
