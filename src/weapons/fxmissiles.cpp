/*
 * Runs muzzle flashes and flying debris as ordinary missiles, each kind with its own global weapon
 * system that supplies the update and draw callbacks. InitWeaponSystems builds the missile pool,
 * effect models and these systems, and must succeed before StartMuzzleFlash or SpawnDebris is
 * called. Those two create a missile and store effect data in its flight fields, for instance the
 * flash scale in arcPhaseStep. The callbacks read the fields back with the same meaning, so a
 * spawner and its callbacks have to be changed together.
 */
#include "platform/debug.h"
#include "platform/random.h"
#include "render/flash.h"
#include "render/objdraw.h"
#include "unitinfo/weaponsystem.h"
#include "weapons/animfx.h"
#include "weapons/fxview.h"
#include "weapons/geometry.h"
#include "weapons/kinds.h"
#include "weapons/missiles.h"
#include "weapons/weaponfx.h"
#include "weapons/weaponlayers.h"
#include "weapons/weapons.h"
#include "world/heights.h"
#include "world/level.h"
#include "world/units.h"

#include <algorithm>

enum : i32 {
    FIRST_FX_SLOT = 6,
    FLASH_FRAMES = 8,
    FLASH_ROLL_STEP = 160,
    FLASH_SCALE = 32,
    FLASH_DEPTH_BIAS = 34768,
    FLASH2_LAST_FRAME = 4,
    SMOKE_EFFECT = 2,
    SMOKE_LIFT = 30,
    SMOKE_SPEED = 2,
    SMOKE_FLAGS = 2,
};

// The order has to match the FX_ constants, because the systems built from these tables are looked
// up by them.
static const MissileUpdateCallback fxUpdates[GLOBAL_FX_SYSTEMS] = {
    MissileUpdate_MUZZLEFLASH, MissileUpdate_MUZZLEFLASH2, MissileUpdate_DEBRIS, MissileUpdate_SMOKINGDEBRIS};
// Both kinds of debris share one draw function; they differ only in their update.
static const MissileDrawCallback fxDraws[GLOBAL_FX_SYSTEMS] = {MissileDraw_MUZZLEFLASH, MissileDraw_MUZZLEFLASH2,
                                                               MissileDraw_DEBRIS, MissileDraw_DEBRIS};

// Skips empty entries and clears the rest, so it may run on a partly filled table or twice in a
// row.
static void FreeFXSystems()
{
    for (WeaponSystemType*& system : globalFXSystems) {
        if (system)
            FreeWeaponSystem(system);
        system = nullptr;
    }
}

int InitWeaponSystems()
{
    // Releases the systems of an earlier start, so calling this again does not leak them.
    FreeFXSystems();
    if (!InitMissilePool()) {
        DebugPrintf("InitWeaponSystems: Out of memory for missile list\n");
        return 0;
    }
    SetEffectTextureDirs();
    LoadWeaponFX();
    for (i32 i = 0; i < GLOBAL_FX_SYSTEMS; i++) {
        WeaponCallbacksType callbacks = {nullptr, nullptr, fxUpdates[i], fxDraws[i], nullptr, nullptr};
        globalFXSystems[i] = CreateWeaponSystem(0, FIRST_FX_SLOT + i, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0,
                                                0, callbacks);
        if (!globalFXSystems[i]) {
            // Undoes the systems made so far and the pool, so a failed start leaves neither
            // behind.
            FreeFXSystems();
            FreeMissilePool();
            return 0;
        }
    }
    InitWeaponLayers();
    return 1;
}

void FreeWeaponSystems()
{
    ShutdownWeaponLayers();
    // The pool goes before the effect systems because its missiles refer to them.
    FreeMissilePool();
    FreeFXSystems();
}

void StartMuzzleFlash(UnitType* unit, WeaponSystemType* system, i32 pitch, i32 scale, i32 kind)
{
    i32 ox = 0, oy = 0, oz = 0;
    // The offset starts at zero because a null system adds no muzzle position; the flash then sits
    // at the unit's own position, unless the unit fires from a carrier.
    CalcLaunchVector(unit, system, &ox, &oy, &oz, 0);
    WeaponSystemType* flash = globalFXSystems[kind ? FX_MUZZLE_FLASH2 : FX_MUZZLE_FLASH];
    MissileType* missile = CreateMissile(unit->x + ox, unit->y + oy, unit->z + oz, unit, nullptr, flash);
    if (!missile)
        return;
    missile->timer = FLASH_FRAMES;
    // The flash model is turned half round from the firing direction, and follows the turret when
    // the weapon has one.
    missile->heading = unit->heading + HALF_TURN;
    if (system && system->turretObject && system->slot < WEAPON_SLOT_COUNT)
        missile->heading += unit->turretHeading[system->slot];
    missile->pitch = pitch - unit->pitch;
    missile->roll = 0;
    // Stretches the first flash along y and sets the whole size of the second.
    missile->arcPhaseStep = scale;
}

void MissileUpdate_MUZZLEFLASH(MissileType* missile)
{
    // Starting from 8, the flash is removed on its eighth update. It rolls 160, or 40 degrees,
    // each time.
    missile->timer--;
    missile->roll += FLASH_ROLL_STEP;
    if (missile->timer == 0)
        RemoveMissile(missile);
}

void MissileUpdate_MUZZLEFLASH2(MissileType* missile)
{
    // The timer runs 8, 6, 4, 2, 0 and the fifth update removes the flash, so each of its texture
    // frames 0 to 4 lasts one update.
    missile->timer -= 2;
    if (missile->timer < 0)
        RemoveMissile(missile);
}

