// The rising: a unit climbs out of the water to the surface and sixteen
// more rise at their points, swaying, before they join the computer.
#include "orders/scripted_rising.h"

#include "ai/aiunits.h"
#include "ai/ai.h"
#include "session/gameframe.h"
#include "orders/globaleffects.h"
#include "orders/scripted_common.h"
#include "platform/random.h"
#include "platform/trig.h"
#include "world/heading.h"
#include "world/level.h"
#include "world/units.h"

enum : i32 {
    RISING_PLAYER = 2,
    RISING_SLOTS = 16,
    RISING_RING = 8,
    RISING_CENTRE = 113000,
    RISING_RADIUS = 10000,
    RISING_CLIMB = 4,
    RISING_COUNTER_STEP = 4,
    RISING_SWAY_START = 1080,
    RISING_SPOT_HALF_SIZE = 512,
    RISING_FIRST_GAP = 10,
    RISING_GAP_RANGE = 40,
    SLOT_DONE = -1,
};

// Words of the effect: the climbing unit and its state, then per slot its
// start frame (SLOT_DONE when finished), its unit and its counter.
enum : int { RISING_GUID = 0, RISING_STATE = 1, RISING_STARTS = 17, RISING_UNITS = 33, RISING_COUNTERS = 49 };
// CLIMB_PENDING is 0, so a zeroed state word starts the climb in the first step.
enum : i32 { CLIMB_PENDING, CLIMBING, CLIMB_DONE };

static const i32 risingPoints[RISING_SLOTS - RISING_RING][2] = {
    {77700, 122000}, {72800, 10800}, {55050, 77600}, {71400, 66000},
    {17600, 75000},  {59670, 63000}, {82800, 38200}, {124000, 98800},
};

void FillRising(GlobalEffectType* effect, const i32* a)
{
    effect->data[RISING_GUID] = a[0];
    // Slot 0 starts at once; the loop adds a gap of 10 frames plus a random part to the start of
    // the slot before, so it has to run upwards.
    effect->data[RISING_STARTS] = (i32)gframecount;
    for (int i = 1; i < RISING_SLOTS; i++)
        effect->data[RISING_STARTS + i] = effect->data[RISING_STARTS + i - 1] + (i32)GameRandom(RISING_GAP_RANGE) +
                                          RISING_FIRST_GAP;
}

static void RisingPoint(int slot, i32* x, i32* y)
{
    // Slots 8 to 15 take their points from the table. Slots 0 to 7 stand evenly on a ring around
    // the centre: slot 2 lies at 2 / 8 of a full turn, 10000 away from it.
    if (slot >= RISING_RING) {
        *x = risingPoints[slot - RISING_RING][0], *y = risingPoints[slot - RISING_RING][1];
        return;
    }
    i32 dx, dy;
    StepAlongHeading(slot * FULL_TURN / RISING_RING, RISING_RADIUS, &dx, &dy);
    *x = RISING_CENTRE + dx, *y = RISING_CENTRE + dy;
}

static void StartClimb(GlobalEffectType* effect)
{
    UnitType* unit = FindLiveUnit((u32)effect->data[RISING_GUID]);
    // With the unit gone the climb counts as done, or StepRising would wait for it without end.
    effect->data[RISING_STATE] = unit ? CLIMBING : CLIMB_DONE;
    if (!unit)
        return;
    unit->owner = RISING_PLAYER;
    unit->flags = (unit->flags & ~UNIT_HIDDEN) | UNIT_SPECIALVISIBLE;
}

static void Climb(GlobalEffectType* effect)
{
    UnitType* unit = FindLiveUnit((u32)effect->data[RISING_GUID]);
    if (!unit) {
        effect->data[RISING_STATE] = CLIMB_DONE;
        return;
    }
    // Four units a step, then held at the surface where the last step overshoots. Until then the
    // unit stays out of the AI's hands and keeps its invulnerability.
    unit->z += RISING_CLIMB;
    if (unit->z < level.minHeight)
        return;
    unit->z = level.minHeight;
    unit->flags &= ~(UNIT_INVULNERABLE | UNIT_AUTOCONTROL);
    HandUnitToAI(unit, AISTATE_GUARD);
    effect->data[RISING_STATE] = CLIMB_DONE;
}

