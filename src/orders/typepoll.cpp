/*
 * Gives each unit type its own behaviour per poll: doors, healing, recoil, sweeping turrets,
 * scripted scenery, factories and the computer's aircraft. PollUnitType picks the function through
 * a table indexed by type, and types without an entry do nothing. The functions keep their
 * progress in the unit itself, mostly in animCount, and take their rhythm from CurrentFrame. Silo
 * and gate polls answer requests left in the unit's parameter bytes by scripted effects. The
 * aircraft polls act on shared targets, one of which the command centre poll sets.
 */
#include "orders/typepoll.h"

#include "ai/ai.h"
#include "session/aitargets.h"
#include "session/gamemsg.h"
#include "session/gameframe.h"
#include "session/handover.h"
#include "session/players.h"
#include "orders/attack.h"
#include "orders/orderrules.h"
#include "orders/production.h"
#include "world/unitaction.h"
#include "world/unitparams.h"
#include "platform/debug.h"
#include "platform/random.h"
#include "platform/trig.h"
#include "render/anim.h"
#include "unitinfo/unitinfo.h"
#include "weapons/animfx.h"
#include "world/collide.h"
#include "world/heights.h"
#include "world/hosting.h"
#include "world/level.h"
#include "world/units.h"

#include <cstdlib>

enum : i32 {
    SWEEP_PERIOD = 320,
    SWEEP_STEP = 12,
    FACTORY_CONTINUE_PERIOD = 10,
    HEAL_PERIOD = 10,
    HEAL_RANDOM_PERIOD = 63,
    RANDOM_MOVE_MARGIN = 5000,
    HUNTER_MOVE_SLOTS = 200,
    PARKED_MOVE_PERIOD = 2400,
    GUNSHIP_SEARCH_PERIOD = 600,
    GUNSHIP_SEARCH_REACH = 60000,
    LATE_GAME = 36000,
    LATE_HUNT_PERIOD = 6000,
    JET_HUNT_PERIOD = 12000,
    MISSILE_TOP = 10000,
    MISSILE_TRAIL = 4675,
    SMOKE_EFFECT = 2,
    FIRE_EFFECT = 15,
    WELL_SMOKE_HEIGHT = 2680,
    WELL_FIRE_HEIGHT = 50,
    EFFECT_SIZE = 1000,
    FENCE_FALLEN = 360,
    FENCE_STEP = 36,
    SAIL_FRAMES = 36,
};

static int IsAttacking(const UnitType* unit)
{
    return unit->action == ACTION_ATTACK;
}

static int IsIdle(const UnitType* unit)
{
    return unit->action == ACTION_NONE;
}

static int IsComputerOwned(const UnitType* unit)
{
    return IsComputerPlayer(unit->owner);
}

// The fuel must be exactly full, so an aircraft still refuelling on its pad doesn't count as
// parked and gets no new mission.
static int IsParked(const UnitType* unit)
{
    return (unit->flags & UNIT_LANDED) && (unit->flags & UNIT_ONPAD) && unit->fuel == unitInfo[unit->type].maxfuel;
}

// Stops at the top, and leaves a value already above it alone.
static u8 Raise(u8 value, u8 top)
{
    return value < top ? (u8)(value + 1) : value;
}

static u8 Lower(u8 value)
{
    return value ? (u8)(value - 1) : 0;
}

static void StartEffect(u8 effect, i32 x, i32 y, i32 z)
{
    StartAnimFX(effect, x, y, z, 0, 0, 0, EFFECT_SIZE, EFFECT_SIZE, 0, 0, 1, 1, 0);
}

// Doors and healing ---------------------------------------------------------

// The door opens while someone wants in or out of a standing unit, and
// this frame's request becomes the previous frame's.
static void MoveDoorFlag(UnitType* unit)
{
    if (unit->flags & UNIT_BEINGOCCUPIED)
        unit->flags = (unit->flags & ~UNIT_BEINGOCCUPIED) | UNIT_OCCUPIEDLATCH;
    else
        unit->flags &= ~UNIT_OCCUPIEDLATCH;
}

