// The attacks of their own: the devastator's discharge over its target
// and the mole's tunnel to its blast.
#include "ai/ai.h"
#include "session/campaign.h"
#include "session/gameframe.h"
#include "session/players.h"
#include "orders/actions.h"
#include "orders/attack.h"
#include "orders/orderrules.h"
#include "world/unitparams.h"
#include "platform/byteorder.h"
#include "platform/dx_sound.h"
#include "platform/random.h"
#include "platform/trig.h"
#include "session/camera.h"
#include "unitinfo/unitinfo.h"
#include "weapons/animfx.h"
#include "world/craters.h"
#include "weapons/damage.h"
#include "weapons/fragments.h"
#include "weapons/geometry.h"
#include "world/collide.h"
#include "world/heights.h"
#include "world/hosting.h"
#include "world/level.h"
#include "world/unitaction.h"
#include "world/units.h"

#include <cmath>
#include <cstdlib>

enum : u8 { AUTO_RETURN_TO_BASE = 9, EMBER_GENERATOR = 1 };

enum : i32 {
    HOVER_HEIGHT = 2000,
    CLIMB_STEP = 32,
    CLOAK_FULL = 100,
    DISCHARGE_DAMAGE = 48,
    DISCHARGE_SAMPLE = 128,
    DISCHARGE_HUM_SAMPLE = 129,
    BLAST_SAMPLE = 140,
    MOLE_REACH = 64000,
    MOLE_FOLLOW_FRAMES = 39,
    MOLE_BURROWED = 30,
    MOLE_STEP = 30,
    MOLE_CRATER_RADIUS = 3000,
    MOLE_DAMAGE = 1500,
    MOLE_SOFT_DAMAGE = 600,
    MOLE_SOFT_MISSION = 15,
    MOLE_BLAST_RADIUS = 2500,
    MOLE_BLAST_EDGE = 64,
    MOLE_BLAST_SIZE = 4000,
    MOLE_FLAME_RING = 1000,
    MOLE_SHAKE = 50,
};

static i32 Frame()
{
    return gframecount.load();
}

// The devastator -------------------------------------------------------

static void ReturnToBase(UnitType* unit)
{
    // Releases the computer's claim on the target before the attack is dropped.
    ForgetComputerTarget(unit->targetGuid);
    unit->action = ACTION_NONE;
    // Clears the saved action so that no earlier order resumes in place of the return.
    ClearSavedUnitAction(unit);
    unit->flags |= UNIT_AUTOCONTROL;
    SetUnitParamByte(unit, 3, 3, AUTO_RETURN_TO_BASE);
    SetUnitParamByte(unit, 3, 0, 0);
    unit->waypointIndex = -1;
}

static int IsLostTarget(const UnitType* unit, const UnitType* target)
{
    if (!target || target->hitPoints < 1)
        return 1;
    return IsComputerPlayer(unit->owner) && target->type == UTYPE_COMCENT && GetUnitParam(target, 0) == 0;
}

static void RaiseCloak(UnitType* unit, i32 step)
{
    // The sum is formed as an int and capped before it goes back into the byte: 96 plus 8 gives
    // 100.
    unit->cloak = (u8)(unit->cloak + step > CLOAK_FULL ? CLOAK_FULL : unit->cloak + step);
}

// Sinks 32 per call to 2000 above the terrain while the cloak fades by 8. Starting 1000 above that
// height takes 32 calls; the last one sets the exact height and moves on to state 2.
static void Descend(UnitType* unit)
{
    i32 floor = GetTerrainHeight(&level, unit->x, unit->y) + HOVER_HEIGHT;
    if (unit->z - CLIMB_STEP > floor) {
        unit->z -= CLIMB_STEP;
    } else {
        unit->z = floor;
        SetUnitParamByte(unit, 0, 0, 2);
    }
    unit->cloak = unit->cloak < 9 ? 0 : (u8)(unit->cloak - 8);
}

static void Discharge(UnitType* unit, UnitType* target, u8 state)
{
    // The state advances and the target is hit every fourth frame. States 17 to 59 make 43 hits of
    // 48, or 2064 damage in all before any reduction.
    if ((Frame() & 3) == 0) {
        SetUnitParamByte(unit, 0, 0, (u8)(state + 1));
        Hit(target, nullptr, DISCHARGE_DAMAGE, FULL_HIT, nullptr, nullptr);
        if (GameRandom(5) == 1) {
            AddAnimFXGenerator(EMBER_GENERATOR, target->x, target->y, target->z, 0, 0, 0, 1, 1, 10, 250, 250, 7, 7, 1,
                               1, ANIMFX_BLENDED, 20, 1, 1, 1, 0);
            StartAnimFX(ANIMFX_SMALL_EXPLOSION, target->x, target->y, target->z, 0, 0, 0, 1500, 1500, 0, 0, 1, 1, 0);
            PlaySoundEffect(BLAST_SAMPLE, 0, 100, target->x, target->y, 9000);
        }
    }
    if (Frame() % 20 == 0)
        PlaySoundEffect(DISCHARGE_HUM_SAMPLE, 0, 100, unit->x, unit->y, 13000);
    unit->heading = WrapAngle(unit->heading + 10);
    // The step from 59 reaches 60, which is turned into 1 within the same call, so the next poll
    // begins the climb.
    if (GetUnitParamByte(unit, 0, 0) == 60)
        SetUnitParamByte(unit, 0, 0, 1);
}

