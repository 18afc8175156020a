/*
 * Launches missiles and moves them one frame at a time. The setup functions turn an aim point into
 * velocity, attitude and flight limit, through LaunchArc for lobbed shots and LaunchDirect for
 * straight ones; they return 1, or 0 after removing a missile that cannot be fired. An arc from
 * LaunchArc has to be moved by MoveLobbedMissile, because it keeps its phase in speed rather than
 * a velocity. Homing on a target and falling bombs take their horizontal motion from speed and
 * heading instead. Angles count in quarter degrees, and a negative pitch points up.
 */
#include "session/gameframe.h"
#include "platform/trig.h"
#include "render/qmt3d.h"
#include "unitinfo/unitinfo.h"
#include "weapons/geometry.h"
#include "weapons/missiles.h"
#include "weapons/weapons.h"
#include "world/units.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

enum : i32 {
    FIXED_DRAW = 398623,
    RANGE_UNIT = 512,
    ARC_END = HALF_TURN,
    FALL_ACCELERATION = 16,
    FLAT_AIM_HEIGHT = 65,
    HOMING_FALL = 8,
    CLOSE_RANGE = 2000,
    CLOSE_TURN_BASE = 2830,
    HEADING_BIAS = 18,
    PITCH_BIAS = 54,
    HOMING_AIM_LIFT = 256,
    BOMB_PITCH_STEP = 4,
    BOMB_PITCH_LIMIT = 320,
    PREDICTION_SPEED = 700,
};

static i32 IntegerLength(i64 dx, i64 dy, i64 dz = 0)
{
    return (i32)std::sqrt((double)(dx * dx + dy * dy + dz * dz));
}

i32 ArcScatter(i32 scatter)
{
    if (scatter + 1 <= 0)
        return 0;
    // The draw is a constant, so equal scatters give equal offsets: for 100, 398623 % 101 is 77,
    // less 50 gives 27.
    return FIXED_DRAW % (scatter + 1) - scatter / 2;
}

static i32 LaunchHeading(const UnitType* launcher, const WeaponSystemType* system)
{
    if (!launcher)
        return 0;
    i32 heading = launcher->heading;
    // The slot is checked because it indexes the launcher's turret headings; a weapon without a
    // turret fires along the hull. The sum is not wrapped to one turn.
    if (system->turretObject && system->slot < WEAPON_SLOT_COUNT)
        heading += launcher->turretHeading[system->slot];
    return heading;
}

// Twice the frames needed to cover the weapon's range. The division comes before the doubling, so
// range 10 at speed 500 gives 5120 / 500 = 10, then 20 frames. A speed of zero or less gives 0 and
// avoids the division.
static u16 MaxFlight(const WeaponSystemType* system, i32 speed)
{
    return speed > 0 ? (u16)(system->range * RANGE_UNIT / speed * 2) : 0;
}

// The launcher closer than the weapon's minimum range (compared, squared
// distance against the unsquared minimum, as the game always has).
static int InsideMinimumRange(const UnitType* launcher, const WeaponSystemType* system, i32 x, i32 y)
{
    if (!launcher)
        return 0;
    i64 dx = (i64)x - launcher->x, dy = (i64)y - launcher->y;
    return dx * dx + dy * dy < (i64)system->minRange * RANGE_UNIT;
}

// Ends a launch that cannot go ahead. The 0 passes through the setup function, and tells its
// caller that the missile has been removed.
static i32 Refuse(MissileType* missile)
{
    RemoveMissile(missile);
    return 0;
}

