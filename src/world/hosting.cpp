#include "world/hosting.h"

#include "game/handover.h"
#include "unitinfo/unitinfo.h"

// The base type by category (troop, ground, sea, air) and side.
static const u8 returnBaseTypes[4][2] = {{33, 78}, {45, 90}, {36, 81}, {35, 80}};

static int ReturnBaseType(const UnitType* unit)
{
    const UnitInfoType& info = unitInfo[unit->type];
    if (info.category < CATEGORY_TROOP || info.category > CATEGORY_AIR || info.side > SIDE_MACHINE)
        return -1;
    return returnBaseTypes[info.category - CATEGORY_TROOP][info.side];
}

UnitType* FindReturnBase(const UnitType* unit)
{
    int baseType = ReturnBaseType(unit);
    if (baseType < 0)
        return nullptr;
    for (i32 i = 0; i < displayUnitCount; i++) {
        UnitType& base = displayUnits[i];
        if (base.type == baseType && base.owner == unit->owner && base.hitPoints >= 1)
            return &base;
    }
    return nullptr;
}
