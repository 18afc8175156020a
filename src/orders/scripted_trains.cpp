// The trains: cars released one after another run west along the track,
// over the railway bridge (or off it when it is down), brake to a stop at
// the station, unload and leave at the track's end.
#include "orders/scripted_trains.h"

#include "ai/aiunits.h"
#include "ai/ai.h"
#include "session/gameframe.h"
#include "orders/globaleffects.h"
#include "orders/movement.h"
#include "orders/scripted_common.h"
#include "world/unitparams.h"
#include "platform/dx_sound.h"
#include "platform/random.h"
#include "unitinfo/unitinfo.h"
#include "weapons/animfx.h"
#include "world/conditions.h"
#include "world/freespots.h"
#include "world/heading.h"
#include "world/heights.h"
#include "world/hosting.h"
#include "world/level.h"
#include "world/mapunits.h"
#include "world/placement.h"
#include "world/sounds.h"
#include "world/units.h"

#include <algorithm>

enum : i32 {
    LONG_TRAIN_KIND = 18,
    TRAIN_CARS = 5,
    TRAIN_PLAYER = 0,
    UNLOAD_PLAYER = 2,
    ENGINE_TYPE = 120,
    WAGON_TYPE = 118,
    FIRST_CAR_GAP = 35,
    CAR_GAP = 40,
    TRAIN_SPEED = 100,
    TRAIN_ACCELERATION = 2,
    TRACK_ENTRY_X = 129369,
    BRIDGE_START_X = 56758,
    BRIDGE_END_X = 44691,
    STATION_X = 18911,
    SHORT_STATION_X = 104000,
    TRACK_END_X = 1995,
    TRACK_Y = 53766,
    TRAIN_SOUND = 0,
    WEST = 1080,
    SCREAM_SAMPLE = 264,
    SCREAM_CHOICES = 3,
    TROOP_DYING_ANIM = 2,
    CRASH_SAMPLE = 141,
    CRASH_DEBRIS = 20,
    CRASH_SCATTER = 1000,
    FALL_DEPTH = 1000,
    FALL_TIP = 8,
    FALL_TIP_LIMIT = 240,
    FALL_GRAVITY = 16,
    // What a saved train's speeds, falls and steps are kept to: far beyond
    // any the scripted effect makes, and no sum of them overflows.
    SPEED_LIMIT = 65536,
    TILE_SIZE = 1024,
    DEBRIS_SIZE = 600,
    UNLOAD_COUNT = 24,
    UNLOAD_FROM_STEP = 10,
    UNLOAD_EVERY = 6,
    UNLOAD_ACROSS = 800,
    UNLOAD_CROSS_SHIFT = 200,
    UNLOAD_WALK = 60,
    UNLOAD_LATER_WALK = 20,
    UNLOAD_HANDOVER_STEP = 280,
    UNLOAD_WIDE_TYPE = 3,
    DOOR_OPEN = 9,
    DOORS_CLOSE_FROM = 161,
    DOORS_CLOSE_TO = 180,
    LONG_TRAIN_DEPARTS = 200,
    VEQ_STEP = 20,
    VEQ_ALONG = 3275,
    VEQ_ACROSS = 500,
    VEQ_OWNER = 1,
    VEQ_WALK = 60,
    SHORT_TRAIN_DEPARTS = 50,
    FLAG_TRAIN_LOST = 30,
    FLAG_VEQ_OFF = 31,
    WALK_HALF_SIZE = 256,
};

// The words the two kinds keep their fixed data in.
struct TrainLayoutType {
    i32 cars;
    int speed, topSpeed, acceleration, entryX, firstX, lastX, trackY, sound;
};

static const TrainLayoutType longTrain = {5, 10, 11, 12, 13, 14, 19, 20, 46};
static const TrainLayoutType shortTrain = {2, 4, 5, 6, 7, 8, 13, 14, 17};

