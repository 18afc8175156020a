// What damaged and dying units do each frame: smoke, a troop's fall,
// explosions, sinking ships and collapsing buildings.
#include "session/gameframe.h"
#include "session/handover.h"
#include "session/players.h"
#include "platform/debug.h"
#include "platform/dx_sound.h"
#include "platform/random.h"
#include "platform/trig.h"
#include "session/camera.h"
#include "render/qmt3d.h"
#include "unitinfo/unitinfo.h"
#include "weapons/animfx.h"
#include "weapons/damage.h"
#include "weapons/fragments.h"
#include "weapons/geometry.h"
#include "weapons/missiles.h"
#include "world/boxtests.h"
#include "world/conditions.h"
#include "world/heights.h"
#include "world/hosting.h"
#include "world/level.h"
#include "world/unitaction.h"
#include "world/unitrow.h"
#include "world/units.h"

#include <cstdlib>

enum : u8 {
    SMOKE_EFFECT = 2,
    EMBER_GENERATOR = 1,
};

enum : i32 {
    FIXED_DRAW = 398623,
    BURNING_DEATH = 3,
    BURNING_PUSH_LIMIT = -8,
    TROOP_GONE = -50,
    SMOKE_PAUSE = 160,
    DEATH_SAMPLE = 140,
    WRECK_SAMPLE = 141,
    EXPLOSION_SAMPLE_FREQUENCY = 10000,
    GROUND_SAMPLE_FREQUENCY = 7000,
    BIG_SINK_SAMPLE = 145,
    SINK_SAMPLE = 144,
    SUBMARINE_DEPTH = 1500,
    SUBMARINE_FLOOR = 630,
    SINK_STEP = 19,
    SINK_TILT = 4,
    COLLAPSE_SHAKE = 16,
    COLLAPSE_LARGE_HEALTH = 99,
    RUMBLE_FREQUENCY = 7000,
    LARGEST_COLLAPSE_FLASH = 2048,
    TILT_CONTAINER_LIMIT = 360,
    TILT_BRIDGE_LIMIT = 20,
    TILT_LIMIT = 40,
    PLAIN_SINK = 13,
};

// Null when the unit has no model info. Callers then skip the smoke, count the height as 0 or
// destroy the unit without effects.
static const QmtObjectType* Model(const UnitType* unit)
{
    const UnitInfoType* info = GetModelInfo(unit);
    return info ? info->object : nullptr;
}

static i32 Frame()
{
    return gframecount.load();
}

// Troops --------------------------------------------------------------------

static void PushBurningTroop(UnitType* troop)
{
    // Steps the troop backwards: half a turn is added to its heading, and the shift by 12 takes
    // out the 4096 scale of the sine and cosine.
    i32 d = (i32)GameRandom(32) + 4;
    i32 direction = troop->heading + HALF_TURN;
    troop->x += (Cosine4096(direction) * d) >> 12;
    troop->y += (Sine4096(direction) * d) >> 12;
}

// Below zero the hit points serve as the countdown of the fall: a burning troop is pushed back
// from -1 to -7, and at -51 the troop is destroyed.
static void PollDyingTroop(UnitType* troop)
{
    if (troop->hitPoints >= 0)
        return;
    if (troop->animSeq == BURNING_DEATH && troop->hitPoints > BURNING_PUSH_LIMIT)
        PushBurningTroop(troop);
    if (troop->hitPoints < TROOP_GONE) {
        DestroyUnit(troop);
        return;
    }
    // A burning troop loses a point only on even frames, so its countdown runs at half the speed
    // of the others.
    if (troop->animSeq != BURNING_DEATH || (Frame() & 1))
        troop->hitPoints--;
}

// Smoke -------------------------------------------------------------------

