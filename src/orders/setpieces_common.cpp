#include "orders/setpieces_common.h"

#include "ai/ai.h"
#include "orders/globaleffects.h"
#include "platform/dx_sound.h"
#include "render/engine.h"
#include "world/conditions.h"
#include "world/heights.h"
#include "world/level.h"
#include "world/units.h"

void FillSetPieceUnits(GlobalEffectType* effect, const i32* arguments)
{
    effect->data[0] = arguments[0], effect->data[1] = arguments[1];
}

UnitType* LiveSetPieceUnit(u32 guid)
{
    UnitType* unit = guid ? FindUnitByGuid(guid) : nullptr;
    return unit && !(unit->flags & UNIT_DESTROYED) ? unit : nullptr;
}

UnitType* AddSetPieceUnit(u8 type, u8 owner, i32 x, i32 y, u32 flags)
{
    UnitType* unit = AddNewUnit(type, owner, x, y, GetGroundHeight(&level, x, y), 0, 0, 0);
    if (unit)
        unit->flags |= flags;
    return unit;
}

void HandUnitToComputer(UnitType* unit, i32 state)
{
    AddNewUnitToAI(unit);
    PushAIState(unit, state);
}

void ShakeScreenAtLeast(i32 shake)
{
    if (screenShake < shake)
        screenShake = shake;
}

void PlaySetPieceSample(i32 sample, i32 x, i32 y)
{
    PlaySoundEffect(sample, 0, 100, x, y, 0);
}

void RaiseMissionFlag(i32 flag)
{
    SetMissionFlagByte(flag, 1);
}

int HasNoRouteLeft(const UnitType* unit)
{
    return !unit->waypoints || unit->waypointIndex == -1 || unit->waypointIndex >= unit->waypointCount;
}
