// Charges that fall or run under water: the stealth bomber's sticks of
// bombs, depth charges lobbed beside a ship or dropped from a helicopter,
// and torpedoes that run at the level's lowest height.
#include "platform/dx_sound.h"
#include "platform/random.h"
#include "unitinfo/unitinfo.h"
#include "weapons/animfx.h"
#include "weapons/ballistic.h"
#include "weapons/damage.h"
#include "weapons/geometry.h"
#include "weapons/kinds.h"
#include "weapons/missiles.h"
#include "weapons/particles.h"
#include "weapons/weaponfx.h"
#include "weapons/weapons.h"
#include "world/boundquery.h"
#include "world/heights.h"
#include "world/level.h"
#include "world/units.h"

enum : i32 {
    BOMB_DROP_SPEED = -5,
    BOMB_HEADING_SPREAD = 160,
    BOMB_SPEED_SPREAD = 60,
    BOMB_DRAG = 2,
    BOMB_GRAVITY = -2,
    BOMB_LOWEST_SPEED = -256,
    BOMB_BLAST = 2000,
    BOMB_SOUND_EVERY = 4,
    BOMB_WOBBLE = 64,
    BOMB_WOBBLE_HALF = 32,
    FULL_FRACTION = 256,
    CHARGE_REACH = 4,
    CHARGE_SPEED = 50,
    CHARGE_ARC_DIVISOR = 3,
    CHARGE_SCATTER = 500,
    CHARGE_REST = 21,
    MINESWEEPER_RADIUS = 8000,
    EAGLE_RADIUS = 4000,
    CHARGE_TURN = 360,
    TORPEDO_SPEED = 90,
    TORPEDO_SCATTER = 50,
    TORPEDO_RUN = 200,
    TORPEDO_HIT_RADIUS = 400,
    BUBBLE_SPREAD = 16,
    BUBBLE_RISE = 8,
};

// ---- Bombs

// Every bomb of one game frame takes the same heading and speed offsets.
i32 WeaponFire_STBOMB(UnitType* unit, WeaponSystemType* system)
{
    MissileType* bomb = LaunchMissile(unit, system, "STBOMB", 0);
    if (!bomb)
        return 0;
    bomb->vx = bomb->vy = 0;
    bomb->vz = BOMB_DROP_SPEED;
    bomb->timer = 0;
    bomb->pitch = bomb->roll = 0;
    bomb->heading = unit->heading + (i32)FrameRandom(BOMB_HEADING_SPREAD) - BOMB_HEADING_SPREAD / 2;
    bomb->speed = unit->speed + (i32)FrameRandom(BOMB_SPEED_SPREAD) - BOMB_SPEED_SPREAD / 2;
    return 1;
}

static const ImpactSoundType bombSound = {143, 9000, 0};
static const ImpactEffectType bombHitEffect = {FX_SMALLX, 800, 800, 1, 0};
static const ImpactEffectType bombGroundEffect = {FX_EXPLODE2, 1200, 1200, 1, 0};

// One sound for every fourth bomb of a stick.
static void PlayBombSound(const MissileType* bomb)
{
    if (bomb->salvoIndex % BOMB_SOUND_EVERY == 0)
        PlayKindSound(bombSound, bomb->x, bomb->y);
}

void MissileUpdate_STBOMB(MissileType* bomb)
{
    bomb->timer++;
    MoveFallingBomb(bomb, BOMB_DRAG, BOMB_GRAVITY, BOMB_LOWEST_SPEED);
    if (UnitType* unit = FindMissileHitUnit(bomb, 0)) {
        StartImpactEffect(bomb, bomb->x, bomb->y, bomb->z, bombHitEffect);
        PlayBombSound(bomb);
        Hit(unit, bomb->weaponSystem, 0, FULL_FRACTION, bomb->launcher, bomb);
        AreaDamage(bomb, BOMB_BLAST, FULL_FRACTION, 0, 0);
        RemoveMissile(bomb);
        return;
    }
    i32 ground = 0;
    if (!BelowGround(bomb, &ground))
        return;
    bomb->z = ground;
    AreaDamage(bomb, BOMB_BLAST, FULL_FRACTION, 0, 0);
    if (GetWaterBits(bomb->x, bomb->y)) {
        StartSplash(bomb->x, bomb->y, ground, 1000, 1000);
    } else {
        StartImpactEffect(bomb, bomb->x, bomb->y, ground, bombGroundEffect);
        PlayBombSound(bomb);
    }
    RemoveMissile(bomb);
}