static void SmokeFrom(const UnitType* unit, const QmtObjectType* model, i32 point)
{
    // The type's row holds vertex numbers of the model. A number at or past the model's vertex
    // count gives no smoke and keeps the lookup below inside the array.
    u8 vertex = UnitRow(unit).damageVertices[point];
    if (vertex >= model->vertexCount)
        return;
    i32 x = model->vertices[vertex].x, y = model->vertices[vertex].y, z = model->vertices[vertex].z;
    // The vertex is converted in place to an offset from the unit, so the unit's position has to
    // be added afterwards to get the world point.
    CalcLaunchVector(unit, nullptr, &x, &y, &z, 0);
    x += unit->x, y += unit->y, z += unit->z;
    if (z <= GetGroundHeight(&level, x, y))
        return;
    // Smoke starts only on even frames, so frames 0, 2, 4 and 6 give drifts of -1, 0, 1 and 2, and
    // then the cycle repeats.
    i32 drift = ((Frame() & 6) >> 1) - 1;
    StartAnimFX(SMOKE_EFFECT, x, y, z, drift, drift, 16, 128, 128, 2, 2, 1, 1, ANIMFX_BLENDED);
}

// 0 when a living unit has smoked long enough since its last hit.
static int Smoke(UnitType* unit, i32 most)
{
    const QmtObjectType* model = Model(unit);
    // Returning 1 lets the caller go on to the death check even though nothing can smoke.
    if (!model)
        return 1;
    if (unit->hitPoints > 0 && unit->framesSinceHit > SMOKE_PAUSE)
        return 0;
    // The counter stops at 255, which is above the pause of 160, so a unit that has finished
    // smoking stays finished until the counter is lowered elsewhere.
    if (unit->framesSinceHit < 255)
        unit->framesSinceHit++;
    if (Frame() & 1)
        return 1;
    // More damage opens more smoke points: with a maximum of 100, 60 hit points give one, 40 give
    // two and 20 give three.
    i32 n = 1 + (unit->hitPoints < most / 2) + (unit->hitPoints < most / 4);
    for (i32 i = 0; i < n; i++)
        SmokeFrom(unit, model, i);
    return 1;
}

// Explosions ----------------------------------------------------------------

static i32 FixedDraw(i32 n)
{
    // Not random: the same n gives the same result each time. For n = 101 it is 77; zero or less
    // gives 0 and avoids a division by zero.
    return n > 0 ? FIXED_DRAW % n : 0;
}

static void StartWreckFlash(const UnitType* unit, const QmtObjectType* model)
{
    i32 h = model->planRadius, r = model->radius;
    // The offset is centred on the unit and used for both x and y, so the flash shifts along a
    // diagonal. A plan radius of 100 gives 77 - 50 = 27.
    i32 offset = FixedDraw(h + 1) - h / 2;
    StartAnimFX(ANIMFX_SMALL_EXPLOSION, unit->x + offset, unit->y + offset, unit->z + FixedDraw(model->maxZ + 1), 0, 0,
                0, r, r, 0, 0, 1, 1, 0);
    PlaySoundEffect(DEATH_SAMPLE, 0, 100, unit->x, unit->y, EXPLOSION_SAMPLE_FREQUENCY);
}

u8 FragmentColour(const UnitType* unit)
{
    // The owner is checked against the player table first; an owner outside it gets colour 0.
    return unit->owner < MAX_PLAYERS ? players[unit->owner].colourIndex : 0;
}

static void ExplodeAircraft(UnitType* unit, const QmtObjectType* model)
{
    i32 r = model->radius, vx = 0, vy = 0, vz = 0;
    PolarToVector(unit->speed, unit->pitch, unit->heading, &vx, &vy, &vz);
    PlaySoundEffect(DEATH_SAMPLE, 0, 100, unit->x, unit->y, EXPLOSION_SAMPLE_FREQUENCY);
    StartAnimFX(ANIMFX_EXPLOSION, unit->x, unit->y, unit->z - r, 0, 0, 0, 4 * r, 4 * r, 0, 0, 1, 1, ANIMFX_STANDING);
    unit->flags |= UNIT_DESTROYED;
    // Without UNIT_AUTOCONTROL the fragments inherit the aircraft's velocity; with it they start
    // with none.
    int thrown = !(unit->flags & UNIT_AUTOCONTROL);
    SpawnObjectFragments(model, 5, 256, unit->x, unit->y, unit->z, thrown ? vx : 0, thrown ? vy : 0, thrown ? vz : 0,
                         thrown, FragmentColour(unit));
    // Destroying comes last because the sound, the flash and the fragments all read the unit's
    // position.
    DestroyUnit(unit);
}

