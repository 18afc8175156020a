/*
 * Runs the timed effects that act on the whole game, such as berserk units, reveals, delayed
 * events and reinforcements flown in by transport. Filling turns an effect's arguments into its
 * data words, and the poll then calls one step function per effect and frame, both chosen by the
 * effect's kind. The data words are an effect's only memory between frames, so each kind's fill
 * and step must agree on their layout. Steps delete their own effect when it is done. A transport
 * keeps its phase in its own unit words, while the effect knows it by guid. The poll ends by
 * drifting the wind's heading.
 */
#include "orders/globaleffects.h"

#include "ai/ai.h"
#include "session/gamemsg.h"
#include "session/gameframe.h"
#include "session/players.h"
#include "orders/actions.h"
#include "orders/aircraft.h"
#include "orders/aircraft_flight.h"
#include "orders/scripted.h"
#include "world/unitparams.h"
#include "platform/debug.h"
#include "platform/random.h"
#include "unitinfo/unitinfo.h"
#include "weapons/geometry.h"
#include "weapons/weapons.h"
#include "world/collide.h"
#include "world/events.h"
#include "world/freespots.h"
#include "world/heights.h"
#include "world/hosting.h"
#include "world/level.h"
#include "world/placement.h"
#include "world/unitaction.h"
#include "world/units.h"

#include <algorithm>
#include <cstdlib>

i32 lastTransportFrame;
i32 globalEffectFrame;

enum : i32 {
    PAIR_FRAMES = 100,
    REVEAL_FRAMES = 100,
    BERSERK_PERIOD = 4,
    BERSERK_FRAMES = 1200,
    MS_PER_FRAME = 50,
    TRANSPORT_INTERVAL = 60,
    TRANSPORT_HEIGHT = 2500,
    HUMAN_TRANSPORT = 211,
    MACHINE_TRANSPORT = 212,
    LANDING_HALF_SIZE = 512,
    LANDING_SEARCH_TYPE = 3,
    LANDING_SEARCH_START = 1024,
    FLY_OFF_ACCELERATION = 4,
    FLY_OFF_PITCH_FROM = 320,
    FLY_OFF_PITCH_TO = 360,
    FLY_OFF_PITCH_STEP = 12,
    FLY_OFF_MARGIN = 5000,
    SPECIAL_DROP_PLAYER = 1,
    SPECIAL_DROP_X = 20992,
    SPECIAL_DROP_Y = 112128,
    SPECIAL_DELIVERY_TYPE = -1,
    TILE_SIZE = 1024,
};

// Words of the reinforcements (w1 is index 0).
enum : int { RF_PLAYER, RF_TYPE, RF_COUNT, RF_TRANSPORT, RF_X, RF_Y, RF_DELAY };
// The phases run in this order, but a transport also climbs when its landing spot is taken, and
// then flies in again. Climbing therefore needs the separate leave byte to tell which of the two
// comes next.
enum : u8 { PHASE_FLY_IN, PHASE_LAND, PHASE_CLIMB, PHASE_LEAVE };
enum : int { TRANSPORT_STATE_WORD = 0, TRANSPORT_PHASE_BYTE = 0, TRANSPORT_LEAVE_BYTE = 1 };

// Filling -----------------------------------------------------------------

static void FillPair(GlobalEffectType* effect, const i32* a)
{
    // Packs two byte values into one word: 2 and 5 become 2 + 5 * 256 = 1282. StepPair takes them
    // apart again.
    effect->data[0] = (a[0] & 0xFF) | (a[1] & 0xFF) << 8;
    // Raised here and lowered by StepPair when the effect runs out, so overlapping effects of one
    // pair add up.
    playerEffectCounts[a[0]][a[1]]++;
}

static void FillReveal(GlobalEffectType* effect, const i32* a)
{
    // Word 2 is left out because StepReveal counts its frames there.
    effect->data[0] = a[0], effect->data[1] = a[1], effect->data[3] = a[2];
}

