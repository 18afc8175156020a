/*
 * Flies the cruise missile of the silo and the sea base from launch to impact, and draws it. The
 * missile's timer is the phase clock: StandInTube sets it to 0, and Ignite, Boost and Cruise each
 * add one per update, which moves the missile on to the next phase. Strike is tried after each
 * move in flight and removes the missile on contact with a unit or the ground. The drawing code
 * reads the same timer to keep the missile hidden early in its ignition.
 */
#include "weapons/cruise.h"

#include "session/gameframe.h"
#include "platform/debug.h"
#include "platform/dx_sound.h"
#include "platform/random.h"
#include "platform/trig.h"
#include "render/drape.h"
#include "render/objdraw.h"
#include "weapons/animfx.h"
#include "weapons/damage.h"
#include "weapons/geometry.h"
#include "weapons/guided.h"
#include "weapons/kinds.h"
#include "weapons/missiles.h"
#include "weapons/weaponfx.h"
#include "weapons/weapons.h"
#include "world/boundquery.h"
#include "world/heights.h"
#include "world/level.h"
#include "world/units.h"

#include <cstdlib>

enum : i32 {
    // Pitch is in quarter degrees, so 1080 is 270 degrees, nose up.
    STANDING_PITCH = 1080,
    TAIL_DISTANCE = -140,
    IGNITION_TAIL_TURN = 68,
    IGNITION_SPREAD = 200,
    EXHAUST_SPEED = 32,
    BOOST_ACCELERATION = 4,
    BOOST_HEADING_TURN = 30,
    BOOST_PITCH_TURN = 8,
    CRUISE_TURN = 30,
    TERMINAL_RANGE = 4096,
    LOOK_AHEAD_STEPS = 16,
    CRUISE_HEIGHT = 1500,
    BANK_FACTOR = 4,
    HIT_RADIUS = 300,
    BLAST_DAMAGE = 200,
    BLAST_RADIUS = 1024,
    BLAST_EDGE = 32,
    // This is the player number ExplodeAt takes for nobody, not the 0xFF kept in a unit's owner.
    NO_PLAYER = -1,
    CRUISE_LIFE = 600,
    FULL_FRACTION = 256,
    SHADOW_PARTS = 4,
    SHADOW_POINTS = 4,
};

// Each pair is copied into muzzleX and muzzleY, and the order of the rows is the firing order.
const i32 siloTubes[CRUISE_TUBES][2] = {{-400, 272}, {-400, 576}, {-400, 832}, {0, 432},
                                        {0, 736},    {400, 272},  {400, 576},  {400, 832}};

// The missile standing in its tube, its weapon's muzzle as set.
static i32 StandInTube(UnitType* unit, WeaponSystemType* system, const char* name)
{
    MissileType* missile = LaunchMissile(unit, system, name, 0);
    if (!missile)
        return 0;
    unit->fuel = 0;
    missile->vx = missile->vy = missile->vz = 0;
    missile->pitch = STANDING_PITCH;
    missile->roll = 0;
    missile->heading = unit->heading;
    missile->speed = 0;
    PlaySoundEffect(132, 0, 100, unit->x, unit->y, 0);
    missile->timer = 0;
    // The update blows up a missile whose hit points are 0 or less, so they must be set before its
    // first update.
    missile->hitPoints = CRUISE_HIT_POINTS;
    return 1;
}

// The tubes fire in turn: the tube index lives in the silo, its offset
// goes into the shared muzzle just before each launch.
i32 WeaponFire_MISSILESILO(UnitType* unit, WeaponSystemType* system)
{
    i32 tube = unit->padBits % CRUISE_TUBES;
    system->muzzleX = siloTubes[tube][0];
    system->muzzleY = siloTubes[tube][1];
    // The index moves on before the launch is tried, so a launch that fails still uses up its
    // tube's turn.
    unit->padBits = (u8)((tube + 1) % CRUISE_TUBES);
    return StandInTube(unit, system, "MISSILESILO");
}

