/*
 * Steps two effects that keep their whole state in the effect's data words and delete themselves
 * when nothing is left to do. The rescue launches three transports at staggered frames and moves
 * each through its stages: fly in, land, wait for hostages, climb, leave by the far side of the
 * map and park. The other effect brings the hostages out of hiding one after another and places
 * them beside the embassy. Both look the hostages up by name when they are filled and go by GUID
 * from then on, so a unit that has died is found missing rather than used.
 */
#include "orders/scripted_hostages.h"

#include "ai/aiunits.h"
#include "ai/ai.h"
#include "session/gameframe.h"
#include "orders/aircraft_flight.h"
#include "orders/scripted_common.h"
#include "platform/debug.h"
#include "world/freespots.h"
#include "world/heights.h"
#include "world/level.h"
#include "world/mapunits.h"
#include "world/units.h"

#include <cstdio>

enum : i32 {
    RESCUERS = 3,
    RESCUE_OWNER = 1,
    RESCUE_PERIOD = 120,
    RESCUE_SPACING = 40,
    RESCUE_ENTRY_X = 512,
    RESCUE_HEIGHT = 2500,
    RESCUE_SPOT_HALF_SIZE = 512,
    RESCUE_LOAD = 3, // more hostages than this aboard and it leaves
    PARKED_HEIGHT = 36863,
    RESCUER_LOST_FLAG = 5,
    ALL_PARKED_FLAG = 6,
    TILE = 1024,
};

// Words of the rescue: the transports' GUIDs, the hostages' GUIDs, the
// transports' stages.
enum : int { RESCUE_GUID, RESCUE_HOSTAGE = 5, RESCUE_STAGE = 17 };
// The order matters: IsStageFlying takes the range from STAGE_FLYING_IN to STAGE_LEAVING as the
// stages that need a live transport. STAGE_TO_COME is 0, the value a rescue's stage words must
// start with.
enum : i32 {
    STAGE_TO_COME,
    STAGE_FLYING_IN,
    STAGE_LANDING,
    STAGE_WAITING,
    STAGE_CLIMBING,
    STAGE_LEAVING,
    STAGE_PARKED,
    STAGE_LOST,
};

static const i32 rescueRows[RESCUERS] = {31, 32, 33};
static const i32 rescueSpots[RESCUERS][2] = {{35328, 44544}, {40448, 46592}, {43520, 42496}};

static void FindHostageGuids(i32* words)
{
    for (int i = 0; i < HOSTAGES; i++) {
        char name[NAMED_UNIT_NAME_SIZE];
        std::snprintf(name, sizeof(name), "Hostage%02d", i + 1);
        words[i] = (i32)FindNamedUnitGuid(name);
    }
}

void FillHostageRescue(GlobalEffectType* effect, const i32*)
{
    FindHostageGuids(effect->data + RESCUE_HOSTAGE);
}

static void LaunchRescuer(GlobalEffectType* effect, i32 i)
{
    // Transport 0 may launch when the frame count modulo 120 is 0, transport 1 at 40 and transport
    // 2 at 80. If no unit can be made, the stage stays STAGE_TO_COME and the next try comes 120
    // frames later.
    if ((i32)gframecount % RESCUE_PERIOD != RESCUE_SPACING * i)
        return;
    i32 y = rescueRows[i] * TILE + TILE / 2;
    i32 z = GetGroundHeight(&level, RESCUE_ENTRY_X, y) + RESCUE_HEIGHT;
    UnitType* transport = AddNewUnit(UTYPE_HUMDEL, RESCUE_OWNER, RESCUE_ENTRY_X, y, z, 0, 0, 0);
    if (!transport)
        return;
    transport->host = nullptr;
    SetFlightByte(transport, AUTO_NONE);
    transport->flags |= UNIT_SPECIALVISIBLE | UNIT_AUTOCONTROL;
    AddNewUnitToAI(transport);
    effect->data[RESCUE_GUID + i] = (i32)transport->guid;
    effect->data[RESCUE_STAGE + i] = STAGE_FLYING_IN;
}

static i32 HostagesAboard(const GlobalEffectType* effect, const UnitType* transport)
{
    i32 count = 0;
    // Empty cargo slots hold 0 and are passed over; they would otherwise match the word of a
    // hostage whose GUID is 0.
    for (u32 guid : transport->cargo)
        for (int i = 0; guid && i < HOSTAGES; i++)
            count += guid == (u32)effect->data[RESCUE_HOSTAGE + i];
    return count;
}

static i32 Land(UnitType* transport, const i32* spot)
{
    // While something stands on the spot the transport hangs at its present height, and it goes on
    // down once the spot is free.
    if (!IsSpotFree(spot[0], spot[1], RESCUE_SPOT_HALF_SIZE, transport))
        return STAGE_LANDING;
    DescendStep(transport);
    i32 ground = GetGroundHeight(&level, transport->x, transport->y);
    if (transport->z > ground)
        return STAGE_LANDING;
    // The last descent may end below the ground, so the height is set to it exactly.
    transport->z = ground;
    transport->flags |= UNIT_LANDED;
    return STAGE_WAITING;
}

// The parked transport is not destroyed but hidden at the map's corner, high up and invulnerable.
// The rescue no longer looks it up after this.
static void Park(UnitType* transport)
{
    transport->x = transport->y = 0;
    transport->z = PARKED_HEIGHT;
    transport->flags |= UNIT_HIDDEN | UNIT_AUTOCONTROL | UNIT_INVULNERABLE;
}

