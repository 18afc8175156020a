/*
 * Fires, flies, draws and rates the damage of shots that travel in a straight line, with a small
 * set of entry points per weapon name. Firing goes through FireTracer, FireShell or FireBolt: each
 * launches a missile, aims it with SetupDirectShot and adds the sound, flash, recoil, light or
 * smoke of its family. A missile whose aim fails still counts as fired, but is not touched again.
 * The update functions then move the missile and hand its contacts to an impact table, and two of
 * them also burst it when its timer runs out. The only state kept here between calls is the frame
 * of each tracer kind's last sound.
 */
#include "weapons/straightshots.h"

#include "session/gameframe.h"
#include "session/mode.h"
#include "platform/dx_sound.h"
#include "platform/random.h"
#include "render/objdraw.h"
#include "render/raster/pelvane.h"
#include "unitinfo/unitinfo.h"
#include "weapons/ballistic.h"
#include "weapons/guided.h"
#include "weapons/damage.h"
#include "weapons/kinds.h"
#include "weapons/missiles.h"
#include "weapons/weaponfx.h"
#include "weapons/weapons.h"
#include "world/placement.h"
#include "world/units.h"

#include <algorithm>

enum : i32 {
    FULL_FRACTION = 256,
    HALF_FRACTION = 128,
    TRACER_SPEED = 250,
    TRACER_SCATTER = 160,
    TRACER_SAMPLE = 114,
    TRACER_SAMPLE_CHOICE = 3,
    TRACER_VOLUME = 60,
    TRACER_SOUND_GAP = 14,
    // Low enough that a shot in frame 0 can sound: -100 + 14 is -86, and 0 lies past it.
    TRACER_TIMER_START = -100,
    TRACER_FLASH_EVERY = 4,
    TRACER_FLASH_SCALE = 256,
    TRACER_GROUND_RADIUS = 100,
    UNUSED_DRAW = 20,
    SHELL_SPEED = 300,
    SHELL_SCATTER = 20,
    SHELL_RECOIL = 8,
    SHELL_FUSE = 50,
    SHELL_FLASH_RAISED = 160,
    SHELL_FLASH_SCALE = 600,
    SHELL_PUFF = 50,
    GUNTUR_FIRING_FRAME = 100,
    FIRING_FRAME = 255,
    LEAVE_FRAME = -1,
    BARREL_FRAMES = 8,
    PLASMA_FRAMES = 8,
    PLASMA_HALF_SIZE = 160,
    PLAIN_ALPHA = 255,
};

enum TracerKind { TRACER_JEEP, TRACER_QORN, TRACER_INFANTRY, TRACER_KINDS };

// The game frame of each tracer kind's last sound.
static i32 tracerSoundFrame[TRACER_KINDS] = {TRACER_TIMER_START, TRACER_TIMER_START, TRACER_TIMER_START};

// The copies below run over TRACER_KINDS entries, while the header sizes the array with its own
// constant; a mismatch would overrun that array or leave part of it unset.
static_assert((int)TRACER_KINDS == TRACER_SOUND_TIMERS);

// Belongs with a restart of gframecount. If the count went back to 0 while a stamp of 5000 stayed,
// shots after a salvo's first would be mute until frame 5015.
void ResetTracerSoundTimers()
{
    std::fill(tracerSoundFrame, tracerSoundFrame + TRACER_KINDS, (i32)TRACER_TIMER_START);
}

TracerSoundStateType GetTracerSoundState()
{
    TracerSoundStateType state;
    std::copy(tracerSoundFrame, tracerSoundFrame + TRACER_KINDS, state.frames);
    return state;
}

// The stamps are compared with gframecount, so they mean something only beside the frame count of
// the game they were taken from.
void SetTracerSoundState(const TracerSoundStateType& state)
{
    std::copy(state.frames, state.frames + TRACER_KINDS, tracerSoundFrame);
}

// ---- Tracers and rifles

