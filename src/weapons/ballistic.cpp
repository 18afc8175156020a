/*
 * Launches, flies, draws and sets the damage of missiles thrown on an arc. A fire callback passes
 * a constant record to FireArc, which launches a missile, asks for its arc and then adds sound,
 * recoil, flash and smoke; the SLAYER runs its own loop because it throws two rockets. An update
 * callback moves the missile one step and then hands it to RunImpact with a constant rule table,
 * leaving puffs around the move where the kind has a trail. Weapons that carry two kinds of
 * missile choose by slot, so the fire, update, draw and damage callbacks of such a weapon must
 * split at the same slot number.
 */
#include "weapons/ballistic.h"

#include "platform/dx_sound.h"
#include "platform/matrix.h"
#include "render/objdraw.h"
#include "render/panelobj.h"
#include "unitinfo/unitinfo.h"
#include "weapons/geometry.h"
#include "weapons/guided.h"
#include "weapons/kinds.h"
#include "weapons/missiles.h"
#include "weapons/weaponfx.h"
#include "weapons/weapons.h"
#include "world/placement.h"
#include "world/units.h"

enum : i32 {
    RECOIL_FRAME = 255,
    FULL_SCALE = 256,
    TIP_DEPTH_LIFT = 500,
    TUMBLE_STEP = 120,
    BAZOOKA_PUFF_LIFT = 26,
    SUBMARINE_PUFF_LIFT = 64,
};

// How an arc kind fires: the arc (speed, divisor, scatter), the sound, the
// recoil, the muzzle flash and the smoke puff at the launch point.
struct ArcFireType {
    const char* name;
    i32 speed, arcDivisor, scatter;
    ImpactSoundType sound;
    // Either way the sound uses a position known before the arc is set up, so it can play even for
    // a missile that was refused.
    u8 soundAtMissile; // else at the firing unit
    u8 soundAlways;    // also when the arc could not be set up
    i32 recoil;
    // The flash and the recoil both need a working arc; the puff below does not.
    i32 flashPitch, flashScale, flashKind; // scale 0: no flash
    PuffType puff;                         // size 0: no puff
    u8 levelPitch;                         // the missile stays level
};

// An empty puff has size 0, so FireArc starts none at launch; the smoke of this rocket comes from
// mistankTrail during flight.
static const ArcFireType mistankFire = {"MISTANK", 125, 5, 200, {120, 11500, 1000}, 0, 0, 16, 0, 0, 0, {}, 0};
// The sound is played at the missile here, where the other kinds in these tables play it at the
// unit.
static const ArcFireType battleRocketFire = {"BATTLE", 200, 4, 1000, {120, 8000, 0}, 1, 0, 0, 0, 0, 0, {}, 0};
static const ArcFireType battleGunFire = {"BATTLE", 300, 20,  500, {119, 11000, 0},     0, 0,
                                          48,       20,  768, 1,   {10, 50, 10, -1, 0}, 0};
static const ArcFireType destroyerGunFire = {"DESTROYER", 300, 10,  200, {123, 0, 0},        0, 0,
                                             32,          20,  512, 1,   {16, 50, 10, 1, 0}, 0};
static const ArcFireType mk3WalkerFire = {"MK3WALKER", 200, 6, 200, {126, 0, 0}, 0, 0, 0, 90, 500, 0, {}, 0};
static const ArcFireType bazookaFire = {"BAZOOKATROOP", 300, 30, 100, {120, 0, 0}, 0, 0, 0, 0, 0, 0, {}, 1};
static const ArcFireType grenadeFire = {"GRENADIER", 90, 2, 400, {NO_SOUND, 0, 0}, 0, 0, 0, 0, 0, 0, {}, 1};
static const ArcFireType dreadnoughtFire = {"DREADNOUGHT", 230, 7, 200, {120, 9500, 1000}, 0, 0, 0, 0, 0, 0, {}, 0};
// This record alone sets soundAlways, so the launch is heard even when the arc is refused.
static const ArcFireType submarineFire = {"SUBMARINE", 200, 5, 200, {120, 11500, 1000}, 0, 1, 0, 0, 0, 0, {}, 0};

static const ArcFireType dragoonFire = {"DRAGOON", 350, 20,  100, {118, 10500, 3000}, 0, 0,
                                        20,        10,  512, 1,   {10, 50, 10, 1, 0}, 0};
// Scatter against troops, three times the 100 that dragoonFire holds for other targets.
enum : i32 { DRAGOON_TROOP_SCATTER = 300 };

