/*
 * Fires, ages and draws weapons that strike at once along a line, along with flame effects made of
 * particles. A beam borrows a missile record: one end sits in x, y, z, the other in the velocity
 * fields, and the timer holds the frames it has left. The blow is struck while firing, after which
 * the update callback only counts the record down and the draw callback shows it. The DEVASTATOR
 * differs, burning an area from its update, and the INFERNODROID throws particles with no record
 * at all.
 */
#include "weapons/beams.h"

#include "session/mode.h"
#include "platform/dx_sound.h"
#include "platform/random.h"
#include "platform/trig.h"
#include "render/objload.h"
#include "render/texlib.h"
#include "unitinfo/unitinfo.h"
#include "weapons/animfx.h"
#include "weapons/beamfaces.h"
#include "weapons/damage.h"
#include "weapons/geometry.h"
#include "weapons/kinds.h"
#include "weapons/missiles.h"
#include "weapons/particles.h"
#include "weapons/weaponfx.h"
#include "weapons/weapons.h"
#include "world/units.h"

#include <algorithm>
#include <cstdlib>

enum : i32 {
    TROOP_AIM_HEIGHT = 140,
    FULL_FRACTION = 256,
    BLOCKED_BEAM_RADIUS = 180,
    EMITTER_SPREAD = 50,
    ELIMINATOR_SPREAD_STEP = 20,
    POINT_DEPTH_BIAS = 32768,
    BEAM_DEPTH_LIFT = 2049,
    DECK_DEPTH_LIFT = 5000,
    LIGHTNING_DEPTH_LIFT = 2000,
    BEAM_FRAMES = 11,
    HELIX_STEP_HEIGHT = 20,
    HELIX_TURN = 120,
    HELIX_RADIUS = 150,
    HELIX_MIN_LIFE = 20,
    FLAME_COUNT = 25,
    FLAME_SPREAD = 18,
    FLAME_STEPS = 21,
    DEVASTATOR_SEGMENTS = 16,
    DEVASTATOR_HALF_WIDTH = 80,
    DEVASTATOR_WAVE = 27,
    DEVASTATOR_RADIUS = 1024,
    DEVASTATOR_PHASES = 13,
    DEVASTATOR_DEPTH_LIFT = 1024,
};

// How a beam kind fires: its aim at troops, the life of its record, its
// sound (at the unit or at the end point), the flash at the end point and
// what a beam stopped by the ground does.
struct BeamFireType {
    const char* name;
    u8 troopAim;
    // Starting value of the record's timer, lowered by one on each update.
    i16 life;
    ImpactSoundType sound;
    u8 soundAtEnd;
    u8 flashEffect;
    i32 flashSize;
    i8 flashFrameRate;
    u8 flashFlags;
    // Lets the flash be moved far back when the beam is on deck; the record must carry
    // MISSILE_ON_DECK as well.
    u8 flashDeck;
    u8 scorchWhenBlocked;
};

static const BeamFireType assaultLaserFire = {"ASSAULTLASER", 1, 8, {122, 6500, 1000}, 0, FX_LASERBLU, 400, 2, 0, 1, 0};
static const BeamFireType heavyDroidFire = {"HEAVYDROID", 1, 8, {122, 5500, 1000}, 1, FX_LASHIT, 256, 1, 2, 0, 1};
static const BeamFireType eliminatorFire = {"ELIMINATOR", 1, 3, {122, 15500, 1000}, 1, FX_LASHIT, 256, 1, 2, 0, 1};
static const BeamFireType specialForcesFire = {"SPECIALFORCES", 1, 2, {125, 11400, 1200}, 1, FX_MGHIT, 200, 1, 2, 0, 0};

// The aim height on the target: a trooper's chest, else half its model.
static i32 AimHeight(const UnitType* target, u8 troopAim)
{
    // The flag is tested first, so kinds without troop aim use half the model height for troopers
    // too.
    if (troopAim && TargetCategory(target) == CATEGORY_TROOP)
        return target->z + TROOP_AIM_HEIGHT;
    return target->z + HalfObjectHeight(target);
}

