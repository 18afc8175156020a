/*
 * Plays three scripted scenes, one step per call, with the progress kept in the effect's data
 * words and in the units' state bytes. A launch asks its silo to open, waits until the silo's byte
 * says it is open, then adds a missile and runs a timed show of smoke, shake and sound. The pair
 * of doors uses the same request and answer before both change type. Each scene deletes its effect
 * when it is over or when a unit it needs is gone.
 */
#include "orders/scripted_units.h"

#include "ai/aiunits.h"
#include "orders/scripted_common.h"
#include "world/unitparams.h"
#include "platform/random.h"
#include "platform/trig.h"
#include "session/camera.h"
#include "weapons/animfx.h"
#include "world/bridges.h"
#include "world/fog.h"
#include "world/units.h"

// A launch ------------------------------------------------------------------

enum : i32 {
    SILO_STATE_WORD = 0,
    SILO_STATE_BYTE = 1,
    SILO_OPENING = 1,
    SILO_OPEN = 2,
    LAUNCH_REVEAL_RADIUS = 8,
    MISSILE_OWNER = 0,
    MISSILE_DEPTH = 4000,
    LAUNCH_SAMPLE = 131,
    IGNITION_SAMPLE = 132,
    LAUNCH_ROAR_STEP = 60,
    LAUNCH_ROARS = 3,
    LAUNCH_SMOKE_STEPS = 70,
    LAUNCH_LAST_STEP = 99,
    LAUNCH_RING = 8,
    LAUNCH_SMOKE_EFFECT = 2,
    LAUNCH_SMOKE_SPEED = 60,
    LAUNCH_SMOKE_SIZE = 1200,
    LAUNCH_SHAKE = 10,
};

// Words: the silo's GUID, the step since the missile rose, the stage.
enum : int { LAUNCH_SILO, LAUNCH_STEP, LAUNCH_STAGE };
enum : i32 { LAUNCH_TO_OPEN, LAUNCH_OPENING, LAUNCH_RISING };

// The stage moves on even if no missile could be added, so the smoke, shake and sound still run to
// their end.
static void Ignite(GlobalEffectType* effect, UnitType* silo)
{
    UnitType* missile = AddNewUnit(UTYPE_MISS, MISSILE_OWNER, silo->x, silo->y, silo->z - MISSILE_DEPTH, 0, 0, 0);
    if (missile)
        SetUnitParam(missile, 0, silo->z); // it trails smoke once clear of the silo
    PlayScriptedSample(IGNITION_SAMPLE, silo->x, silo->y);
    effect->data[LAUNCH_STAGE] = LAUNCH_RISING;
}

// The shake grows from 1 to 10 over steps 1 to 10, holds 10 up to step 50, then falls from 9 at
// step 51 to 1 at step 59. From step 60, when the roar sounds, it is 10 again.
static i32 LaunchShake(i32 step)
{
    if (step >= 1 && step <= 10)
        return step;
    if (step >= 51 && step <= 59)
        return 60 - step;
    return LAUNCH_SHAKE;
}

static void BurstSmoke(const UnitType* silo)
{
    // A random first angle turns the whole ring, so successive bursts don't overlap exactly. The
    // eight puffs stand 45 degrees apart: at angle 0 the speed is (60, 0), at 45 degrees (42, 42).
    double first = (double)GameRandom(359) * TRIG_PI / 180.0;
    for (int i = 0; i < LAUNCH_RING; i++) {
        double angle = first + i * TRIG_PI / 4.0;
        double speed = LAUNCH_SMOKE_SPEED;
        i32 vx = (i32)(TrigCosine(angle) * speed), vy = (i32)(TrigSine(angle) * speed);
        StartAnimFX(LAUNCH_SMOKE_EFFECT, silo->x, silo->y, silo->z, vx, vy, 0, LAUNCH_SMOKE_SIZE, LAUNCH_SMOKE_SIZE, 0,
                    0, 1, 1, 0);
    }
}

