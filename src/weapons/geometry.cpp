/*
 * Supplies the integer geometry for aiming and firing: angles from directions, vectors from
 * angles, and the world offset of a muzzle. CalcLaunchVector joins the pieces, taking a muzzle
 * position through turret and hull rotation, or using a face of the carrier for a unit inside one.
 * CalcBeamStep starts from that offset and walks toward a target until the ground blocks it. Sines
 * and cosines are fixed point with 4096 as 1, and offsets are relative to the unit's position.
 */
#include "weapons/geometry.h"

#include "platform/trig.h"
#include "unitinfo/unitinfo.h"
#include "weapons/weapons.h"
#include "world/heights.h"
#include "world/level.h"
#include "world/units.h"

#include <algorithm>
#include <cstdlib>

enum : u8 { GLADIATOR_GUNS_RAISED = 7 };
enum : i32 {
    CARRIER_FACE_DISTANCE = 230,
    CARRIER_PLACE_SPREAD = 20,
    CARRIER_FIRING_HEIGHT = 830,
    DEFENCEPOST_FIRING_HEIGHT = 720,
    BEAM_STEP_SHIFT = 8,
};

i32 AtanQuarterDegrees(double y, double x, i32 scale)
{
    return (i32)(scale * (TrigAtan2(y, x) * 180.0 / TRIG_PI));
}

// Heading 0 points along +y and grows toward +x: dx 1, dy 0 gives 360, a quarter turn. The result
// is not wrapped and can be negative or above a full turn.
i32 HeadingTowards(double dx, double dy)
{
    return (i32)(4.0 * (90.0 - TrigAtan2(dy, dx) * 180.0 / TRIG_PI));
}

static i32 Scaled(i64 value, i32 factor)
{
    // The product is 64-bit so long distances do not overflow. The shift rounds downward, so -5
    // times 2048 gives -3, not -2.
    return (i32)((value * factor) >> 12);
}

void PolarToVector(i32 length, i32 pitch, i32 heading, i32* x, i32* y, i32* z)
{
    // Pitch shortens the horizontal part first, then heading splits it into x and y. A positive
    // pitch gives a negative z, so it points down.
    i32 flat = Scaled(length, Cosine4096(pitch));
    *x = Scaled(flat, Sine4096(heading));
    *y = Scaled(flat, Cosine4096(heading));
    *z = -Scaled(length, Sine4096(pitch));
}

// Turns (a, b) by the angle: a' = a cos + b sin, b' = b cos - a sin.
static void Turn(i32* a, i32* b, i32 angle)
{
    i32 c = Cosine4096(angle), s = Sine4096(angle);
    // Both results are worked out before either is stored, since each needs the old values of a
    // and b.
    i32 turnedA = Scaled(*a, c) + Scaled(*b, s);
    i32 turnedB = Scaled(*b, c) - Scaled(*a, s);
    *a = turnedA, *b = turnedB;
}

// Roll in the x-z plane, pitch in the y-z plane, heading in the x-y plane.
static void TurnByAttitude(i32* x, i32* y, i32* z, i32 pitch, i32 roll, i32 heading)
{
    // The order matters: roll and pitch act in the unit's own axes, and heading turns the result
    // into the world last.
    Turn(x, z, roll);
    Turn(y, z, pitch);
    Turn(x, y, heading);
}

static const WeaponSystemType* SlotSystem(const UnitType* unit, i32 slot)
{
    if (slot < 0 || slot >= WEAPON_SLOT_COUNT)
        return nullptr;
    return unitInfo[unit->type].weaponSystems[slot];
}

void CalcUnitOffsetPoint(const UnitType* unit, i32 dx, i32 dy, i32 dz, i32* x, i32* y, i32* z, i32 slot)
{
    const WeaponSystemType* system = SlotSystem(unit, slot);
    if (system && system->turretObject)
        Turn(&dx, &dy, unit->turretHeading[slot]);
    TurnByAttitude(&dx, &dy, &dz, unit->pitch, unit->roll, unit->heading);
    *x = dx, *y = dy, *z = dz;
}

static int IsDisplayCopy(const UnitType* unit)
{
    return unit >= displayUnits && unit < displayUnits + MAX_DISPLAY_UNITS;
}

static i32 CargoPlace(const UnitType* carrier, u32 guid)
{
    for (i32 i = 0; i < UNIT_CARGO_SLOTS; i++)
        if (carrier->cargo[i] == guid)
            return i;
    return -1;
}

// Searches the set the unit belongs to, so a display copy gets a display carrier and a live unit a
// live one. The place is meaningful only when a carrier is returned.
UnitType* FindCarrier(const UnitType* unit, i32* place)
{
    // GUID 0 marks a free cargo place, never a carried unit.
    if (!unit->guid)
        return nullptr;
    if (IsDisplayCopy(unit)) {
        for (i32 i = 0; i < displayUnitCount; i++)
            if ((*place = CargoPlace(&displayUnits[i], unit->guid)) >= 0)
                return &displayUnits[i];
        return nullptr;
    }
    if (!unitListRoot)
        return nullptr;
    for (UnitType* other = unitListRoot->next; other != unitListRoot; other = other->next)
        if ((*place = CargoPlace(other, unit->guid)) >= 0)
            return other;
    return nullptr;
}