static void WorkDoor(UnitType* unit, u8 top)
{
    if ((unit->flags & UNIT_BEINGOCCUPIED) && !unit->waypoints)
        unit->animCount = Raise(unit->animCount, top);
    else
        unit->animCount = Lower(unit->animCount);
    // Must come after the test above, because it clears the very request that the door animation
    // has just read.
    MoveDoorFlag(unit);
}

// The carried units that exist, in slot order among the carrier's first
// capacity slots.
static i32 CollectCarried(const UnitType* unit, UnitType** carried)
{
    i32 capacity = unitInfo[unit->type].cancontain, count = 0;
    // Bounded twice, by the type's capacity and by the size of the cargo array. The caller's array
    // needs UNIT_CARGO_SLOTS entries.
    for (i32 slot = 0; slot < capacity && slot < UNIT_CARGO_SLOTS; slot++)
        if (UnitType* inside = unit->cargo[slot] ? FindUnitByGuid(unit->cargo[slot]) : nullptr)
            carried[count++] = inside;
    return count;
}

// Gives one hit point to one carried unit. The turn, taken modulo the number carried, goes round
// them all: with three inside, turn 7 picks index 1. A healthy unit uses up its turn too.
static void HealOne(const UnitType* unit, i32 turn)
{
    UnitType* carried[UNIT_CARGO_SLOTS];
    i32 count = CollectCarried(unit, carried);
    if (count == 0)
        return;
    UnitType* patient = carried[turn % count];
    if (patient->hitPoints < unitInfo[patient->type].maxhealth)
        patient->hitPoints++;
    sidebarEvents |= SIDEBAREVENT_CARGOCHANGED;
}

// Dividing the frame by the period makes the turn grow by one per healing: frame 70 is turn 7,
// frame 80 is turn 8.
void HealCarriedUnit(UnitType* unit)
{
    if (CurrentFrame() % HEAL_PERIOD == 0)
        HealOne(unit, CurrentFrame() / HEAL_PERIOD);
}

// The choice goes in turn and is not random. Deploy calls this on frames divisible by 64, so
// frames 64, 128 and 192 give turns 1, 2 and 3.
void HealRandomCarriedUnit(UnitType* unit)
{
    HealOne(unit, CurrentFrame() >> 6);
}

static void DoorMax9(UnitType* unit)
{
    WorkDoor(unit, 9);
}

static void DoorMax14(UnitType* unit)
{
    WorkDoor(unit, 14);
}

static void DoorMax4(UnitType* unit)
{
    WorkDoor(unit, 4);
}

static void HealingDoor(UnitType* unit)
{
    WorkDoor(unit, 19);
    HealCarriedUnit(unit);
}

// Has no door animation, but the request flag still has to be passed on each poll.
static void RepairDepot(UnitType* unit)
{
    MoveDoorFlag(unit);
    HealCarriedUnit(unit);
}

// Field hospitals deploy when they stand still.
static void Deploy(UnitType* unit, u8 top)
{
    if (unit->waypointIndex != -1 && unit->waypoints)
        return;
    // animSeq runs to the top first and only then animCount, so a top of 60 takes 120 standing
    // polls before healing can begin.
    if (unit->animSeq < top)
        unit->animSeq++;
    else if (unit->animCount < top)
        unit->animCount++;
    if (unit->animCount == top && (CurrentFrame() & HEAL_RANDOM_PERIOD) == 0)
        HealRandomCarriedUnit(unit);
}

static void DeployMax60(UnitType* unit)
{
    Deploy(unit, 60);
}

static void DeployMax30(UnitType* unit)
{
    Deploy(unit, 30);
}

// Guns and turrets ------------------------------------------------------

static void Recoil(UnitType* unit, u8 last)
{
    // 0 means at rest, so the recoil has to be started elsewhere by a nonzero count. With a last
    // frame of 4, a start of 255 runs 1, 2, 3 and back to 0.
    if (unit->animCount == 0)
        return;
    unit->animCount = unit->animCount == 255 ? 1 : (u8)(unit->animCount + 1);
    if (unit->animCount == last)
        unit->animCount = 0;
}

