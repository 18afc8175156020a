/*
 * Supplies the steps that missile kinds share: creating a shot at the muzzle, starting sounds,
 * smoke and effects, testing for the map edge and for impact, and drawing the body at the right
 * depth. A kind's update usually moves its missile and then hands it to RunImpact with a table of
 * rules. That tries units first and the ground second, and removes the missile on either. A
 * nonzero result from RemoveIfOffMap, RunGroundImpact, RunImpact or FlyStraight means the missile
 * is gone, so the caller must stop using it.
 */
#include "weapons/kinds.h"

#include "session/gameframe.h"
#include "platform/debug.h"
#include "render/qmt3d.h"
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
    // World units along one side of a map tile.
    TILE_SIZE = 1024,
    SMOKE_RISE = 20,
    SMOKE_FLAGS = ANIMFX_BLENDED,
    SPLASH_FLAGS = ANIMFX_STANDING,
    TILE_DEPTH_LIFT = 1025,
    POINT_DEPTH_BIAS = 32768,
    DECK_DEPTH_LIFT = 5000,
};

// The offset is in world axes from the unit's origin. The result is null when no missile could be
// made, so callers must test it; a null kind only silences the message.
MissileType* LaunchMissileAt(UnitType* unit, WeaponSystemType* system, i32 x, i32 y, i32 z, const char* kind)
{
    MissileType* missile = CreateMissile(unit->x + x, unit->y + y, unit->z + z, unit, unit->target, system);
    if (!missile && kind)
        DebugPrintf("WeaponFire_%s: Could not create missile\n", kind);
    return missile;
}

MissileType* LaunchMissile(UnitType* unit, WeaponSystemType* system, const char* kind, i32 rocking)
{
    // Set to zero because CalcLaunchVector reads them as a model offset when there is no weapon
    // system.
    i32 x = 0, y = 0, z = 0;
    CalcLaunchVector(unit, system, &x, &y, &z, rocking);
    return LaunchMissileAt(unit, system, x, y, z, kind);
}

void PlayKindSound(const ImpactSoundType& sound, i32 x, i32 y)
{
    if (sound.sample == NO_SOUND)
        return;
    u32 frequency = sound.frequency;
    // Without a spread no random number is drawn and the table's frequency is used as it is.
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
    // noDeck drops the deck flag, so the effect is not moved to the far back even for a missile on
    // a deck.
    StartAnimFX(effect.effect, x, y, z, 0, 0, 0, effect.width, effect.height, 0, 0, 1, effect.frameRate,
                effect.noDeck ? 0 : DeckFlag(missile->flags));
}

void StartPuff(const PuffType& puff, u8 missileFlags, i32 x, i32 y, i32 z, u8 frameAdvance)
{
    u8 flags = (u8)(SMOKE_FLAGS | (puff.deck ? DeckFlag(missileFlags) : 0));
    AnimFXType* fx = StartAnimFX(FX_SMOKE_TRAIL, x, y, z, 0, 0, puff.rise, puff.size, puff.size, puff.growth,
                                 puff.growth, 1, puff.frameRate, flags);
    // Starting some frames in makes a puff look older than one started at the same moment.
    // StartAnimFX may return null.
    if (fx)
        fx->frame = (u8)(fx->frame + frameAdvance);
}

void StartPuffAlongStep(const PuffType& puff, const MissileType* missile, i32 fromX, i32 fromY, i32 fromZ, i32 eighths,
                        i32 lift, u8 frameAdvance)
{
    // Counted back from the present position: 0 is the missile, 8 the start of the step. Going
    // from 1000 to 1080, three eighths gives 1080 - 30 = 1050. The product is taken in 64 bits.
    i32 x = missile->x - (i32)((i64)(missile->x - fromX) * eighths / 8);
    i32 y = missile->y - (i32)((i64)(missile->y - fromY) * eighths / 8);
    i32 z = missile->z - (i32)((i64)(missile->z - fromZ) * eighths / 8);
    StartPuff(puff, missile->flags, x, y, z + lift, frameAdvance);
}

void StartSplash(i32 x, i32 y, i32 z, i32 width, i32 height)
{
    StartAnimFX(FX_SPLASH, x, y, z, 0, 0, 0, width, height, 0, 0, 1, 1, SPLASH_FLAGS);
}

int RemoveIfOffMap(MissileType* missile)
{
    // On a map 100 tiles wide, x may run from 0 to 102399. The size is worked out in 64 bits so
    // that it cannot overflow.
    i64 width = (i64)level.width * TILE_SIZE, height = (i64)level.height * TILE_SIZE;
    if (missile->x >= 0 && missile->y >= 0 && missile->x < width && missile->y < height)
        return 0;
    RemoveMissile(missile);
    return 1;
}

// The ground height is written whatever the answer. A missile exactly at ground height does not
// count as below it.
int BelowGround(const MissileType* missile, i32* ground)
{
    *ground = GetGroundHeight(&level, missile->x, missile->y);
    return missile->z < *ground;
}

// Hit runs once, before or after the effect as the rules say. The jolt comes ahead of both, so the
// unit is not used again after Hit. Area damage is added to the direct hit, not put in its place.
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
    if (rules.hitAreaRadius)
        AreaDamage(missile, rules.hitAreaRadius, FULL_FRACTION, 0, rules.hitAreaHitsOwnSide);
}