// Kept apart from ArcFireType because WeaponFire_SLAYER does not go through FireArc.
static const i32 slayerSpeed = 200, slayerArcDivisor = 5, slayerScatter = 500, slayerRecoil = 20;
static const ImpactSoundType slayerSound = {120, 0, 0};
static const PuffType slayerPuff = {15, 50, 20, 1, 0};

// The missile thrown at the unit's target from the launch point; 0 when no
// missile was made, else 1 (the missile may have been refused its arc).
static i32 FireArc(UnitType* unit, WeaponSystemType* system, const ArcFireType& fire, i32 scatter, MissileType** flying)
{
    *flying = nullptr;
    // The kind's name goes along with the launch, and a null result means nothing was made, so no
    // sound, flash or puff follows.
    MissileType* missile = LaunchMissile(unit, system, fire.name, 0);
    if (!missile)
        return 0;
    // Position and flags are copied before the arc is set up, because the sound and the puff need
    // them even after a refusal, and from then on the missile itself is touched only when ok is
    // set.
    i32 x = missile->x, y = missile->y, z = missile->z;
    u8 flags = missile->flags;
    // Scatter is a separate argument, not read from the record, so that DRAGOON can widen it for
    // troops.
    int ok = SetupShellArc(missile, unit->target, unit, 0, 0, 0, fire.speed, fire.arcDivisor, scatter);
    if (ok || fire.soundAlways) {
        if (fire.soundAtMissile)
            PlayKindSound(fire.sound, x, y);
        else
            PlayKindSound(fire.sound, unit->x, unit->y);
    }
    // The caller's pointer is filled only here, so it stays null when the arc was refused although
    // FireArc returns 1.
    if (ok) {
        *flying = missile;
        // The push is the missile's own velocity reversed, so it has to come after SetupShellArc.
        // A missile leaving with vx 30 and vy -10 jolts the unit along -30 and 10.
        if (fire.recoil)
            JoltUnit(unit, -missile->vx, -missile->vy, fire.recoil);
        if (fire.flashScale)
            StartMuzzleFlash(unit, system, fire.flashPitch, fire.flashScale, fire.flashKind);
        // Done after the arc is set up, so that no pitch given there remains.
        if (fire.levelPitch)
            missile->pitch = 0;
    }
    // The smoke appears at the launch point whether or not the arc was accepted, hence the copied
    // values.
    if (fire.puff.size)
        StartPuff(fire.puff, flags, x, y, z, 0);
    return 1;
}

static i32 FireArcKind(UnitType* unit, WeaponSystemType* system, const ArcFireType& fire)
{
    // These kinds need nothing more from the missile, so the pointer FireArc fills is dropped.
    MissileType* flying;
    return FireArc(unit, system, fire, fire.scatter, &flying);
}

// Fires like the plain arc kinds, but picks the scatter by target first and sets the firing unit's
// animation afterwards. The unit must have a target, since its category is asked for before
// anything is launched.
i32 WeaponFire_DRAGOON(UnitType* unit, WeaponSystemType* system)
{
    i32 scatter = TargetCategory(unit->target) == CATEGORY_TROOP ? DRAGOON_TROOP_SCATTER : dragoonFire.scatter;
    MissileType* flying;
    if (!FireArc(unit, system, dragoonFire, scatter, &flying))
        return 0;
    // Reached whenever a missile was made, even if its arc was refused, so the gun of this unit
    // type recoils with every launch.
    if (unit->type == UTYPE_METANKB)
        unit->animCount = RECOIL_FRAME;
    return 1;
}

// Two rockets a shot, one from each pod: the shared muzzle is mirrored
// before each, so it is as before once both have left.
i32 WeaponFire_SLAYER(UnitType* unit, WeaponSystemType* system)
{
    // With muzzleX at 40 the first pass launches from -40 and the second from 40, which is the
    // value the record started with.
    for (i32 pod = 0; pod < 2; pod++) {
        system->muzzleX = -system->muzzleX;
        MissileType* missile = LaunchMissile(unit, system, "SLAYER", 0);
        if (!missile) {
            // One flip has been made at this point, so it is undone. On the second pass two flips
            // have already cancelled out, and another would leave the record mirrored for the next
            // shot.
            if (pod == 0)
                system->muzzleX = -system->muzzleX;
            // On the second pass the first rocket is already flying, so 0 does not mean that
            // nothing was launched.
            return 0;
        }
        // Copied before the arc is set up for the same reason as in FireArc: the puff below is
        // started even after a refusal.
        i32 x = missile->x, y = missile->y, z = missile->z;
        u8 flags = missile->flags;
        int ok = SetupShellArc(missile, unit->target, unit, 0, 0, 0, slayerSpeed, slayerArcDivisor, slayerScatter);
        // The jolt and the sound belong to the shot, not to each rocket, so only the first pod
        // gives them, and only if its arc was accepted.
        if (pod == 0 && ok) {
            JoltUnit(unit, -missile->vx, -missile->vy, slayerRecoil);
            PlayKindSound(slayerSound, unit->x, unit->y);
        }
        StartPuff(slayerPuff, flags, x, y, z, 0);
    }
    return 1;
}

