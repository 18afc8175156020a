/*
 * Fires, flies, draws and sets the damage of missiles that steer, and of the straight rockets and
 * interceptors beside them. A fire function creates the missile, gives it a velocity and puts its
 * fuel in timer. The kind's update then moves it, either through FlyHoming with a constant table
 * or by steps of its own, and tests it for impact. The timer carries the flight from launch to
 * end: it decides when homing may start, how long the trail lasts and when an interceptor bursts.
 * Once a helper reports that the missile was removed, the update returns without touching it
 * again.
 */
#include "weapons/guided.h"

#include "session/gameframe.h"
#include "platform/debug.h"
#include "platform/dx_sound.h"
#include "platform/matrix.h"
#include "render/objdraw.h"
#include "render/panelobj.h"
#include "unitinfo/unitinfo.h"
#include "weapons/geometry.h"
#include "weapons/kinds.h"
#include "weapons/missiles.h"
#include "weapons/weaponfx.h"
#include "weapons/weapons.h"
#include "world/placement.h"
#include "world/units.h"

#include <cstdlib>

enum : i32 {
    // Compared with unit->action to decide whether the unit's target is read as a missile or as a
    // unit, so it must equal the stored action value.
    ACTION_INTERCEPTING = 24,
    GUNSHIP_ROCKET_SPEED = 175,
    GUNSHIP_MISSILE_SPEED = 200,
    GUNSHIP_HOMING_SPEED = 250,
    GUNSHIP_SCATTER = 200,
    GUNSHIP_FUEL = 200,
    // Used twice: as the reach on each axis when looking for missiles, and as the hit radius
    // against units in interceptorImpact.
    INTERCEPT_REACH = 400,
    INTERCEPTOR_SPEED = 700,
    INTERCEPTOR_SCATTER = 130,
    INTERCEPTOR_FUSE = 40,
    // The launcher's animCount runs through 0 to 10.
    TURRET_FRAMES = 11,
    FULL_SCALE = 256,
    LOAD_DEPTH_LIFT = 500,
    PANEL_PITCH = -30,
    // The largest i16. The fuels set here reach 800 at most, so the timer is never above this mark
    // and homing starts at once.
    NO_BOOST = 32767,
};

static const PuffType launchPuff = {10, 50, 10, 1, 0};

// A launch in a fixed direction: speed and pitch, the sample, the puff,
// the fuel and the launch point's rocking flag.
struct FixedLaunchType {
    const char* name;
    // Pitch is in quarter degrees and negative is upward: -140 climbs at 35 degrees, -360 goes
    // straight up.
    i32 speed, pitch;
    ImpactSoundType sound;
    u8 puff;
    // Copied into timer. For kinds flown by FlyHoming, the straight boost lasts from this number
    // down to boostAbove, so change the two together.
    i16 fuel;
    i16 hitPoints; // 0: left as made
    i32 rocking;
};

// Gives a new missile the table's speed and pitch and the caller's heading, without aiming. The
// target passed on by LaunchMissile is the unit's own, for the homing that follows. Returns 0 when
// no missile could be made, and then there is no sound or puff either.
static i32 LaunchFixed(UnitType* unit, WeaponSystemType* system, const FixedLaunchType& launch, i32 heading)
{
    MissileType* missile = LaunchMissile(unit, system, launch.name, launch.rocking);
    if (!missile)
        return 0;
    missile->speed = launch.speed;
    missile->pitch = launch.pitch;
    missile->roll = 0;
    missile->heading = heading;
    // Must follow the four assignments above, since the velocity is worked out from them. Speed
    // 100 at pitch -140 gives a climb of about 57 a step and about 82 over the ground.
    PolarToVector(missile->speed, missile->pitch, missile->heading, &missile->vx, &missile->vy, &missile->vz);
    PlayKindSound(launch.sound, unit->x, unit->y);
    if (launch.puff)
        StartPuff(launchPuff, missile->flags, missile->x, missile->y, missile->z, 0);
    missile->timer = launch.fuel;
    // A zero in the table keeps the hit points CreateMissile gave.
    if (launch.hitPoints)
        missile->hitPoints = launch.hitPoints;
    return 1;
}