static void RecoilTo4(UnitType* unit)
{
    Recoil(unit, 4);
}

static void Sweep(UnitType* unit)
{
    // Turns 12 a frame for 80 frames, rests for 80, turns back for 80 and rests again. That is 960
    // out and 960 back, so an uninterrupted period ends at the heading it began with.
    i32 t = CurrentFrame() % SWEEP_PERIOD;
    i32 turn = t < 80 ? SWEEP_STEP : (t >= 160 && t < 240) ? -SWEEP_STEP : 0;
    unit->turretHeading[0] = (u16)WrapAngle(unit->turretHeading[0] + turn);
}

// The sweep follows the global frame, so turns missed during an attack are not made up and the arc
// may shift afterwards.
static void SweepUnlessAttacking(UnitType* unit)
{
    if (!IsAttacking(unit))
        Sweep(unit);
}

static void SweepingGun(UnitType* unit)
{
    SweepUnlessAttacking(unit);
    Recoil(unit, 22);
}

static void AntiMissileTurret(UnitType* unit)
{
    if (!IsAttacking(unit) && unit->action != ACTION_INTERCEPTMISSILE)
        Sweep(unit);
    // Runs on every poll, also while the turret attacks or intercepts.
    AnticipateMissiles(unit);
}

static void FadeGlow(UnitType* unit)
{
    // Testing for more than 2 keeps the unsigned value from wrapping: 5 fades to 3, 1 and then 0.
    if (!IsAttacking(unit))
        unit->padBits = unit->padBits > 2 ? (u8)(unit->padBits - 2) : 0;
}

// Like Recoil, 0 rests and 255 restarts at 1, but the count stops at 30 and stays there.
static void Burrow(UnitType* unit)
{
    if (unit->animCount != 0)
        unit->animCount = unit->animCount == 255 ? 1 : Raise(unit->animCount, 30);
}

// Only closes the hatch; during the three mine and attack actions the count is left to other code.
static void CloseMineHatch(UnitType* unit)
{
    if (unit->action != ACTION_ATTACK && unit->action != ACTION_LAYMINE && unit->action != ACTION_CLEARMINE)
        unit->animCount = Lower(unit->animCount);
}

static void LowerUnlessAttacking(UnitType* unit)
{
    if (!IsAttacking(unit))
        unit->animCount = Lower(unit->animCount);
}

static int IsAnyCargoAttacking(const UnitType* unit)
{
    for (u32 guid : unit->cargo) {
        // A slot may be empty or hold the GUID of a unit that no longer exists; both are passed
        // over.
        const UnitType* inside = guid ? FindUnitByGuid(guid) : nullptr;
        if (inside && IsAttacking(inside))
            return 1;
    }
    return 0;
}

static void GuardTower(UnitType* unit)
{
    // Works on odd frames only, so going from 0 to 4 takes about eight frames.
    if (!(CurrentFrame() & 1))
        return;
    unit->animCount = IsAnyCargoAttacking(unit) ? Raise(unit->animCount, 4) : Lower(unit->animCount);
}

// Here fuel serves as the charge. One unit every other frame fills it from 0 to 200 in about 400
// frames.
static void ChargeLauncher(UnitType* unit)
{
    if (!(CurrentFrame() & 1))
        unit->fuel = Raise(unit->fuel, 200);
}

// Scenery and scripted effects ----------------------------------------------

static void FallingFence(UnitType* unit)
{
    // The sign of the pitch sets the direction of the fall, and a fence at exactly 0 stays up
    // until something tips it. From -1 it reaches -325 after nine polls, and the tenth is held at
    // -360.
    if (unit->pitch > -FENCE_FALLEN && unit->pitch < 0)
        unit->pitch = unit->pitch - FENCE_STEP < -FENCE_FALLEN ? -FENCE_FALLEN : unit->pitch - FENCE_STEP;
    else if (unit->pitch > 0 && unit->pitch < FENCE_FALLEN)
        unit->pitch = unit->pitch + FENCE_STEP > FENCE_FALLEN ? FENCE_FALLEN : unit->pitch + FENCE_STEP;
}

