// Area blasts round a missile or a point, and the unit a missile's last
// step passed through.
#include "session/players.h"
#include "platform/trig.h"
#include "render/qmt3d.h"
#include "unitinfo/unitinfo.h"
#include "weapons/damage.h"
#include "weapons/geometry.h"
#include "weapons/missiles.h"
#include "world/boxgeom.h"
#include "world/collide.h"
#include "world/unitgrid.h"
#include "world/units.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

// Deals damage around a point and finds the unit that a missile's last step ran into. The area
// entry points pack their input into a BlastType, and DamageAround walks the circular unit list,
// filters it and leaves distance and falloff to HitIfWithin. The contact search is separate:
// FindMissileHitUnit puts units through IsHitBy, taking them from the unit grid when it is open
// and from the whole list otherwise. It reads the missile's position as the end of the step and
// position minus velocity as its start.
enum : u8 { NO_PLAYER = 0xFF };
enum : u32 { BLAST_ATTACKER_GUID = 0x12345678 };
enum : i32 { QUICK_REJECT_FACTOR = 4, STEP_ROUNDING_SLACK = 16 };

// What a blast deals, from where and for whom: a weapon system, or
// without one a plain figure.
struct BlastType {
    i32 x, y;
    UnitType* launcher;
    WeaponSystemType* weapon;
    i32 plainDamage;
};

i32 LauncherPlayer(const UnitType* launcher)
{
    // An ownerless launcher becomes -1, so callers can test for nobody with a plain "less than 0".
    return launcher->owner == NO_PLAYER ? -1 : launcher->owner;
}

static int IsSubmarine(const UnitType* unit)
{
    return unit->type == UTYPE_SUBMAR || unit->type == UTYPE_HUNTER;
}

// Units of the launcher's own side are spared unless they are open to its
// fire; a blast of nobody spares none.
static int IsSpared(const UnitType* unit, const UnitType* launcher, i32 hitOwnSide)
{
    if (!launcher || hitOwnSide || LauncherPlayer(launcher) < 0)
        return 0;
    return unit->owner == launcher->owner && !(unit->flags & UNIT_BERSERKER);
}

// The fraction runs in a straight line from centre to edge in 256ths. With radius 2000, centre 256
// and edge 0, a unit 500 away gives 500 * 256 / 2000 = 64, then 64 * -256 >> 8 = -64, so it is hit
// with 192.
static void HitIfWithin(UnitType* unit, const BlastType& blast, i32 radius, i32 centreFraction, i32 edgeFraction)
{
    // Widened before subtracting, so neither the differences nor their squares overflow 32 bits.
    i64 dx = (i64)unit->x - blast.x, dy = (i64)unit->y - blast.y;
    // The square test spares most distant units the square root; the corners of the square are
    // rejected by the round test after it.
    if (std::llabs(dx) > radius || std::llabs(dy) > radius)
        return;
    i64 d = (i64)std::sqrt((double)(dx * dx + dy * dy));
    if (d > radius)
        return;
    i32 fraction = centreFraction + (i32)((((d * 256) / radius) * (edgeFraction - centreFraction)) >> 8);
    Hit(unit, blast.weapon, blast.plainDamage, fraction, blast.launcher, nullptr);
}

static void DamageAround(const BlastType& blast, i32 radius, i32 centreFraction, i32 edgeFraction, i32 hitOwnSide,
                         int submarinesOnly)
{
    // A radius of 0 would divide by zero in HitIfWithin. The root is only the list's anchor, so
    // the walk starts behind it and ends on reaching it again.
    if (radius < 1 || !unitListRoot)
        return;
    // The link is read after the unit has been dealt with, so a unit that was hit must stay linked
    // until the walk moves on.
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next) {
        // The condition splits at the colon: a submarine blast looks at the type alone, while an
        // ordinary one leaves out aircraft and units inside a carrier.
        if (submarinesOnly ? !IsSubmarine(unit) : unitInfo[unit->type].category == CATEGORY_AIR || unit->inCarrier)
            continue;
        if (!IsSpared(unit, blast.launcher, hitOwnSide))
            HitIfWithin(unit, blast, radius, centreFraction, edgeFraction);
    }
}