static const FixedLaunchType destroyerLaunch = {"DESTROYER", 100, -140, {121, 0, 0}, 1, 100, 0, 0};
static const FixedLaunchType gunturLaunch = {"GUNTUR", 180, -360, {121, 0, 0}, 0, 100, 0, 1};
// With fuel 800 and the mark of 760 in hunterFlight, the timer reads 799 down to 761 during the
// boost: 39 straight steps before homing begins.
static const FixedLaunchType hunterLaunch = {"HUNTER", 150, -240, {121, 0, 0}, 1, 800, 0, 0};
static const FixedLaunchType seaBaseLaunch = {"SEABASE", 150, -100, {121, 0, 0}, 1, 160, 0, 0};
static const FixedLaunchType samTurretLaunch = {"SAMTURRET", 260, 0, {121, 9000, 0}, 0, 100, 0, 0};
enum : i16 { HUNTER_SLOT2_HIT_POINTS = 60 };
// Quarter degrees, 1440 to the full circle: 360 is a right angle, 480 a third of a turn and 720 an
// about-face.
enum : i32 { HUNTER_BACKWARDS = 720, SIDE_TURN = 360, SAM_CELL_TURN = 360, SEABASE_CELL_TURN = 480 };

i32 FireDestroyerMissile(UnitType* unit, WeaponSystemType* system)
{
    // Slot 2 fires square to one side of the hull, any other slot square to the opposite side.
    i32 side = system->slot == 2 ? -SIDE_TURN : SIDE_TURN;
    return LaunchFixed(unit, system, destroyerLaunch, unit->heading + side);
}

i32 FireGunturMissile(UnitType* unit, WeaponSystemType* system)
{
    // At a pitch of -360 the cosine is zero, so the heading has no effect on the velocity. It is
    // only the heading from which the later turn starts.
    return LaunchFixed(unit, system, gunturLaunch, 0);
}

i32 FireSeaBaseMissile(UnitType* unit, WeaponSystemType* system)
{
    // Slots 1, 2 and 3 give 360, 840 and 1320, which is 90, 210 and 330 degrees. These are world
    // headings: the unit's own heading is not added.
    return LaunchFixed(unit, system, seaBaseLaunch, (system->slot - 1) * SEABASE_CELL_TURN + SIDE_TURN);
}

i32 WeaponFire_SAMTURRET(UnitType* unit, WeaponSystemType* system)
{
    // Slot 0 fires 90 degrees from the unit's heading, slot 1 180 degrees, and each further slot
    // 90 more. The sum may pass 1440, which makes no difference to the sine and cosine taken of
    // it.
    return LaunchFixed(unit, system, samTurretLaunch, unit->heading + SAM_CELL_TURN * system->slot + SAM_CELL_TURN);
}

i32 WeaponFire_HUNTER(UnitType* unit, WeaponSystemType* system)
{
    // A copy, because the shared table is constant and the hit points differ by slot.
    FixedLaunchType launch = hunterLaunch;
    if (system->slot == 2)
        launch.hitPoints = HUNTER_SLOT2_HIT_POINTS;
    return LaunchFixed(unit, system, launch, unit->heading + HUNTER_BACKWARDS);
}