// The sails turn through their frames and the rotor faces the wind.
static void Windmill(UnitType* unit)
{
    unit->animCount = unit->animCount + 1 == SAIL_FRAMES ? 0 : (u8)(unit->animCount + 1);
    // The rotor belongs to the type's unitInfo entry, not to this unit, so the angle set here is
    // shared by all units of the type.
    AnimatedComponentType* rotor = unitInfo[unit->type].components[0];
    if (rotor)
        SetComponentAngle(rotor, WindAngle());
}

static void SeaBaseHatch(UnitType* unit)
{
    if (unit->reload[0] > 40 && unit->reload[0] < 100 && unit->animCount > 0)
        unit->animCount--;
}

// A count of 100 sets it off: it goes to 1, climbs to 9 and falls back to 0, where it rests.
static void Beacon(UnitType* unit)
{
    if (unit->animCount == 100)
        unit->animCount = 1;
    else if (unit->animCount != 0)
        unit->animCount = unit->animCount + 1 == 10 ? 0 : (u8)(unit->animCount + 1);
}

static void SiloDoors(UnitType* unit)
{
    u8 state = GetUnitParamByte(unit, 0, 1);
    if (CurrentFrame() % 3 != 0)
        return;
    // State 1 opens the doors a frame at a time on every third game frame, about 57 in all from 0
    // to 19, then reports 2, the value StepLaunch waits for. State 4 closes them the same way and
    // reports 5.
    if (state == 1) {
        unit->animCount = Raise(unit->animCount, 19);
        if (unit->animCount == 19)
            SetUnitParamByte(unit, 0, 1, 2);
    } else if (state == 4 && unit->animCount > 0) {
        if (--unit->animCount == 0)
            SetUnitParamByte(unit, 0, 1, 5);
    }
}

static void RisingMissile(UnitType* unit)
{
    // The speed grows by 2 each poll, so from rest the climb after n polls is n(n+1): 110 after
    // ten.
    unit->speed += 2;
    unit->z += unit->speed;
    if (unit->z > GetGroundHeight(&level, unit->x, unit->y) + MISSILE_TOP) {
        DestroyUnit(unit);
        return;
    }
    // Parameter 0 holds the height that the tail, 4675 below the missile, must clear before it
    // smokes. Ignite sets it to the silo's z.
    if (unit->z <= GetUnitParam(unit, 0) + MISSILE_TRAIL)
        return;
    static const i32 offsets[4][2] = {{142, 173}, {-142, 173}, {142, -173}, {-142, -173}};
    for (const i32* offset : offsets)
        StartEffect(SMOKE_EFFECT, unit->x + offset[0], unit->y + offset[1], unit->z - MISSILE_TRAIL);
}

static void FrameFromParam(UnitType* unit)
{
    unit->animCount = GetUnitParamByte(unit, 0, 0);
}

static void OpeningGate(UnitType* unit)
{
    // Answers a request of 1 in the same byte that StepTransformingPair uses for its doors. The
    // count rises on odd frames only, and 2 is reported as it reaches 29.
    if (GetUnitParamByte(unit, 0, 0) != 1 || unit->animCount >= 29)
        return;
    if (CurrentFrame() & 1)
        unit->animCount++;
    if (unit->animCount == 29)
        SetUnitParamByte(unit, 0, 0, 2);
}

static void OilWell(UnitType* unit)
{
    // The bigger fire takes precedence when both flags are set. A well that isn't burning uses
    // parameter 0 as the number of smoke puffs left, one per poll.
    if (unit->flags & UNIT_BIGBURNINGWELL) {
        StartEffect(FIRE_EFFECT, unit->x, unit->y, unit->z + WELL_FIRE_HEIGHT);
    } else if (unit->flags & UNIT_BURNINGWELL) {
        if (!(CurrentFrame() & 1))
            StartEffect(FIRE_EFFECT, unit->x, unit->y, unit->z + WELL_SMOKE_HEIGHT);
    } else if (GetUnitParam(unit, 0) > 0) {
        SetUnitParam(unit, 0, GetUnitParam(unit, 0) - 1);
        StartEffect(SMOKE_EFFECT, unit->x, unit->y, unit->z + WELL_SMOKE_HEIGHT);
    }
}