static void ExplodeGroundUnit(UnitType* unit, const QmtObjectType* model)
{
    i32 r = model->radius;
    unit->hitPoints--;
    PlaySoundEffect(DEATH_SAMPLE + (i32)GameRandom(1), 0, 100, unit->x, unit->y, GROUND_SAMPLE_FREQUENCY);
    StartAnimFX(ANIMFX_EXPLOSION, unit->x, unit->y, unit->z - 2 * r, 0, 0, 0, 4 * r, 4 * r, 0, 0, 1, 1,
                ANIMFX_STANDING);
    unit->flags |= UNIT_DESTROYED;
    // A dummy unit throws no pieces of its model, but the debris below still flies.
    if (unit->type != UTYPE_UNUSED)
        SpawnObjectFragments(model, 10, 256, unit->x, unit->y, unit->z, 0, 0, 0, 0, FragmentColour(unit));
    // The count comes from the unit's own data, not from a draw: guid 7 at x = 100 has both bits
    // set and gives five pieces.
    i32 pieces = (unit->guid & 1) && (unit->x & 64) ? 5 : 4;
    for (i32 i = 0; i < pieces; i++)
        SpawnDebris(unit->x, unit->y, unit->z, 21, 1, (i32)GameRandom(320) + 260);
    DestroyUnit(unit);
}

// Finishes the unit in a single call, since each path ends in DestroyUnit.
static void Explode(UnitType* unit)
{
    const QmtObjectType* model = Model(unit);
    if (!model) {
        DestroyUnit(unit);
        return;
    }
    // This must be tested before the branches below, because ExplodeGroundUnit lowers the hit
    // points.
    if (unit->hitPoints == -1)
        StartWreckFlash(unit, model);
    if (UnitRow(unit).category == CATEGORY_AIR)
        ExplodeAircraft(unit, model);
    else
        ExplodeGroundUnit(unit, model);
}

// Sinking -----------------------------------------------------------------

static int IsSubmarine(const UnitType* unit)
{
    return unit->type == UTYPE_SUBMAR || unit->type == UTYPE_HUNTER;
}

// With a lowest level height of 0, a submarine is gone below z = -2130, and a ship whose model top
// is 100 is gone below -400. The sums are 64-bit so that they cannot overflow.
static int HasSunk(const UnitType* ship)
{
    const QmtObjectType* model = Model(ship);
    i64 lowest = level.minHeight;
    if (IsSubmarine(ship))
        return (i64)ship->z + SUBMARINE_DEPTH < lowest - SUBMARINE_FLOOR;
    return (i64)ship->z + 4 * (i64)(model ? model->maxZ : 0) < lowest;
}

static int IsBigShip(u8 type)
{
    return type == UTYPE_BATSHPB || type == UTYPE_DESTYRB || type == UTYPE_CORVTEB || type == UTYPE_DREADNB;
}

// One frame of sinking. A ship at z = 0 that is gone below -400 reaches -418 after 22 calls, and
// the 23rd destroys it.
void SinkUnit(UnitType* unit)
{
    if (HasSunk(unit)) {
        DestroyUnit(unit);
        return;
    }
    // The sound and the events belong to the call that finds exactly -1; the decrement below keeps
    // later calls from repeating them.
    if (unit->hitPoints == -1) {
        PlaySoundEffect(IsBigShip(unit->type) ? BIG_SINK_SAMPLE : SINK_SAMPLE, 0, 100, unit->x, unit->y, 0);
        sidebarEvents |= SIDEBAREVENT_UNITSCHANGED;
        viewEvents |= VIEWEVENT_UNITSCHANGED;
    }
    unit->hitPoints--;
    unit->flags |= UNIT_SINKING;
    unit->pitch += SINK_TILT;
    unit->roll += SINK_TILT;
    unit->z -= SINK_STEP;
}

// Collapse ----------------------------------------------------------------

static int IsGarrisonType(u8 type)
{
    return type == UTYPE_GUATWR || type == UTYPE_DEFPST || type == UTYPE_SPYBASE;
}

static int IsBridgeLike(const UnitType* unit)
{
    return (UnitRow(unit).flags & UNITFLAG_BRIDGE) != 0;
}

static void ReleaseOccupants(const UnitType* building)
{
    // Empty cargo entries are 0 and are skipped, as are guids that no longer find a unit.
    for (u32 guid : building->cargo)
        if (UnitType* occupant = guid ? FindUnitByGuid(guid) : nullptr)
            FinishUnitAction(occupant);
}