// The bomb rocks 32 quarter degrees about its falling pitch.
void MissileDraw_STBOMB(MissileType* bomb)
{
    MissileType rocked = *bomb;
    rocked.pitch = bomb->pitch + (bomb->timer & BOMB_WOBBLE) - BOMB_WOBBLE_HALF;
    DrawMissileBody(&rocked, WEAPONFX_BOMB, 180, 180, 220);
}

i32 WeaponDamage_STBOMB(WeaponSystemType*, UnitType* target, MissileType*)
{
    return TargetCategory(target) == CATEGORY_TROOP ? 20 : 12;
}

// ---- Depth charges

static const PuffType chargePuff = {15, 50, 20, 1, 0};

// The charge lobbed four times as far out as its launcher, down to the
// level's lowest height.
static i32 LobCharge(UnitType* unit, WeaponSystemType* system, const char* name)
{
    MissileType* charge = LaunchMissile(unit, system, name, 0);
    if (!charge)
        return 0;
    i32 ox, oy, oz;
    CalcUnitOffsetPoint(unit, CHARGE_REACH * system->muzzleX, system->muzzleY, 0, &ox, &oy, &oz, system->slot);
    i32 x = charge->x, y = charge->y, z = charge->z;
    u8 flags = charge->flags;
    if (SetupLobToPoint(charge, unit->x + ox, unit->y + oy, level.minHeight, unit, 0, 0, 0, CHARGE_SPEED,
                        CHARGE_ARC_DIVISOR, CHARGE_SCATTER))
        charge->timer = 0;
    StartPuff(chargePuff, flags, x, y, z, 0);
    return 1;
}

// Each shot of the type goes to the other side: the side is kept in the
// shared weapon system, across every unit of the type.
i32 WeaponFire_MINESWEEPER(UnitType* unit, WeaponSystemType* system)
{
    system->muzzleX = -system->muzzleX;
    return LobCharge(unit, system, "MINESWEEPER");
}

i32 WeaponFire_EAGLE(UnitType* unit, WeaponSystemType* system)
{
    return LobCharge(unit, system, "EAGLE");
}

// The charge rests in the water, then bursts against submarines only; one
// that comes down on land is gone without effect.
static void SinkCharge(MissileType* charge, i32 radius)
{
    i32 ground = GetGroundHeight(&level, charge->x, charge->y);
    if (charge->z <= ground) {
        charge->timer++;
        if (!GetWaterBits(charge->x, charge->y)) {
            RemoveMissile(charge);
            return;
        }
    } else {
        MoveLobbedMissile(charge);
    }
    if (charge->timer < CHARGE_REST)
        return;
    AreaDamageSubmarines(charge, radius, FULL_FRACTION, 0, 0);
    StartSplash(charge->x, charge->y, ground, 800, 1200);
    PlaySoundEffect(140, 0, 100, charge->x, charge->y, 6000);
    RemoveMissile(charge);
}

void MissileUpdate_MINESWEEPER(MissileType* charge)
{
    SinkCharge(charge, MINESWEEPER_RADIUS);
}

void MissileUpdate_EAGLE(MissileType* charge)
{
    SinkCharge(charge, EAGLE_RADIUS);
}

void MissileDraw_MINESWEEPER(MissileType* charge)
{
    if (charge->z < GetGroundHeight(&level, charge->x, charge->y))
        return;
    MissileType turned = *charge;
    turned.heading = charge->heading + CHARGE_TURN;
    DrawMissileBodyNoDeck(&turned, WEAPONFX_DEPTH_CHARGE, 360, 360, 360);
}

i32 WeaponDamage_MINESWEEPER(WeaponSystemType*, UnitType*, MissileType*)
{
    return 50;
}