static BlastType MissileBlast(const MissileType* missile)
{
    return BlastType{missile->x, missile->y, missile->launcher, missile->weaponSystem, 0};
}

void AreaDamage(MissileType* missile, i32 radius, i32 centreFraction, i32 edgeFraction, i32 hitOwnSide)
{
    DamageAround(MissileBlast(missile), radius, centreFraction, edgeFraction, hitOwnSide, 0);
}

void AreaDamageAt(i32 x, i32 y, UnitType* launcher, WeaponSystemType* weapon, i32 plainDamage, i32 radius,
                  i32 centreFraction, i32 edgeFraction, i32 hitOwnSide)
{
    DamageAround(BlastType{x, y, launcher, weapon, plainDamage}, radius, centreFraction, edgeFraction, hitOwnSide, 0);
}

void AreaDamageSubmarines(MissileType* missile, i32 radius, i32 centreFraction, i32 edgeFraction, i32 hitOwnSide)
{
    DamageAround(MissileBlast(missile), radius, centreFraction, edgeFraction, hitOwnSide, 1);
}

// The blast's attacker: a unit of type 0 in no list, counted in no
// player's sums; its GUID finds no unit.
static void InitBlastAttacker(UnitType* attacker, i32 x, i32 y, i32 player)
{
    *attacker = UnitType{};
    attacker->guid = BLAST_ATTACKER_GUID;
    attacker->type = UTYPE_APC;
    // Nobody is stored as 0xFF, which LauncherPlayer turns back into -1 for IsSpared.
    attacker->owner = player < 0 ? (u8)NO_PLAYER : (u8)player;
    attacker->info = &unitInfo[UTYPE_APC];
    attacker->x = x, attacker->y = y;
    // A table entry of 0 still gives the attacker 1 hit point.
    attacker->hitPoints = unitInfo[UTYPE_APC].maxhealth ? (i16)unitInfo[UTYPE_APC].maxhealth : 1;
    attacker->waypointIndex = -1;
}

void ExplodeAt(i32 x, i32 y, WeaponSystemType* weapon, i32 plainDamage, i32 radius, i32 centreFraction,
               i32 edgeFraction, i32 player)
{
    if (player < 0 || player >= playerCount)
        player = -1;
    UnitType attacker;
    InitBlastAttacker(&attacker, x, y, player);
    // The attacker lives on this stack frame, so its address is good only during this call. A
    // known player's explosion passes 1 and hits that player's units too; for nobody the 0 changes
    // nothing, because IsSpared spares no one for an ownerless launcher.
    AreaDamageAt(x, y, &attacker, weapon, plainDamage, radius, centreFraction, edgeFraction, player != -1);
}

// Missile contact --------------------------------------------------------

static int IsSkippedByLauncher(const UnitType* unit, const UnitType* launcher)
{
    if (!launcher)
        return 0;
    // A berserker can be hit by its own side, so only the launcher itself is passed over. Unlike
    // in IsSpared, two ownerless units count as one side here.
    if (unit->flags & UNIT_BERSERKER)
        return unit == launcher;
    return unit->owner == launcher->owner;
}

static int IsOutOfReach(const UnitType* unit)
{
    if (unit->inCarrier || unit->type == UTYPE_LANDMINE || unit->type == UTYPE_SEAMINE)
        return 1;
    if ((unitInfo[unit->type].flags & UNITFLAG_BRIDGE) && (unit->flags & UNIT_INVULNERABLE))
        return 1;
    return unit->type == UTYPE_FENCE && unit->pitch != 0;
}

struct StepPointType {
    i64 x, y;
};

// A world offset from the unit turned into its model frame.
static StepPointType IntoUnitFrame(const UnitType* unit, i64 dx, i64 dy)
{
    // Sine and cosine are scaled by 4096, which the shift by 12 takes out again; 64-bit products
    // keep large offsets from overflowing.
    i64 c = Cosine4096(unit->heading), s = Sine4096(unit->heading);
    return {(dx * c - dy * s) >> 12, (dx * s + dy * c) >> 12};
}