// At most one sound per 15 frames of the kind, and one on each salvo's first shot.
static void PlayTracerSound(UnitType* unit, u8 shot, TracerKind kind)
{
    i32 frame = gframecount;
    // After a sound in frame 200, later shots stay silent through frame 214 and may sound from 215
    // on. Shot 0 skips the test but still sets the stamp, so it silences the shots that follow it.
    if (shot != 0 && frame <= tracerSoundFrame[kind] + TRACER_SOUND_GAP)
        return;
    tracerSoundFrame[kind] = frame;
    // The game generator is drawn from only when a sound is due. The stamps therefore decide how
    // many numbers are used up and influence later game draws, so they have to be kept and
    // restored like other game state.
    i32 sample = TRACER_SAMPLE + (i32)GameRandom(TRACER_SAMPLE_CHOICE);
    PlaySoundEffect(sample, 0, TRACER_VOLUME, unit->x, unit->y, 0);
}

// 0 when no missile was made; the shot in flight, or null when its aim failed.
static i32 FireTracer(UnitType* unit, WeaponSystemType* system, const char* name, TracerKind kind, int flash,
                      MissileType** shot)
{
    *shot = nullptr;
    MissileType* missile = LaunchMissile(unit, system, name, 0);
    if (!missile)
        return 0;
    // When the aim fails, *shot stays null and the caller must leave the missile alone; sound and
    // flash below still go ahead, because they depend on the unit and not on the missile.
    if (SetupDirectShot(missile, unit->target, unit, 0, 0, 0, TRACER_SPEED, TRACER_SCATTER))
        *shot = missile;
    u8 salvoShot = SalvoShotCount(unit, system->slot);
    PlayTracerSound(unit, salvoShot, kind);
    // A salvo's first shot always flashes, later ones only in frames divisible by 4: shot 3
    // flashes in frame 44 but not in frame 42.
    if (flash && (salvoShot == 0 || (u32)gframecount % TRACER_FLASH_EVERY == 0))
        StartMuzzleFlash(unit, system, 0, TRACER_FLASH_SCALE, 0);
    return 1;
}

i32 WeaponFire_JEEP(UnitType* unit, WeaponSystemType* system)
{
    MissileType* shot;
    return FireTracer(unit, system, "JEEP", TRACER_JEEP, 1, &shot);
}

i32 WeaponFire_QORNTRACER(UnitType* unit, WeaponSystemType* system)
{
    MissileType* shot;
    if (!FireTracer(unit, system, "QORNTRACER", TRACER_QORN, 1, &shot))
        return 0;
    // FireTracer also returns 1 with a null shot, so its result alone does not permit writing the
    // light.
    if (shot) {
        shot->lightRadius = 15;
        shot->lightRed = 25, shot->lightGreen = 5, shot->lightBlue = 0;
    }
    return 1;
}

i32 WeaponFire_INFANTRY(UnitType* unit, WeaponSystemType* system)
{
    MissileType* shot;
    // Passes 0 for the flash, so rifles sound like the other tracers but show no muzzle flash.
    return FireTracer(unit, system, "INFANTRY", TRACER_INFANTRY, 0, &shot);
}

// The bullet's ground contact: area damage that the tracers' own damage
// makes harmless, no effect and no sound.
static const ImpactRulesType tracerGround = {0, {FX_NONE, 0, 0, 0}, {NO_SOUND, 0, 0}, 0, 0, TRACER_GROUND_RADIUS, 0,
                                             0, {FX_NONE, 0, 0, 0}, {NO_SOUND, 0, 0}};

void MissileUpdate_JEEP(MissileType* missile)
{
    // The order matters: the move comes first, so the map edge, the units and the ground are all
    // tested at the new position, and a missile removed at one step must not reach the next.
    MoveMissileLinear(missile);
    if (RemoveIfOffMap(missile))
        return;
    if (UnitType* unit = FindMissileHitUnit(missile, 0)) {
        i32 fraction = FULL_FRACTION;
        // Troops take the full 256 parts of the damage, anything else 128, which is half. The
        // discarded draw still advances the game generator, so dropping it would shift the random
        // numbers that follow a hit.
        if (unitInfo[unit->type].category != CATEGORY_TROOP) {
            (void)GameRandom(UNUSED_DRAW);
            fraction = HALF_FRACTION;
        }
        Hit(unit, missile->weaponSystem, 0, fraction, missile->launcher, missile);
        RemoveMissile(missile);
        return;
    }
    // Reached only when no unit was hit, so one bullet never deals both a direct hit and a ground
    // impact.
    RunGroundImpact(missile, tracerGround);
}