// Words of the running state, alike for both kinds: the cars' GUIDs, their
// phases and falling speeds, the train's state and its station step, the
// units it unloads and the unit it sets down.
enum : int {
    CAR_GUIDS = 50,
    CAR_PHASES = 55,
    CAR_FALLS = 60,
    TRAIN_STATE = 65,
    STATION_STEP = 66,
    VEQ_GUID = 67,
    VEQ_PLACED = 68,
    UNLOADED = 21,
};
// IsRolling tests a range, so the phases from CAR_RUNNING to CAR_PAST_BRIDGE must stay together
// and in this order. A car's phase word has to start at 0, CAR_WAITING.
enum : i32 { CAR_WAITING, CAR_RUNNING, CAR_ON_BRIDGE, CAR_PAST_BRIDGE, CAR_FALLING = 6, CAR_DONE = 7 };
enum : i32 { TRAIN_RUNNING, TRAIN_AT_STATION, TRAIN_DEPARTED };

// Read in pairs: an even index is set down on one side of the train, the odd one after it on the
// other.
static const u8 unloadTypes[UNLOAD_COUNT] = {2,  2,  3,  3,  5,  5,  25, 25, 27, 27, 26, 26,
                                             25, 25, 27, 27, 26, 26, 25, 25, 27, 27, 26, 26};
// Distances behind the lead car. The first three serve pairs 0 to 2 once; the last three are used
// over and over by the later pairs.
static const i32 unloadAlong[6] = {3275, 7294, 11274, 14740, 15379, 16086};

static const TrainLayoutType& LayoutOf(const GlobalEffectType* effect)
{
    return effect->kind == LONG_TRAIN_KIND ? longTrain : shortTrain;
}

static int IsLongTrain(const GlobalEffectType* effect)
{
    // Compares addresses, which works because LayoutOf returns a reference to one of the two
    // tables and not a copy.
    return &LayoutOf(effect) == &longTrain;
}

static void FillTrack(GlobalEffectType* effect, const TrainLayoutType& t, i32 stationX)
{
    i32* w = effect->data;
    w[0] = (i32)gframecount;
    // The long train's cars are due 0, 35, 75, 115 and 155 frames after the start. All cars share
    // one speed, so the gaps between them come from these frames alone.
    for (i32 car = 1; car < t.cars; car++)
        w[car] = w[car - 1] + (car == 1 ? FIRST_CAR_GAP : CAR_GAP);
    w[t.speed] = w[t.topSpeed] = TRAIN_SPEED;
    w[t.acceleration] = TRAIN_ACCELERATION;
    w[t.entryX] = TRACK_ENTRY_X;
    w[t.firstX] = BRIDGE_START_X, w[t.firstX + 1] = BRIDGE_END_X, w[t.firstX + 2] = stationX;
    w[t.lastX] = TRACK_END_X;
    w[t.trackY] = TRACK_Y;
    w[t.sound] = TRAIN_SOUND;
}

void FillLongTrain(GlobalEffectType* effect, const i32*)
{
    FillTrack(effect, longTrain, STATION_X);
}

void FillShortTrain(GlobalEffectType* effect, const i32*)
{
    FillTrack(effect, shortTrain, SHORT_STATION_X);
}

// The cars -----------------------------------------------------------------

static i32& CarPhase(GlobalEffectType* effect, i32 car)
{
    return effect->data[CAR_PHASES + car];
}

static UnitType* Car(const GlobalEffectType* effect, i32 car)
{
    return FindLiveUnit((u32)effect->data[CAR_GUIDS + car]);
}

static int IsRolling(i32 phase)
{
    return phase >= CAR_RUNNING && phase <= CAR_PAST_BRIDGE;
}

static void ReleaseCars(GlobalEffectType* effect, const TrainLayoutType& t)
{
    for (i32 car = 0; car < t.cars; car++) {
        // A waiting car is released at its frame or at the first step after it. One that can't be
        // made goes straight to CAR_DONE, since HasWorkLeft would otherwise wait for it.
        if (CarPhase(effect, car) != CAR_WAITING || (i32)gframecount < effect->data[car])
            continue;
        i32 x = effect->data[t.entryX], y = effect->data[t.trackY];
        UnitType* unit = AddNewUnit(car ? WAGON_TYPE : ENGINE_TYPE, TRAIN_PLAYER, x, y, GetGroundHeight(&level, x, y),
                                    0, 0, WEST);
        effect->data[CAR_GUIDS + car] = unit ? (i32)unit->guid : 0;
        CarPhase(effect, car) = unit ? CAR_RUNNING : CAR_DONE;
    }
}