i32 WeaponFire_MISTANK(UnitType* unit, WeaponSystemType* system)
{
    return FireArcKind(unit, system, mistankFire);
}

i32 WeaponFire_BATTLE(UnitType* unit, WeaponSystemType* system)
{
    // Slots 0 and 1 hold the rockets and higher slots the gun. MissileUpdate_BATTLE,
    // MissileDraw_BATTLE and WeaponDamage_BATTLE test the same limit and must change with this
    // one.
    return FireArcKind(unit, system, system->slot < 2 ? battleRocketFire : battleGunFire);
}

i32 WeaponFire_DESTROYER(UnitType* unit, WeaponSystemType* system)
{
    // Slots 2 and up launch a different missile that does not use the arc records;
    // WeaponDamage_DESTROYER splits at the same slot.
    if (system->slot >= 2)
        return FireDestroyerMissile(unit, system);
    return FireArcKind(unit, system, destroyerGunFire);
}

i32 WeaponFire_MK3WALKER(UnitType* unit, WeaponSystemType* system)
{
    return FireArcKind(unit, system, mk3WalkerFire);
}

i32 WeaponFire_BAZOOKATROOP(UnitType* unit, WeaponSystemType* system)
{
    return FireArcKind(unit, system, bazookaFire);
}

i32 WeaponFire_GRENADIER(UnitType* unit, WeaponSystemType* system)
{
    return FireArcKind(unit, system, grenadeFire);
}

i32 FireDreadnoughtMissile(UnitType* unit, WeaponSystemType* system)
{
    return FireArcKind(unit, system, dreadnoughtFire);
}

i32 FireSubmarineRocket(UnitType* unit, WeaponSystemType* system)
{
    return FireArcKind(unit, system, submarineFire);
}

// ---- Flight and impact

static const ImpactRulesType dragoonImpact = {
    .hitEffect = {FX_SHELLHIT, 356, 356, 1, 1},
    .hitSound = {142, 10800, 2000},
    .joltOnHit = 10,
    .groundRadius = 256,
    .splashSize = 256,
    .groundEffect = {FX_SHELLHIT, 356, 356, 1, 1},
    .groundSound = {142, 10800, 2000},
};
static const ImpactRulesType destroyerImpact = {
    .hitEffect = {FX_SHELLHIT, 356, 356, 1, 0},
    .hitSound = {142, 10800, 2000},
    .joltOnHit = 10,
    .groundRadius = 256,
    .splashSize = 256,
    .groundEffect = {FX_SHELLHIT, 356, 356, 1, 0},
    .groundSound = {142, 10800, 2000},
};
// BATTLE rockets use this table too, because their update calls MissileUpdate_MISTANK.
static const ImpactRulesType mistankImpact = {
    .hitEffect = {FX_TINYX, 400, 400, 2, 0},
    .hitSound = {143, 0, 0},
    .joltOnHit = 16,
    .groundRadius = 300,
    .splashSize = 1000,
    .groundEffect = {FX_TINYX, 400, 400, 2, 0},
    .groundSound = {143, 0, 0},
};
static const ImpactRulesType mk3WalkerImpact = {
    .hitEffect = {FX_SMALLX, 1024, 1024, 1, 0},
    .hitSound = {140, 8000, 0},
    .joltOnHit = 16,
    .groundRadius = 256,
    .splashSize = 1024,
    .groundEffect = {FX_SMALLX, 1024, 1024, 1, 0},
    .groundSound = {140, 8000, 0},
};
// Shared by the BAZOOKATROOP and BATTLEDROID rockets, so a change here alters both.
static const ImpactRulesType bazookaImpact = {
    .hitEffect = {FX_TINYX, 400, 400, 2, 0},
    .hitSound = {143, 0, 0},
    .joltOnHit = 10,
    .groundRadius = 300,
    .splashSize = 1000,
    .groundEffect = {FX_TINYX, 400, 400, 2, 0},
    .groundSound = {143, 0, 0},
};
// The only table here with a hitAreaRadius; it equals groundRadius, so the grenade has the same
// reach of 1500 for a direct hit and for the ground.
static const ImpactRulesType grenadeImpact = {
    .hitEffect = {FX_SMALLX, 600, 600, 1, 0},
    .hitSound = {141, 14000, 0},
    .joltOnHit = 10,
    .groundRadius = 1500,
    .splashSize = 1000,
    .groundEffect = {FX_SMALLX, 600, 600, 2, 0},
    .groundSound = {141, 14000, 0},
    .hitAreaRadius = 1500,
};
static const ImpactRulesType dreadnoughtImpact = {
    .hitEffect = {FX_TINYX, 400, 400, 2, 1},
    .hitSound = {143, 0, 0},
    .joltOnHit = 16,
    .groundRadius = 300,
    .splashSize = 1000,
    .groundEffect = {FX_TINYX, 400, 400, 2, 1},
    .groundSound = {143, 0, 0},
};
// Gives a hitRadius and leaves out joltOnHit and groundRadius, the reverse of the other tables
// here; fields not named are zero unless their type gives a default.
static const ImpactRulesType submarineRocketImpact = {
    .hitRadius = 400,
    .hitEffect = {FX_TINYX, 400, 400, 2, 1},
    .hitSound = {142, 9000, 0},
    .splashSize = 400,
    .groundEffect = {FX_TINYX, 400, 400, 2, 1},
    .groundSound = {142, 9000, 0},
};

