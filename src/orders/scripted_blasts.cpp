// The two great blasts: one where a unit stands, which flattens and
// freezes the land round it, and one at a fixed point that digs a crater
// and sinks the ships near it. Their flashes and weather are asked of
// the window thread.
#include "orders/scripted_blasts.h"

#include "ai/aiunits.h"
#include "session/players.h"
#include "orders/globaleffects.h"
#include "orders/scripted_common.h"
#include "platform/dx_sound.h"
#include "platform/random.h"
#include "session/camera.h"
#include "render/flash.h"
#include "unitinfo/unitinfo.h"
#include "world/craters.h"
#include "render/weather.h"
#include "world/fog.h"
#include "world/heights.h"
#include "world/hosting.h"
#include "world/level.h"
#include "world/scenery.h"
#include "world/units.h"

#include <algorithm>
#include <cstdlib>

// Steps count calls of an effect's step function. Positions are in world units of 1024 to a tile,
// so BLAST_RADIUS is the same reach as BLAST_TILES, 16 * 1024 = 16384, and the two must change
// together.
enum : i32 {
    FLASH_STEPS = 8,
    FLASH_STEP_LEVEL = FLASH_FULL_LEVEL / FLASH_STEPS,
    SHAKE_PER_STEP = 3,
    BLAST_TILES = 16,
    BLAST_RADIUS = 16384,
    BLAST_SHAKE = 24,
    BLAST_SNOW_STEP = 21,
    BLAST_FADE_FROM = 17,
    BLAST_FADE_TO = 24,
    BLAST_RUIN_STEP = 9,
    BLAST_LAST_STEP = 128,
    FOG_SIGHT_BITS = 0x3F,
    SNOW_PARTICLES = 200,
    SNOW_SPEED = 100,
    POINT_BLAST_X = 50688,
    POINT_BLAST_Y = 41472,
    POINT_REVEAL_FROM = 9,
    POINT_REVEAL_TILES = 16,
    POINT_CRATER_FROM = 17,
    POINT_LAST_STEP = 80,
    POINT_CRATER_RADIUS = 10000,
    POINT_CRATER_DEPTH_STEP = 30,
    POINT_JAM_AFTER = 59,
    POINT_JAMMED_PLAYER = 1,
    POINT_JAM_FRAMES = 600,
    POINT_RUMBLE_ODDS = 10,
    POINT_RUMBLE_SAMPLE = 141,
    POINT_SHIPS_GROUNDED_FROM = 16,
    POINT_SHIPS_SUNK_STEP = 30,
    POINT_FADE_TO = 32,
};

// Words of the blast at a unit and of the blast at a point.
enum : int { UNIT_BLAST_GUID, UNIT_BLAST_STEP, UNIT_BLAST_STARTED, UNIT_BLAST_X, UNIT_BLAST_Y };
// These number the words of effect->data. The fill sets the two coordinates and leaves the step
// word alone, so counting from 1 relies on that word starting at zero.
enum : int { POINT_BLAST_WORD_X, POINT_BLAST_WORD_Y, POINT_BLAST_STEP };

// Steps 1 to 8 of either blast: the view brightens and shakes.
static void BrightenStep(i32 step)
{
    if (step < 1 || step > FLASH_STEPS)
        return;
    // Both rise evenly with the step. At step 8 the shake is 3 * 8 = 24, the level BLAST_SHAKE
    // then holds for the blast at a unit.
    RequestCLUTBrightness(step * FLASH_STEP_LEVEL);
    RaiseScreenShake(SHAKE_PER_STEP * step);
}

// The colours fade back over the steps up to the last, and the flash
// ends at it.
static void FadeStep(i32 step, i32 from, i32 to)
{
    if (step < from || step > to)
        return;
    // From 17 to 24 the divisor is 8: step 17 gives 7/8 of the full level and step 24 gives 0,
    // which releases the colours. Multiplying before dividing keeps the fractions.
    i32 brightness = (to - step) * FLASH_FULL_LEVEL / (to - from + 1);
    RequestCLUTBrightness(brightness);
    if (!brightness)
        RequestCLUTRelease();
}