static void Crush(UnitType* unit)
{
    unit->hitPoints = 0;
    unit->flags |= UNIT_AUTOCONTROL;
}

static void StartRiser(GlobalEffectType* effect, int slot)
{
    i32 x, y;
    RisingPoint(slot, &x, &y);
    i32 heading = HeadingTowards(RISING_CENTRE, RISING_CENTRE, x, y);
    UnitType* unit = AddNewUnit(UTYPE_GUNTUR, RISING_PLAYER, x, y, level.minHeight, 0, 0, heading);
    // A failed start is not tried again: the slot is closed so that the effect can finish.
    if (!unit) {
        effect->data[RISING_STARTS + slot] = SLOT_DONE;
        return;
    }
    unit->flags |= UNIT_INVULNERABLE | UNIT_SPECIALVISIBLE;
    ForUnitsOnSpot(x, y, RISING_SPOT_HALF_SIZE, unit, Crush);
    // A GUID other than 0 in this word tells StepRisers that the slot has started and is to be
    // swayed from now on.
    effect->data[RISING_UNITS + slot] = (i32)unit->guid;
    effect->data[RISING_COUNTERS + slot] = 0;
}

// The height below the surface of a riser whose counter is c, and 0 once
// its swaying has died away.
i32 RisingDepth(i32 c)
{
    // The result is zero or negative, to be added to the surface height. At c = 90 the amplitude
    // is 990 / 4 = 247 and the sine 0, which gives -247; at c = 180 the sine is 1 and the riser
    // touches the surface; at c = 360 the amplitude is 180 and the sine -1, which gives -360. Each
    // dip is therefore shallower than the one before.
    i32 amplitude = (RISING_SWAY_START - c) / 4;
    double theta = (double)(c % 360 - 90) * (TRIG_PI / 180.0);
    return (i32)(amplitude * (TrigSine(theta) - 1.0));
}

static void StepRiser(GlobalEffectType* effect, int slot)
{
    UnitType* unit = FindLiveUnit((u32)effect->data[RISING_UNITS + slot]);
    if (!unit) {
        effect->data[RISING_STARTS + slot] = SLOT_DONE;
        return;
    }
    i32 c = effect->data[RISING_COUNTERS + slot] += RISING_COUNTER_STEP;
    // The division rounds towards zero, so c = 1080 still passes, with amplitude 0, and c = 1084
    // gives -1 and ends the sway. That is the riser's 271st step.
    if ((RISING_SWAY_START - c) / 4 >= 0) {
        unit->z = level.minHeight + RisingDepth(c);
        return;
    }
    unit->z = level.minHeight;
    unit->flags &= ~UNIT_INVULNERABLE;
    HandUnitToAI(unit, AISTATE_GUARD);
    effect->data[RISING_STARTS + slot] = SLOT_DONE;
}

// 1 while any slot has work left.
static int StepRisers(GlobalEffectType* effect)
{
    int busy = 0;
    for (int slot = 0; slot < RISING_SLOTS; slot++) {
        i32 start = effect->data[RISING_STARTS + slot];
        if (start == SLOT_DONE)
            continue;
        // Set before the slot is worked on, so the step that finishes the last slot still reports
        // work and the effect is deleted one step later.
        busy = 1;
        if (effect->data[RISING_UNITS + slot])
            StepRiser(effect, slot);
        else if ((i32)gframecount >= start)
            StartRiser(effect, slot);
    }
    return busy;
}

void StepRising(GlobalEffectType* effect)
{
    // The climb and the risers run side by side, and the effect lives until both are finished.
    if (effect->data[RISING_STATE] == CLIMB_PENDING)
        StartClimb(effect);
    else if (effect->data[RISING_STATE] == CLIMBING)
        Climb(effect);
    if (!StepRisers(effect) && effect->data[RISING_STATE] == CLIMB_DONE)
        DeleteGlobalEffect(effect);
}