// Slots 0 and 1 fire rockets, the others the faster missile; both are aimed at the unit's target
// at launch. Returns 1 once a missile was created, even if aiming it failed. In that case the
// sound and the fuel are left out but the puff still appears.
i32 WeaponFire_GUNSHIP(UnitType* unit, WeaponSystemType* system)
{
    int rockets = system->slot < 2;
    MissileType* missile = LaunchMissile(unit, system, "GUNSHIP", 0);
    if (!missile)
        return 0;
    // Copied before aiming, so that the puff below needs nothing from the missile after
    // SetupDirectShot has failed.
    i32 x = missile->x, y = missile->y, z = missile->z;
    u8 flags = missile->flags;
    i32 speed = rockets ? GUNSHIP_ROCKET_SPEED : GUNSHIP_MISSILE_SPEED;
    if (SetupDirectShot(missile, unit->target, unit, 0, 0, 0, speed, GUNSHIP_SCATTER)) {
        PlayKindSound({rockets ? 120 : 121, 0, 0}, unit->x, unit->y);
        missile->timer = GUNSHIP_FUEL;
    }
    StartPuff(launchPuff, flags, x, y, z, 0);
    return 1;
}

// An aimed launch with its sample, recoil and fuel.
static i32 LaunchAimed(UnitType* unit, WeaponSystemType* system, const char* name, i32 rocking, i32 speed, i32 recoil,
                       u8 puff)
{
    MissileType* missile = LaunchMissile(unit, system, name, rocking);
    if (!missile)
        return 0;
    // Kept for the puff, which is started whether or not the aiming succeeds; after a failure the
    // missile itself is not read again.
    i32 x = missile->x, y = missile->y, z = missile->z;
    u8 flags = missile->flags;
    if (SetupDirectShot(missile, unit->target, unit, 0, 0, 0, speed, 50)) {
        // Needs the velocity SetupDirectShot has just set. Its negative pushes the launcher away
        // from the shot, and a recoil of 0 leaves the unit still.
        if (recoil)
            JoltUnit(unit, -missile->vx, -missile->vy, recoil);
        PlayKindSound({121, 0, 0}, unit->x, unit->y);
        missile->timer = 100;
    }
    if (puff)
        StartPuff(launchPuff, flags, x, y, z, 0);
    return 1;
}

i32 WeaponFire_GATTACK(UnitType* unit, WeaponSystemType* system)
{
    return LaunchAimed(unit, system, "GATTACK", 0, 140, 0, 1);
}

i32 WeaponFire_MOBSAM(UnitType* unit, WeaponSystemType* system)
{
    // The rocking flag is 1 here and in LauncherDraw_MOBSAM, so the missile starts from the point
    // where the loaded one is drawn. Keep the two the same.
    return LaunchAimed(unit, system, "MOBSAM", 1, 260, 32, 0);
}

// ---- Interceptors

static int MissileIsLive(const void* wanted)
{
    // Only addresses are compared and the wanted pointer is never followed, so it may belong to a
    // missile that has already gone. The list head is an anchor and is itself skipped.
    for (MissileType* missile = missileListHead ? missileListHead->next : nullptr; missile; missile = missile->next)
        if (missile == wanted)
            return 1;
    return 0;
}

// While intercepting, the unit's target reference names a missile: the
// shot aims at where that missile will be, and the interceptor itself
// carries no target.
i32 WeaponFire_ANTIMISSILE(UnitType* unit, WeaponSystemType* system)
{
    int intercepting = unit->action == ACTION_INTERCEPTING;
    const MissileType* incoming = reinterpret_cast<const MissileType*>(unit->target);
    // This test has to come before anything reads the incoming missile, because the unit's
    // reference can outlive it. When it has gone, no shot is fired.
    if (intercepting && !MissileIsLive(incoming))
        return 0;
    i32 ox = 0, oy = 0, oz = 0;
    CalcLaunchVector(unit, system, &ox, &oy, &oz, 0);
    // The reason LaunchMissile is not used here: it passes unit->target on as a unit, which while
    // intercepting is really a missile.
    UnitType* target = intercepting ? nullptr : unit->target;
    MissileType* missile = CreateMissile(unit->x + ox, unit->y + oy, unit->z + oz, unit, target, system);
    if (!missile) {
        DebugPrintf("WeaponFire_ANTIMISSILE: Could not create missile\n");
        return 0;
    }
    i32 x = missile->x, y = missile->y, z = missile->z;
    u8 flags = missile->flags;
    int ok;
    if (intercepting) {
        i32 px, py, pz;
        // The shot goes to a fixed point ahead of the incoming missile and is not steered
        // afterwards.
        PredictMissilePosition(unit, incoming, &px, &py, &pz);
        ok = SetupDirectShotAtPoint(missile, px, py, pz, unit, INTERCEPTOR_SPEED, INTERCEPTOR_SCATTER);
    } else {
        ok = SetupDirectShot(missile, target, unit, 0, 0, 0, INTERCEPTOR_SPEED, INTERCEPTOR_SCATTER);
    }
    // Sound and puff use the copied position, so they play even when the aiming failed; only the
    // fuse depends on it.
    PlayKindSound({118, 0, 0}, x, y);
    StartPuff(launchPuff, flags, x, y, z, 0);
    if (ok)
        missile->timer = INTERCEPTOR_FUSE;
    return 1;
}