// The first car still on the rails, which sets the train's speed; -1 for none.
static i32 LeadCar(GlobalEffectType* effect, const TrainLayoutType& t)
{
    // Cars enter in index order at the same speed, so the lowest rolling index is the one furthest
    // west. When that car falls or is lost, the next takes over the lead.
    for (i32 car = 0; car < t.cars; car++)
        if (IsRolling(CarPhase(effect, car)))
            return car;
    return -1;
}

// The cars themselves and the units they carry or set down.
static int IsOfTrain(const GlobalEffectType* effect, const UnitType* unit)
{
    // Matches by GUID, so the train doesn't run over its own cars or the units it has just set
    // down. A unit handed to the computer has had its word overwritten and is no longer spared.
    auto holds = [effect, unit](int first, int count) {
        const i32* words = effect->data + first;
        return std::find(words, words + count, (i32)unit->guid) != words + count;
    };
    return holds(CAR_GUIDS, TRAIN_CARS) || holds(UNLOADED, UNLOAD_COUNT) || holds(VEQ_GUID, 1);
}

static void RunOver(UnitType* victim)
{
    victim->hitPoints = 0;
    if (unitInfo[victim->type].category != CATEGORY_TROOP)
        return;
    // Troops get -1 in place of 0, together with the dying animation and one of three screams.
    victim->hitPoints = -1;
    victim->animSeq = TROOP_DYING_ANIM;
    PlaySoundEffect(SCREAM_SAMPLE + (i32)GameRandom(SCREAM_CHOICES), 0, 100, victim->x, victim->y, 0);
}

static void KillWhatTheCarHits(const GlobalEffectType* effect, UnitType* car)
{
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next) {
        const UnitInfoType& info = unitInfo[unit->type];
        // The test for hit points also keeps a victim from being run over again, with another
        // scream, in each step the car still overlaps it.
        if (unit->flags & (UNIT_DESTROYED | UNIT_HIDDEN) || unit->hitPoints <= 0 || info.category == CATEGORY_AIR ||
            info.flags & UNITFLAG_BRIDGE || IsOfTrain(effect, unit) || !UnitsOverlap(car, unit))
            continue;
        RunOver(unit);
    }
}

static int IsBridgeStanding()
{
    UnitType* bridge = FindLiveUnit(FindNamedUnitGuid("RailwayBridge"));
    return bridge && bridge->hitPoints > 0;
}

static void LoseTheShortTrainsUnit(GlobalEffectType* effect)
{
    if (!IsLongTrain(effect))
        SetMissionFlagByte(FLAG_TRAIN_LOST, 1);
}

static void EndCar(GlobalEffectType* effect, i32 car, UnitType* unit)
{
    DestroyUnit(unit);
    CarPhase(effect, car) = CAR_DONE;
}

// A rolling car moves on by the speed and passes from phase to phase.
static void RollCar(GlobalEffectType* effect, const TrainLayoutType& t, i32 car, UnitType* unit)
{
    i32 speed = effect->data[t.speed];
    unit->x -= speed;
    unit->z = GetGroundHeight(&level, unit->x, unit->y);
    // A car standing at the station kills nothing that touches it.
    if (speed > 0)
        KillWhatTheCarHits(effect, unit);
    i32& phase = CarPhase(effect, car);
    // These tests follow one another without else, so a car that reaches the bridge is checked for
    // a standing bridge in the same step. The check is repeated as long as the car is on it, so a
    // bridge that goes down under the train drops the cars still there; those past the end are not
    // affected.
    if (phase == CAR_RUNNING && unit->x <= effect->data[t.firstX])
        phase = CAR_ON_BRIDGE;
    if (phase == CAR_ON_BRIDGE && !IsBridgeStanding()) {
        phase = CAR_FALLING;
        if (!effect->data[VEQ_PLACED])
            LoseTheShortTrainsUnit(effect);
        return;
    }
    if (phase == CAR_ON_BRIDGE && unit->x <= effect->data[t.firstX + 1])
        phase = CAR_PAST_BRIDGE;
    if (unit->x <= effect->data[t.lastX]) {
        EndCar(effect, car, unit);
        LoseTheShortTrainsUnit(effect);
    }
}