static i32 FireBeam(UnitType* unit, WeaponSystemType* system, const BeamFireType& fire)
{
    UnitType* target = unit->target;
    i32 ex, ey, ez;
    // Gives the end point and tells whether the way to the target is clear; when it is not, the
    // end point is where the beam was stopped.
    i32 clear = CalcBeamStep(unit, system, target->x, target->y, AimHeight(target, fire.troopAim), &ex, &ey, &ez);
    MissileType* beam = LaunchMissile(unit, system, fire.name, 0);
    if (!beam)
        return 0;
    // The launch position is saved in the velocity fields before x, y, z are overwritten.
    // DrawLaser and the blows below expect the end point in x, y, z, so this order must hold.
    beam->vx = beam->x, beam->vy = beam->y, beam->vz = beam->z;
    beam->x = ex, beam->y = ey, beam->z = ez;
    beam->timer = fire.life;
    if (fire.soundAtEnd)
        PlayKindSound(fire.sound, ex, ey);
    else
        PlayKindSound(fire.sound, unit->x, unit->y);
    // A clear beam hits the target alone at full strength. A blocked one harms nothing unless its
    // kind scorches, and then the burn has a radius of 180 and uses the record just moved to the
    // end point.
    if (clear)
        Hit(target, system, 0, FULL_FRACTION, unit, beam);
    else if (fire.scorchWhenBlocked)
        AreaDamage(beam, BLOCKED_BEAM_RADIUS, FULL_FRACTION, 0, 0);
    u8 deck = fire.flashDeck && (beam->flags & MISSILE_ON_DECK) ? ANIMFX_FAR_BACK : 0;
    StartAnimFX(fire.flashEffect, ex, ey, ez, 0, 0, 0, fire.flashSize, fire.flashSize, 0, 0, 1, fire.flashFrameRate,
                (u8)(fire.flashFlags | deck));
    return 1;
}

i32 WeaponFire_ASSAULTLASER(UnitType* unit, WeaponSystemType* system)
{
    return FireBeam(unit, system, assaultLaserFire);
}

i32 WeaponFire_HEAVYDROID(UnitType* unit, WeaponSystemType* system)
{
    return FireBeam(unit, system, heavyDroidFire);
}

i32 WeaponFire_ELIMINATOR(UnitType* unit, WeaponSystemType* system)
{
    return FireBeam(unit, system, eliminatorFire);
}

i32 WeaponFire_SPECIALFORCES(UnitType* unit, WeaponSystemType* system)
{
    return FireBeam(unit, system, specialForcesFire);
}

enum : i32 { EMTROOP_LIFE = 8, EMTROOP_SOUND_CHOICE = 10 };
static const ImpactSoundType emTroopSound = {268, 11400, 1200};

// The lightning record runs the other way: its start stays in x, y, z.
i32 WeaponFire_EMTROOP(UnitType* unit, WeaponSystemType* system)
{
    UnitType* target = unit->target;
    i32 ex, ey, ez;
    i32 clear = CalcBeamStep(unit, system, target->x, target->y, AimHeight(target, 0), &ex, &ey, &ez);
    // The record keeps its launch position in x, y, z, so only the far end needs to be stored, in
    // the velocity fields.
    MissileType* stroke = LaunchMissile(unit, system, "EMTROOP", 0);
    if (!stroke)
        return 0;
    stroke->vx = ex, stroke->vy = ey, stroke->vz = ez;
    stroke->timer = EMTROOP_LIFE;
    (void)GameRandom(EMTROOP_SOUND_CHOICE); // chose between two copies of the one sound
    PlayKindSound(emTroopSound, ex, ey);
    if (clear)
        Hit(target, system, 0, FULL_FRACTION, unit, stroke);
    else
        stroke->z = ez;
    return 1;
}