// The face of the carrier turned to the unit's target, 230 out, the
// occupants spread 20 apart by their place.
static int CarrierFaceOffset(const UnitType* unit, i32* x, i32* y, i32* z)
{
    i32 place = 0;
    UnitType* carrier = FindCarrier(unit, &place);
    if (!carrier)
        return 0;
    i32 dx = unit->target ? unit->target->x - unit->x : 0;
    i32 dy = unit->target ? unit->target->y - unit->y : 0;
    // Turning by the negative heading gives the target's direction in the carrier's axes, where
    // the larger component picks the face. Without a target both are 0 and the +y face is chosen.
    Turn(&dx, &dy, -carrier->heading);
    i32 faceX = 0, faceY = 0;
    if (std::abs(dx) > std::abs(dy))
        faceX = dx < 0 ? -1 : 1;
    else
        faceY = dy < 0 ? -1 : 1;
    // Place 3 is the middle: place 0 shifts by -60 and place 5 by 40, along the axis that does not
    // point out of the face.
    i32 spread = (place - 3) * CARRIER_PLACE_SPREAD;
    *x = CARRIER_FACE_DISTANCE * faceX + spread * (1 - std::abs(faceX));
    *y = CARRIER_FACE_DISTANCE * faceY + spread * (1 - std::abs(faceY));
    *z = carrier->type == UTYPE_DEFPST ? DEFENCEPOST_FIRING_HEIGHT : CARRIER_FIRING_HEIGHT;
    return 1;
}

// The GLADIATOR's guns, model units, lowered and raised for aircraft.
static const i32 gladiatorMuzzles[2][4][3] = {
    {{-107, 213, 38}, {-33, 332, 38}, {33, 332, 38}, {104, 213, 38}},
    {{-107, 178, 169}, {-33, 293, 169}, {33, 293, 169}, {104, 178, 169}},
};

static void MuzzleModelOffset(const UnitType* unit, const WeaponSystemType* system, i32* x, i32* y, i32* z)
{
    i32 mx = system->muzzleX, my = system->muzzleY, mz = system->muzzleZ;
    if (unit->type == UTYPE_SPGB && system->slot < 4) {
        const i32* muzzle = gladiatorMuzzles[unit->animCount == GLADIATOR_GUNS_RAISED][system->slot];
        mx = ModelToWorld(muzzle[0]), my = ModelToWorld(muzzle[1]), mz = ModelToWorld(muzzle[2]);
    }
    if (system->turretObject) {
        // The muzzle is given relative to the turret's pivot, so it is turned first and the pivot
        // added afterwards.
        Turn(&mx, &my, unit->turretHeading[system->slot]);
        mx += system->turretX, my += system->turretY, mz += system->turretZ;
    }
    *x = mx, *y = my, *z = mz;
}

void CalcLaunchVector(const UnitType* unit, const WeaponSystemType* system, i32* x, i32* y, i32* z, i32 rocking)
{
    if (unit->inCarrier && CarrierFaceOffset(unit, x, y, z))
        return;
    // With no system the values already in x, y and z are kept and turned, so callers have to set
    // them beforehand.
    if (system)
        MuzzleModelOffset(unit, system, x, y, z);
    i32 pitch = unit->pitch, roll = unit->roll;
    if (rocking)
        roll += unit->rockX, pitch += unit->rockY;
    TurnByAttitude(x, y, z, pitch, roll, unit->heading);
}

// Returns 1 with the end point when the way is clear, or 0 with the first stepped point below the
// terrain.
i32 CalcBeamStep(const UnitType* unit, const WeaponSystemType* system, i32 tx, i32 ty, i32 tz, i32* x, i32* y, i32* z)
{
    i32 ox = 0, oy = 0, oz = 0;
    CalcLaunchVector(unit, system, &ox, &oy, &oz, 0);
    i32 px = unit->x + ox, py = unit->y + oy, pz = unit->z + oz;
    i32 dx = tx - px, dy = ty - py, dz = tz - pz;
    // Steps cover at least 256 units on the longer horizontal axis. A target nearer than that on
    // both axes is returned directly, with no terrain test.
    i32 steps = std::max(std::abs(dx), std::abs(dy)) >> BEAM_STEP_SHIFT;
    if (steps == 0) {
        *x = tx, *y = ty, *z = tz;
        return 1;
    }
    // For dx 1000 and dy 300 there are 3 steps of 333 and 100. The division drops remainders, so
    // the walk can end a few units short of the target.
    i32 sx = dx / steps, sy = dy / steps, sz = dz / steps;
    for (i32 step = 0; step < steps; step++) {
        px += sx, py += sy, pz += sz;
        if (pz < GetTerrainHeight(&level, px, py)) {
            *x = px, *y = py, *z = pz;
            return 0;
        }
    }
    *x = px, *y = py, *z = pz;
    return 1;
}
