// The scenery of a level: houses, trees, rocks and props from the map's
// scenery section, drawn but taking no part in the battle.
#pragma once

#include "platform/types.h"

struct MemFileType;
struct QmtObjectType;

enum : int {
    SCENIC_TYPE_COUNT = 210,
    SCENIC_FENCE = 108,
    SCENIC_WINDMILL = 201,
    SCENIC_RECORD_BYTES = 38,
};

struct ScenicInfoType {
    const char* name;
    QmtObjectType* object; // null when the object store has none
};

struct ScenicType {
    QmtObjectType* object; // null: not drawn
    u8 type;
    u8 removed; // taken out of play: neither drawn nor found
    i32 serial;
    i32 x, y, z;
    i32 heading; // quarter degrees
    u8 spare[2];
    i16 sizeValue;
    i32 scaleX, scaleY, scaleZ; // 256 = 1.0
    ScenicType* prev;
    ScenicType* next;
};

extern ScenicInfoType scenicInfo[SCENIC_TYPE_COUNT];
extern ScenicType* scenicListRoot;
extern i32 scenicCount;

// The scenery type table and the empty scenery list.
void InitSceneryTypes();
// Reads the map's scenery section; 1 when read.
int LoadScenery(MemFileType* file);
// The new item, or null for the fence and windmill rows (which become
// units) and for an item that cannot be made (logged).
ScenicType* AddScenic(u8 type, i32 x, i32 y, i32 z, i32 heading, i32 scaleX, i32 scaleY, i32 scaleZ);
void FreeScenery();
// Lowers the lighting round every item that has an object.
void DarkenUnderScenery();
// The first item standing exactly at (x, y), or null.
ScenicType* FindScenicAt(i32 x, i32 y);
// Game thread: the item is no longer drawn or found; its record stays in
// the list, which the window thread may be walking, until the level goes.
void RemoveScenic(ScenicType* item);