// The helix of flame from the launcher down to the aim point, two
// particles a step turning 30 degrees and closing in on the target.
static void AddHelix(i32 fromX, i32 fromY, i32 fromZ, i32 toX, i32 toY, i32 toZ)
{
    // One step for each 20 units of height, so a drop of 400 makes 20 steps. A height difference
    // under 20 makes none, and the return below also avoids dividing by zero.
    i32 n = std::abs(fromZ - toZ) / HELIX_STEP_HEIGHT;
    if (n == 0)
        return;
    i32 sx = (fromX - toX) / n, sy = (fromY - toY) / n, sz = (fromZ - toZ) / n;
    // Flames near the launcher get the shortest life and each later step gets one frame more, so
    // the helix burns out from the top towards the target.
    i32 life = std::max(PARTICLE_FULL_LIFE - n, (i32)HELIX_MIN_LIFE);
    i32 x = fromX, y = fromY, z = fromZ, angle = 0;
    for (i32 step = 0; step < n; step++) {
        angle = WrapAngle(angle + HELIX_TURN);
        // The radius shrinks evenly to 0 at the last step: with 20 steps it starts at 19 * 150 /
        // 20 = 142.
        i32 r = (n - 1 - step) * HELIX_RADIUS / n;
        i32 opposite = WrapAngle(angle - HALF_TURN);
        AddParticle(PARTICLE_FLAME, x + r * Sine4096(angle) / 4096, y + r * Cosine4096(angle) / 4096, z, 0, 0, 0, life);
        // The second particle sits on the opposite side at half the radius, making a tighter inner
        // strand.
        AddParticle(PARTICLE_FLAME, x + (r / 2) * Sine4096(opposite) / 4096, y + (r / 2) * Cosine4096(opposite) / 4096,
                    z, 0, 0, 0, life);
        // The steps were taken as start minus end, so subtracting them moves toward the target,
        // whether that is lower or higher.
        x -= sx, y -= sy, z -= sz;
        life = std::min(life + 1, (i32)PARTICLE_FULL_LIFE);
    }
}

enum : i32 { HUNTERKILLER_LIFE = 2 };

i32 WeaponFire_HUNTERKILLER(UnitType* unit, WeaponSystemType* system)
{
    UnitType* target = unit->target;
    // No check is made for ground in the way: the aim point is the middle of the target's model,
    // and the target is always struck.
    i32 ax = target->x, ay = target->y, az = target->z + HalfObjectHeight(target);
    MissileType* record = LaunchMissile(unit, system, "HUNTERKILLER", 0);
    if (!record)
        return 0;
    record->vx = record->x, record->vy = record->y, record->vz = record->z;
    record->x = ax, record->y = ay, record->z = az;
    record->timer = HUNTERKILLER_LIFE;
    PlaySoundEffect(127, 0, 100, unit->x, unit->y, 8000);
    PlaySoundEffect(127, 0, 100, unit->x, unit->y, 20000);
    Hit(target, system, 0, FULL_FRACTION, unit, record);
    // Drawn once as particles, which live on by themselves; that is why MissileDraw_HUNTERKILLER
    // is empty.
    AddHelix(record->vx, record->vy, record->vz, ax, ay, az);
    return 1;
}

// Flames thrown at the target; the same unit, spot and frame throws the
// same flames.
i32 WeaponFire_INFERNODROID(UnitType* unit, WeaponSystemType* system)
{
    i32 ox = 0, oy = 0, oz = 0;
    CalcLaunchVector(unit, system, &ox, &oy, &oz, 0);
    i32 x = unit->x + ox, y = unit->y + oy, z = unit->z + oz;
    const UnitType* target = unit->target;
    i32 dx = target->x - x, dy = target->y - y, dz = target->z - z;
    // The sound comes with the first shot of a salvo only, so the flames that follow do not
    // restart it.
    if (SalvoShotCount(unit, 0) == 0)
        PlaySoundEffect(124, 0, 100, unit->x, unit->y, 0);
    for (i32 i = 0; i < FLAME_COUNT; i++) {
        // Seeded by the unit, the frame and the flame's number, so it does not draw on GameRandom.
        // Taking off half the spread lets the offset fall on either side of 0.
        i32 r = (i32)UnitFrameRandom(FLAME_SPREAD, unit, (u32)i) - FLAME_SPREAD / 2;
        // The velocity covers the distance in 21 steps: a target 2100 away gives 100 a step before
        // the offset. The height gets no offset.
        AddParticle(PARTICLE_FLAME, x, y, z, dx / FLAME_STEPS + r, dy / FLAME_STEPS + r, dz / FLAME_STEPS,
                    PARTICLE_FULL_LIFE);
    }
    return 1;
}