static const ImpactEffectType interceptorBurst = {FX_TINYX, 400, 400, 2, 1};
static const ImpactSoundType interceptorSound = {142, 9000, 0};
// The impact against units and ground. Missiles are not covered by these rules; FindInterceptable
// looks for them separately.
static const ImpactRulesType interceptorImpact = {
    .hitRadius = INTERCEPT_REACH,
    .hitEffect = interceptorBurst,
    .hitSound = interceptorSound,
    .splashSize = 400,
    .groundEffect = interceptorBurst,
    .groundSound = interceptorSound,
};

// Ends an interceptor without a direct hit on a unit. The effect and sound read its position, so
// removal comes last, and callers must return straight after.
static void BurstInterceptor(MissileType* missile)
{
    StartImpactEffect(missile, missile->x, missile->y, missile->z, interceptorBurst);
    PlayKindSound(interceptorSound, missile->x, missile->y);
    RemoveMissile(missile);
}

// The first interceptable missile within reach on both axes, or null.
static MissileType* FindInterceptable(const MissileType* interceptor)
{
    for (MissileType* other = missileListHead->next; other; other = other->next) {
        // Passes over the interceptor itself, missiles without a weapon system, and systems not
        // marked interceptable.
        if (other == interceptor || !other->weaponSystem || !other->weaponSystem->interceptable)
            continue;
        // The differences are taken in 64 bits so that far apart positions cannot overflow. The
        // limit is strict: 399 away counts, 400 does not. Height is not compared.
        if (std::abs((i64)other->x - interceptor->x) < INTERCEPT_REACH &&
            std::abs((i64)other->y - interceptor->y) < INTERCEPT_REACH)
            return other;
    }
    return nullptr;
}

// One puff for each eighth of the step, from the missile backwards; the second number grows from
// 48 to 60 toward the tail.
static const PuffType interceptorTrail[4] = {
    {0, 48, 0, 10, 0}, {0, 52, 0, 10, 0}, {0, 56, 0, 10, 0}, {0, 60, 0, 10, 0}};

// Flies straight until it meets a missile, a unit, the ground, the map edge or the end of its
// fuse. The order matters: an interceptable missile in reach is dealt with before units and ground
// are tested, and each case that removes the interceptor returns at once.
void MissileUpdate_ANTIMISSILE(MissileType* missile)
{
    i32 fromX = missile->x, fromY = missile->y, fromZ = missile->z;
    missile->timer--;
    // Runs the launcher's animation for as long as a shot is in the air. The launcher may be null.
    if (missile->launcher)
        missile->launcher->animCount = (u8)((u32)gframecount % TURRET_FRAMES);
    MoveMissileLinear(missile);
    if (RemoveIfOffMap(missile))
        return;
    if (MissileType* other = FindInterceptable(missile)) {
        // Only the hit points are lowered; the other missile is left in the list for its own
        // update to end. A HUNTER launched with 60 hit points is down to 4 after seven hits and
        // falls on the eighth.
        other->hitPoints = (i16)(other->hitPoints - INTERCEPT_DAMAGE);
        BurstInterceptor(missile);
        return;
    }
    if (RunImpact(missile, interceptorImpact))
        return;
    if (missile->timer > 0) {
        // The puffs lie 0 to 3 eighths of the step behind the missile, and each one further back
        // starts a frame later in its animation.
        for (i32 i = 0; i < 4; i++)
            StartPuffAlongStep(interceptorTrail[i], missile, fromX, fromY, fromZ, i, 0, (u8)i);
        return;
    }
    // The fuse has run out: with 40 at launch this is the fortieth update, after that step's move
    // and impact tests.
    BurstInterceptor(missile);
}