static void BurstCar(GlobalEffectType* effect, i32 car, UnitType* unit)
{
    for (i32 i = 0; i < CRASH_DEBRIS; i++) {
        i32 dx = (i32)GameRandom(2 * CRASH_SCATTER) - CRASH_SCATTER,
            dy = (i32)GameRandom(2 * CRASH_SCATTER) - CRASH_SCATTER;
        StartAnimFX(ANIMFX_SMALL_EXPLOSION, unit->x + dx, unit->y + dy, unit->z, 0, 0, 0, DEBRIS_SIZE, DEBRIS_SIZE, 0,
                    0, 1, 1, 0);
    }
    for (i32 i = 0; i < 2; i++)
        PlaySoundEffect(CRASH_SAMPLE, 0, 100, unit->x, unit->y, 0);
    // Comes last because the debris and the sounds still need the unit's position.
    EndCar(effect, car, unit);
}

// A car off the broken bridge tips and drops, trailing debris, until it
// bursts far below the ground.
static void DropCar(GlobalEffectType* effect, const TrainLayoutType& t, i32 car, UnitType* unit)
{
    unit->x -= effect->data[t.speed];
    unit->pitch = std::min(unit->pitch + FALL_TIP, (i32)FALL_TIP_LIMIT);
    // The fall speed grows by 16 before it is applied, so the car drops 16, 32, 48 and so on: 1056
    // in all after 11 steps. Forward motion goes on at the train's speed, and the pitch reaches
    // its limit of 240 after 30 steps from level.
    unit->z -= effect->data[CAR_FALLS + car] += FALL_GRAVITY;
    StartAnimFX(ANIMFX_SMALL_EXPLOSION, unit->x, unit->y, unit->z, 0, 0, 0, DEBRIS_SIZE, DEBRIS_SIZE, 0, 0, 1, 1, 0);
    if (unit->z < GetGroundHeight(&level, unit->x, unit->y) - FALL_DEPTH)
        BurstCar(effect, car, unit);
}

static void MoveCars(GlobalEffectType* effect, const TrainLayoutType& t)
{
    for (i32 car = 0; car < t.cars; car++) {
        i32 phase = CarPhase(effect, car);
        if (phase == CAR_WAITING || phase == CAR_DONE)
            continue;
        // A car destroyed by other means is found missing here and closed, which lets the lead
        // pass on and the effect end.
        UnitType* unit = Car(effect, car);
        if (!unit)
            CarPhase(effect, car) = CAR_DONE;
        else if (phase == CAR_FALLING)
            DropCar(effect, t, car, unit);
        else
            RollCar(effect, t, car, unit);
    }
}

// The speed ------------------------------------------------------------------

static void Accelerate(GlobalEffectType* effect, const TrainLayoutType& t)
{
    i32& speed = effect->data[t.speed];
    speed = std::min(speed + effect->data[t.acceleration], effect->data[t.topSpeed]);
}

// Past the bridge the lead car brakes to stop at the station.
static void BrakeForStation(GlobalEffectType* effect, const TrainLayoutType& t, const UnitType* lead)
{
    i32& speed = effect->data[t.speed];
    i32 a = effect->data[t.acceleration];
    i64 remaining = (i64)lead->x - effect->data[t.firstX + 2];
    // The distance covered while slowing down by a per step: at speed 100 and a = 2 it is 102 *
    // 100 / 4 = 2550, the sum of 100, 98 and so on to 2. The product is taken in 64 bits because
    // speeds at the limit would overflow 32. An acceleration of 0 must not reach the division.
    i64 braking = a > 0 ? (i64)(speed + a) * speed / (2 * a) : 0;
    if (remaining > braking) {
        Accelerate(effect, t);
        return;
    }
    // At least 1 is taken off, so the train comes to a halt even with an acceleration of 0.
    speed = std::max(speed - std::max(a, 1), 0);
    if (!speed) {
        effect->data[TRAIN_STATE] = TRAIN_AT_STATION;
        effect->data[STATION_STEP] = 0;
    }
}