static void ChainedMine(UnitType* unit)
{
    i32 delay = GetMineDelay(unit);
    // 0 means no detonation is pending. A delay of 3 goes to 2, then 1, and the third poll stores
    // 0 and detonates the mine, which is the last use of the unit here.
    if (delay == 0)
        return;
    SetMineDelay(unit, delay - 1);
    if (delay == 1)
        DetonateMine(unit);
}

// A centre taken from a computer player becomes the shared target that the interceptor, gunship
// and jet polls go for. It is set again on each poll until its former owner holds it once more.
static void CapturedCommandCentre(UnitType* unit)
{
    if ((unit->flags & UNIT_CAPTURED) && unit->owner != (u8)unit->formerOwner && IsComputerPlayer(unit->formerOwner))
        aiGunshipTarget = unit->guid;
}

// Factories -------------------------------------------------------------------

static int IsAutoOrderDue(const UnitType* factory, i32 initialDelay, i32 frequency)
{
    // The initial delay holds even for a factory under attack. After it, an attack makes an order
    // due on any frame, and a frequency of 0 turns the timer off without dividing by zero.
    if (CurrentFrame() <= initialDelay)
        return 0;
    return (frequency > 0 && CurrentFrame() % frequency == 0) || (factory->flags & UNIT_BEINGATTACKED);
}

// Serves only factories that no computer player owns; the others order through AutoOrdering or
// Harbour.
static void ContinueEveryTenFrames(UnitType* factory)
{
    if (!IsComputerOwned(factory) && IsIdle(factory) && CurrentFrame() % FACTORY_CONTINUE_PERIOD == 0)
        ContinueFactoryOrders(factory);
}

static void TroopFactory(UnitType* factory)
{
    TroopFactoryPoll(factory);
    ContinueEveryTenFrames(factory);
}

static void AutoOrdering(UnitType* factory, i32 delay, i32 frequency, void (*order)(UnitType*))
{
    if (IsComputerOwned(factory) && IsIdle(factory) && IsAutoOrderDue(factory, delay, frequency))
        order(factory);
    ContinueEveryTenFrames(factory);
}

static void VehicleFactory(UnitType* factory)
{
    AutoOrdering(factory, groundAutoOrderInitialDelay, groundAutoOrderFrequency, AutoOrderGround);
}

static void AdvancedVehicleFactory(UnitType* factory)
{
    // Doubling the frequency number halves the rate of orders; 0 still means no timer.
    AutoOrdering(factory, groundAutoOrderInitialDelay, 2 * groundAutoOrderFrequency, AutoOrderGround);
}

static void AircraftFactory(UnitType* factory)
{
    AutoOrdering(factory, airAutoOrderInitialDelay, airAutoOrderFrequency, AutoOrderAir);
}

static void Harbour(UnitType* harbour)
{
    HarbourPoll(harbour);
    ContinueEveryTenFrames(harbour);
    // Ships wait for the same initial delay as ground units but have their own frequency.
    if (IsComputerOwned(harbour) && IsIdle(harbour) &&
        IsAutoOrderDue(harbour, groundAutoOrderInitialDelay, shipAutoOrderFrequency))
        AutoOrderShip(harbour);
}

// The computer's aircraft ---------------------------------------------------

// A move to a random point of the map, well inside its edges.
static void RandomMove(const UnitType* unit)
{
    // A height of 100 gives draws from a span of 92400, moved up by 5000. The map must measure at
    // least 10 each way, as a negative span would turn into a huge unsigned one. Both draws come
    // before the test below, so the random sequence advances whether or not the order is posted.
    i32 y = (i32)GameRandom((u32)(level.height * 1024 - 2 * RANDOM_MOVE_MARGIN)) + RANDOM_MOVE_MARGIN;
    i32 x = (i32)GameRandom((u32)(level.width * 1024 - 2 * RANDOM_MOVE_MARGIN)) + RANDOM_MOVE_MARGIN;
    if (PostsOrdersFor(unit->owner))
        PostGameMessage(KRMSG_MOVE, unit->guid, (u32)x, (u32)y, (u32)-1);
}