// Splits a lob into a straight base line from muzzle to aim point and a sine hump on top of it.
// Both take about length / speed frames, where length is horizontal only. The vertical part is
// left to MoveLobbedMissile, so vz and pitch start at 0.
static i32 LaunchArc(MissileType* missile, UnitType* launcher, i32 aimX, i32 aimY, i32 aimZ, i32 speed, i32 arcDivisor,
                     i32 scatter)
{
    const WeaponSystemType* system = missile->weaponSystem;
    i32 offset = ArcScatter(scatter);
    // One offset serves both axes, so scatter shifts the aim point along a diagonal. The 64-bit
    // differences keep the later products with speed from overflowing.
    i64 dx = (i64)aimX + offset - missile->x, dy = (i64)aimY + offset - missile->y, dz = (i64)aimZ - missile->z;
    i32 length = IntegerLength(dx, dy);
    // A zero length would divide by zero below. The minimum range is measured to the aim point
    // without its offset.
    if (length == 0 || InsideMinimumRange(launcher, system, aimX, aimY))
        return Refuse(missile);
    // Speed is the arc's phase from here on, running from 0 to ARC_END; the real speed is kept in
    // arcSpeed.
    missile->speed = 0;
    // Over length 10000 at speed 500 the flight takes 20 frames, so each frame advances the phase
    // by a twentieth of ARC_END.
    missile->arcPhaseStep = speed * ARC_END / length;
    missile->arcBaseZ = missile->z;
    missile->arcBaseStep = (i32)(dz * speed / length);
    // The hump's peak: length 8000 with divisor 4 rises 2000 above the base line. Divisor 0 gives
    // a flat path.
    missile->arcHeight = arcDivisor ? length / arcDivisor : 0;
    missile->arcSpeed = (i16)speed;
    missile->vx = (i32)(dx * speed / length);
    missile->vy = (i32)(dy * speed / length);
    missile->vz = 0;
    missile->maxFlight = MaxFlight(system, speed);
    missile->pitch = missile->roll = 0;
    missile->heading = LaunchHeading(launcher, system);
    return 1;
}

i32 SetupShellArc(MissileType* missile, UnitType* target, UnitType* launcher, i32 x, i32 y, i32 z, i32 speed,
                  i32 arcDivisor, i32 scatter)
{
    // A target replaces the passed point; without one the point is used as it stands. The aim is
    // half the model's top height above the target's position, or the position itself when there
    // is no model.
    if (target) {
        const UnitInfoType* info = GetModelInfo(target);
        x = target->x, y = target->y;
        z = target->z + (info && info->object ? info->object->maxZ / 2 : 0);
    }
    return LaunchArc(missile, launcher, x, y, z, speed, arcDivisor, scatter);
}

i32 SetupLobToPoint(MissileType* missile, i32 x, i32 y, i32 z, UnitType* launcher, i32, i32, i32, i32 speed,
                    i32 arcDivisor, i32 scatter)
{
    return LaunchArc(missile, launcher, x, y, z, speed, arcDivisor, scatter);
}

static i32 AimHeight(const UnitType* target)
{
    const UnitInfoType* info = GetModelInfo(target);
    // Without a usable model height the aim is a fixed 65 above the target; otherwise it is the
    // middle between the model's lowest and highest z.
    if (!info || !info->object || info->flatObject)
        return target->z + FLAT_AIM_HEIGHT;
    return target->z + (info->object->minZ + info->object->maxZ) / 2;
}

// The shot's scatter from the game state: the same on every machine, the
// product wrapping as 32 bits.
static i32 ShotScatter(const UnitType* launcher, i32 coordinate, i32 scatter)
{
    u32 divisor = scatter > 0 ? (u32)scatter : 1u, frame = (u32)gframecount.load();
    u32 guid = launcher ? launcher->guid : 0;
    // With guid 5, coordinate 100, frame 3 and scatter 10 the sum is 308, the remainder 8 and the
    // result 3. Scatter 0 divides by 1 and gives 0.
    return (i32)((guid + (u32)coordinate * frame + frame) % divisor) - scatter / 2;
}