static void StrikeGround(MissileType* missile, i32 ground, const ImpactRulesType& rules)
{
    // Raised to the surface first, because AreaDamage is given the missile rather than a point.
    missile->z = ground;
    if (rules.groundRadius)
        AreaDamage(missile, rules.groundRadius, FULL_FRACTION, 0, rules.groundHitsOwnSide);
    // Water swaps the ground effect and sound for a splash, but the area damage above has already
    // been done. With a splash size of 0, water is treated like land.
    if (rules.splashSize && GetWaterBits(missile->x, missile->y)) {
        StartSplash(missile->x, missile->y, ground, rules.splashSize, rules.splashSize);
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
    // Units come first: a missile that is below ground and also within reach of a unit counts as a
    // hit on the unit.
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
    // The order matters: a missile removed at the map edge is not tested for impact.
    return RemoveIfOffMap(missile) || RunImpact(missile, rules);
}

i32 TargetCategory(const UnitType* target)
{
    // A null target gives 0, the same as a category numbered 0; callers that must tell them apart
    // test the pointer.
    return target ? unitInfo[target->type].category : 0;
}

i32 HalfObjectHeight(const UnitType* target)
{
    const UnitInfoType* info = target ? GetModelInfo(target) : nullptr;
    // A null target, missing info or a missing model gives 0.
    return info && info->object ? info->object->maxZ / 2 : 0;
}

// One step of the frame generator: the seed doubled into itself, moved on
// by one unless its top bit is set.
static u32 FrameRandomStep(u32 v, u32 n)
{
    // For v = 5 and n = 9: 5 ^ 10 is 15, plus one is 16, and 16 % 10 gives 6. Results run from 0
    // to n inclusive. n must stay below the largest u32, or n + 1 wraps to zero.
    v ^= v << 1;
    if (!(v & 0x80000000u))
        v++;
    else if (v == 0x80000000u)
        v = 0;
    return v % (n + 1);
}

u32 FrameRandom(u32 n)
{
    // Calls within one frame with the same n return the same number.
    return FrameRandomStep((u32)gframecount, n);
}

u32 UnitFrameRandom(u32 n, const UnitType* unit, u32 salt)
{
    // Position and salt set units and separate uses apart within a frame; units on the same spot
    // with the same salt get the same number.
    return FrameRandomStep((u32)gframecount ^ (u32)unit->x ^ (u32)unit->y ^ salt, n);
}

int LauncherShowsLoad(const WeaponSystemType* system, const UnitType* unit)
{
    i32 c = GetReloadCounter(unit, system->slot), r = system->reloadTime, a = system->aimDelay;
    // With a reload time of 100 and an aim delay of 20, the load shows while the counter is
    // between 70 and 120, both included.
    return c <= r + a && c >= r + a - r / 2;
}

i32 MissileBodyDepthNoDeck(const MissileType* missile)
{
    const LevelTileType* tile = TileDrawnThisFrame(missile->x, missile->y);
    // Follows the depth of the tile under the missile when that was drawn this frame, and
    // otherwise works a depth out from the missile's own point.
    return tile ? tile->depthKey + TILE_DEPTH_LIFT
                : ViewPointDepth(missile->x, missile->y, missile->z) + POINT_DEPTH_BIAS;
}

i32 MissileBodyDepth(const MissileType* missile)
{
    i32 depth = MissileBodyDepthNoDeck(missile);
    if (missile->flags & MISSILE_ON_DECK)
        depth -= DECK_DEPTH_LIFT;
    return depth;
}

static void DrawBodyAtDepth(const MissileType* missile, i32 body, i32 scaleX, i32 scaleY, i32 scaleZ, i32 depth)
{
    QmtObjectType* object = weaponFX[body].object;
    if (!object)
        return;
    DrawObject(object, missile->x, missile->y, missile->z, missile->pitch, missile->roll, missile->heading, depth,
               nullptr, 0, scaleX, scaleY, scaleZ, nullptr, 0, nullptr, nullptr, 0);
}

void DrawMissileBody(const MissileType* missile, i32 body, i32 scaleX, i32 scaleY, i32 scaleZ)
{
    DrawBodyAtDepth(missile, body, scaleX, scaleY, scaleZ, MissileBodyDepth(missile));
}

void DrawMissileBodyNoDeck(const MissileType* missile, i32 body, i32 scaleX, i32 scaleY, i32 scaleZ)
{
    DrawBodyAtDepth(missile, body, scaleX, scaleY, scaleZ, MissileBodyDepthNoDeck(missile));
}

// A side kept in a shared system from shot to shot is not saved: every
// game, new or loaded, starts from the side the system was made with.
static void ResetMuzzleSides()
{
    for (UnitInfoType& info : unitInfo)
        for (WeaponSystemType* system : info.weaponSystems)
            if (system)
                system->muzzleX = system->madeMuzzleX;
}

// Has to run at the start of each game, since what it clears would otherwise carry over from the
// last one.
void ResetWeaponKinds()
{
    ResetTracerSoundTimers();
    ResetMuzzleSides();
}

// The kinds that only deal damage: their shots fly as other kinds.
i32 WeaponDamage_HOVERTANK(WeaponSystemType*, UnitType*, MissileType*)
{
    return 10;
}

i32 WeaponDamage_MK1WALKER(WeaponSystemType*, UnitType* target, MissileType*)
{
    // A null target takes the category 0 branch of this test.
    return TargetCategory(target) == CATEGORY_TROOP ? 2 : 5;
}

i32 WeaponDamage_ATTACKDRONE(WeaponSystemType*, UnitType*, MissileType*)
{
    return 32;
}
