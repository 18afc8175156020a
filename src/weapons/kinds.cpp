#include "weapons/kinds.h"

#include "platform/debug.h"
#include "platform/dx_sound.h"
#include "platform/random.h"
#include "render/objdraw.h"
#include "weapons/animfx.h"
#include "weapons/damage.h"
#include "weapons/fxview.h"
#include "weapons/geometry.h"
#include "weapons/missiles.h"
#include "weapons/straightshots.h"
#include "weapons/weapons.h"
#include "weapons/weaponfx.h"
#include "unitinfo/unitinfo.h"
#include "world/boundquery.h"
#include "world/heights.h"
#include "world/level.h"
#include "world/placement.h"
#include "world/units.h"

enum : i32 {
    FULL_VOLUME = 100,
    FULL_FRACTION = 256,
    TILE_SIZE = 1024,
    SMOKE_RISE = 20,
    SMOKE_FLAGS = ANIMFX_BLENDED,
    SPLASH_FLAGS = ANIMFX_STANDING,
    TILE_DEPTH_LIFT = 1025,
    POINT_DEPTH_BIAS = 32768,
    DECK_DEPTH_LIFT = 5000,
};

MissileType* LaunchMissile(UnitType* unit, WeaponSystemType* system, const char* kind, i32 rocking)
{
    i32 x = 0, y = 0, z = 0;
    CalcLaunchVector(unit, system, &x, &y, &z, rocking);
    MissileType* missile = CreateMissile(unit->x + x, unit->y + y, unit->z + z, unit, unit->target, system);
    if (!missile && kind)
        DebugPrintf("WeaponFire_%s: Could not create missile\n", kind);
    return missile;
}

void PlayKindSound(const ImpactSoundType& sound, i32 x, i32 y)
{
    if (sound.sample == NO_SOUND)
        return;
    u32 frequency = sound.frequency;
    if (sound.frequencySpread)
        frequency += GameRandom(sound.frequencySpread);
    PlaySoundEffect(sound.sample, 0, FULL_VOLUME, x, y, frequency);
}

static u8 DeckFlag(u8 missileFlags)
{
    return missileFlags & MISSILE_ON_DECK ? ANIMFX_FAR_BACK : 0;
}

void StartSmokePuff(u8 missileFlags, i32 x, i32 y, i32 z, i32 size, i8 growth, i8 frameRate)
{
    StartAnimFX(FX_SMOKE_TRAIL, x, y, z, 0, 0, SMOKE_RISE, size, size, growth, growth, 1, frameRate,
                (u8)(SMOKE_FLAGS | DeckFlag(missileFlags)));
}

void StartImpactEffect(const MissileType* missile, i32 x, i32 y, i32 z, const ImpactEffectType& effect)
{
    if (effect.effect == FX_NONE)
        return;
    StartAnimFX(effect.effect, x, y, z, 0, 0, 0, effect.width, effect.height, 0, 0, 1, effect.frameRate,
                DeckFlag(missile->flags));
}

static void StartSplash(i32 x, i32 y, i32 z, i32 size)
{
    StartAnimFX(FX_SPLASH, x, y, z, 0, 0, 0, size, size, 0, 0, 1, 1, SPLASH_FLAGS);
}

int RemoveIfOffMap(MissileType* missile)
{
    i64 width = (i64)level.width * TILE_SIZE, height = (i64)level.height * TILE_SIZE;
    if (missile->x >= 0 && missile->y >= 0 && missile->x < width && missile->y < height)
        return 0;
    RemoveMissile(missile);
    return 1;
}

int BelowGround(const MissileType* missile, i32* ground)
{
    *ground = GetGroundHeight(&level, missile->x, missile->y);
    return missile->z < *ground;
}

static void HitUnit(MissileType* missile, UnitType* unit, const ImpactRulesType& rules)
{
    if (rules.joltOnHit)
        JoltUnit(unit, missile->vx, missile->vy, rules.joltOnHit);
    if (rules.hitBeforeEffect)
        Hit(unit, missile->weaponSystem, 0, FULL_FRACTION, missile->launcher, missile);
    StartImpactEffect(missile, missile->x, missile->y, missile->z, rules.hitEffect);
    PlayKindSound(rules.hitSound, missile->x, missile->y);
    if (!rules.hitBeforeEffect)
        Hit(unit, missile->weaponSystem, 0, FULL_FRACTION, missile->launcher, missile);
}

static void StrikeGround(MissileType* missile, i32 ground, const ImpactRulesType& rules)
{
    missile->z = ground;
    if (rules.groundRadius)
        AreaDamage(missile, rules.groundRadius, FULL_FRACTION, 0, rules.groundHitsOwnSide);
    if (rules.splashSize && GetWaterBits(missile->x, missile->y)) {
        StartSplash(missile->x, missile->y, ground, rules.splashSize);
        return;
    }
    StartImpactEffect(missile, missile->x, missile->y, ground, rules.groundEffect);
    PlayKindSound(rules.groundSound, missile->x, missile->y);
}

int RunGroundImpact(MissileType* missile, const ImpactRulesType& rules)
{
    i32 ground = 0;
    if (!BelowGround(missile, &ground))
        return 0;
    StrikeGround(missile, ground, rules);
    RemoveMissile(missile);
    return 1;
}

int RunImpact(MissileType* missile, const ImpactRulesType& rules)
{
    if (UnitType* unit = FindMissileHitUnit(missile, rules.hitRadius)) {
        HitUnit(missile, unit, rules);
        RemoveMissile(missile);
        return 1;
    }
    return RunGroundImpact(missile, rules);
}

int FlyStraight(MissileType* missile, const ImpactRulesType& rules)
{
    MoveMissileLinear(missile);
    return RemoveIfOffMap(missile) || RunImpact(missile, rules);
}

i32 TargetCategory(const UnitType* target)
{
    return target ? unitInfo[target->type].category : 0;
}

i32 MissileBodyDepth(const MissileType* missile)
{
    const LevelTileType* tile = TileDrawnThisFrame(missile->x, missile->y);
    i32 depth = tile ? tile->depthKey + TILE_DEPTH_LIFT
                     : ViewPointDepth(missile->x, missile->y, missile->z) + POINT_DEPTH_BIAS;
    if (missile->flags & MISSILE_ON_DECK)
        depth -= DECK_DEPTH_LIFT;
    return depth;
}

void DrawMissileBody(const MissileType* missile, i32 body, i32 scaleX, i32 scaleY, i32 scaleZ)
{
    QmtObjectType* object = weaponFX[body].object;
    if (!object)
        return;
    DrawObject(object, missile->x, missile->y, missile->z, missile->pitch, missile->roll, missile->heading,
               MissileBodyDepth(missile), nullptr, 0, scaleX, scaleY, scaleZ, nullptr, 0, nullptr, nullptr, 0);
}

void ResetWeaponKinds()
{
    ResetTracerSoundTimers();
}

// The kinds that only deal damage: their shots fly as other kinds.
i32 WeaponDamage_HOVERTANK(WeaponSystemType*, UnitType*, MissileType*)
{
    return 10;
}

i32 WeaponDamage_MK1WALKER(WeaponSystemType*, UnitType* target, MissileType*)
{
    return TargetCategory(target) == CATEGORY_TROOP ? 2 : 5;
}

i32 WeaponDamage_ATTACKDRONE(WeaponSystemType*, UnitType*, MissileType*)
{
    return 32;
}