static void SetSpeed(GlobalEffectType* effect, const TrainLayoutType& t, i32 lead)
{
    // Held at 0 while the station works. Once the train has departed it speeds up without looking
    // at the station again, which would otherwise stop it a second time. If the lead car's unit is
    // missing the speed stays as it is, and MoveCars then closes that car.
    if (effect->data[TRAIN_STATE] == TRAIN_AT_STATION)
        effect->data[t.speed] = 0;
    else if (effect->data[TRAIN_STATE] == TRAIN_DEPARTED || CarPhase(effect, lead) != CAR_PAST_BRIDGE)
        Accelerate(effect, t);
    else if (UnitType* unit = Car(effect, lead))
        BrakeForStation(effect, t, unit);
}

// The station ----------------------------------------------------------------

// A unit set down beside the train walks straight off it at half speed,
// holding back where it would run into another unit.
static void WalkOff(UnitType* unit)
{
    i32 dx, dy;
    StepAlongHeading(unit->heading, (i32)unitInfo[unit->type].maxspeed / 2, &dx, &dy);
    // Tests the place it would step to, not the one it stands on. A blocked unit loses that step;
    // it isn't made up for later.
    if (!IsSpotFree(unit->x + dx, unit->y + dy, WALK_HALF_SIZE, unit))
        return;
    unit->x += dx, unit->y += dy;
    unit->z = GetGroundHeight(&level, unit->x, unit->y);
}

static i32 UnloadWalkSteps(i32 i)
{
    i32 pair = i / 2;
    // Pairs 0 to 5 walk 60 steps, pairs 6 to 8 walk 80 and pairs 9 to 11 walk 100. Later groups of
    // three use the same places as earlier ones. Unit 14, for example, is pair 7, and 60 + 20 * (4
    // / 3) gives 80.
    return pair < 3 ? UNLOAD_WALK : UNLOAD_WALK + UNLOAD_LATER_WALK * ((pair - 3) / 3);
}

static void UnloadUnit(GlobalEffectType* effect, i32 i, const UnitType* lead)
{
    i32 side = i % 2 ? 1 : -1, pair = i / 2;
    u8 type = unloadTypes[i];
    i32 x = lead->x + (pair < 3 ? unloadAlong[pair] : unloadAlong[3 + (pair - 3) % 3]);
    // The distance from the track is 800, widened to 1000 for the wide type and narrowed to 600
    // from pair 3 on; side gives the direction, and the heading below points away from the train.
    i32 y = lead->y + side * UNLOAD_ACROSS;
    if (type == UNLOAD_WIDE_TYPE)
        y += side * UNLOAD_CROSS_SHIFT;
    if (pair >= 3)
        y -= side * UNLOAD_CROSS_SHIFT;
    UnitType* unit = AddNewUnit(type, UNLOAD_PLAYER, x, y, GetGroundHeight(&level, x, y), 0, 0,
                                side > 0 ? 0 : HALF_TURN);
    // A word above 0 means a unit still to be led, so a failed unit is stored as -1 and passed
    // over.
    effect->data[UNLOADED + i] = unit ? (i32)unit->guid : -1;
    if (!unit || unitInfo[type].category != CATEGORY_TROOP)
        return;
    unit->flags |= UNIT_AUTOCONTROL;
    StartTroopWalk(unit);
}