// Regains height and cloak together. State 0 is restored only at the type's normal altitude, which
// leaves the unit ready for another descent.
static void Climb(UnitType* unit)
{
    i32 top = GetTerrainHeight(&level, unit->x, unit->y) + unitInfo[unit->type].altitude;
    RaiseCloak(unit, 8);
    if (unit->z + CLIMB_STEP < top) {
        unit->z += CLIMB_STEP;
        return;
    }
    unit->z = top;
    SetUnitParamByte(unit, 0, 0, 0);
    ReturnToBase(unit);
}

// Parameter byte (0, 0) holds the state, and its order is not numeric: 0 descends, 2 starts the
// sound, 3 to 16 spin up, 17 to 59 discharge, and 1 climbs back to 0. The target is checked first,
// so losing it sends the unit home from any state.
void DevastatorAttack(UnitType* unit, i32 arrived)
{
    UnitType* target = FindUnitByGuid(unit->targetGuid);
    if (IsLostTarget(unit, target)) {
        ReturnToBase(unit);
        return;
    }
    u8 state = GetUnitParamByte(unit, 0, 0);
    if (!arrived) {
        // In flight the cloak builds up by 4 per poll, but not on a pad or in the middle of an
        // attack run.
        if (!(unit->flags & UNIT_ONPAD) && state == 0)
            RaiseCloak(unit, 4);
        return;
    }
    if (unit->x != target->x || unit->y != target->y)
        ReturnToBase(unit);
    if (state == 0) {
        Descend(unit);
    } else if (state == 2) {
        PlaySoundEffect(DISCHARGE_SAMPLE, 0, 100, unit->x, unit->y, 9000);
        SetUnitParamByte(unit, 0, 0, 3);
    } else if (state >= 3 && state <= 16) {
        state++;
        SetUnitParamByte(unit, 0, 0, state);
        // The turn per poll grows from 4 to 10 as the state goes from 4 to 17, which meets the
        // steady 10 used during the discharge.
        unit->heading = WrapAngle(unit->heading + 2 + state / 2);
    } else if (state >= 17 && state <= 59) {
        Discharge(unit, target, state);
    } else if (state == 1) {
        Climb(unit);
    }
}

// The mole ------------------------------------------------------------

static void SetMoleHole(UnitType* mole, u32 counter, i32 x, i32 y)
{
    // The mole's tunnel is kept in fields other units use for reloading and type state. The 32-bit
    // counter is split over two 16-bit reload slots, low half first; 0 means that no tunnel has
    // been started.
    mole->reload[0] = (u16)counter;
    mole->reload[1] = (u16)(counter >> 16);
    PutU32(&mole->typeState[0], (u32)x);
    PutU32(&mole->typeState[8], (u32)y);
}

// The fragments need the mole's model and position, so they are spawned before DestroyUnit.
// Callers return straight afterwards and do not touch the mole again.
static void BreakUpMole(UnitType* mole)
{
    mole->flags |= UNIT_DESTROYED;
    if (const QmtObjectType* model = unitInfo[mole->type].object)
        SpawnObjectFragments(model, 10, 256, mole->x, mole->y, mole->z, 0, 0, 0, 0, FragmentColour(mole));
    DestroyUnit(mole);
}

static i32 MoleDamage()
{
    return players[1].hardwareType == SIDE_HUMAN && gameSave.currLevel == MOLE_SOFT_MISSION ? MOLE_SOFT_DAMAGE
                                                                                            : MOLE_DAMAGE;
}