// The straight shot toward the aim point with the launcher's scatter;
// the minimum range is measured to the point before the scatter.
static i32 LaunchDirect(MissileType* missile, UnitType* launcher, i32 x, i32 y, i32 aimZ, i32 speed, i32 scatter)
{
    const WeaponSystemType* system = missile->weaponSystem;
    i32 sx = ShotScatter(launcher, launcher ? launcher->x : 0, scatter);
    i32 sy = ShotScatter(launcher, launcher ? launcher->y : 0, scatter);
    i64 dx = (i64)x + sx - missile->x, dy = (i64)y + sy - missile->y;
    i64 dz = (i64)aimZ - missile->z;
    i32 length = IntegerLength(dx, dy);
    if (length == 0 || InsideMinimumRange(launcher, system, x, y))
        return Refuse(missile);
    missile->vx = (i32)(dx * speed / length);
    missile->vy = (i32)(dy * speed / length);
    // Scaled by the horizontal length like vx and vy, so the shot covers speed units over the
    // ground each frame and its climb comes on top.
    missile->vz = (i32)(dz * speed / length);
    missile->maxFlight = MaxFlight(system, speed);
    // The scale of -4 makes an upward shot's pitch negative: dz equal to length is 45 degrees,
    // stored as -180.
    missile->pitch = AtanQuarterDegrees((double)dz, length, -4);
    missile->roll = 0;
    missile->heading = LaunchHeading(launcher, system);
    missile->speed = speed;
    return 1;
}

i32 SetupDirectShot(MissileType* missile, UnitType* target, UnitType* launcher, i32, i32, i32, i32 speed, i32 scatter)
{
    if (!target)
        return Refuse(missile);
    return LaunchDirect(missile, launcher, target->x, target->y, AimHeight(target), speed, scatter);
}

i32 SetupDirectShotAtPoint(MissileType* missile, i32 x, i32 y, i32 z, UnitType* launcher, i32 speed, i32 scatter)
{
    return LaunchDirect(missile, launcher, x, y, z, speed, scatter);
}

// Follows the arc until the phase reaches ARC_END, then lets the missile fall freely. The
// horizontal velocity stays constant throughout.
void MoveLobbedMissile(MissileType* missile)
{
    if (missile->speed < ARC_END) {
        missile->speed += missile->arcPhaseStep;
        missile->arcBaseZ += missile->arcBaseStep;
        // The sine is 0 at both ends of the phase and 1 halfway, where the rise equals arcHeight.
        double rise = TrigSine(missile->speed * TRIG_PI / (double)HALF_TURN) * missile->arcHeight;
        i32 z = missile->arcBaseZ + (i32)rise;
        // Kept as the height change of this frame: it gives the pitch now, and the free fall
        // starts from the last such value without a jump.
        missile->vz = z - missile->z;
        missile->z = z;
        missile->pitch = AtanQuarterDegrees(missile->vz, missile->arcSpeed, -4);
    } else {
        missile->z += missile->vz;
        missile->vz -= FALL_ACCELERATION;
    }
    missile->x += missile->vx;
    missile->y += missile->vy;
}

void MoveMissileLinear(MissileType* missile)
{
    missile->x += missile->vx;
    missile->y += missile->vy;
    missile->z += missile->vz;
}

// Turns the angle toward the wanted one by at most the limit; the change.
static i32 SteerAngle(i32* angle, i32 wanted, i32 limit)
{
    // The shorter way round is taken. From 10 to FULL_TURN - 10 the wrapped difference is
    // FULL_TURN - 20, which becomes -20; with limit 8 the angle moves to 2 and -8 is returned.
    i32 before = *angle;
    i32 difference = WrapAngle(wanted - before);
    if (difference > HALF_TURN)
        difference -= FULL_TURN;
    if (std::abs(difference) <= limit)
        *angle = wanted;
    else
        *angle = WrapAngle(before + (difference < 0 ? -limit : limit));
    return difference < -limit ? -limit : difference > limit ? limit : difference;
}