// Each unloaded unit walks its steps, then joins the computer's hunt.
static void LeadUnloadedUnits(GlobalEffectType* effect, i32 step)
{
    for (i32 i = 0; i < UNLOAD_COUNT; i++) {
        UnitType* unit = effect->data[UNLOADED + i] > 0 ? FindLiveUnit((u32)effect->data[UNLOADED + i]) : nullptr;
        if (!unit) {
            if (effect->data[UNLOADED + i] > 0)
                effect->data[UNLOADED + i] = -1;
            continue;
        }
        // The unit's own step count since it was set down: unit 0 comes at step 10, unit 23 at 10
        // + 6 * 23 = 148. After its walk it stands until its own step 280, so unit 0 joins the
        // hunt at step 290 and unit 23 at 428, long after the train has left.
        i32 own = step - (UNLOAD_FROM_STEP + UNLOAD_EVERY * i);
        if (own < UnloadWalkSteps(i))
            WalkOff(unit);
        if (own < UNLOAD_HANDOVER_STEP)
            continue;
        unit->flags &= ~UNIT_AUTOCONTROL;
        HandUnitToAI(unit, AISTATE_HUNT);
        effect->data[UNLOADED + i] = -1;
    }
}

static void OpenDoors(GlobalEffectType* effect, const TrainLayoutType& t, i32 step)
{
    // Opens one stage a step up to 9, holds until step 160, then closes over 19 steps: at step 170
    // it is 9 - 9 * 9 / 19 = 5, at step 180 it is 0. Multiplying before dividing keeps the stages
    // in between.
    i32 open = step <= DOOR_OPEN ? step
               : step < DOORS_CLOSE_FROM
                   ? DOOR_OPEN
                   : DOOR_OPEN - std::min(step - DOORS_CLOSE_FROM, DOORS_CLOSE_TO - DOORS_CLOSE_FROM) * DOOR_OPEN /
                                     (DOORS_CLOSE_TO - DOORS_CLOSE_FROM);
    // Starts at 1 to leave out the engine.
    for (i32 car = 1; car < t.cars; car++)
        if (UnitType* unit = Car(effect, car))
            SetUnitParam(unit, 0, open);
}

static void UnloadAtStation(GlobalEffectType* effect, const TrainLayoutType& t, i32 step, const UnitType* lead)
{
    if (step <= DOORS_CLOSE_TO)
        OpenDoors(effect, t, step);
    i32 i = (step - UNLOAD_FROM_STEP) / UNLOAD_EVERY;
    // The lower bound is needed: at step 4 the remainder is 0 and i is -1, which would read before
    // the tables. From step 10 on one unit comes every 6 steps, as long as there is a lead car to
    // place it by.
    if (lead && step >= UNLOAD_FROM_STEP && (step - UNLOAD_FROM_STEP) % UNLOAD_EVERY == 0 && i < UNLOAD_COUNT)
        UnloadUnit(effect, i, lead);
    LeadUnloadedUnits(effect, step);
}

static void SetDownTheUnit(GlobalEffectType* effect, const UnitType* lead)
{
    UnitType* unit = FindLiveUnit(FindNamedUnitGuid("VEQ"));
    // Marked before the checks, so the set-down counts as made even when the unit or the lead car
    // is missing. RollCar reads this word to decide whether a fall from the bridge loses the short
    // train's unit.
    effect->data[VEQ_PLACED] = 1;
    if (!unit || !lead)
        return;
    unit->x = lead->x + VEQ_ALONG, unit->y = lead->y + VEQ_ACROSS;
    unit->z = GetGroundHeight(&level, unit->x, unit->y);
    unit->owner = VEQ_OWNER;
    unit->heading = 0;
    unit->flags &= ~UNIT_HIDDEN;
    effect->data[VEQ_GUID] = (i32)unit->guid;
}

static void WalkTheUnitOff(GlobalEffectType* effect, i32 step)
{
    UnitType* unit = FindLiveUnit((u32)effect->data[VEQ_GUID]);
    if (!unit) {
        effect->data[VEQ_GUID] = 0;
        return;
    }
    WalkOff(unit);
    // Walks from step 21 to step 80, 60 steps in all, and joins the AI in the last of them. The
    // train has departed by then, at step 50.
    if (step < VEQ_STEP + VEQ_WALK)
        return;
    AddNewUnitToAI(unit);
    SetMissionFlagByte(FLAG_VEQ_OFF, 1);
    effect->data[VEQ_GUID] = 0;
}