// The damage names the mole as its source, so the mole is broken up only at the end.
static void Blast(UnitType* mole, i32 x, i32 y)
{
    AreaDamageAt(x, y, mole, nullptr, MoleDamage(), MOLE_BLAST_RADIUS, FULL_HIT, MOLE_BLAST_EDGE, 1);
    i32 ground = GetTerrainHeight(&level, x, y);
    StartAnimFX(ANIMFX_EXPLOSION, x, y, ground, 0, 0, 0, MOLE_BLAST_SIZE, MOLE_BLAST_SIZE, 0, 0, 1, 1, 0);
    for (i32 i = 0; i < 10; i++) {
        // Ten flames stand 36 degrees apart, in quarter degrees: the sixth is at 720, directly
        // opposite the first.
        i32 a = 4 * 36 * i;
        i32 fx = x + ((MOLE_FLAME_RING * Sine4096(a)) >> 12), fy = y + ((MOLE_FLAME_RING * Cosine4096(a)) >> 12);
        AddAnimFXGenerator(EMBER_GENERATOR, fx, fy, ground, 0, 0, 120, 1, 1, 10, 250, 250, 7, 7, 1, 1, ANIMFX_BLENDED,
                           40, 1, 1, 1, 0);
    }
    PlaySoundEffect(BLAST_SAMPLE, 0, 100, x, y, 4800);
    screenShake = MOLE_SHAKE;
    BreakUpMole(mole);
}

// Moves the hole about 30 towards the target per call and leaves a crater at each step. The
// direction is worked out anew each time, so the tunnel follows a moving target.
static void Dig(UnitType* mole, const UnitType* target)
{
    u32 counter = GetMoleHole(mole) + 1;
    i32 x = GetMoleHoleX(mole), y = GetMoleHoleY(mole);
    i32 dx = target->x - x, dy = target->y - y;
    if (std::abs(dx) <= MOLE_STEP && std::abs(dy) <= MOLE_STEP) {
        SetMoleHole(mole, counter, x, y);
        Blast(mole, x, y);
        return;
    }
    i32 distance = (i32)std::sqrt((double)dx * dx + (double)dy * dy);
    // Dividing both offsets by the number of steps left keeps the direction. For offsets 3000 and
    // 4000 the distance is 5000, the divisor 166 and the step 18 by 24.
    i32 divisor = distance / MOLE_STEP > 1 ? distance / MOLE_STEP : 1;
    x += dx / divisor, y += dy / divisor;
    SetMoleHole(mole, counter, x, y);
    // The last value grows with the counter, from 20 on the first dig to 250 at 25, and is 256
    // from then on.
    MakeCrater(x, y, MOLE_CRATER_RADIUS, counter < 26 ? 10 * (i32)counter : 256);
}

static void Follow(UnitType* mole, const UnitType* target, i32 arrived)
{
    u8 counter = GetUnitParamByte(mole, 1, 2);
    int moved = target->x != GetUnitParam(mole, 2) && target->y != GetUnitParam(mole, 3);
    if (moved || arrived)
        SetUnitParamByte(mole, 1, 2, ++counter);
    // The count is raised just above, so an arrived mole that had 39 sets off again on this poll
    // and skips the reach test.
    if (arrived && counter > MOLE_FOLLOW_FRAMES) {
        SetUnitParamByte(mole, 1, 2, 0);
        StartUnitMove(ACTION_ATTACK, mole, target->x, target->y, (u32)-1, nullptr, nullptr);
        SetUnitParam(mole, 2, target->x);
        SetUnitParam(mole, 3, target->y);
        return;
    }
    i64 dx = (i64)target->x - mole->x, dy = (i64)target->y - mole->y;
    // The square of 64000 does not fit in 32 bits, hence the 64-bit arithmetic.
    if (std::llabs(dx) > MOLE_REACH || std::llabs(dy) > MOLE_REACH || dx * dx + dy * dy > (i64)MOLE_REACH * MOLE_REACH)
        return;
    ClearUnitRoute(mole);
    mole->animCount = 255;
    // A counter of 1 marks the tunnel as begun at the mole's own position; from the next poll on,
    // Follow is no longer called.
    SetMoleHole(mole, 1, mole->x, mole->y);
}

// The counter separates the two phases: at 0 the mole follows its target above ground, after that
// it digs.
void MoleAttackPoll(UnitType* mole, i32 arrived)
{
    UnitType* target = mole->targetGuid ? FindUnitByGuid(mole->targetGuid) : nullptr;
    u32 counter = GetMoleHole(mole);
    if (!target) {
        // Without a tunnel, losing the target only clears the GUID and the mole survives. Once the
        // tunnel has begun, the mole is broken up instead.
        if (counter == 0) {
            mole->targetGuid = 0;
            return;
        }
        ForgetComputerTarget(mole->targetGuid);
        if (mole->animCount == MOLE_BURROWED)
            MakeCrater(GetMoleHoleX(mole), GetMoleHoleY(mole), MOLE_CRATER_RADIUS, 0);
        BreakUpMole(mole);
        return;
    }
    if (counter == 0) {
        if (mole->action == ACTION_ATTACK)
            Follow(mole, target, arrived);
        return;
    }
    // Digging waits until animCount reads 30; Follow sets it to 255 when the tunnel starts.
    if (mole->animCount == MOLE_BURROWED)
        Dig(mole, target);
}