static void FillTimedEvent(GlobalEffectType* effect, const i32* a)
{
    // The delay is given in milliseconds; the effect counts game frames.
    effect->data[0] = a[0];
    // Stores the frame at which the event is due, not a countdown: 3000 ms is 60 frames from now.
    // A remainder under 50 ms is dropped.
    effect->data[1] = (i32)(gframecount + a[1] / MS_PER_FRAME);
}

static void FillReinforcements(GlobalEffectType* effect, const i32* a)
{
    // The arguments have no place for the transport's guid or the delay, so from the fourth on
    // they do not match the word numbers.
    effect->data[RF_PLAYER] = a[0], effect->data[RF_TYPE] = a[1], effect->data[RF_COUNT] = a[2];
    effect->data[RF_X] = a[3], effect->data[RF_Y] = a[4];
}

// For kinds with a single argument, such as the player of the berserker effect or the guid of the
// unit that flies off.
static void FillFirstWord(GlobalEffectType* effect, const i32* a)
{
    effect->data[0] = a[0];
}

// Indexed by kind, like stepEffect further down, so a kind must have the same place in both. A
// null entry means that the kind takes no arguments.
static const FillEffectFn fillEffect[GLOBAL_EFFECT_FIRST_SCRIPTED] = {
    FillPair,       FillReveal,         nullptr,       nullptr, FillFirstWord, nullptr, FillFirstWord,
    FillTimedEvent, FillReinforcements, FillFirstWord, nullptr,
};

void FillGlobalEffect(GlobalEffectType* effect, const i32* arguments)
{
    // Kinds from GLOBAL_EFFECT_FIRST_SCRIPTED on have their own table, which starts at 0, hence
    // the subtraction.
    FillEffectFn fill = effect->kind < GLOBAL_EFFECT_FIRST_SCRIPTED
                            ? fillEffect[effect->kind]
                            : scriptedKinds[effect->kind - GLOBAL_EFFECT_FIRST_SCRIPTED].fill;
    if (fill)
        fill(effect, arguments);
}

// Generic kinds -------------------------------------------------------------

static void StepPair(GlobalEffectType* effect)
{
    // Word 1 counts the frames; the pair is released on the 100th step.
    if (++effect->data[1] < PAIR_FRAMES)
        return;
    u8& count = playerEffectCounts[effect->data[0] & 0xFF][(effect->data[0] >> 8) & 0xFF];
    // The count is an unsigned byte, so lowering it at 0 would wrap it to 255.
    if (count)
        count--;
    DeleteGlobalEffect(effect);
}

static void StepReveal(GlobalEffectType* effect)
{
    if (++effect->data[2] >= REVEAL_FRAMES)
        DeleteGlobalEffect(effect);
}

// Accepts null, so the result of a guid lookup can be handed over directly.
static int IsLiveUnit(const UnitType* unit)
{
    return unit && !(unit->flags & UNIT_DESTROYED);
}

static int IsArmedUnitOf(const UnitType* unit, i32 player)
{
    return unit->owner == player && IsLiveUnit(unit) && !(unitInfo[unit->type].flags & UNITFLAG_NOWEAPONS);
}

static UnitType* ArmedUnitAt(i32 player, u32 k)
{
    // The count k drops only for units that pass the armed test, because && stops before it
    // otherwise. With k = 0 the first armed unit is returned. The test must stay the same as in
    // CountArmedUnits, or an index below that count could find nothing.
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        if (IsArmedUnitOf(unit, player) && k-- == 0)
            return unit;
    return nullptr;
}

static u32 CountArmedUnits(i32 player)
{
    u32 count = 0;
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        count += (u32)IsArmedUnitOf(unit, player);
    return count;
}

static i64 SquaredDistance(const UnitType* a, const UnitType* b)
{
    // 64 bits are needed: a distance of 112128 along one axis squares to about 12.6 billion,
    // beyond 32 bits.
    i64 dx = (i64)a->x - b->x, dy = (i64)a->y - b->y;
    return dx * dx + dy * dy;
}