static void SetDownAtStation(GlobalEffectType* effect, i32 step, const UnitType* lead)
{
    if (step == VEQ_STEP)
        SetDownTheUnit(effect, lead);
    else if (step > VEQ_STEP && effect->data[VEQ_GUID])
        WalkTheUnitOff(effect, step);
}

static void StepStation(GlobalEffectType* effect, const TrainLayoutType& t, i32 lead)
{
    if (effect->data[TRAIN_STATE] == TRAIN_RUNNING)
        return;
    // The count starts at 0 on arrival and goes on after departure, because the units set down are
    // still being led by it.
    i32 step = effect->data[STATION_STEP]++;
    const UnitType* unit = lead >= 0 ? Car(effect, lead) : nullptr;
    if (IsLongTrain(effect))
        UnloadAtStation(effect, t, step, unit);
    else
        SetDownAtStation(effect, step, unit);
    if (step == (IsLongTrain(effect) ? LONG_TRAIN_DEPARTS : SHORT_TRAIN_DEPARTS))
        effect->data[TRAIN_STATE] = TRAIN_DEPARTED;
}

// The end --------------------------------------------------------------------

static int HasWorkLeft(const GlobalEffectType* effect, const TrainLayoutType& t)
{
    for (i32 car = 0; car < t.cars; car++)
        if (effect->data[CAR_PHASES + car] != CAR_DONE)
            return 1;
    // The unit set down and the unloaded ones can outlast the cars, so the effect stays until they
    // are handed over or dead.
    if (effect->data[VEQ_GUID])
        return 1;
    for (i32 i = 0; i < UNLOAD_COUNT; i++)
        if (effect->data[UNLOADED + i] > 0)
            return 1;
    return 0;
}

static void FollowWithSound(GlobalEffectType* effect, const TrainLayoutType& t, i32 lead)
{
    AmbientSoundType* sound = FindAmbientSound(effect->data[t.sound]);
    if (!sound)
        return;
    const UnitType* unit = lead >= 0 ? Car(effect, lead) : nullptr;
    if (unit)
        SetAmbientSoundPosition(sound, unit->x, unit->y, 100);
}

// A damaged saved game may hold any words: the speeds, the falls and the
// station's step are kept within the limit and the track's entry on the
// map, so no sum on them overflows.
static void KeepWordsInRange(GlobalEffectType* effect, const TrainLayoutType& t)
{
    // The bridge, station and end positions are left unclamped: they are only compared, or
    // subtracted in 64 bits.
    i32* w = effect->data;
    for (int word : {t.speed, t.topSpeed, t.acceleration, (int)STATION_STEP})
        w[word] = std::clamp(w[word], 0, (i32)SPEED_LIMIT);
    for (i32 car = 0; car < t.cars; car++)
        w[CAR_FALLS + car] = std::clamp(w[CAR_FALLS + car], 0, (i32)SPEED_LIMIT);
    w[t.entryX] = std::clamp(w[t.entryX], 0, level.width * TILE_SIZE);
    w[t.trackY] = std::clamp(w[t.trackY], 0, level.height * TILE_SIZE);
}

void StepTrain(GlobalEffectType* effect)
{
    const TrainLayoutType& t = LayoutOf(effect);
    // Has to come first, as all the steps after it calculate with these words.
    KeepWordsInRange(effect, t);
    ReleaseCars(effect, t);
    i32 lead = LeadCar(effect, t);
    if (lead >= 0)
        SetSpeed(effect, t, lead);
    MoveCars(effect, t);
    // Looked up again because moving may have ended the lead car or dropped it from the bridge;
    // the station and the sound must follow the car that leads now.
    lead = LeadCar(effect, t);
    StepStation(effect, t, lead);
    FollowWithSound(effect, t, lead);
    if (HasWorkLeft(effect, t))
        return;
    // Nothing moves the sound once the effect is deleted, so it is silenced first.
    SetAmbientSoundVolume(FindAmbientSound(effect->data[t.sound]), 0);
    DeleteGlobalEffect(effect);
}