// The sum is 64 bits wide because a difference of 50000 already squares to 2500000000, past a
// signed 32-bit value. Callers compare it with a squared radius and need no root.
static i64 SquaredDistance(i32 x0, i32 y0, i32 x1, i32 y1)
{
    i64 dx = (i64)x1 - x0, dy = (i64)y1 - y0;
    return dx * dx + dy * dy;
}

// The blast at a unit ----------------------------------------------------------

void FillUnitBlast(GlobalEffectType* effect, const i32* a)
{
    effect->data[UNIT_BLAST_GUID] = a[0];
}

// Each vertex of the square of the blast's tiles loses its sight and sinks
// toward the lowest height, the more the nearer it lies.
static void FlattenLand(i32 x, i32 y)
{
    if (!level.heights || !fogState)
        return;
    // Vertices outnumber tiles by one along each side, hence the stride of width + 1 and the
    // inclusive upper bounds.
    i32 cx = x >> 10, cy = y >> 10, stride = level.width + 1;
    i32 x0 = std::max(cx - BLAST_TILES, 0), x1 = std::min(cx + BLAST_TILES, level.width);
    i32 y0 = std::max(cy - BLAST_TILES, 0), y1 = std::min(cy + BLAST_TILES, level.height);
    for (i32 vy = y0; vy <= y1; vy++)
        for (i32 vx = x0; vx <= x1; vx++) {
            i64 index = (i64)vy * stride + vx;
            // The larger of the two offsets counts as the distance, so the land sinks in square
            // rings.
            i32 d = std::max(std::abs(vx - cx), std::abs(vy - cy));
            i32 h = level.heights[index];
            // The drop fades with distance: with height 1000, lowest height 200 and d = 4, it is
            // 800 * 12 / 16 = 600, leaving 400. At the centre the vertex reaches the lowest
            // height; at d = 16 it keeps its own.
            u16 flattened = (u16)(h + ((i32)level.minHeight - h) * (BLAST_TILES - d) / BLAST_TILES);
            level.heights[index] = flattened;
            if (level.baseHeights)
                level.baseHeights[index] = flattened;
            // The low six bits are cleared and the upper two stay as they are.
            fogState[index] &= (u8)~FOG_SIGHT_BITS;
        }
    // This waits until the whole square has its new heights.
    ReseatAround(x, y, BLAST_TILES * 1024);
}

// Troops are destroyed at once, ships and aircraft are left alone, and the rest are set on the
// ground with no hit points and marked. It must follow FlattenLand, since it reads the new ground
// height.
static void RuinUnits(i32 x, i32 y)
{
    for (UnitType *unit = unitListRoot->next, *next; unit != unitListRoot; unit = next) {
        // The next unit is taken first, so the walk can go on if this one leaves the list.
        next = unit->next;
        if (unit->flags & UNIT_DESTROYED || SquaredDistance(x, y, unit->x, unit->y) > (i64)BLAST_RADIUS * BLAST_RADIUS)
            continue;
        u8 category = unitInfo[unit->type].category;
        if (category == CATEGORY_TROOP) {
            DestroyUnit(unit);
        } else if (category != CATEGORY_SEA && category != CATEGORY_AIR) {
            unit->z = GetGroundHeight(&level, unit->x, unit->y);
            unit->hitPoints = 0;
            unit->flags |= UNIT_NUKED;
        }
    }
}

static void RemoveSceneryNear(i32 x, i32 y)
{
    if (!scenicListRoot)
        return;
    for (ScenicType* item = scenicListRoot->next; item != scenicListRoot; item = item->next)
        if (SquaredDistance(x, y, item->x, item->y) <= (i64)BLAST_RADIUS * BLAST_RADIUS)
            RemoveScenic(item);
}

// 1 once the blast has begun; 0 when its unit is gone before it could.
static int StartUnitBlast(GlobalEffectType* effect)
{
    UnitType* unit = FindLiveUnit((u32)effect->data[UNIT_BLAST_GUID]);
    if (!unit || unit->hitPoints <= 0)
        return 0;
    // The colours are backed up before the first brightening step changes them.
    RequestCLUTBackup();
    unit->hitPoints = 0;
    effect->data[UNIT_BLAST_STEP] = 0;
    effect->data[UNIT_BLAST_STARTED] = 1;
    // The place is stored because later steps work from it alone and no longer look the unit up.
    effect->data[UNIT_BLAST_X] = unit->x, effect->data[UNIT_BLAST_Y] = unit->y;
    return 1;
}