// ---- Homing flight

// How a homing kind flies: its trail puff while it has fuel (on even game
// frames only, or every frame), the boost flown straight while the fuel is
// above a mark, the turn rates and biases, the impact, and a second puff
// at the middle of each step.
struct HomingFlightType {
    // The tables below fill these fields by position, so a field added or moved here must be added
    // or moved in each of them.
    PuffType trail;
    u8 evenFramesOnly;
    u8 trailFrameAdvance;
    i16 boostAbove; // NO_BOOST: homing from the first frame
    i32 headingTurn, pitchTurn;
    u8 headingBias, pitchBias;
    ImpactRulesType impact;
    u8 midPuff;
    i32 midPuffLift;
    i32 midPuffSkipSlot; // -1: every slot
};

// One step of a homing kind: trail puff, fuel, move, impact, then the puff at mid-step. The start
// of the step is saved first because the last puff lies between it and the new position.
static void FlyHoming(MissileType* missile, const HomingFlightType& flight)
{
    i32 fromX = missile->x, fromY = missile->y, fromZ = missile->z;
    // Tested before the fuel is lowered, so the last unit of fuel still leaves a puff here, while
    // the mid-step puff further down is already gone.
    if (missile->timer >= 1 && (!flight.evenFramesOnly || ((u32)gframecount & 1) == 0))
        StartPuff(flight.trail, missile->flags, missile->x, missile->y, missile->z, flight.trailFrameAdvance);
    if (missile->timer > 0)
        missile->timer--;
    // Compared after the lowering. With fuel 100 and a mark of 90, the timer reads 99 to 91 over
    // nine straight steps, and the tenth homes.
    if (missile->timer > flight.boostAbove) {
        MoveMissileLinear(missile);
        if (RemoveIfOffMap(missile))
            return;
    } else {
        HomeMissileOnTarget(missile, flight.headingTurn, flight.pitchTurn, 1, 1, nullptr, nullptr, flight.headingBias,
                            flight.pitchBias);
    }
    if (RunImpact(missile, flight.impact))
        return;
    // Four eighths back is the middle of the step. evenFramesOnly does not hold this puff back, so
    // a kind using both still leaves one puff on odd frames.
    if (flight.midPuff && missile->timer > 0 && missile->weaponSystem->slot != flight.midPuffSkipSlot)
        StartPuffAlongStep(flight.trail, missile, fromX, fromY, fromZ, 4, flight.midPuffLift, 1);
}

// Both the direct hit and the ground strike spread damage over 600, with the flag for the firer's
// own side set in each case.
static const HomingFlightType gattackFlight = {{0, 200, 0, 2, 0},
                                               0,
                                               0,
                                               NO_BOOST,
                                               60,
                                               60,
                                               0,
                                               0,
                                               {
                                                   .hitRadius = 250,
                                                   .hitEffect = {FX_TINYX, 400, 400, 2, 1},
                                                   .hitSound = {143, 9000, 0},
                                                   .groundRadius = 600,
                                                   .groundHitsOwnSide = 1,
                                                   .splashSize = 400,
                                                   .groundEffect = {FX_TINYX, 400, 400, 2, 1},
                                                   .groundSound = {143, 9000, 0},
                                                   .hitAreaRadius = 600,
                                                   .hitAreaHitsOwnSide = 1,
                                               },
                                               0,
                                               0,
                                               -1};