i32 WeaponFire_SEABASE(UnitType* unit, WeaponSystemType* system)
{
    DebugPrintf("WeaponFire_SEABASE: sysno %d...\n", system->slot);
    if (system->slot == 0)
        return StandInTube(unit, system, "SEABASE");
    // Slots 1 to 3 carry the base's other missile; a higher slot fires nothing and reports 0.
    if (system->slot <= 3)
        return FireSeaBaseMissile(unit, system);
    return 0;
}

static const ImpactEffectType blastEffect = {FX_EXPLODE2, 1400, 1400, 1, 1};
static const ImpactSoundType blastSound = {140, 10000, 0};

static void Blast(MissileType* missile)
{
    // Without a weapon the plain damage of 200 counts, and without a player units of the
    // launcher's side are hit as well. Halfway out, at 512, the fraction is 256 + (128 * (32 -
    // 256) >> 8) = 144.
    ExplodeAt(missile->x, missile->y, nullptr, BLAST_DAMAGE, BLAST_RADIUS, FULL_FRACTION, BLAST_EDGE, NO_PLAYER);
}

static void ShowBlast(MissileType* missile, i32 z)
{
    StartImpactEffect(missile, missile->x, missile->y, z, blastEffect);
    PlayKindSound(blastSound, missile->x, missile->y);
}

static void MoveAlongHeading(MissileType* missile)
{
    i32 x, y, z;
    PolarToVector(missile->speed, missile->pitch, missile->heading, &x, &y, &z);
    missile->x += x, missile->y += y, missile->z += z;
}

// The exhaust of the ignition: two puffs thrown outward and up from the
// tail, to the other sides on odd frames.
static void Ignite(MissileType* missile)
{
    i32 tx, ty, tz;
    PolarToVector(TAIL_DISTANCE, missile->pitch + IGNITION_TAIL_TURN, missile->heading + IGNITION_TAIL_TURN, &tx, &ty,
                  &tz);
    i32 side = ((u32)gframecount & 1) ? 1 : -1;
    for (i32 puff = 0; puff < 2; puff++) {
        // Separate statements fix the order of the random draws for each puff: x, y, then speed.
        i32 x = missile->x + tx + (i32)GameRandom(IGNITION_SPREAD) - IGNITION_SPREAD / 2;
        i32 y = missile->y + ty + (i32)GameRandom(IGNITION_SPREAD) - IGNITION_SPREAD / 2;
        i32 speed = EXHAUST_SPEED + (i32)GameRandom(EXHAUST_SPEED);
        // The first puff leaves along x and the second along y with the opposite sign: with speed
        // 40 on an odd frame, (40, 0) and (0, -40).
        i32 vx = puff == 0 ? side * speed : 0, vy = puff == 0 ? 0 : -side * speed;
        StartAnimFX(FX_SMOKE_TRAIL, x, y, missile->z + tz, vx, vy, EXHAUST_SPEED, 256, 256, 20, 20, 1, -1,
                    ANIMFX_BLENDED);
    }
    missile->timer++;
    // The equality plays the sound once. The missile neither moves nor tests for contact while it
    // ignites, so it cannot strike its own launcher in the tube.
    if (missile->timer == CRUISE_IGNITION_FRAMES)
        PlaySoundEffect(131, 0, 100, missile->x, missile->y, 0);
}

static void Boost(MissileType* missile)
{
    missile->timer++;
    missile->speed += BOOST_ACCELERATION;
    // The move comes before the homing, so a turn made here shows in the next frame's step.
    MoveAlongHeading(missile);
    HomeMissileOnTarget(missile, BOOST_HEADING_TURN, BOOST_PITCH_TURN, 1, 1, nullptr, nullptr, 0, 0);
    // The last boost frame cuts the speed to five eighths, 400 becoming 250, and the next update
    // cruises at that speed.
    if (missile->timer == CRUISE_BOOST_END)
        missile->speed = missile->speed * 10 >> 4;
}