// Odd shots of a salvo fly unseen and harmless.
static int OddShot(const MissileType* missile)
{
    return missile->salvoIndex & 1;
}

i32 WeaponDamage_JEEP(WeaponSystemType*, UnitType*, MissileType* missile)
{
    // Shots 0, 2 and 4 of a salvo do 1 point, shots 1 and 3 none. The null test comes first
    // because OddShot reads the missile; a call without one yields 0.
    return missile && !OddShot(missile) ? 1 : 0;
}

void MissileDraw_JEEP(MissileType* missile)
{
    if (!OddShot(missile))
        DrawMissileBody(missile, WEAPONFX_YELLOW_BOLT, 100, 350, 100);
}

void MissileDraw_QORNTRACER(MissileType* missile)
{
    if (!OddShot(missile))
        DrawMissileBody(missile, WEAPONFX_RED_BOLT, 100, 350, 100);
}

// ---- Fast gun shells with an air-burst fuse

static i32 FireShell(UnitType* unit, WeaponSystemType* system, const char* name, i32 flashPitch)
{
    MissileType* missile = LaunchMissile(unit, system, name, 0);
    if (!missile)
        return 0;
    // Copied before the aim, because the smoke puff at the end is made even when SetupDirectShot
    // fails, and the missile is used only when it succeeds.
    i32 x = missile->x, y = missile->y, z = missile->z;
    u8 flags = missile->flags;
    if (SetupDirectShot(missile, unit->target, unit, 0, 0, 0, SHELL_SPEED, SHELL_SCATTER)) {
        // The kick points against the flight, so it needs the velocity that the aim has just set
        // and cannot move ahead of it.
        JoltUnit(unit, -missile->vx, -missile->vy, SHELL_RECOIL);
        PlayKindSound({118, 15300, 1400}, x, y);
        StartMuzzleFlash(unit, system, flashPitch, SHELL_FLASH_SCALE, 0);
        missile->timer = SHELL_FUSE;
    }
    // Runs with or without a shell in flight, at the muzzle position saved above.
    StartSmokePuff(flags, x, y, z, SHELL_PUFF, 10, 2);
    return 1;
}

i32 WeaponFire_SPG(UnitType* unit, WeaponSystemType* system)
{
    return FireShell(unit, system, "SPG", unit->animCount > 0 ? SHELL_FLASH_RAISED : 0);
}

// The twin guns of slots 1 and 2, and the air launcher of slot 3.
i32 WeaponFire_GUNTUR(UnitType* unit, WeaponSystemType* system)
{
    if (system->slot == 3)
        return FireGunturMissile(unit, system);
    // Any other slot fires nothing and reports 0, as a failed launch does.
    if (system->slot != 1 && system->slot != 2)
        return 0;
    if (!FireShell(unit, system, "GUNTUR", 0))
        return 0;
    // Set only after a launch, so a failed one leaves the unit's frame as it was; a launch whose
    // aim failed still shows the firing frame.
    unit->animCount = GUNTUR_FIRING_FRAME;
    return 1;
}

static const ImpactRulesType shellImpact = {0,   {FX_SHELLHIT, 400, 400, 2}, {143, 14000, 0}, 0, 16, 256, 0,
                                            400, {FX_SHELLHIT, 400, 400, 2}, {143, 14000, 0}};
static const ImpactEffectType shellBurst = {FX_SHELLHIT, 400, 400, 2};

void MissileUpdate_SPG(MissileType* missile)
{
    // A nonzero result ends the update here, so the fuse is counted only while the shell flies on.
    if (FlyStraight(missile, shellImpact))
        return;
    // Starting from 50, the test passes 49 times and the shell bursts on its 50th update, at the
    // place it has just moved to.
    if (--missile->timer > 0)
        return;
    StartImpactEffect(missile, missile->x, missile->y, missile->z, shellBurst);
    RemoveMissile(missile);
}