// Shared with the GUNTUR, so a change here alters both kinds.
static const HomingFlightType mobsamFlight = {{0, 60, 5, 1, 0},
                                              1,
                                              0,
                                              NO_BOOST,
                                              45,
                                              45,
                                              0,
                                              0,
                                              {
                                                  .hitRadius = 250,
                                                  .hitEffect = {FX_SMALLX, 800, 800, 2, 1},
                                                  .hitSound = {143, 0, 0},
                                                  .groundRadius = 300,
                                                  .splashSize = 800,
                                                  .groundEffect = {FX_SMALLX, 800, 800, 2, 1},
                                                  .groundSound = {143, 0, 0},
                                              },
                                              1,
                                              32,
                                              -1};
// The mark of 90 goes with the launch fuel of 100 in samTurretLaunch.
static const HomingFlightType samTurretFlight = {{0, 100, 5, 2, 0},
                                                 0,
                                                 1,
                                                 90,
                                                 45,
                                                 45,
                                                 1,
                                                 1,
                                                 {
                                                     .hitRadius = 250,
                                                     .hitEffect = {FX_SMALLX, 800, 800, 2, 1},
                                                     .hitSound = {140, 9000, 0},
                                                     .groundRadius = 300,
                                                     .splashSize = 800,
                                                     .groundEffect = {FX_SMALLX, 800, 800, 2, 1},
                                                     .groundSound = {140, 9000, 0},
                                                 },
                                                 1,
                                                 0,
                                                 -1};
static const HomingFlightType hunterFlight = {{0, 320, -20, 1, 0},
                                              0,
                                              0,
                                              760,
                                              20,
                                              20,
                                              1,
                                              1,
                                              {
                                                  .hitRadius = 250,
                                                  .hitEffect = {FX_SMALLX, 800, 800, 2, 1},
                                                  .hitSound = {143, 0, 0},
                                                  .groundRadius = 600,
                                                  .splashSize = 800,
                                                  .groundEffect = {FX_SMALLX, 800, 800, 2, 1},
                                                  .groundSound = {143, 0, 0},
                                                  .hitAreaRadius = 600,
                                              },
                                              0,
                                              0,
                                              -1};
// The launch fuel of 160 gives 19 straight steps before the mark of 140 is reached. The last
// number leaves slot 2 without mid-step puffs.
static const HomingFlightType seaBaseFlight = {{0, 200, 0, 2, 0},
                                               0,
                                               0,
                                               140,
                                               20,
                                               20,
                                               1,
                                               1,
                                               {
                                                   .hitRadius = 250,
                                                   .hitEffect = {FX_TINYX, 400, 400, 2, 1},
                                                   .hitSound = {143, 0, 0},
                                                   .groundRadius = 600,
                                                   .splashSize = 400,
                                                   .groundEffect = {FX_TINYX, 400, 400, 2, 1},
                                                   .groundSound = {143, 0, 0},
                                                   .hitAreaRadius = 600,
                                               },
                                               1,
                                               0,
                                               2};

void MissileUpdate_GATTACK(MissileType* missile)
{
    FlyHoming(missile, gattackFlight);
}

void MissileUpdate_MOBSAM(MissileType* missile)
{
    FlyHoming(missile, mobsamFlight);
}

void MissileUpdate_GUNTUR(MissileType* missile)
{
    // Flies by the MOBSAM's table. That has no boost, so the missile launched straight up begins
    // to turn on its first update.
    FlyHoming(missile, mobsamFlight);
}

void MissileUpdate_SAMTURRET(MissileType* missile)
{
    FlyHoming(missile, samTurretFlight);
}

static const ImpactEffectType shotDownBurst = {FX_SMALLX, 800, 800, 2, 0};

// Shot down by interceptors: it bursts where it is.
void MissileUpdate_HUNTER(MissileType* missile)
{
    // Interceptors only lower the hit points; the missile is ended here, on its next update. This
    // burst does no damage to units, since neither Hit nor AreaDamage is called.
    if (missile->hitPoints <= 0) {
        StartImpactEffect(missile, missile->x, missile->y, missile->z, shotDownBurst);
        PlayKindSound({143, 0, 0}, missile->x, missile->y);
        RemoveMissile(missile);
        return;
    }
    FlyHoming(missile, hunterFlight);
}