// A miss is certain only when both ends lie beyond the same side of the box. With sides at -100
// and 100, a step from x -150 to 150 is kept although neither end is inside, so a fast missile
// does not jump over the unit.
static int PassesThroughBox(const UnitType* unit, const QmtObjectType* model, const i32 from[2], const i32 to[2])
{
    StepPointType a = IntoUnitFrame(unit, (i64)from[0] - unit->x, (i64)from[1] - unit->y);
    StepPointType b = IntoUnitFrame(unit, (i64)to[0] - unit->x, (i64)to[1] - unit->y);
    if ((a.x < model->minX && b.x < model->minX) || (a.x > model->maxX && b.x > model->maxX) ||
        (a.y < model->minY && b.y < model->minY))
        return 0;
    return a.y <= model->maxY || b.y <= model->maxY;
}

// Both offsets of the current point beyond four times the model's half-size.
static int IsFarFrom(const UnitType* unit, const QmtObjectType* model, const MissileType* missile)
{
    i64 reach = (i64)QUICK_REJECT_FACTOR * model->planRadius;
    return std::llabs((i64)missile->x - unit->x) > reach && std::llabs((i64)missile->y - unit->y) > reach;
}

static int IsStepThrough(const UnitType* unit, const QmtObjectType* model, const MissileType* missile, i32 margin)
{
    i32 from[3] = {missile->x - missile->vx, missile->y - missile->vy, missile->z - missile->vz};
    i32 to[3] = {missile->x, missile->y, missile->z};
    // The margin stretches the height range here and the square round the unit's origin below, but
    // not the model's box.
    i64 top = (i64)unit->z + model->maxZ + margin, bottom = (i64)unit->z + model->minZ - margin;
    if ((from[2] > top && to[2] > top) || (from[2] < bottom && to[2] < bottom))
        return 0;
    i64 dx = std::llabs((i64)to[0] - unit->x), dy = std::llabs((i64)to[1] - unit->y);
    // Close to the origin the model's shape no longer matters. With margin 0 this is never true
    // and the box alone decides.
    if (dx < margin && dy < margin)
        return 1;
    return PassesThroughBox(unit, model, from, to);
}

// The tests only skip units, so the cheap one by distance goes first.
static int IsHitBy(const UnitType* unit, const MissileType* missile, i32 margin)
{
    const QmtObjectType* model = UnitModel(unit);
    if (!model || IsFarFrom(unit, model, missile))
        return 0;
    return !IsSkippedByLauncher(unit, missile->launcher) && !IsOutOfReach(unit) &&
           IsStepThrough(unit, model, missile, margin);
}

// How far from the step's end a unit the step passes through may stand:
// the largest box and the step, with a sixteenth to spare for the turn
// into the unit's frame, or the margin.
static i64 ContactHalfSide(const MissileType* missile, i32 margin)
{
    // With a grid reach of 1000 and a step of 300 by 100, the result is 1400 * 17 / 16 + 16 =
    // 1503; a margin of 4000 would win with 4016.
    i64 step = std::llabs((i64)missile->vx) + std::llabs((i64)missile->vy);
    i64 reach = (UnitGridReach() + step) * 17 / 16 + STEP_ROUNDING_SLACK;
    return std::max<i64>(reach, (i64)margin + STEP_ROUNDING_SLACK);
}

// Scratch indices into OrderedUnits, kept between calls to reuse the storage, so two searches must
// not run at the same time.
static std::vector<i32> nearUnits;

static UnitType* FindNearHitUnit(const MissileType* missile, i32 margin)
{
    PrepareUnitGrid(GRID_FOR_MISSILES, nullptr);
    GatherNearUnits(missile->x, missile->y, ContactHalfSide(missile, margin), &nearUnits);
    const std::vector<UnitType*>& units = OrderedUnits();
    // The first unit that passes is returned, not the nearest, so the order of the indices decides
    // between overlapping units.
    for (i32 i : nearUnits)
        if (IsHitBy(units[(size_t)i], missile, margin))
            return units[(size_t)i];
    return nullptr;
}

UnitType* FindMissileHitUnit(MissileType* missile, i32 margin)
{
    if (!unitListRoot)
        return nullptr;
    if (IsUnitGridOpen())
        return FindNearHitUnit(missile, margin);
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        if (IsHitBy(unit, missile, margin))
            return unit;
    return nullptr;
}