// A point on the collapsing building: on a bridge's box, else round its
// centre, the y offset drawn first.
static void CollapsePoint(const UnitType* unit, i32 spread, i32* x, i32* y)
{
    if (IsBridgeLike(unit)) {
        RandomPointInUnitBox(unit, x, y);
        return;
    }
    *y = unit->y + (i32)GameRandom((u32)(2 * spread)) - spread;
    *x = unit->x + (i32)GameRandom((u32)(2 * spread)) - spread;
}

static void CollapseFlash(const UnitType* unit, const QmtObjectType* model, i32 ground)
{
    // The deeper the building has sunk, the larger k and the rarer the flash: 400 below ground
    // gives 400 / 80 + 2 = 7. The power type keeps 3 at any depth.
    i32 k = unit->type == UTYPE_POWER ? 3 : (ground - unit->z) / 80 + 2;
    // A building still above the ground makes the quotient negative, so k is held at 2 or more.
    if (k < 2)
        k = 2;
    if (GameRandom((u32)k) != 0)
        return;
    // The flash lands within 14/16 of the plan radius, and its size is 200/128 of the radius: a
    // radius of 128 gives 200.
    i32 spread = (model->planRadius * 14) >> 4;
    i32 size = (model->radius * 200) >> 7;
    if (size > LARGEST_COLLAPSE_FLASH)
        size = LARGEST_COLLAPSE_FLASH;
    i32 x, y;
    CollapsePoint(unit, spread, &x, &y);
    StartAnimFX(ANIMFX_EXPLOSION, x, y, ground, 0, 0, 0, size, size, 0, 0, 1, 1, 0);
}

static void Rumble(const UnitType* unit)
{
    // A nuked building draws from a wider range, so it rumbles less often.
    u32 chance = (unit->flags & UNIT_NUKED) ? 40 : 4;
    if (GameRandom(chance) == 0)
        PlaySoundEffect(WRECK_SAMPLE, 0, 100, unit->x, unit->y, RUMBLE_FREQUENCY);
}

static void Embers(const UnitType* unit, const QmtObjectType* model, i32 ground)
{
    // The power type draws from 4 instead of 20 and so throws embers more often.
    if (GameRandom(unit->type == UTYPE_POWER ? 4 : 20) != 0)
        return;
    i32 spread = (model->planRadius * 10) >> 4;
    // The velocity is drawn as z, y, x and the point after it; reordering these statements would
    // hand the draws to different values.
    i32 vz = (i32)GameRandom(40) + 100;
    i32 vy = (i32)GameRandom(300) - 150;
    i32 vx = (i32)GameRandom(300) - 150;
    i32 x, y;
    CollapsePoint(unit, spread, &x, &y);
    AddAnimFXGenerator(EMBER_GENERATOR, x, y, ground, vx, vy, vz, 1, 1, 10, 250, 250, 7, 7, 1, 1, ANIMFX_BLENDED, 80, 1,
                       1, 1, 0);
}

static i32 Clamp(i32 value, i32 limit)
{
    return value < -limit ? -limit : value > limit ? limit : value;
}

// k plus the building's own wobble of this frame below k.
static i32 SinkStep(const UnitType* unit, i32 k)
{
    // The result lies from k to 2k - 1, and k must be at least 1. For k = 10, x = 3 and frame 7
    // the wobble is 28 % 10 = 8, so the step is 18. Unsigned arithmetic lets the product wrap and
    // keeps the remainder from going negative.
    u32 frame = (u32)Frame();
    return k + (i32)(((u32)unit->x * frame + frame) % (u32)k);
}