// Steers by at most the given limits, then rebuilds the velocity from speed and attitude, so
// turning does not change the speed. The change outputs may be null and are written only when that
// axis is steered, so callers should preset them.
void HomeMissileOnTarget(MissileType* missile, i32 headingLimit, i32 pitchLimit, i32 steerHeading, i32 steerPitch,
                         i32* headingChange, i32* pitchChange, i32 headingBias, i32 pitchBias)
{
    const UnitType* target = missile->target;
    // With no target or a run-out timer the missile falls on its present velocity. Pitch follows
    // the path, while heading and the change outputs are left untouched.
    if (!target || missile->timer == 0) {
        missile->vz -= HOMING_FALL;
        MoveMissileLinear(missile);
        missile->pitch = AtanQuarterDegrees(missile->vz, IntegerLength(missile->vx, missile->vy), -4);
        return;
    }
    i64 dx = (i64)target->x - missile->x, dy = (i64)target->y - missile->y;
    if (std::llabs(dx) < CLOSE_RANGE && std::llabs(dy) < CLOSE_RANGE) {
        // Close in, the missile may turn harder: at distance 830 the limits grow by 2000 >> 3 =
        // 250. Two axes below 2000 keep the distance under 2829, so the bonus is never negative.
        i32 closer = (CLOSE_TURN_BASE - IntegerLength(dx, dy)) >> 3;
        headingLimit = std::min(headingLimit + closer, (i32)FULL_TURN);
        pitchLimit = std::min(pitchLimit + closer, (i32)FULL_TURN);
    }
    // Directly above or below the target there is no heading to steer for, so the old one is kept.
    if (steerHeading && (dx || dy)) {
        i32 wanted = WrapAngle(HeadingTowards((double)dx, (double)dy) - (headingBias ? HEADING_BIAS : 0));
        i32 change = SteerAngle(&missile->heading, wanted, headingLimit);
        if (headingChange)
            *headingChange = change;
    }
    if (steerPitch) {
        i64 dz = (i64)target->z + HOMING_AIM_LIFT - missile->z;
        i32 wanted = WrapAngle(AtanQuarterDegrees((double)dz, IntegerLength(dx, dy), -4) -
                               (pitchBias ? PITCH_BIAS : 0));
        i32 change = SteerAngle(&missile->pitch, wanted, pitchLimit);
        if (pitchChange)
            *pitchChange = change;
    }
    PolarToVector(missile->speed, missile->pitch, missile->heading, &missile->vx, &missile->vy, &missile->vz);
    MoveMissileLinear(missile);
}

void MoveFallingBomb(MissileType* missile, i32 drag, i32 gravity, i32 lowest)
{
    // Gravity is added, so a falling bomb needs a negative value, and lowest caps the fall speed.
    missile->vz = std::max(missile->vz + gravity, lowest);
    missile->speed = std::max(missile->speed - drag, 0);
    if (missile->pitch < BOMB_PITCH_LIMIT)
        missile->pitch += BOMB_PITCH_STEP;
    i32 vx, vy, vz;
    // Pitch 0 is passed so that the nose's tilt does not shorten the ground speed. The returned vz
    // is dropped in favour of the bomb's own.
    PolarToVector(missile->speed, 0, missile->heading, &vx, &vy, &vz);
    missile->x += vx;
    missile->y += vy;
    missile->z += missile->vz;
}

// Extends the missile's flight in a straight line by the frames needed to cover the gap at 700 a
// frame. A gap of 3500 gives 5 frames, so a missile of speed 200 is placed 1000 ahead; a gap under
// 700 gives its current position.
void PredictMissilePosition(const UnitType* unit, const MissileType* missile, i32* x, i32* y, i32* z)
{
    i32 frames = IntegerLength((i64)missile->x - unit->x, (i64)missile->y - unit->y, (i64)missile->z - unit->z) /
                 PREDICTION_SPEED;
    i32 ax, ay, az;
    PolarToVector(missile->speed * frames, missile->pitch, missile->heading, &ax, &ay, &az);
    *x = missile->x + ax, *y = missile->y + ay, *z = missile->z + az;
}