void MissileUpdate_SEABASE(MissileType* missile)
{
    FlyHoming(missile, seaBaseFlight);
}

static const PuffType gunshipTrail = {0, 128, 0, 3, 1};
static const ImpactRulesType gunshipImpact = {
    .hitRadius = 300,
    .hitEffect = {FX_TINYX, 400, 400, 2, 0},
    .hitSound = {143, 0, 0},
    .groundRadius = 600,
    .splashSize = 400,
    .groundEffect = {FX_TINYX, 400, 400, 2, 0},
    .groundSound = {143, 0, 0},
    .hitAreaRadius = 600,
};
enum : i32 { GUNSHIP_TURN = 40 };

// Rockets (slots 0 and 1) fly straight and keep their fuel; the air
// missile steers until its fuel is spent.
void MissileUpdate_GUNSHIP(MissileType* missile)
{
    i32 slot = missile->weaponSystem->slot;
    i32 fromX = missile->x, fromY = missile->y, fromZ = missile->z;
    // Rockets never use up their timer, so they trail for their whole flight; the steered missile
    // stops trailing when its fuel is gone.
    if (missile->timer >= 1)
        StartPuff(gunshipTrail, missile->flags, missile->x, missile->y, missile->z, 0);
    if (slot < 2) {
        MoveMissileLinear(missile);
        if (RemoveIfOffMap(missile))
            return;
    } else {
        if (missile->timer > 0)
            missile->timer--;
        // Replaces the launch speed of 200 from the first update on, and is set before the
        // steering is called.
        missile->speed = GUNSHIP_HOMING_SPEED;
        HomeMissileOnTarget(missile, GUNSHIP_TURN, GUNSHIP_TURN, 1, 1, nullptr, nullptr, 1, 1);
    }
    if (RunImpact(missile, gunshipImpact))
        return;
    // Slot 2 leaves only the puff at the start of its step; the rockets get this second one, which
    // makes their trail denser.
    if (missile->timer > 0 && slot != 2)
        StartPuffAlongStep(gunshipTrail, missile, fromX, fromY, fromZ, 4, 0, 1);
}

// ---- Drawing

void MissileDraw_GUNSHIP(MissileType* missile)
{
    i32 slot = missile->weaponSystem->slot;
    // Slots 0 and 1 use the rocket model at full scale, 2 and 3 the other model at 100/256, about
    // two fifths. Higher slots draw nothing.
    if (slot < 2)
        DrawMissileBody(missile, WEAPONFX_ROCKET, 256, 256, 256);
    else if (slot < 4)
        DrawMissileBody(missile, WEAPONFX_SAM, 100, 100, 100);
}

void MissileDraw_GATTACK(MissileType* missile)
{
    // Twice full scale, 256 being the model's own size.
    DrawMissileBody(missile, WEAPONFX_ROCKET, 512, 512, 512);
}

void MissileDraw_MOBSAM(MissileType* missile)
{
    DrawMissileBody(missile, WEAPONFX_SAM, 256, 256, 256);
}

void MissileDraw_GUNTUR(MissileType* missile)
{
    DrawMissileBody(missile, WEAPONFX_SAM, 128, 180, 128);
}

void MissileDraw_SAMTURRET(MissileType* missile)
{
    DrawMissileBody(missile, WEAPONFX_SAM, 128, 128, 128);
}

void MissileDraw_ANTIMISSILE(MissileType* missile)
{
    DrawMissileBody(missile, WEAPONFX_ROCKET, 270, 270, 270);
}

void MissileDraw_HUNTER(MissileType* missile)
{
    // Unlike the other kinds here, drawn without the depth shift for missiles on a deck.
    DrawMissileBodyNoDeck(missile, WEAPONFX_CRUISE, 100, 150, 100);
}