static void Hunt(UnitType* unit)
{
    ResetAIStateStack(unit);
    PushAIState(unit, AISTATE_HUNT);
}

static void AttackTarget(UnitType* unit, u32 target)
{
    ResetAIStateStack(unit);
    PushAIState(unit, AISTATE_ATTACK, target);
}

// The attack is pushed last and so lies on top, with the hunt beneath it, where AttackTarget
// leaves nothing.
static void HuntAndAttack(UnitType* unit, u32 target)
{
    ResetAIStateStack(unit);
    PushAIState(unit, AISTATE_HUNT);
    PushAIState(unit, AISTATE_ATTACK, target);
}

// Frame 36000 itself is excluded, so the first hunt comes at 42000 with a period of 6000 and at
// 48000 with 12000.
static int IsLateHuntFrame(i32 period)
{
    return CurrentFrame() > LATE_GAME && CurrentFrame() % period == 0;
}

static void SubmarineHunter(UnitType* unit)
{
    if (!IsComputerOwned(unit))
        return;
    u32 target = aiSubmarineTarget;
    if (!IsParked(unit)) {
        // Without the check for a target it already has, every poll would reset the state stack
        // and start the attack over.
        if (target == 0 || target == unit->targetGuid || unit->action == ACTION_ATTACK) {
            // Spreads the moves of units that have waypoints over 200 frames: GUID 1234 gets
            // frames 34, 234 and so on.
            int slot = !unit->waypoints || CurrentFrame() % HUNTER_MOVE_SLOTS == (i32)(unit->guid % HUNTER_MOVE_SLOTS);
            if (IsIdle(unit) && !(unit->flags & UNIT_AUTOCONTROL) && slot)
                RandomMove(unit);
        } else {
            AttackTarget(unit, target);
        }
    } else if (target == 0) {
        if (CurrentFrame() % PARKED_MOVE_PERIOD == 0)
            RandomMove(unit);
    } else {
        HuntAndAttack(unit, target);
    }
    // Follows whichever branch was taken, on four frames out of five.
    if (CurrentFrame() % 5 != 0 && !(unit->flags & UNIT_AUTOCONTROL) && !IsAttacking(unit))
        AttackNearbySubmarine(unit);
}

// Returns the first match in list order, not the nearest, within a square of 60000 each way round
// the unit. Aircraft on their pads are left out.
static UnitType* FindPlayersRecon(const UnitType* near)
{
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next) {
        if (unit->owner != 1 || (unit->type != UTYPE_SPYPNL && unit->type != UTYPE_RECFLY) ||
            (unit->flags & UNIT_ONPAD))
            continue;
        if (std::abs((i64)unit->x - near->x) <= GUNSHIP_SEARCH_REACH &&
            std::abs((i64)unit->y - near->y) <= GUNSHIP_SEARCH_REACH)
            return unit;
    }
    return nullptr;
}

static void Interceptor(UnitType* unit)
{
    if (!IsComputerOwned(unit) || !IsParked(unit))
        return;
    if (aiGunshipTarget) {
        AttackTarget(unit, aiGunshipTarget);
        return;
    }
    // The whole unit list is searched only every 600 frames. A recon aircraft found takes
    // precedence over the late hunt when both fall on the same frame.
    UnitType* recon = CurrentFrame() % GUNSHIP_SEARCH_PERIOD == 0 ? FindPlayersRecon(unit) : nullptr;
    if (recon)
        HuntAndAttack(unit, recon->guid);
    else if (IsLateHuntFrame(LATE_HUNT_PERIOD))
        Hunt(unit);
}

static void ComputerGunship(UnitType* unit)
{
    if (!IsComputerOwned(unit) || !IsParked(unit))
        return;
    if (aiGunshipTarget)
        HuntAndAttack(unit, aiGunshipTarget);
    else if (IsLateHuntFrame(LATE_HUNT_PERIOD))
        Hunt(unit);
}