// ---- Beam records

static void CountDownBeam(MissileType* record)
{
    // Counts down before testing, so a life of 8 lasts until the eighth update and a timer already
    // at 0 is removed at once. The record must not be used after this.
    if (--record->timer <= 0)
        RemoveMissile(record);
}

void MissileUpdate_ASSAULTLASER(MissileType* record)
{
    CountDownBeam(record);
}

void MissileUpdate_HEAVYDROID(MissileType* record)
{
    CountDownBeam(record);
}

void MissileUpdate_ELIMINATOR(MissileType* record)
{
    CountDownBeam(record);
}

void MissileUpdate_SPECIALFORCES(MissileType* record)
{
    CountDownBeam(record);
}

void MissileUpdate_EMTROOP(MissileType* record)
{
    CountDownBeam(record);
}

void MissileUpdate_HUNTERKILLER(MissileType* record)
{
    CountDownBeam(record);
}

void MissileUpdate_INFERNODROID(MissileType*)
{
}

// The discharge grows its phase and burns the area under it while both
// ends are there.
void MissileUpdate_DEVASTATOR(MissileType* record)
{
    // Losing either the launcher or the target ends the discharge early, before the area is burned
    // again.
    if (record->timer >= DEVASTATOR_PHASES || !record->launcher || !record->target) {
        RemoveMissile(record);
        return;
    }
    // Pitch serves as the phase here, not as an angle: MissileDraw_DEVASTATOR takes its animation
    // frame and the column's early length from it.
    record->pitch++;
    // While the timer is still 0 the column is only growing, so nothing is burned yet.
    if (record->timer >= 1)
        AreaDamage(record, DEVASTATOR_RADIUS, FULL_FRACTION, 0, 0);
}

// ---- Drawing

static TextureType* AnimFrame(u8 effect, i32 frame)
{
    const AnimFXAnimType& anim = animFXAnims[effect];
    // An empty animation must be caught here, or the limit below would be -1 and point before the
    // first frame.
    if (!anim.texture || anim.frameCount == 0)
        return nullptr;
    // A frame past the end holds on the last one.
    return anim.texture + std::min(frame, anim.frameCount - 1);
}

// A laser from four emitter points round the muzzle to the end point:
// two crossed triangles, wide at the muzzle and narrowing to the end.
struct LaserLookType {
    i32 spread;
    u8 carrierHeight, deckShift;
    u16 uv[3][2];
};