static const PuffType mistankTrail = {0, 256, 0, 3, 1};
static const PuffType dreadnoughtTrail = {0, 200, -16, 3, 0};

// A puff left back along this frame's step: eighths of it behind the
// missile, and the frames its animation starts on.
struct StepPuffType {
    // Counted back from the missile's new position: 2 is a quarter of the step behind it, 4 is
    // halfway, and 8 would be where the step began.
    i32 eighths;
    u8 frameAdvance;
};

// A rocket with a puff before each step and more along it while it flies.
struct RocketTrailType {
    PuffType puff;
    i32 lift;
    u8 levelPitch;
    // There is room for three, so alongCount must not go above 3.
    StepPuffType along[3];
    i32 alongCount;
};

static const RocketTrailType bazookaTrail = {{0, 256, 0, 3, 1}, BAZOOKA_PUFF_LIFT, 1, {{4, 1}}, 1};
// With the puff left at the start of the step, those at 2, 4 and 6 eighths put smoke at every
// quarter of the path, so a fast rocket leaves no gaps.
static const RocketTrailType battleDroidTrail = {
    {0, 128, -10, 3, 1}, BAZOOKA_PUFF_LIFT, 1, {{2, 0}, {4, 1}, {6, 1}}, 3};
static const RocketTrailType submarineTrail = {{0, 256, 0, 3, 0}, SUBMARINE_PUFF_LIFT, 0, {{4, 1}}, 1};

static void FlyLobbed(MissileType* missile, const ImpactRulesType& impact)
{
    // The move comes first so that RunImpact judges the place reached in this frame, not the one
    // already judged in the last.
    MoveLobbedMissile(missile);
    RunImpact(missile, impact);
}

static void FlyWithTrail(MissileType* missile, const PuffType& trail, const ImpactRulesType& impact)
{
    // Started before the move, so the smoke stays where the step began and the rocket flies out of
    // it.
    StartPuff(trail, missile->flags, missile->x, missile->y, missile->z, 0);
    FlyLobbed(missile, impact);
}

// Leaves smoke at both the start and the inside of the step, so it works in order: remember the
// start, puff, move, test the impact, and only then fill in the path.
static void FlyRocket(MissileType* missile, const RocketTrailType& trail, const ImpactRulesType& impact)
{
    // The move overwrites the position, and the puffs along the step need both of its ends.
    i32 fromX = missile->x, fromY = missile->y, fromZ = missile->z;
    StartPuff(trail.puff, missile->flags, missile->x, missile->y, missile->z + trail.lift, 0);
    MoveLobbedMissile(missile);
    // Repeated after every move, so that the rocket stays level while its path rises and falls.
    if (trail.levelPitch)
        missile->pitch = 0;
    // A nonzero result ends the work on this missile: the record is not read again and no smoke is
    // laid along the last step.
    if (RunImpact(missile, impact))
        return;
    for (i32 i = 0; i < trail.alongCount; i++)
        StartPuffAlongStep(trail.puff, missile, fromX, fromY, fromZ, trail.along[i].eighths, trail.lift,
                           trail.along[i].frameAdvance);
}