// Looks among the berserker's own side, since the virus turns a player's units on each other. Of
// two units equally far away, the one earlier in the list wins.
static UnitType* NearestEngageable(UnitType* berserker)
{
    UnitType* best = nullptr;
    i64 bestDistance = 0;
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next) {
        if (unit == berserker || unit->owner != berserker->owner || !IsLiveUnit(unit) ||
            !CanWeaponsEngage(berserker, unit))
            continue;
        i64 distance = SquaredDistance(berserker, unit);
        if (!best || distance < bestDistance)
            best = unit, bestDistance = distance;
    }
    return best;
}

// Marks one armed unit of the player and has it attack its nearest fellow. A chosen unit without a
// reachable victim is left unmarked, and this round passes with no attack.
static void GoBerserk(i32 player)
{
    u32 count = CountArmedUnits(player);
    if (!count) {
        DebugPrintf("Found no units suitable to go berserk\n");
        return;
    }
    UnitType* berserker = ArmedUnitAt(player, GameRandom(count - 1));
    if (!berserker) {
        DebugPrintf("Could not find the berserker unit\n");
        return;
    }
    UnitType* victim = NearestEngageable(berserker);
    if (!victim) {
        DebugPrintf("Could find no target for berserk unit\n");
        return;
    }
    DebugPrintf("%s is going BERSERK\n", GetUnitName(berserker));
    berserker->flags |= UNIT_BERSERKER;
    // The attack goes through the ordinary message path but is carried out locally; each machine
    // polls the same effect, so nothing needs sending.
    ExecuteLocalMessage(KRMSG_ATTACK, berserker->guid, victim->guid, 1, 0);
}

static void EndBerserk(i32 player)
{
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next) {
        if (unit->owner != player)
            continue;
        // Units are not remembered one by one, so the player's whole list is gone through. Routes
        // and both actions are cleared, which ends the attacks that GoBerserk ordered.
        unit->flags &= ~UNIT_BERSERKER;
        if (unit->waypoints)
            ClearUnitRoute(unit);
        unit->action = 0;
        ClearSavedUnitAction(unit);
    }
}

static void StepBerserker(GlobalEffectType* effect)
{
    i32 age = ++effect->data[1];
    // Another unit is picked on every fourth frame, 300 times in 1200 frames. The last pick falls
    // on the final frame and is undone by EndBerserk at once.
    if (age % BERSERK_PERIOD == 0 && unitListRoot)
        GoBerserk(effect->data[0]);
    if (age < BERSERK_FRAMES)
        return;
    if (unitListRoot)
        EndBerserk(effect->data[0]);
    DeleteGlobalEffect(effect);
    DebugPrintf("Berserker virus has expired\n");
}

static void StepTimedEvent(GlobalEffectType* effect)
{
    if ((i32)gframecount < effect->data[1])
        return;
    // Copied out first because the effect is deleted before the event runs and must not be read
    // afterwards.
    i32 event = effect->data[0];
    DebugPrintf("** Forced activation of special event #%d...\n", event);
    DeleteGlobalEffect(effect);
    eventSpecial(event);
}

// Reinforcements by transport -----------------------------------------------

static u8 TransportPhase(const UnitType* transport)
{
    return GetUnitParamByte(transport, TRANSPORT_STATE_WORD, TRANSPORT_PHASE_BYTE);
}

static void SetTransportPhase(UnitType* transport, u8 phase)
{
    SetUnitParamByte(transport, TRANSPORT_STATE_WORD, TRANSPORT_PHASE_BYTE, phase);
}

static int IsLeaving(const UnitType* transport)
{
    return GetUnitParamByte(transport, TRANSPORT_STATE_WORD, TRANSPORT_LEAVE_BYTE);
}

static void SetLeaving(UnitType* transport)
{
    SetUnitParamByte(transport, TRANSPORT_STATE_WORD, TRANSPORT_LEAVE_BYTE, 1);
}

// Every machine marks the same transports: those of every human player.
static u32 TransportFlags(i32 player)
{
    u32 flags = UNIT_INVULNERABLE | UNIT_AUTOCONTROL;
    return players[player].aiControlled ? flags : flags | UNIT_SPECIALVISIBLE;
}