// The pitch toward the height 1500 above the ground 16 steps ahead,
// turned an eighth of the way each frame.
static void FollowTerrain(MissileType* missile)
{
    i32 ax, ay, az;
    PolarToVector(LOOK_AHEAD_STEPS * missile->speed, missile->pitch, missile->heading, &ax, &ay, &az);
    i32 ground = GetGroundHeight(&level, missile->x + ax, missile->y + ay) + CRUISE_HEIGHT;
    i32 wanted = AtanQuarterDegrees((double)ground - missile->z, missile->speed, -4);
    i32 d = wanted - missile->pitch;
    // Brings the difference into half a turn either way so the missile turns the short way round:
    // with 1440 quarter degrees to the turn, 1400 becomes -40.
    while (d > HALF_TURN)
        d -= FULL_TURN;
    while (d < -HALF_TURN)
        d += FULL_TURN;
    // The shift works on the magnitude, so climbing and diving round alike: -20 gives -2, where
    // shifting the negative number would give -3. A difference below 8 changes nothing.
    missile->pitch += d < 1 ? -(std::abs(d) >> 3) : d >> 3;
    missile->pitch = WrapAngle(missile->pitch);
}

static void Cruise(MissileType* missile)
{
    missile->timer++;
    const UnitType* target = missile->target;
    // The target is read without a test because the update ends the missile first when it has
    // none. Both offsets must be under 4096, which makes the terminal zone a square.
    int terminal = std::abs((i64)target->x - missile->x) < TERMINAL_RANGE &&
                   std::abs((i64)target->y - missile->y) < TERMINAL_RANGE;
    i32 change = 0;
    HomeMissileOnTarget(missile, CRUISE_TURN, CRUISE_TURN, 1, terminal, &change, nullptr, 0, 0);
    // Roll is set afresh from this frame's change, so the missile levels out once it stops
    // turning.
    missile->roll = BANK_FACTOR * change;
    // In the terminal zone the height above the ground is no longer held, which lets the missile
    // come down on its target.
    if (!terminal)
        FollowTerrain(missile);
    MoveAlongHeading(missile);
}

// Returns 1 once the missile has been removed; the caller must not touch it after that.
static int Strike(MissileType* missile)
{
    if (UnitType* unit = FindMissileHitUnit(missile, HIT_RADIUS)) {
        ShowBlast(missile, missile->z);
        // The direct hit is dealt with the weapon system and launcher, the blast after it with
        // neither. Removal comes last because each step before it still reads the missile.
        Hit(unit, missile->weaponSystem, 0, FULL_FRACTION, missile->launcher, missile);
        Blast(missile);
        RemoveMissile(missile);
        return 1;
    }
    i32 ground = 0;
    if (!BelowGround(missile, &ground))
        return 0;
    missile->z = ground;
    Blast(missile);
    // Over water a splash takes the place of the explosion and its sound; the damage is the same.
    if (GetWaterBits(missile->x, missile->y))
        StartSplash(missile->x, missile->y, ground, 1400, 1400);
    else
        ShowBlast(missile, ground);
    RemoveMissile(missile);
    return 1;
}

void MissileUpdate_MISSILESILO(MissileType* missile)
{
    // Tested before any phase, so a missile that loses its target bursts even while still in the
    // tube. This burst goes through AreaDamage with the launcher, so it spares the launcher's side
    // where Blast would not.
    if (!missile->target || missile->hitPoints <= 0) {
        AreaDamage(missile, BLAST_RADIUS, FULL_FRACTION, 0, 0);
        ShowBlast(missile, missile->z);
        RemoveMissile(missile);
        return;
    }
    if (missile->timer > CRUISE_IGNITION_FRAMES) {
        i32 tx, ty, tz;
        PolarToVector(TAIL_DISTANCE, missile->pitch, missile->heading, &tx, &ty, &tz);
        StartAnimFX(FX_SMOKE_TRAIL, missile->x + tx, missile->y + ty, missile->z + tz, 0, 0, 0, 400, 400, -20, -20, 1,
                    -1, ANIMFX_BLENDED);
    }
    // The timer starts at 0 and the bound is included, so ignition lasts one update longer than
    // CRUISE_IGNITION_FRAMES.
    if (missile->timer <= CRUISE_IGNITION_FRAMES) {
        Ignite(missile);
        return;
    }
    if (missile->timer < CRUISE_BOOST_END)
        Boost(missile);
    else
        Cruise(missile);
    if (Strike(missile))
        return;
    // The life is counted from launch, ignition included, and a missile that outlives it vanishes
    // without a blast.
    if (missile->timer > CRUISE_LIFE)
        RemoveMissile(missile);
}