i32 WeaponDamage_SPG(WeaponSystemType*, UnitType* target, MissileType*)
{
    return TargetCategory(target) == CATEGORY_AIR ? 4 : 2;
}

i32 WeaponDamage_GUNTUR(WeaponSystemType* system, UnitType*, MissileType*)
{
    return system->slot == 3 ? 20 : 10;
}

void MissileDraw_SPG(MissileType* missile)
{
    DrawMissileBody(missile, WEAPONFX_YELLOW_BOLT, 200, 400, 200);
}

// ---- Laser, plasma and rocket bolts

// How a bolt kind fires: its aim, its sound (at the missile or the unit),
// its recoil, the frame it gives the firing unit, the light of the bolt,
// a smoke puff and a fuse.
struct BoltFireType {
    const char* name; // null: no log line when no missile is made
    i32 speed, scatter;
    ImpactSoundType sound;
    // 0 plays the sound at the point where the missile was launched, saved before the aim.
    u8 soundAtUnit;
    i32 recoil;
    // Wider than the u8 it is stored as, because LEAVE_FRAME, -1, would turn into 255 there and
    // could not be told from FIRING_FRAME.
    i32 unitFrame;
    u8 lightRadius, lightRed, lightGreen, lightBlue; // radius 0 keeps the missile's light
    i8 puffGrowth, puffFrameRate;                    // growth 0: no puff
    // Goes into the missile's timer, which MissileUpdate_ROBOTURRET counts down; the bolts other
    // than the rocket have 0.
    i16 fuse;
};

static const BoltFireType stealthLaserFire = {
    "STEALTHLASER", 350, 50, {122, 5500, 1000}, 0, 16, FIRING_FRAME, 0, 0, 0, 0, 0, 0, 0};
static const BoltFireType birdOfPreyFire = {
    "BIRDOFPREY", 400, 50, {122, 13500, 1000}, 0, 0, LEAVE_FRAME, 0, 0, 0, 0, 0, 0, 0};
static const BoltFireType dreadnoughtFire = {
    "DREADNOUGHT", 350, 50, {122, 4000, 1000}, 0, 0, FIRING_FRAME, 0, 0, 0, 0, 0, 0, 0};
static const BoltFireType laserTurretFire = {
    "LASERTURRET", 200, 50, {127, 6000, 0}, 0, 0, FIRING_FRAME, 25, 10, 25, 32, 0, 0, 0};
static const BoltFireType phoenixFire = {nullptr, 300, 0, {127, 8000, 0}, 1, 0, LEAVE_FRAME, 0, 0, 0, 0, 0, 0, 0};
static const BoltFireType bansheeFire = {nullptr, 600, 0, {122, 13500, 1000}, 0, 0, LEAVE_FRAME, 15, 15, 30, 5,
                                         0,       0,   0};
// The one entry with a puff and a fuse: a rocket that meets nothing bursts on its 40th update.
static const BoltFireType rocketFire = {"ROBOTURRET", 500, 130, {118, 0, 0}, 0, 0, LEAVE_FRAME, 0, 0, 0, 0, 30, -1, 40};

static void LightBolt(MissileType* missile, const BoltFireType& fire)
{
    if (!fire.lightRadius)
        return;
    missile->lightRadius = fire.lightRadius;
    missile->lightRed = fire.lightRed, missile->lightGreen = fire.lightGreen, missile->lightBlue = fire.lightBlue;
}

// Only the light, the fuse and the recoil need a missile in flight. The sound, the unit's frame
// and the puff follow every launch, even one whose aim failed, and so does the result 1.
static i32 FireBolt(UnitType* unit, WeaponSystemType* system, const BoltFireType& fire)
{
    MissileType* missile = LaunchMissile(unit, system, fire.name, 0);
    if (!missile)
        return 0;
    // Saved while the missile is certainly valid; the sound and the puff use these copies after an
    // aim that may have failed.
    i32 x = missile->x, y = missile->y, z = missile->z;
    u8 flags = missile->flags;
    int flying = SetupDirectShot(missile, unit->target, unit, 0, 0, 0, fire.speed, fire.scatter);
    if (fire.soundAtUnit)
        PlayKindSound(fire.sound, unit->x, unit->y);
    else
        PlayKindSound(fire.sound, x, y);
    if (flying) {
        LightBolt(missile, fire);
        // Written for every bolt in flight, also when the fuse is 0, so no older timer value stays
        // behind.
        missile->timer = fire.fuse;
        if (fire.recoil)
            JoltUnit(unit, -missile->vx, -missile->vy, fire.recoil);
    }
    if (fire.unitFrame != LEAVE_FRAME)
        unit->animCount = (u8)fire.unitFrame;
    if (fire.puffGrowth)
        StartSmokePuff(flags, x, y, z, SHELL_PUFF, fire.puffGrowth, fire.puffFrameRate);
    return 1;
}