// Starts the transport at the left edge of the map, in the row of the landing spot, 2500 above the
// ground. Null leaves the effect without a guid, so a later step tries again.
static UnitType* CreateTransport(GlobalEffectType* effect)
{
    i32 player = effect->data[RF_PLAYER], y = effect->data[RF_Y];
    u8 type = players[player].hardwareType == SIDE_MACHINE ? MACHINE_TRANSPORT : HUMAN_TRANSPORT;
    UnitType* transport = AddNewUnit(type, (u8)player, 0, y, GetGroundHeight(&level, 0, y) + TRANSPORT_HEIGHT, 0, 0, 0);
    if (!transport)
        return nullptr;
    transport->host = nullptr;
    SetFlightByte(transport, AUTO_NONE);
    // Zero means PHASE_FLY_IN and not leaving, so one write sets both bytes.
    SetUnitParam(transport, TRANSPORT_STATE_WORD, 0);
    transport->routeGoalX = effect->data[RF_X], transport->routeGoalY = y;
    transport->flags |= TransportFlags(player);
    // The guid is kept rather than the pointer, so later steps notice when the transport has been
    // lost.
    effect->data[RF_TRANSPORT] = (i32)transport->guid;
    return transport;
}

int FlyTransportTo(UnitType* transport, i32 x, i32 y)
{
    i32 v = (i32)unitInfo[transport->type].maxspeed;
    i64 dx = (i64)transport->x - x, dy = (i64)transport->y - y;
    // The two axis tests come first and keep the squares small. At top speed 100, offsets of 60
    // and 80 give 10000, just within reach, so the transport is put on the point.
    if (std::llabs(dx) <= v && std::llabs(dy) <= v && dx * dx + dy * dy <= (i64)v * v) {
        // Landing exactly on the point matters: StepClimbingTransport compares the coordinates for
        // equality before it lets a transport descend again.
        transport->x = x, transport->y = y;
        return 1;
    }
    FlyTowards(transport, x, y, v, 256, TRANSPORT_HEIGHT, 0);
    return 0;
}

// Sets down as many units as there are free spots near the transport, up to the count. The first
// failed search or creation ends the unloading, and the rest are not delivered. For a special
// delivery the count word is passed on as its first argument instead.
static void UnloadReinforcements(GlobalEffectType* effect, UnitType* transport)
{
    i32 player = effect->data[RF_PLAYER], type = effect->data[RF_TYPE];
    if (type == SPECIAL_DELIVERY_TYPE) {
        SpecialDelivery(effect->data[RF_COUNT], transport);
        return;
    }
    // The type is cut to a byte below, so values outside the table must be turned away here.
    if (type < 0 || type >= UNIT_TYPE_COUNT)
        return;
    for (i32 i = 0; i < effect->data[RF_COUNT]; i++) {
        i32 x, y, z;
        if (!FindSpotNearPoint(transport->x, transport->y, (u8)type, &x, &y, &z, 0)) {
            DebugPrintf("Could not find spot for disembarking reinforcement unit\n");
            return;
        }
        UnitType* unit = AddNewUnit((u8)type, (u8)player, x, y, z, 0, 0, 0);
        if (!unit)
            return;
        AddNewUnitToAI(unit);
        if (player == 2)
            PushAIState(unit, AISTATE_HUNT);
    }
}

// One frame of landing. The spot is tested again on every frame of the descent, because a unit may
// move onto it; the transport itself is not counted as an obstacle.
static void LandTransport(GlobalEffectType* effect, UnitType* transport)
{
    i32 x = effect->data[RF_X], y = effect->data[RF_Y];
    if (!IsSpotFree(x, y, LANDING_HALF_SIZE, transport)) {
        i32 sz;
        // The search writes the new spot into the effect's own words, so the later phases head for
        // it without further help. The transport must climb before it flies there.
        if (FindSpotNearPoint(x, y, LANDING_SEARCH_TYPE, &effect->data[RF_X], &effect->data[RF_Y], &sz,
                              LANDING_SEARCH_START)) {
            SetTransportPhase(transport, PHASE_CLIMB);
            return;
        }
        DebugPrintf("** Could not find delivery spot for reinforcements! **\n");
        // With no spot to be had, the transport leaves with its load still undelivered.
        SetLeaving(transport);
        SetTransportPhase(transport, PHASE_CLIMB);
        return;
    }
    i32 ground = GetGroundHeight(&level, transport->x, transport->y);
    DescendStep(transport);
    if (transport->z > ground)
        return;
    // The last descent step may go below the ground, so the height is set to it before the units
    // get out.
    transport->z = ground;
    UnloadReinforcements(effect, transport);
    // Leaving is set together with the climb, so the unloading happens only once.
    SetLeaving(transport);
    SetTransportPhase(transport, PHASE_CLIMB);
}