static void SinkAndTilt(UnitType* unit, const QmtObjectType* model, i32 ground)
{
    i32 t = model->maxZ, b = model->minZ;
    if (IsBridgeLike(unit)) {
        unit->roll = Clamp(unit->roll + (i32)GameRandom(20) - 10, TILT_BRIDGE_LIMIT);
        // A bridge 600 high gives k = 3 and sinks 3 to 5 a frame; lower ones are raised to k = 1.
        i32 k = std::abs(t - b) / 200;
        unit->z -= SinkStep(unit, k < 1 ? 1 : k);
    } else if (IsGarrisonType(unit->type)) {
        // The tilt feeds on the depth: 100 away from the ground adds 5 a frame, so the lean speeds
        // up as the building sinks, until the limit holds it.
        unit->pitch += std::abs(ground - unit->z) / 20;
        if (unit->pitch > TILT_CONTAINER_LIMIT)
            unit->pitch = TILT_CONTAINER_LIMIT;
        i32 k = t / 60;
        unit->z -= SinkStep(unit, k < 1 ? 1 : k);
    } else {
        unit->pitch = Clamp(unit->pitch + (i32)GameRandom(40) - 20, TILT_LIMIT);
        unit->roll = Clamp(unit->roll + (i32)GameRandom(40) - 20, TILT_LIMIT);
        // A model under 140 high gives k = 0 and sinks by the fixed step of 13, while one 420 high
        // gives k = 3 and sinks 3 to 5.
        i32 k = (t - b) / 140;
        unit->z -= k == 0 ? PLAIN_SINK : SinkStep(unit, k < 1 ? 1 : k);
    }
}

// One frame of the collapse, repeated until the building lies deep enough. Occupants are released
// before the depth test, so that also happens on the call that destroys it.
void DestroyBuilding(UnitType* unit)
{
    const QmtObjectType* model = Model(unit);
    if (!model) {
        DestroyUnit(unit);
        return;
    }
    i32 ground = GetTerrainHeight(&level, unit->x, unit->y);
    if (unit->type == UTYPE_SEABASEB)
        SetMissionFlagByte(31, 1);
    if (IsGarrisonType(unit->type))
        ReleaseOccupants(unit);
    // Gone once it is more than twice its model's top below the terrain: with ground at 500 and a
    // top of 100, below 300.
    if (unit->z < ground - 2 * model->maxZ) {
        DebugPrintf("Building terminated\n");
        DestroyUnit(unit);
        return;
    }
    // The effects come before the sinking step, so they use the height the building had at the
    // start of the frame.
    CollapseFlash(unit, model, ground);
    Rumble(unit);
    Embers(unit, model, ground);
    SinkAndTilt(unit, model, ground);
}

// The first call only marks the building and starts the shake; later calls find the flag and
// advance the collapse. Hit points of -1 keep the poll coming back here, and the flag turns its
// smoke off.
static void Collapse(UnitType* unit)
{
    if (unit->flags & UNIT_EXPLODINGBUILDING) {
        DestroyBuilding(unit);
        return;
    }
    unit->flags |= UNIT_EXPLODINGBUILDING;
    unit->hitPoints = -1;
    // Only raises the shake, so a stronger one already running is kept.
    if (screenShake < COLLAPSE_SHAKE)
        screenShake = COLLAPSE_SHAKE;
}

// The poll --------------------------------------------------------------

static void PollDeath(UnitType* unit)
{
    // Ships sink and buildings with a maximum health of 100 or more collapse, both over many
    // frames. Everything else explodes at once, including the two excepted sea types, weaker
    // buildings and dummy units.
    const UnitInfoType& row = UnitRow(unit);
    if (row.category == CATEGORY_SEA && unit->type != UTYPE_LANDCR && unit->type != UTYPE_HYDTRN)
        SinkUnit(unit);
    else if (row.category == CATEGORY_BUILDING && row.maxhealth > COLLAPSE_LARGE_HEALTH && unit->type != UTYPE_UNUSED)
        Collapse(unit);
    else
        Explode(unit);
}

// Troops take their own path and neither smoke nor explode here. Other units smoke first and are
// then checked for death.
void PollUnitDamageEffects(UnitType* unit)
{
    const UnitInfoType& row = UnitRow(unit);
    if (row.category == CATEGORY_TROOP) {
        PollDyingTroop(unit);
        return;
    }
    i32 most = row.maxhealth;
    // Smoke begins at three quarters of full health, with each part rounded down: a maximum of 99
    // gives 49 + 24 = 73.
    int smoking = unit->hitPoints <= most / 2 + most / 4 && !(unit->flags & (UNIT_EXPLODINGBUILDING | UNIT_SUBMERGED));
    // Smoke returns 0 only for a unit with hit points left, so this early return cannot skip a
    // death.
    if (smoking && !Smoke(unit, most))
        return;
    if (unit->hitPoints < 1)
        PollDeath(unit);
}