i32 WeaponFire_STEALTHLASER(UnitType* unit, WeaponSystemType* system)
{
    return FireBolt(unit, system, stealthLaserFire);
}

i32 WeaponFire_BIRDOFPREY(UnitType* unit, WeaponSystemType* system)
{
    return FireBolt(unit, system, birdOfPreyFire);
}

// The laser of slot 0 and the lobbed missiles of slots 1 to 4.
i32 WeaponFire_DREADNOUGHT(UnitType* unit, WeaponSystemType* system)
{
    // The update, damage and draw functions of this weapon split on the same slot 0 test. All four
    // must agree, or a missile set up as one sort would be flown or drawn as the other.
    return system->slot == 0 ? FireBolt(unit, system, dreadnoughtFire) : FireDreadnoughtMissile(unit, system);
}

i32 WeaponFire_LASERTURRET(UnitType* unit, WeaponSystemType* system)
{
    return FireBolt(unit, system, laserTurretFire);
}

i32 WeaponFire_PHOENIX(UnitType* unit, WeaponSystemType* system)
{
    return FireBolt(unit, system, phoenixFire);
}

i32 WeaponFire_BANSHEE(UnitType* unit, WeaponSystemType* system)
{
    return FireBolt(unit, system, bansheeFire);
}

i32 WeaponFire_ROBOTURRET(UnitType* unit, WeaponSystemType* system)
{
    return FireBolt(unit, system, rocketFire);
}

static const ImpactRulesType laserImpact = {500, {FX_LASERBLU, 600, 600, 2}, {142, 9000, 0}, 0, 0, 300, 0,
                                            0,   {FX_LASERBLU, 400, 400, 2}, {143, 0, 0}};
static const ImpactRulesType plasmaImpact = {500, {FX_SMALLX, 600, 600, 2}, {142, 9000, 0},  0, 0, 0, 0,
                                             0,   {FX_SMALLX, 600, 600, 2}, {NO_SOUND, 0, 0}};
static const ImpactRulesType phoenixImpact = {0, {FX_SMALLX, 512, 512, 1}, {268, 8000, 0}, 1, 0, 400, 1,
                                              0, {FX_SMALLX, 512, 512, 1}, {268, 8000, 0}};
static const ImpactRulesType bansheeImpact = {0, {FX_TINYXG, 512, 512, 1}, {NO_SOUND, 0, 0}, 1, 0, 400, 1,
                                              0, {FX_TINYXG, 512, 512, 1}, {NO_SOUND, 0, 0}};
static const ImpactRulesType rocketImpact = {400, {FX_TINYX, 400, 400, 2}, {142, 9000, 0}, 0, 0, 0, 0,
                                             400, {FX_TINYX, 400, 400, 2}, {142, 9000, 0}};
static const ImpactEffectType rocketBurst = {FX_TINYX, 200, 200, 2};

void MissileUpdate_STEALTHLASER(MissileType* missile)
{
    // The result can be dropped because nothing after the flight touches the missile: this bolt
    // has no fuse.
    FlyStraight(missile, laserImpact);
}

void MissileUpdate_DREADNOUGHT(MissileType* missile)
{
    if (missile->weaponSystem->slot == 0)
        MissileUpdate_STEALTHLASER(missile);
    else
        UpdateDreadnoughtMissile(missile);
}

void MissileUpdate_LASERTURRET(MissileType* missile)
{
    FlyStraight(missile, plasmaImpact);
}