int ClimbTransport(UnitType* transport)
{
    TurnTowards(&transport->pitch, 0, 4);
    TurnTowards(&transport->roll, 0, 4);
    return ClimbTo(transport, TRANSPORT_HEIGHT);
}

static void StepClimbingTransport(GlobalEffectType* effect, UnitType* transport)
{
    // Back down only over the spot: a new spot is reached by flying.
    i32 x = effect->data[RF_X], y = effect->data[RF_Y];
    // A transport that gave way goes straight back down when its spot is free again, without
    // climbing to full height first.
    if (!IsLeaving(transport) && transport->x == x && transport->y == y &&
        IsSpotFree(x, y, LANDING_HALF_SIZE, transport)) {
        SetTransportPhase(transport, PHASE_LAND);
        return;
    }
    if (!ClimbTransport(transport))
        return;
    if (!IsLeaving(transport)) {
        SetTransportPhase(transport, PHASE_FLY_IN);
        return;
    }
    // Leaves along its row toward the middle of the last column: with a width of 128 that is 128 *
    // 1024 - 512 = 130560.
    transport->routeGoalX = level.width * TILE_SIZE - TILE_SIZE / 2, transport->routeGoalY = transport->y;
    SetTransportPhase(transport, PHASE_LEAVE);
}

static void StepTransport(GlobalEffectType* effect, UnitType* transport)
{
    switch (TransportPhase(transport)) {
    case PHASE_FLY_IN:
        if (FlyTransportTo(transport, effect->data[RF_X], effect->data[RF_Y]))
            SetTransportPhase(transport, PHASE_LAND);
        break;
    case PHASE_LAND:
        LandTransport(effect, transport);
        break;
    case PHASE_CLIMB:
        StepClimbingTransport(effect, transport);
        break;
    default:
        // The leaving phase. The transport and its effect end together here.
        if (FlyTransportTo(transport, transport->routeGoalX, transport->routeGoalY)) {
            DestroyUnit(transport);
            DeleteGlobalEffect(effect);
        }
        break;
    }
}

static void StepReinforcements(GlobalEffectType* effect)
{
    // A delay of 60 holds the effect back for 59 frames, and the 60th goes on.
    if (effect->data[RF_DELAY] > 0 && --effect->data[RF_DELAY] > 0)
        return;
    if (!effect->data[RF_TRANSPORT]) {
        // All reinforcements share one frame mark, so transports appear at least 60 frames apart
        // and those of different effects do not enter on top of each other.
        if ((i32)gframecount - lastTransportFrame < TRANSPORT_INTERVAL) {
            effect->data[RF_DELAY] = TRANSPORT_INTERVAL;
            return;
        }
        // Set before the attempt, so a failed creation also has to wait out the interval instead
        // of trying every frame.
        lastTransportFrame = (i32)gframecount;
        if (!CreateTransport(effect))
            return;
    }
    UnitType* transport = FindUnitByGuid((u32)effect->data[RF_TRANSPORT]);
    // A transport shot down or otherwise gone ends the effect, along with whatever it had yet to
    // deliver.
    if (!IsLiveUnit(transport)) {
        DeleteGlobalEffect(effect);
        return;
    }
    StepTransport(effect, transport);
}