// The loaded missile on the launcher, raised by the launcher's elevation.
void LauncherDraw_MOBSAM(WeaponSystemType* system, UnitType* unit, i32 depth)
{
    QmtObjectType* sam = weaponFX[WEAPONFX_SAM].object;
    // Draws nothing without a model, or while the reload counter lies outside the span in which
    // the launcher shows its load.
    if (!sam || !LauncherShowsLoad(system, unit))
        return;
    i32 x = 0, y = 0, z = 0;
    CalcLaunchVector(unit, system, &x, &y, &z, 1);
    // Negative pitch points up, so subtracting twice padBits raises the nose: a value of 30 lifts
    // it 60 quarter degrees, or 15 degrees. The slot's turret heading is passed separately from
    // the hull's.
    DrawObjectAtAngles(sam, unit->x + x, unit->y + y, unit->z + z, unit->pitch - 2 * unit->padBits, unit->roll,
                       unit->heading, 0, 0, 0, unit->turretHeading[system->slot], 0, depth + LOAD_DEPTH_LIFT, nullptr,
                       0, 0);
}

i32 LauncherPanelDraw_MOBSAM(WeaponSystemType* system, i32 face, i32 distance, i32 heading)
{
    QmtObjectType* sam = weaponFX[WEAPONFX_SAM].object;
    // The caller's face number goes back unchanged when nothing is drawn; otherwise PlotObject's
    // result takes its place.
    if (!sam)
        return face;
    // CalcLaunchVector wants a unit and the panel has none, so a blank one with just its type set
    // stands in. Its heading and tilt stay zero, which leaves the launch point in the model's own
    // axes.
    UnitType model{};
    model.type = UTYPE_MOBSAMB;
    i32 x = 0, y = 0, z = 0;
    CalcLaunchVector(&model, system, &x, &y, &z, 1);
    float matrix[16];
    // Carries the launch point into the panel picture as a shift of the missile model.
    MatTranslate(matrix, (float)x, (float)y, (float)z);
    return PlotObject(sam, 0, distance, 0, PANEL_PITCH, 0, heading, face, 0, 0, FULL_SCALE, FULL_SCALE, FULL_SCALE,
                      matrix, 0);
}

// ---- Damage

i32 WeaponDamage_GUNSHIP(WeaponSystemType* system, UnitType* target, MissileType*)
{
    // A null target has category 0 here, and is judged like a unit of that category.
    if (system->slot < 2)
        return TargetCategory(target) == CATEGORY_TROOP ? 12 : 8;
    // Slot 2 is the steered missile; slots above it do no damage.
    return system->slot == 2 ? 30 : 0;
}

i32 WeaponDamage_GATTACK(WeaponSystemType*, UnitType* target, MissileType*)
{
    i32 category = TargetCategory(target);
    // The null target is tested on its own because TargetCategory answers 0 for it, which does not
    // tell it apart from a category numbered 0.
    return !target || category == CATEGORY_BUILDING || category == CATEGORY_TROOP ? 30 : 60;
}

i32 WeaponDamage_MOBSAM(WeaponSystemType*, UnitType*, MissileType*)
{
    return 40;
}

i32 WeaponDamage_SAMTURRET(WeaponSystemType*, UnitType*, MissileType*)
{
    return 20;
}

i32 WeaponDamage_ANTIMISSILE(WeaponSystemType*, UnitType*, MissileType*)
{
    // Damage to units only. A missile that is intercepted loses INTERCEPT_DAMAGE directly in the
    // interceptor's update.
    return 2;
}

i32 WeaponDamage_HUNTER(WeaponSystemType*, UnitType*, MissileType*)
{
    return 200;
}

i32 WeaponDamage_SEABASE(WeaponSystemType* system, UnitType*, MissileType*)
{
    // Slot 0 does ten times the damage of the others; the missiles of FireSeaBaseMissile fall
    // under the 30.
    return system->slot == 0 ? 300 : 30;
}