static void PadGunship(UnitType* unit)
{
    // Runs for every owner, since ComputerGunship returns early for units the computer doesn't
    // own.
    unit->animCount = (unit->flags & UNIT_ONPAD) ? Raise(unit->animCount, 9) : Lower(unit->animCount);
    ComputerGunship(unit);
}

static void Jet(UnitType* unit)
{
    if (!IsComputerOwned(unit) || !IsParked(unit))
        return;
    if (aiGunshipTarget)
        AttackTarget(unit, aiGunshipTarget);
    else if (IsLateHuntFrame(JET_HUNT_PERIOD))
        Hunt(unit);
}

static void Recon(UnitType* unit)
{
    DebugPrintf("RECON Z %d\n", unit->z);
    if (!IsComputerOwned(unit))
        return;
    // Sent off again as soon as it is landed, on its pad and fully fuelled, with no wait between
    // flights.
    if (IsParked(unit))
        RandomMove(unit);
    if (CurrentFrame() % 5 != 0)
        AttackStealthUnitsNear(unit);
}

// The table -----------------------------------------------------------------

typedef void (*TypePollType)(UnitType* unit);

// The count is needed because 0 is a real type: the unused places are zero too, and without it the
// shorter entries would match type 0.
struct TypePollEntryType {
    u8 types[3];
    u8 count;
    TypePollType poll;
};

// The first entry naming a type wins, so a type listed twice would never reach its second
// function.
static const TypePollEntryType typePollEntries[] = {
    {{0}, 1, DoorMax9},
    {{13}, 1, DoorMax14},
    {{47, 54}, 2, DoorMax4},
    {{90}, 1, HealingDoor},
    {{45}, 1, RepairDepot},
    {{2, 10, 61}, 3, RecoilTo4},
    {{84}, 1, SweepingGun},
    {{6}, 1, FadeGlow},
    {{11}, 1, DeployMax60},
    {{57}, 1, DeployMax30},
    {{12}, 1, Burrow},
    {{17, 62}, 2, CloseMineHatch},
    {{85}, 1, LowerUnlessAttacking},
    {{38}, 1, GuardTower},
    {{39}, 1, SweepUnlessAttacking},
    {{40}, 1, AntiMissileTurret},
    {{91}, 1, ChargeLauncher},
    {{205}, 1, FallingFence},
    {{202}, 1, Windmill},
    {{203}, 1, SeaBaseHatch},
    {{204}, 1, Beacon},
    {{106}, 1, SiloDoors},
    {{107}, 1, RisingMissile},
    {{110, 111, 112}, 3, FrameFromParam},
    {{117}, 1, OpeningGate},
    {{136}, 1, OilWell},
    {{206, 207}, 2, ChainedMine},
    {{43, 88}, 2, CapturedCommandCentre},
    {{33, 78}, 2, TroopFactory},
    {{34, 79}, 2, VehicleFactory},
    {{37, 82}, 2, AdvancedVehicleFactory},
    {{35, 80}, 2, AircraftFactory},
    {{36, 81}, 2, Harbour},
    {{19, 64}, 2, SubmarineHunter},
    {{20, 65}, 2, Interceptor},
    {{22}, 1, PadGunship},
    {{67}, 1, ComputerGunship},
    {{24, 69}, 2, Jet},
    {{23, 68}, 2, Recon},
};

static TypePollType LookUpTypePoll(u8 type)
{
    for (const TypePollEntryType& entry : typePollEntries)
        for (u8 i = 0; i < entry.count; i++)
            if (entry.types[i] == type)
                return entry.poll;
    return nullptr;
}

// The table is filled on the first call, so later polls cost one lookup instead of a search
// through the entries. The unit's type must be below UNIT_TYPE_COUNT.
void PollUnitType(UnitType* unit)
{
    static TypePollType polls[UNIT_TYPE_COUNT];
    static int filled;
    if (!filled) {
        for (int type = 0; type < UNIT_TYPE_COUNT; type++)
            polls[type] = LookUpTypePoll((u8)type);
        filled = 1;
    }
    if (TypePollType poll = polls[unit->type])
        poll(unit);
}