// Works out the muzzle afresh from the launcher as it stands now, so the beam stays attached to a
// unit that moves or turns while the record lives. Only the end point is taken from the record.
static void DrawLaser(const MissileType* copy, const LaserLookType& look, TextureType* texture)
{
    const UnitType* launcher = FindMissileLauncherCopy(copy);
    const WeaponSystemType* system = copy->weaponSystem;
    if (!launcher || !texture)
        return;
    i32 mx = system->muzzleX, my = system->muzzleY, mz = system->muzzleZ;
    // On a turret the muzzle is measured from the turret's own position, so the two are added.
    if (system->turretObject)
        mx += system->turretX, my += system->turretY, mz += system->turretZ;
    const i32 offsets[4][3] = {{-look.spread, 0, 0}, {look.spread, 0, 0}, {0, 0, -look.spread}, {0, 0, look.spread}};
    BeamPointType emitters[4], end;
    for (i32 i = 0; i < 4; i++) {
        i32 ox, oy, oz;
        CalcUnitOffsetPoint(launcher, mx + offsets[i][0], my, mz + offsets[i][2], &ox, &oy, &oz, system->slot);
        // Inside a carrier the height stored at firing is used instead: adding launcher->z back
        // below gives exactly copy->vz.
        if (look.carrierHeight && launcher->inCarrier)
            oz = copy->vz - launcher->z;
        // One refused point drops the whole laser, so no triangle is queued with a missing corner.
        if (!ProjectBeamPoint(launcher->x + ox, launcher->y + oy, launcher->z + oz, &emitters[i]))
            return;
    }
    if (!ProjectBeamPoint(copy->x, copy->y, copy->z, &end))
        return;
    // Both triangles share one key, taken from the deeper of the last emitter and the end point,
    // so they sort together.
    i32 key = std::max(emitters[3].depth, end.depth) + POINT_DEPTH_BIAS + BEAM_DEPTH_LIFT;
    if (look.deckShift && (copy->flags & MISSILE_ON_DECK))
        key -= DECK_DEPTH_LIFT;
    // Emitters 0 and 1 lie to the sides and 2 and 3 below and above, so the triangles cross and
    // the beam shows from any direction.
    const BeamPointType first[3] = {emitters[0], end, emitters[1]};
    const BeamPointType second[3] = {emitters[2], end, emitters[3]};
    QueueBeamFace(first, look.uv, 3, texture, key);
    QueueBeamFace(second, look.uv, 3, texture, key);
}

static const LaserLookType assaultLaserLook = {EMITTER_SPREAD, 1, 1, {{0, 0}, {63, 7}, {0, 15}}};

void MissileDraw_ASSAULTLASER(MissileType* copy)
{
    // The timer runs down from 8, so the animation plays backwards: frame 8, then 7, and so on.
    DrawLaser(copy, assaultLaserLook, AnimFrame(FX_EBEAM, copy->timer % BEAM_FRAMES));
}

// The bolt narrows as it fades.
void MissileDraw_ELIMINATOR(MissileType* copy)
{
    // The spread follows the timer: 3 gives 60, 2 gives 40 and 1 gives 20.
    LaserLookType look = {ELIMINATOR_SPREAD_STEP * copy->timer, 0, 0, {{15, 0}, {0, 15}, {15, 15}}};
    DrawLaser(copy, look, textureLib ? FindLibTexture(textureLib, "lasbolty.bmp") : nullptr);
}

void MissileDraw_SPECIALFORCES(MissileType*)
{
}

void MissileDraw_HUNTERKILLER(MissileType*)
{
}

void MissileDraw_INFERNODROID(MissileType*)
{
}

void MissileDraw_EMTROOP(MissileType* copy)
{
    i32 depth = MissileBodyDepth(copy) + LIGHTNING_DEPTH_LIFT;
    // The first point is the launch point, because WeaponFire_EMTROOP keeps it in x, y, z.
    DrawLightningArc(copy->x, copy->y, copy->z, copy->vx, copy->vy, copy->vz, depth, 0);
}