void MissileUpdate_DRAGOON(MissileType* missile)
{
    FlyLobbed(missile, dragoonImpact);
}

void MissileUpdate_DESTROYER(MissileType* missile)
{
    FlyLobbed(missile, destroyerImpact);
}

void MissileUpdate_MISTANK(MissileType* missile)
{
    FlyWithTrail(missile, mistankTrail, mistankImpact);
}

void MissileUpdate_MK3WALKER(MissileType* missile)
{
    FlyLobbed(missile, mk3WalkerImpact);
}

void MissileUpdate_BATTLE(MissileType* missile)
{
    // The launcher's slot is looked up on every update, as the missile's own record is not asked
    // which of the two it is.
    if (missile->weaponSystem->slot < 2)
        MissileUpdate_MISTANK(missile);
    else
        MissileUpdate_SPG(missile);
}

void MissileUpdate_BAZOOKATROOP(MissileType* missile)
{
    FlyRocket(missile, bazookaTrail, bazookaImpact);
}

void MissileUpdate_BATTLEDROID(MissileType* missile)
{
    FlyRocket(missile, battleDroidTrail, bazookaImpact);
}

// The grenade tumbles 30 degrees a frame.
void MissileUpdate_GRENADIER(MissileType* missile)
{
    MoveLobbedMissile(missile);
    missile->timer++;
    // The angle is worked out afresh from the timer, replacing any pitch the move left behind, and
    // the remainder keeps it below a full turn. Timer values 1, 2 and 3 give 120, 240 and 360.
    missile->pitch = (missile->timer * TUMBLE_STEP) % FULL_TURN;
    RunImpact(missile, grenadeImpact);
}

void UpdateDreadnoughtMissile(MissileType* missile)
{
    FlyWithTrail(missile, dreadnoughtTrail, dreadnoughtImpact);
}

void UpdateSubmarineRocket(MissileType* missile)
{
    FlyRocket(missile, submarineTrail, submarineRocketImpact);
}

// ---- Drawing

void MissileDraw_DRAGOON(MissileType* missile)
{
    // Only shells with an even salvo index are drawn. The odd ones still fly and strike, since
    // MissileUpdate_DRAGOON makes no such test.
    if (!(missile->salvoIndex & 1))
        DrawMissileBody(missile, WEAPONFX_NEW_SHELL, 100, 400, 100);
}

void MissileDraw_SLAYER(MissileType* missile)
{
    DrawMissileBody(missile, WEAPONFX_SLAYER_MISSILE, 256, 256, 256);
}

void MissileDraw_MISTANK(MissileType* missile)
{
    DrawMissileBody(missile, WEAPONFX_SAM, 128, 160, 128);
}

void MissileDraw_MK4WALKER(MissileType* missile)
{
    DrawMissileBody(missile, WEAPONFX_ROCKET, 240, 520, 240);
}

void MissileDraw_BATTLE(MissileType* missile)
{
    // The model must follow the slot limit used when firing, or a shell would be drawn as a
    // rocket.
    if (missile->weaponSystem->slot < 2)
        DrawMissileBody(missile, WEAPONFX_ROCKET, 256, 256, 256);
    else
        DrawMissileBody(missile, WEAPONFX_SHELL, 300, 356, 300);
}

void MissileDraw_MK3WALKER(MissileType* missile)
{
    DrawMissileBody(missile, WEAPONFX_ROCKET, 300, 400, 300);
}

void MissileDraw_BATTLEDROID(MissileType* missile)
{
    DrawMissileBody(missile, WEAPONFX_ROCKET, 128, 128, 128);
}

void MissileDraw_GRENADIER(MissileType* missile)
{
    DrawMissileBody(missile, WEAPONFX_GRENADE, 180, 110, 180);
}

void DrawSubmarineRocket(MissileType* missile)
{
    DrawMissileBodyNoDeck(missile, WEAPONFX_ROCKET, 270, 270, 270);
}