i32 WeaponDamage_EAGLE(WeaponSystemType*, UnitType*, MissileType*)
{
    return 180;
}

// ---- Torpedoes

static int IsTorpedo(const MissileType* missile)
{
    return missile->weaponSystem->slot < 2;
}

static int IsDeckRocket(const MissileType* missile)
{
    return missile->weaponSystem->slot == 2 || missile->weaponSystem->slot == 3;
}

i32 WeaponFire_SUBMARINE(UnitType* unit, WeaponSystemType* system)
{
    if (system->slot == 2 || system->slot == 3)
        return FireSubmarineRocket(unit, system);
    MissileType* torpedo = LaunchMissile(unit, system, "SUBMARINE", 0);
    if (!torpedo)
        return 0;
    if (system->slot < 2 && SetupDirectShot(torpedo, unit->target, unit, 0, 0, 0, TORPEDO_SPEED, TORPEDO_SCATTER))
        torpedo->timer = TORPEDO_RUN;
    return 1;
}

static const ImpactEffectType torpedoBurst = {FX_SMALLX, 1000, 1000, 2, 1};
static const ImpactSoundType torpedoSound = {142, 9000, 0};

static void BurstTorpedo(MissileType* torpedo)
{
    StartImpactEffect(torpedo, torpedo->x, torpedo->y, torpedo->z, torpedoBurst);
    PlayKindSound(torpedoSound, torpedo->x, torpedo->y);
    RemoveMissile(torpedo);
}

// The torpedo runs at the level's lowest height; it strikes what it meets
// in the water and bursts harmlessly at the end of its run or the shore.
static void RunTorpedo(MissileType* torpedo)
{
    MoveMissileLinear(torpedo);
    if (torpedo->z > (i32)level.minHeight)
        torpedo->z = level.minHeight;
    if (RemoveIfOffMap(torpedo))
        return;
    torpedo->timer--;
    int inWater = GetWaterBits(torpedo->x, torpedo->y) != 0;
    if (torpedo->timer != 0 && inWater) {
        if (UnitType* unit = FindMissileHitUnit(torpedo, TORPEDO_HIT_RADIUS)) {
            StartImpactEffect(torpedo, torpedo->x, torpedo->y, torpedo->z, torpedoBurst);
            PlayKindSound(torpedoSound, torpedo->x, torpedo->y);
            Hit(unit, torpedo->weaponSystem, 0, FULL_FRACTION, torpedo->launcher, torpedo);
            RemoveMissile(torpedo);
        }
        return;
    }
    BurstTorpedo(torpedo);
}

void MissileUpdate_SUBMARINE(MissileType* missile)
{
    if (IsTorpedo(missile))
        RunTorpedo(missile);
    else if (IsDeckRocket(missile))
        UpdateSubmarineRocket(missile);
}

// A bubble behind the torpedo each displayed frame, in the visual pool.
void MissileDraw_SUBMARINE(MissileType* missile)
{
    if (IsDeckRocket(missile)) {
        DrawSubmarineRocket(missile);
        return;
    }
    if (!IsTorpedo(missile))
        return;
    DrawMissileBodyNoDeck(missile, WEAPONFX_TORPEDO, 350, 420, 350);
    i32 vx = (i32)VisualRandom(BUBBLE_SPREAD) - BUBBLE_SPREAD / 2;
    i32 vy = (i32)VisualRandom(BUBBLE_SPREAD) - BUBBLE_SPREAD / 2;
    AddParticle(PARTICLE_SHIPWAKE, missile->x - 2 * missile->vx, missile->y - 2 * missile->vy, missile->z, vx, vy,
                BUBBLE_RISE, PARTICLE_FULL_LIFE);
}

i32 WeaponDamage_SUBMARINE(WeaponSystemType* system, UnitType* target, MissileType*)
{
    if (system->slot < 2) {
        u8 type = target ? target->type : 0;
        return target && (type == UTYPE_MINESW || type == UTYPE_SEEKER) ? 15 : 50;
    }
    return system->slot < 4 ? 50 : 0;
}