// The transport's next stage from this one.
static i32 StepRescuer(GlobalEffectType* effect, i32 i, UnitType* transport)
{
    const i32* spot = rescueSpots[i];
    switch (effect->data[RESCUE_STAGE + i]) {
    case STAGE_FLYING_IN:
        return FlyTransportTo(transport, spot[0], spot[1]) ? STAGE_LANDING : STAGE_FLYING_IN;
    case STAGE_LANDING:
        return Land(transport, spot);
    case STAGE_WAITING:
        // Four hostages aboard are enough to leave; with three it still waits, however long that
        // takes.
        if (HostagesAboard(effect, transport) <= RESCUE_LOAD)
            return STAGE_WAITING;
        transport->flags &= ~UNIT_LANDED;
        return STAGE_CLIMBING;
    case STAGE_CLIMBING:
        return ClimbTransport(transport) ? STAGE_LEAVING : STAGE_CLIMBING;
    // The caller passes flying stages only, so what arrives here is STAGE_LEAVING. The goal is the
    // centre of the last tile column, at the transport's own y, so it flies straight along its
    // row.
    default:
        if (!FlyTransportTo(transport, level.width * TILE - TILE / 2, transport->y))
            return STAGE_LEAVING;
        Park(transport);
        return STAGE_PARKED;
    }
}

static int IsStageFlying(i32 stage)
{
    return stage >= STAGE_FLYING_IN && stage <= STAGE_LEAVING;
}

void StepHostageRescue(GlobalEffectType* effect)
{
    i32 parked = 0, done = 0;
    for (i32 i = 0; i < RESCUERS; i++) {
        // A reference into the effect's words, so the counts below see a stage that LaunchRescuer
        // or StepRescuer has just changed.
        i32& stage = effect->data[RESCUE_STAGE + i];
        if (stage == STAGE_TO_COME) {
            LaunchRescuer(effect, i);
        } else if (IsStageFlying(stage)) {
            UnitType* transport = FindLiveUnit((u32)effect->data[RESCUE_GUID + i]);
            if (transport) {
                stage = StepRescuer(effect, i, transport);
            } else {
                stage = STAGE_LOST;
                RaiseMissionFlag(RESCUER_LOST_FLAG);
            }
        } else if (stage != STAGE_PARKED && stage != STAGE_LOST) {
            DebugPrintf("PollGlobalEffects: Rescue transport %d is at stage %d, which it cannot be\n", i, stage);
            // An impossible stage is counted as lost, or the rescue would never reach three
            // finished transports and never end.
            stage = STAGE_LOST;
        }
        parked += stage == STAGE_PARKED;
        done += stage == STAGE_PARKED || stage == STAGE_LOST;
    }
    if (parked == RESCUERS)
        RaiseMissionFlag(ALL_PARKED_FLAG);
    if (done == RESCUERS)
        DeleteGlobalEffect(effect);
}

// Hostages appear -----------------------------------------------------------

enum : i32 {
    APPEAR_SPACING = 15,
    EMBASSY_BEYOND = 1000,
    EMBASSY_REACH = 5000,
    EMBASSY_SEARCH_STEP = 128,
    CLEAR_OF_BOX = -1,
};
// Words: the hostages' GUIDs (0 once they have appeared), their frames.
enum : int { APPEAR_GUID, APPEAR_FRAME = HOSTAGES };

void FillHostagesAppear(GlobalEffectType* effect, const i32*)
{
    FindHostageGuids(effect->data + APPEAR_GUID);
    // Hostage 0 is due at once and the last, number 11, 15 * 11 = 165 frames later.
    for (int i = 0; i < HOSTAGES; i++)
        effect->data[APPEAR_FRAME + i] = (i32)gframecount + APPEAR_SPACING * i;
}

static void PlaceBesideEmbassy(UnitType* hostage)
{
    UnitType* embassy = FindLiveUnit(FindNamedUnitGuid("Embassy"));
    i32 x, y;
    // Without an embassy or a free spot near it the hostage stays where it is and only its height
    // is set anew.
    if (!embassy || !FindSpotTowards(embassy, embassy->x, embassy->y + EMBASSY_BEYOND, hostage->type, &x, &y,
                                     EMBASSY_REACH, CLEAR_OF_BOX, EMBASSY_SEARCH_STEP)) {
        DebugPrintf("PollGlobalEffects: No spot beside the embassy for hostage 0x%x\n", hostage->guid);
        x = hostage->x, y = hostage->y;
    }
    hostage->x = x, hostage->y = y;
    hostage->z = GetGroundHeight(&level, x, y);
}

static void Appear(UnitType* hostage)
{
    hostage->flags &= ~(UNIT_INVULNERABLE | UNIT_AUTOCONTROL | UNIT_HIDDEN);
    hostage->flags |= UNIT_INDISGUISE;
    PlaceBesideEmbassy(hostage);
}

void StepHostagesAppear(GlobalEffectType* effect)
{
    i32 waiting = 0;
    for (int i = 0; i < HOSTAGES; i++) {
        i32& guid = effect->data[APPEAR_GUID + i];
        if (!guid || (i32)gframecount < effect->data[APPEAR_FRAME + i]) {
            waiting += guid != 0;
            continue;
        }
        if (UnitType* hostage = FindLiveUnit((u32)guid))
            Appear(hostage);
        // The GUID is cleared even when the hostage was not found, so a dead one doesn't keep the
        // effect alive.
        guid = 0;
    }
    if (!waiting)
        DeleteGlobalEffect(effect);
}