// The two pod offsets in the order the fire callback uses them, worked out
// on a copy so that the shared record is never written from here.
static void SlayerPodOffsets(const UnitType* unit, const WeaponSystemType* system, i32 offsets[2][3])
{
    // CalcLaunchVector takes the muzzle from the system it is given, so the mirrored value goes
    // into a local copy and drawing cannot upset the flips made by WeaponFire_SLAYER.
    WeaponSystemType pod = *system;
    for (i32 i = 0; i < 2; i++) {
        // The mirrored side comes first, as in the fire loop: a muzzleX of 40 gives -40 and then
        // 40.
        pod.muzzleX = i == 0 ? -system->muzzleX : system->muzzleX;
        CalcLaunchVector(unit, &pod, &offsets[i][0], &offsets[i][1], &offsets[i][2], 1);
    }
}

void LauncherDraw_SLAYER(WeaponSystemType* system, UnitType* unit, i32 depth)
{
    // Nothing is drawn when the tip model is not loaded or when the launcher has no load to show.
    QmtObjectType* tip = weaponFX[WEAPONFX_SLAYER_TIP].object;
    if (!tip || !LauncherShowsLoad(system, unit))
        return;
    i32 offsets[2][3];
    SlayerPodOffsets(unit, system, offsets);
    // Each tip takes the unit's pitch, roll and heading as well as the turret heading of this
    // slot, so it stays in its pod while hull and turret turn apart.
    for (const i32* offset : offsets)
        DrawObjectAtAngles(tip, unit->x + offset[0], unit->y + offset[1], unit->z + offset[2], unit->pitch, unit->roll,
                           unit->heading, 0, 0, 0, unit->turretHeading[system->slot], 0, depth + TIP_DEPTH_LIFT,
                           nullptr, 0, 0);
}

i32 LauncherPanelDraw_SLAYER(WeaponSystemType* system, i32 face, i32 distance, i32 heading)
{
    QmtObjectType* tip = weaponFX[WEAPONFX_SLAYER_TIP].object;
    // The face count passed in goes back unchanged, so the caller can carry on from it.
    if (!tip)
        return face;
    // The panel has no real unit, so a zeroed one with only its type set stands in for the offset
    // calculation; its position and angles are all 0.
    UnitType model{};
    model.type = UTYPE_HETANKB;
    i32 offsets[2][3];
    SlayerPodOffsets(&model, system, offsets);
    for (const i32* offset : offsets) {
        float matrix[16];
        MatTranslate(matrix, (float)offset[0], (float)offset[1], (float)offset[2]);
        // Each call begins at the face the previous one returned, and the last value goes to the
        // caller. Dropping it would let the second tip overwrite the first.
        face = PlotObject(tip, 0, distance, 0, 0, 0, heading, face, 0, 0, FULL_SCALE, FULL_SCALE, FULL_SCALE, matrix,
                          0);
    }
    return face;
}

// ---- Damage

i32 WeaponDamage_DRAGOON(WeaponSystemType*, UnitType* target, MissileType*)
{
    return TargetCategory(target) == CATEGORY_TROOP ? 3 : 10;
}

i32 WeaponDamage_SLAYER(WeaponSystemType* system, UnitType*, MissileType*)
{
    // Slots 0 and 1 do 10, higher slots 4.
    return system->slot > 1 ? 4 : 10;
}

i32 WeaponDamage_MISTANK(WeaponSystemType*, UnitType*, MissileType*)
{
    return 10;
}

i32 WeaponDamage_BATTLE(WeaponSystemType* system, UnitType*, MissileType*)
{
    return system->slot < 2 ? 20 : 35;
}

i32 WeaponDamage_DESTROYER(WeaponSystemType* system, UnitType*, MissileType*)
{
    return system->slot < 2 ? 21 : 80;
}

i32 WeaponDamage_MK3WALKER(WeaponSystemType*, UnitType*, MissileType*)
{
    return 5;
}

i32 WeaponDamage_BAZOOKATROOP(WeaponSystemType*, UnitType* target, MissileType*)
{
    // A missing target is allowed here and has to be caught before TargetCategory is asked about
    // it.
    if (!target)
        return 5;
    i32 category = TargetCategory(target);
    // Strongest against ground units with 8, weakest against buildings with 2; every other
    // category takes 4.
    return category == CATEGORY_GROUND ? 8 : category == CATEGORY_BUILDING ? 2 : 4;
}

i32 WeaponDamage_GRENADIER(WeaponSystemType*, UnitType* target, MissileType*)
{
    return TargetCategory(target) == CATEGORY_BUILDING ? 16 : 12;
}

i32 WeaponDamage_BATTLEDROID(WeaponSystemType*, UnitType*, MissileType*)
{
    return 3;
}
