#include "orders/scripted_convoy.h"

#include "ai/aiunits.h"
#include "session/gameframe.h"
#include "orders/actions.h"
#include "orders/scripted_common.h"
#include "world/unitaction.h"
#include "platform/debug.h"
#include "world/freespots.h"
#include "world/hosting.h"
#include "world/units.h"

enum : i32 {
    CONVOY_UNITS = 5,
    CONVOY_EVEN_TYPE = 147,
    CONVOY_ODD_TYPE = 146,
    CONVOY_OWNER = 0,
    CONVOY_START_X = 128000,
    CONVOY_START_Y = 66560,
    CONVOY_SPACING = 16000 / SCRIPTED_MS_PER_FRAME,
    CONVOY_GOAL_X = 2000,
    CONVOY_GOAL_Y_STEP = 1000,
    CONVOY_GOAL_Y_LIMIT = 131072,
    CONVOY_RETRY_FRAMES = 32,
    CONVOY_ESCAPED_FLAG = 30,
    CONVOY_OVER_FLAG = 31,
};

// Words: per unit 1 while it is still to come, its GUID once it drives
// (0 once it has escaped or is destroyed), its release frame.
enum : int { CONVOY_TO_COME, CONVOY_GUID = 5, CONVOY_RELEASE = 15 };

void FillConvoy(GlobalEffectType* effect, const i32*)
{
    for (int i = 0; i < CONVOY_UNITS; i++)
        effect->data[CONVOY_TO_COME + i] = 1;
    effect->data[CONVOY_RELEASE] = (i32)gframecount;
    for (int i = 1; i < CONVOY_UNITS; i++)
        effect->data[CONVOY_RELEASE + i] = effect->data[CONVOY_RELEASE + i - 1] + CONVOY_SPACING;
}

// The goal at the west edge moves south from the y given until a route
// is found.
static void DriveWest(UnitType* unit, i32 fromY)
{
    for (i32 y = fromY; y < CONVOY_GOAL_Y_LIMIT; y += CONVOY_GOAL_Y_STEP)
        if (StartUnitMove(ACTION_MOVE, unit, CONVOY_GOAL_X, y, (u32)-1, nullptr, nullptr))
            return;
}

// Waits for a free spot at the start when there is none yet.
static void ReleaseConvoyUnit(GlobalEffectType* effect, int i)
{
    u8 type = i % 2 ? CONVOY_ODD_TYPE : CONVOY_EVEN_TYPE;
    i32 x, y, z;
    if (!FindSpotNearPoint(CONVOY_START_X, CONVOY_START_Y, type, &x, &y, &z, 0))
        return;
    UnitType* unit = AddScriptedUnit(type, CONVOY_OWNER, x, y, UNIT_SPECIALVISIBLE);
    if (!unit) {
        DebugPrintf("PollGlobalEffects: Could not create convoy unit %d\n", i);
        return;
    }
    effect->data[CONVOY_TO_COME + i] = 0;
    effect->data[CONVOY_GUID + i] = (i32)unit->guid;
    DriveWest(unit, unit->y);
}

// 1 while the unit still drives.
static int StepConvoyUnit(UnitType* unit)
{
    if (unit->x < CONVOY_GOAL_X + 1) {
        DestroyUnit(unit);
        RaiseMissionFlag(CONVOY_ESCAPED_FLAG);
        return 0;
    }
    if (HasNoRouteLeft(unit) && (i32)gframecount % CONVOY_RETRY_FRAMES == 0)
        DriveWest(unit, unit->y - CONVOY_GOAL_Y_STEP);
    return 1;
}

void StepConvoy(GlobalEffectType* effect)
{
    i32 left = 0;
    for (int i = 0; i < CONVOY_UNITS; i++) {
        if (effect->data[CONVOY_TO_COME + i] && (i32)gframecount >= effect->data[CONVOY_RELEASE + i])
            ReleaseConvoyUnit(effect, i);
        i32& guid = effect->data[CONVOY_GUID + i];
        UnitType* unit = FindLiveUnit((u32)guid);
        if (unit && StepConvoyUnit(unit))
            left++;
        else
            guid = 0;
        left += effect->data[CONVOY_TO_COME + i] != 0;
    }
    if (left)
        return;
    RaiseMissionFlag(CONVOY_OVER_FLAG);
    DeleteGlobalEffect(effect);
}