// A wavy column of 16 segments from the start toward the end point, each
// two crossed quadrilaterals; it grows downward while its phase advances.
void MissileDraw_DEVASTATOR(MissileType* copy)
{
    TextureType* texture = AnimFrame(FX_EBEAM, copy->pitch % BEAM_FRAMES);
    if (!texture)
        return;
    i32 sx = (copy->x - copy->vx) / DEVASTATOR_SEGMENTS, sy = (copy->y - copy->vy) / DEVASTATOR_SEGMENTS;
    // At timer 0 each segment is pitch / 256 of the height, and later a sixteenth of it. For a
    // height of 1600, phase 4 gives 25 a segment, while phase 16 reaches the full 100. The product
    // is taken in 64 bits so that it cannot overflow.
    i32 sz = copy->timer == 0 ? (i32)(((i64)copy->z - copy->vz) * copy->pitch >> 8)
                              : (copy->z - copy->vz) / DEVASTATOR_SEGMENTS;
    i32 px[DEVASTATOR_SEGMENTS + 1], py[DEVASTATOR_SEGMENTS + 1], pz[DEVASTATOR_SEGMENTS + 1];
    for (i32 i = 0; i <= DEVASTATOR_SEGMENTS; i++) {
        // The shift grows with the segment, the same in x and y: 0 at the start, 13 at the eighth
        // joint and 27 at the end.
        i32 wave = DEVASTATOR_WAVE * i / DEVASTATOR_SEGMENTS;
        px[i] = copy->vx + i * sx + wave, py[i] = copy->vy + i * sy + wave, pz[i] = copy->vz + i * sz;
    }
    // Kept across all segments, so the key never falls from one face to the next.
    i32 deepest = INT32_MIN;
    for (i32 i = 0; i < DEVASTATOR_SEGMENTS; i++) {
        // Each segment takes the next two texel rows, so the texture runs on down the column
        // without a seam.
        const u16 uv[4][2] = {{0, (u16)(2 * i)}, {15, (u16)(2 * i)}, {15, (u16)(2 * i + 2)}, {0, (u16)(2 * i + 2)}};
        // The first quadrilateral is widened along x and the second along y, which makes the
        // cross.
        for (i32 across = 0; across < 2; across++) {
            i32 ax = across == 0 ? DEVASTATOR_HALF_WIDTH : 0, ay = across == 0 ? 0 : DEVASTATOR_HALF_WIDTH;
            const i32 corners[4][3] = {{px[i] - ax, py[i] - ay, pz[i]},
                                       {px[i] + ax, py[i] + ay, pz[i]},
                                       {px[i + 1] + ax, py[i + 1] + ay, pz[i + 1]},
                                       {px[i + 1] - ax, py[i + 1] - ay, pz[i + 1]}};
            BeamPointType points[4];
            for (i32 c = 0; c < 4; c++) {
                // Segments queued before a refused corner stay, so the column is cut off there
                // instead of vanishing.
                if (!ProjectBeamPoint(corners[c][0], corners[c][1], corners[c][2], &points[c]))
                    return;
                deepest = std::max(deepest, points[c].depth);
            }
            QueueBeamFace(points, uv, 4, texture, deepest + POINT_DEPTH_BIAS + DEVASTATOR_DEPTH_LIFT);
        }
    }
}

// ---- Damage

i32 WeaponDamage_ASSAULTLASER(WeaponSystemType*, UnitType*, MissileType*)
{
    return 9;
}

i32 WeaponDamage_HEAVYDROID(WeaponSystemType*, UnitType*, MissileType*)
{
    return 5;
}

i32 WeaponDamage_ELIMINATOR(WeaponSystemType*, UnitType* target, MissileType*)
{
    // Made for use against troops: 50 to them and 1 to anything else. SPECIALFORCES shares these
    // numbers through the call below.
    return TargetCategory(target) == CATEGORY_TROOP ? 50 : 1;
}

i32 WeaponDamage_SPECIALFORCES(WeaponSystemType* system, UnitType* target, MissileType* missile)
{
    return WeaponDamage_ELIMINATOR(system, target, missile);
}

i32 WeaponDamage_EMTROOP(WeaponSystemType*, UnitType* target, MissileType*)
{
    // Troops take 18, every other category 5.
    return TargetCategory(target) == CATEGORY_TROOP ? 18 : 5;
}

i32 WeaponDamage_HUNTERKILLER(WeaponSystemType*, UnitType*, MissileType*)
{
    return 150;
}

i32 WeaponDamage_INFERNODROID(WeaponSystemType*, UnitType*, MissileType*)
{
    return 0;
}

i32 WeaponDamage_DEVASTATOR(WeaponSystemType*, UnitType*, MissileType*)
{
    return 2;
}