// ---- Drawing

struct ShadowPointType {
    i32 x, y;
};

// Body, wings and the two fins, +y forward.
static const ShadowPointType cruiseShadow[SHADOW_PARTS][SHADOW_POINTS] = {
    {{-20, -140}, {-20, 180}, {20, 180}, {20, -140}},
    {{-140, 30}, {-130, 60}, {130, 60}, {140, 30}},
    {{-80, -140}, {-80, -100}, {-20, -50}, {-20, -140}},
    {{20, -140}, {20, -50}, {80, -100}, {80, -140}},
};

// The shadow shortens along the flight as the missile climbs.
static void DrawCruiseShadow(const MissileType* missile, i32 depth)
{
    // A zeroed unit with only the heading set turns the outline flat about the origin; the
    // missile's position is added afterwards.
    UnitType turn{};
    turn.heading = missile->heading;
    i32 cosine = Cosine4096(missile->pitch);
    for (const auto& part : cruiseShadow) {
        i32 xs[SHADOW_POINTS], ys[SHADOW_POINTS];
        for (i32 i = 0; i < SHADOW_POINTS; i++) {
            i32 ox, oy, oz;
            // Only the length shrinks with the pitch: at a cosine of 2048 the nose at 180 falls at
            // 90, while the wings keep their width.
            CalcUnitOffsetPoint(&turn, part[i].x, part[i].y * cosine / 4096, 0, &ox, &oy, &oz, -1);
            xs[i] = missile->x + ox, ys[i] = missile->y + oy;
        }
        DrawShadowPolygons(xs, ys, SHADOW_POINTS, depth, 0, DRAPE_FOLLOW_TERRAIN);
    }
}

void MissileDraw_MISSILESILO(MissileType* missile)
{
    // The missile appears in the same update that plays the sound at the end of Ignite.
    if (missile->timer < CRUISE_IGNITION_FRAMES)
        return;
    DrawCruiseShadow(missile, MissileBodyDepthNoDeck(missile));
    DrawMissileBodyNoDeck(missile, WEAPONFX_CRUISE, 256, 256, 256);
}

void MissileDraw_SEABASE(MissileType* missile)
{
    if (missile->timer >= CRUISE_IGNITION_FRAMES)
        DrawMissileBodyNoDeck(missile, WEAPONFX_CRUISE, 140, 200, 140);
}

// The next missile standing in the silo during the last quarter of a reload.
void LauncherDraw_MISSILESILO(WeaponSystemType* system, UnitType* unit, i32 depth)
{
    QmtObjectType* cruise = weaponFX[WEAPONFX_CRUISE].object;
    i32 c = GetReloadCounter(unit, system->slot), r = system->reloadTime;
    // With a reload time of 200 the missile shows while the counter is between 150 and 200.
    if (!cruise || c < r - r / 4 || c > r)
        return;
    DrawObjectAtAngles(cruise, unit->x, unit->y, unit->z, unit->pitch, unit->roll, unit->heading, system->muzzleX,
                       system->muzzleY, system->muzzleZ, 0, STANDING_PITCH, depth, nullptr, 0, 0);
}

i32 WeaponDamage_MISSILESILO(WeaponSystemType*, UnitType*, MissileType*)
{
    // The direct hit's own figure; BLAST_DAMAGE is separate, so changing one leaves the other as
    // it is.
    return 200;
}