static void StepRising(GlobalEffectType* effect, const UnitType* silo)
{
    if (effect->data[LAUNCH_STEP] < 0 || effect->data[LAUNCH_STEP] > LAUNCH_LAST_STEP) {
        DeleteGlobalEffect(effect);
        return;
    }
    // Counts 1 to 100 over the stage: smoke on steps 1 to 69, the roars on step 60, and the effect
    // deleted on step 100.
    i32 step = ++effect->data[LAUNCH_STEP];
    RaiseScreenShake(LaunchShake(step));
    if (step < LAUNCH_SMOKE_STEPS)
        BurstSmoke(silo);
    if (step == LAUNCH_ROAR_STEP)
        for (int i = 0; i < LAUNCH_ROARS; i++)
            PlayScriptedSample(LAUNCH_SAMPLE, silo->x, silo->y);
    if (step > LAUNCH_LAST_STEP)
        DeleteGlobalEffect(effect);
}

void StepLaunch(GlobalEffectType* effect)
{
    UnitType* silo = FindLiveUnit((u32)effect->data[LAUNCH_SILO]);
    if (!silo) {
        DeleteGlobalEffect(effect);
        return;
    }
    RevealMapArea(silo->x, silo->y, LAUNCH_REVEAL_RADIUS);
    switch (effect->data[LAUNCH_STAGE]) {
    case LAUNCH_TO_OPEN:
        SetUnitParamByte(silo, SILO_STATE_WORD, SILO_STATE_BYTE, SILO_OPENING);
        effect->data[LAUNCH_STAGE] = LAUNCH_OPENING;
        break;
    case LAUNCH_OPENING:
        if (GetUnitParamByte(silo, SILO_STATE_WORD, SILO_STATE_BYTE) == SILO_OPEN)
            Ignite(effect, silo);
        break;
    default:
        StepRising(effect, silo);
        break;
    }
}

// Two units transform -------------------------------------------------------

enum : i32 {
    DOOR_STATE_WORD = 0,
    DOOR_STATE_BYTE = 0,
    DOOR_TO_OPEN = 0,
    DOOR_OPENING = 1,
    DOOR_OPEN = 2,
    DOOR_GONE = 3,
    GATEWAY_TYPE = 201,
    GATEWAY_SHIFT = 1322,
    GATEWAY_BOUNDARIES = 'b',
};

static u8 DoorState(const UnitType* door)
{
    return GetUnitParamByte(door, DOOR_STATE_WORD, DOOR_STATE_BYTE);
}

static void BecomeGateway(UnitType* door, i32 shift)
{
    SetUnitType(door, GATEWAY_TYPE);
    SetUnitParamByte(door, DOOR_STATE_WORD, DOOR_STATE_BYTE, DOOR_GONE);
    door->x += shift;
}

void StepTransformingPair(GlobalEffectType* effect)
{
    UnitType* doors[2] = {FindLiveUnit((u32)effect->data[0]), FindLiveUnit((u32)effect->data[1])};
    if (!doors[0] || !doors[1]) {
        DeleteGlobalEffect(effect);
        return;
    }
    for (UnitType* door : doors)
        if (DoorState(door) == DOOR_TO_OPEN)
            SetUnitParamByte(door, DOOR_STATE_WORD, DOOR_STATE_BYTE, DOOR_OPENING);
    // A door that opens first waits here for the other, so both change in the same step.
    if (DoorState(doors[0]) != DOOR_OPEN || DoorState(doors[1]) != DOOR_OPEN)
        return;
    BecomeGateway(doors[0], -GATEWAY_SHIFT);
    BecomeGateway(doors[1], GATEWAY_SHIFT);
    // Must follow the shifts, since the boundaries are placed at the first door's new x: a door at
    // 10000 gives 8678.
    LoadExtendedBoundaryFile(GATEWAY_BOUNDARIES, 1, doors[0]->x, doors[0]->y);
    DeleteGlobalEffect(effect);
}

// A unit destroyed ----------------------------------------------------------

void StepUnitDestroyed(GlobalEffectType* effect)
{
    if (UnitType* unit = FindLiveUnit((u32)effect->data[0]))
        unit->hitPoints = 0;
    DeleteGlobalEffect(effect);
}