void StepUnitBlast(GlobalEffectType* effect)
{
    // The starting call does no step of its own; the next call is step 1. If the unit is gone or
    // has no hit points, the effect ends here.
    if (!effect->data[UNIT_BLAST_STARTED]) {
        if (!StartUnitBlast(effect))
            DeleteGlobalEffect(effect);
        return;
    }
    i32 step = ++effect->data[UNIT_BLAST_STEP];
    i32 x = effect->data[UNIT_BLAST_X], y = effect->data[UNIT_BLAST_Y];
    BrightenStep(step);
    // The ruin comes once, on the step after the flash reaches its full level.
    if (step == BLAST_RUIN_STEP) {
        FlattenLand(x, y);
        RuinUnits(x, y);
        RemoveSceneryNear(x, y);
    }
    if (step == BLAST_SNOW_STEP && level.terrainType != TERRAIN_ALPINE) {
        StopWeather();
        StartWeather(WEATHER_SNOW, SNOW_PARTICLES, SNOW_SPEED, 0);
    }
    FadeStep(step, BLAST_FADE_FROM, BLAST_FADE_TO);
    if (step > FLASH_STEPS)
        RaiseScreenShake(BLAST_SHAKE);
    // The effect is deleted last, at step 129, as nothing may touch it afterwards.
    if (step > BLAST_LAST_STEP)
        DeleteGlobalEffect(effect);
}

// The blast at a point ----------------------------------------------------------

void FillPointBlast(GlobalEffectType* effect, const i32*)
{
    effect->data[POINT_BLAST_WORD_X] = POINT_BLAST_X;
    effect->data[POINT_BLAST_WORD_Y] = POINT_BLAST_Y;
}

// It runs on every step from 16 on, so the ships keep to the ground while the crater changes under
// them. Their hit points go to zero at step 30 alone.
static void WreckShips(i32 x, i32 y, i32 step)
{
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next) {
        if (unit->flags & UNIT_DESTROYED || unitInfo[unit->type].category != CATEGORY_SEA ||
            SquaredDistance(x, y, unit->x, unit->y) > (i64)BLAST_RADIUS * BLAST_RADIUS)
            continue;
        unit->z = GetGroundHeight(&level, unit->x, unit->y);
        if (step == POINT_SHIPS_SUNK_STEP)
            unit->hitPoints = 0;
    }
}

void StepPointBlast(GlobalEffectType* effect)
{
    i32 step = ++effect->data[POINT_BLAST_STEP];
    i32 x = effect->data[POINT_BLAST_WORD_X], y = effect->data[POINT_BLAST_WORD_Y];
    if (step == 1)
        RequestCLUTBackup();
    BrightenStep(step);
    if (step >= POINT_REVEAL_FROM) {
        RevealMapArea(x, y, POINT_REVEAL_TILES);
        if (GameRandom(POINT_RUMBLE_ODDS) == 0)
            PlaySoundEffect(POINT_RUMBLE_SAMPLE, 0, 100, x, y, 0);
    }
    // The depth argument runs from -(80 - 17) * 30 = -1890 at step 17 up to 0 at step 80.
    if (step >= POINT_CRATER_FROM && step <= POINT_LAST_STEP)
        MakeLargeCrater(x, y, POINT_CRATER_RADIUS, -(POINT_LAST_STEP - step) * POINT_CRATER_DEPTH_STEP, 0);
    // The count is set afresh on each step from 60 to 81, so it stays at 600 until the effect
    // ends.
    if (step > POINT_JAM_AFTER)
        players[POINT_JAMMED_PLAYER].emJam = POINT_JAM_FRAMES;
    // The ships come after the crater, so they take the ground height of this same step.
    if (step >= POINT_SHIPS_GROUNDED_FROM && unitListRoot)
        WreckShips(x, y, step);
    FadeStep(step, BLAST_FADE_FROM, POINT_FADE_TO);
    if (step > POINT_LAST_STEP)
        DeleteGlobalEffect(effect);
}
