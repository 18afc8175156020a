#include "game/handover.h"

UnitType displayUnits[MAX_DISPLAY_UNITS];
i32 displayUnitCount;

UnitType* FindDisplayUnit(u32 guid)
{
    for (i32 i = 0; i < displayUnitCount; i++)
        if (displayUnits[i].guid == guid)
            return &displayUnits[i];
    return nullptr;
}