void MissileUpdate_PHOENIX(MissileType* missile)
{
    FlyStraight(missile, phoenixImpact);
}

void MissileUpdate_BANSHEE(MissileType* missile)
{
    FlyStraight(missile, bansheeImpact);
}

// The outpost's barrels spin while one of its rockets flies.
void MissileUpdate_ROBOTURRET(MissileType* missile)
{
    // Counted before the flight, since the missile may be gone once FlyStraight returns.
    missile->timer--;
    // The launcher can be null while its rocket flies on. Taking the frame from the game's count,
    // 21 % 8 = 5 for instance, makes several rockets in the air set the same barrel frame instead
    // of speeding up the spin.
    if (missile->launcher)
        missile->launcher->animCount = (u8)((u32)gframecount % BARREL_FRAMES);
    // The order of the two tests matters: when FlyStraight reports an end, the timer is not read
    // and no second burst is started.
    if (FlyStraight(missile, rocketImpact) || missile->timer > 0)
        return;
    StartImpactEffect(missile, missile->x, missile->y, missile->z, rocketBurst);
    RemoveMissile(missile);
}

i32 WeaponDamage_STEALTHLASER(WeaponSystemType*, UnitType*, MissileType*)
{
    return 12;
}

i32 WeaponDamage_BIRDOFPREY(WeaponSystemType*, UnitType*, MissileType*)
{
    return 12;
}

i32 WeaponDamage_DREADNOUGHT(WeaponSystemType* system, UnitType*, MissileType*)
{
    return system->slot == 0 ? 100 : 10;
}

i32 WeaponDamage_LASERTURRET(WeaponSystemType*, UnitType*, MissileType*)
{
    return 10;
}

i32 WeaponDamage_PHOENIX(WeaponSystemType*, UnitType*, MissileType*)
{
    return 18;
}

i32 WeaponDamage_BANSHEE(WeaponSystemType*, UnitType*, MissileType*)
{
    return 5;
}

i32 WeaponDamage_ROBOTURRET(WeaponSystemType*, UnitType*, MissileType*)
{
    return 6;
}

void MissileDraw_STEALTHLASER(MissileType* missile)
{
    DrawMissileBody(missile, WEAPONFX_BOLT, 600, 600, 300);
}

void MissileDraw_BIRDOFPREY(MissileType* missile)
{
    DrawMissileBody(missile, WEAPONFX_BOLT, 150, 300, 150);
}

void MissileDraw_DREADNOUGHT(MissileType* missile)
{
    if (missile->weaponSystem->slot == 0)
        DrawMissileBody(missile, WEAPONFX_BOLT, 900, 900, 900);
    else
        MissileDraw_MISTANK(missile);
}

void MissileDraw_PHOENIX(MissileType* missile)
{
    DrawMissileBody(missile, WEAPONFX_BOLT, 400, 400, 400);
}

void MissileDraw_BANSHEE(MissileType* missile)
{
    DrawMissileBody(missile, WEAPONFX_GREEN_BOLT, 300, 700, 300);
}

void MissileDraw_ROBOTURRET(MissileType* missile)
{
    DrawMissileBody(missile, WEAPONFX_ROCKET, 270, 270, 270);
}

// A camera-facing plasma sprite instead of a body.
void MissileDraw_LASERTURRET(MissileType* missile)
{
    const AnimFXAnimType& plasma = animFXAnims[FX_PLASMA];
    // Both stay empty when LoadAnimFXAnims could not load the animation. Without the count test,
    // the frame below would come out as -1.
    if (!plasma.texture || plasma.frameCount == 0)
        return;
    // Cycles through 8 steps but stops at the last frame there is: with 5 frames, steps 5, 6 and 7
    // all show frame 4. The unsigned modulo keeps the step from going negative.
    i32 frame = std::min((i32)((u32)framecount % PLASMA_FRAMES), plasma.frameCount - 1);
    DrawSprite3D(plasma.texture + frame, PLASMA_HALF_SIZE, PLASMA_HALF_SIZE, missile->x, missile->y, missile->z,
                 nullptr, 0, 0, PLAIN_ALPHA, 0);
}