static int IsFarOutsideMap(const UnitType* unit)
{
    // With a width of 128 the right limit is 131072 + 5000 = 136072.
    i64 right = (i64)level.width * TILE_SIZE + FLY_OFF_MARGIN, bottom = (i64)level.height * TILE_SIZE + FLY_OFF_MARGIN;
    return unit->x <= -FLY_OFF_MARGIN || unit->y < -FLY_OFF_MARGIN || unit->x >= right || unit->y >= bottom;
}

// Word 1 is the speed, which grows by 4 a frame with no upper limit, until the unit is far outside
// the map.
static void StepFlyOff(GlobalEffectType* effect)
{
    UnitType* unit = FindUnitByGuid((u32)effect->data[0]);
    if (!IsLiveUnit(unit)) {
        DeleteGlobalEffect(effect);
        return;
    }
    i32 speed = effect->data[1] += FLY_OFF_ACCELERATION;
    // The pitch changes only between speeds 320 and 360: by 4 at speed 324, by 8 at 328, and by 12
    // from 332 on.
    if (speed > FLY_OFF_PITCH_FROM && speed < FLY_OFF_PITCH_TO)
        unit->pitch += std::min(speed - FLY_OFF_PITCH_FROM, (i32)FLY_OFF_PITCH_STEP);
    i32 dx, dy, dz;
    PolarToVector(speed, unit->pitch, unit->heading, &dx, &dy, &dz);
    unit->x -= dx, unit->y -= dy, unit->z -= dz;
    if (IsFarOutsideMap(unit))
        DeleteGlobalEffect(effect);
}

// Turns itself into a reinforcement effect with the special delivery type and a fixed place, then
// ends.
static void StepSpecialDrop(GlobalEffectType* effect)
{
    AddGlobalEffect(GLOBAL_EFFECT_REINFORCEMENTS, SPECIAL_DROP_PLAYER, SPECIAL_DELIVERY_TYPE, 0, SPECIAL_DROP_X,
                    SPECIAL_DROP_Y);
    DeleteGlobalEffect(effect);
}

// The poll ------------------------------------------------------------------

static const StepEffectFn stepEffect[GLOBAL_EFFECT_FIRST_SCRIPTED] = {
    StepPair,       StepReveal,         nullptr,    nullptr,         nullptr, nullptr, StepBerserker,
    StepTimedEvent, StepReinforcements, StepFlyOff, StepSpecialDrop,
};

// The level's heading that drifts toward a target chosen now and then.
static void DriftHeading()
{
    // A new target is chosen only when the draw happens to be 10.
    if (GameRandom(50) == 10)
        windTarget = (float)GameRandom(359);
    float gap = windDirection - windTarget;
    // Brings the gap into -180 to 180 so the wind turns the shorter way: from 350 to 10 the gap is
    // 340, which becomes -20, and the direction rises.
    while (gap > 180.0f)
        gap -= 360.0f;
    while (gap < -180.0f)
        gap += 360.0f;
    i32 d = (i32)gap;
    // The right side is the angle still covered while slowing down by 0.2 a frame. At a rate of 2
    // that is 2.2 * 2 / 0.4 = 11, the sum of 2.0, 1.8 and so on down to 0.2. While the gap is at
    // least that large the turn speeds up, otherwise it slows.
    if (std::abs(d) >= (windTurnRate + 0.2f) * windTurnRate / 0.4f) {
        if (windTurnRate < 5.0f)
            windTurnRate += 0.2f;
    } else {
        windTurnRate = std::max(windTurnRate - 0.2f, 0.0f);
    }
    if (d > 0)
        windDirection -= windTurnRate;
    else if (d < 0)
        windDirection += windTurnRate;
}

void PollGlobalEffects()
{
    if (globalEffectList) {
        for (GlobalEffectType *effect = globalEffectList->next, *next; effect != globalEffectList; effect = next) {
            // Read before the step, because the step may delete its effect.
            next = effect->next;
            StepEffectFn step = effect->kind < GLOBAL_EFFECT_FIRST_SCRIPTED
                                    ? stepEffect[effect->kind]
                                    : scriptedKinds[effect->kind - GLOBAL_EFFECT_FIRST_SCRIPTED].step;
            if (step)
                step(effect);
        }
    }
    DriftHeading();
}