static void DrawFXObject(const MissileType* missile, i32 effect, i32 depthKey, i32 sx, i32 sy, i32 sz)
{
    // A model that did not load simply leaves its effect undrawn.
    if (!weaponFX[effect].object)
        return;
    DrawObject(weaponFX[effect].object, missile->x, missile->y, missile->z, missile->pitch, missile->roll,
               missile->heading, depthKey, nullptr, 0, sx, sy, sz, nullptr, 0, nullptr, nullptr, 0);
}

void MissileDraw_MUZZLEFLASH(MissileType* missile)
{
    i32 key = ViewPointDepth(missile->x, missile->y, missile->z) + FLASH_DEPTH_BIAS;
    // The flash shrinks from 256 to 32 as the timer runs from 8 to 1. Its y size is multiplied by
    // the scale before the shift, so 256 keeps the proportions and 512 doubles the length.
    i32 size = missile->timer * FLASH_SCALE;
    DrawFXObject(missile, WEAPONFX_MFLASH, key, size, size * missile->arcPhaseStep >> 8, size);
}

void MissileDraw_MUZZLEFLASH2(MissileType* missile)
{
    // The texture frame is a global shared with other object drawing, so it is put back
    // afterwards.
    i32 saved = objectTextureFrame;
    objectTextureFrame = std::clamp((FLASH_FRAMES - missile->timer) >> 1, 0, (i32)FLASH2_LAST_FRAME);
    i32 key = ViewPointDepth(missile->x, missile->y, missile->z) + FLASH_DEPTH_BIAS;
    i32 size = 2 * missile->arcPhaseStep;
    DrawFXObject(missile, WEAPONFX_MFLASH2, key, size, size, size);
    objectTextureFrame = saved;
}

// Drawn apart from zero by 4 spreads, so no piece falls straight down.
static i32 DebrisSpeed(i32 spread)
{
    // With spread 10, a draw of 25 gives -15 and ends as -55, while a draw of 60 gives 20 and ends
    // as 60.
    i32 speed = (i32)GameRandom((u32)(8 * spread)) - 4 * spread;
    return speed < 0 ? speed - 4 * spread : speed + 4 * spread;
}

// Debris keeps its gravity in arcPhaseStep, its spins of pitch, roll and
// heading in speed, arcBaseZ and arcBaseStep, and its size in arcHeight.
void SpawnDebris(i32 x, i32 y, i32 z, i32 spread, i32 smoking, i32 size)
{
    // A negative spread would turn into a huge unsigned range in the draws below.
    spread = std::max(spread, 0);
    WeaponSystemType* system = globalFXSystems[smoking ? FX_SMOKING_DEBRIS : FX_DEBRIS];
    MissileType* piece = CreateMissile(x, y, z, nullptr, nullptr, system);
    if (!piece)
        return;
    piece->heading = (i32)GameRandom(1000);
    piece->pitch = (i32)GameRandom(1000);
    piece->roll = (i32)GameRandom(1000);
    piece->vx = DebrisSpeed(spread);
    piece->vy = DebrisSpeed(spread);
    // The upward speed is at least 8 spreads and gravity takes one spread a frame, so a piece
    // climbs for roughly 8 to 16 frames whatever the spread.
    piece->vz = (i32)GameRandom((u32)(8 * spread)) + 8 * spread;
    piece->speed = (i32)GameRandom(40) + 10;
    piece->arcBaseZ = (i32)GameRandom(40) + 20;
    piece->arcBaseStep = (i32)GameRandom(40) + 30;
    piece->arcPhaseStep = spread;
    piece->arcHeight = size;
}

// Flies and spins; 0 once it has gone below the ground and been removed.
static int MoveDebris(MissileType* piece, i32 pitchSpin, i32 rollSpin, i32 headingSpin)
{
    // Moves before gravity is applied, so the first frame uses the full launch speed. After a
    // return of 0 the piece must not be used.
    MoveMissileLinear(piece);
    piece->vz -= piece->arcPhaseStep;
    if (piece->z < GetGroundHeight(&level, piece->x, piece->y)) {
        RemoveMissile(piece);
        return 0;
    }
    piece->pitch += pitchSpin;
    piece->roll += rollSpin;
    piece->heading += headingSpin;
    return 1;
}

void MissileUpdate_DEBRIS(MissileType* missile)
{
    MoveDebris(missile, missile->speed, missile->arcBaseZ, missile->arcBaseStep);
}

void MissileUpdate_SMOKINGDEBRIS(MissileType* missile)
{
    i32 half = missile->arcHeight / 2;
    // The puff starts before the move, since MoveDebris may remove the missile whose position it
    // needs. It is half the size of the piece.
    StartAnimFX(SMOKE_EFFECT, missile->x, missile->y, missile->z + SMOKE_LIFT, 0, 0, 0, half, half, 0, 0, 1,
                SMOKE_SPEED, SMOKE_FLAGS);
    // Smoking pieces turn at fixed rates and ignore the random spins stored by SpawnDebris.
    MoveDebris(missile, 16, 32, 64);
}

void MissileDraw_DEBRIS(MissileType* missile)
{
    // Debris is left out while flashLevel is not zero.
    if (flashLevel)
        return;
    DrawFXObject(missile, WEAPONFX_DEBRIS, MissileBodyDepth(missile), missile->arcHeight, missile->arcHeight,
                 missile->arcHeight);
}
