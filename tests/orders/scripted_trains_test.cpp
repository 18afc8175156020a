// The trains: cars released in turn run west over the railway bridge (or
// fall off it when it is down), brake to a stop at the station, unload
// the computer's hunters or set a unit down, and leave at the track's end.
#include "effects_fixture.h"

#include "world/conditions.h"

#include <algorithm>
#include <map>

namespace {

enum : u32 { G_BRIDGE = 0x70, G_VEQ = 0x71 };
enum : i32 {
    TRACK_Y = 53766,
    // The trains run toward smaller x, so the bridge starts at the greater x and ends 56758 -
    // 44691 = 12067 further on.
    BRIDGE_START_X = 56758,
    BRIDGE_END_X = 44691,
    STATION_X = 18911,
    // Bounds RunOut, so that an effect which never ends fails its test instead of hanging it.
    FRAME_LIMIT = 6000,
    // Index in the effect's data of the first car's guid; car 4 is found at data[54].
    CAR_WORDS = 50,
};

struct TrainTest : LargeMapEffectsTest {
    void SetUp() override
    {
        LargeMapEffectsTest::SetUp();
        ClearMissionFlagsAndTimers();
        AddBridge(100);
    }
    // The unit stands at y 20000, far from the track, and the tests vary only its hit points: 100
    // for a bridge that bears, 0 for one that is down.
    static void AddBridge(i16 hitPoints)
    {
        Add(G_BRIDGE, UTYPE_6WOODB, 0, 50000, 20000)->hitPoints = hitPoints;
        ASSERT_NE(AddNamedUnit("RailwayBridge", G_BRIDGE), nullptr);
    }
    // Four flags share a word, lowest byte first: flag 31 is word 7 shifted right by 24, flag 30
    // the same word shifted by 16.
    static u8 FlagByte(i32 k) { return (u8)(missionFlags[k / 4] >> (8 * (k % 4))); }
    static UnitType* CarOf(const GlobalEffectType* effect, i32 car)
    {
        return FindUnitByGuid((u32)effect->data[CAR_WORDS + car]);
    }
    // Runs until the effect ends; the visit sees every frame the effect
    // is still live after.
    template <typename Visit>
    static void RunOut(Visit visit)
    {
        for (i32 frame = 0; frame < FRAME_LIMIT && globalEffectCount; frame++) {
            Frames(1);
            // Visitors read the cars out of the effect's data, so they must not be called once the
            // effect has ended.
            if (globalEffectCount)
                visit(frame);
        }
        ASSERT_EQ(globalEffectCount, 0);
    }
};

TEST_F(TrainTest, TheLongTrainStopsAtTheStationUnloadsItsHuntersAndLeaves)
{
    i32 machineUnits = CountOwned(2);
    GlobalEffectType* effect = AddGlobalEffect(18);
    ASSERT_NE(effect, nullptr);
    Frames(1);
    UnitType* engine = CarOf(effect, 0);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->type, UTYPE_TRAIN);
    EXPECT_EQ(engine->y, TRACK_Y);
    EXPECT_EQ(CountLive(UTYPE_BOXCAR, 0), 0);
    // The first car came on frame 1, so the second is due on frame 36, the last of these.
    Frames(35);
    EXPECT_EQ(CountLive(UTYPE_BOXCAR, 0), 1) << "the second car 35 frames after the first";
    i32 stopX = -1, lastX = engine->x;
    RunOut([&](i32) {
        if (engine->flags & UNIT_DESTROYED)
            return;
        // The first frame that leaves x unchanged marks the stop; the test for stopX < 0 keeps a
        // later standstill from replacing it.
        if (engine->x == lastX && stopX < 0)
            stopX = engine->x;
        EXPECT_LE(engine->x, lastX) << "only west";
        lastX = engine->x;
    });
    EXPECT_LE(std::abs(stopX - STATION_X), 100) << stopX;
    EXPECT_EQ(CountLive(UTYPE_TRAIN, 0) + CountLive(UTYPE_BOXCAR, 0), 0) << "gone at the track's end";
    std::map<u8, i32> unloaded;
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next) {
        // Leaves out the computer's units that the cast placed under guids of its own, so only
        // those made during the run are checked.
        if (unit->owner != 2 || unit->guid < FIRST_UNIT_GUID || unit->flags & UNIT_DESTROYED)
            continue;
        unloaded[unit->type]++;
        EXPECT_EQ(unit->flags & UNIT_AUTOCONTROL, 0u) << unit->guid;
        // The top of the stack means something only when the stack is not empty, so this has to
        // stop the test before the next line indexes it.
        ASSERT_GT(unit->aiStackDepth, 0);
        EXPECT_EQ(unit->aiStack[unit->aiStackTop].state, AISTATE_HUNT);
    }
    EXPECT_EQ(CountOwned(2), machineUnits + 24);
    // By type 2 + 2 + 2 + 6 + 6 + 6 = 24, the same number the owner's count rose by.
    EXPECT_EQ(unloaded, (std::map<u8, i32>{{2, 2}, {3, 2}, {5, 2}, {25, 6}, {26, 6}, {27, 6}}));
}

TEST_F(TrainTest, WithTheBridgeDownEveryCarFallsAndBurstsAndNothingIsUnloaded)
{
    const struct {
        i32 kind, cars;
    } trains[] = {{18, 5}, {19, 2}};
    for (const auto& c : trains) {
        Cast();
        AddBridge(0);
        i32 machineUnits = CountOwned(2);
        GlobalEffectType* effect = AddGlobalEffect(c.kind);
        // Starts far above any real height, so a car that was never seen falling keeps 1 << 30 and
        // fails the check against -500.
        std::vector<i32> deepest(c.cars, 1 << 30);
        RunOut([&](i32) {
            for (i32 car = 0; car < c.cars; car++) {
                UnitType* unit = CarOf(effect, car);
                if (!unit || unit->flags & UNIT_DESTROYED)
                    continue;
                EXPECT_GT(unit->x, BRIDGE_END_X) << c.kind << " car " << car;
                // Height over the ground at the car's own place, negative once it has dropped
                // below; the lowest value seen while the car is live is kept.
                deepest[car] = std::min(deepest[car], unit->z - GetGroundHeight(&level, unit->x, unit->y));
            }
        });
        for (i32 car = 0; car < c.cars; car++) {
            EXPECT_LT(deepest[car], -500) << c.kind << " car " << car;
            EXPECT_GE(deepest[car], -1000) << c.kind << " car " << car << " bursts 1000 below";
        }
        EXPECT_EQ(CountLive(UTYPE_TRAIN, 0) + CountLive(UTYPE_BOXCAR, 0), 0) << c.kind;
        EXPECT_EQ(CountOwned(2), machineUnits) << c.kind;
    }
}

TEST_F(TrainTest, TheBridgeDestroyedUnderTheTrainDropsTheCarsStillOnIt)
{
    GlobalEffectType* effect = AddGlobalEffect(18);
    UnitType* bridge = U(G_BRIDGE);
    i32 crossed = 0;
    RunOut([&](i32) {
        UnitType* engine = CarOf(effect, 0);
        // The engine is past the middle at x below (56758 + 44691) / 2 = 50724. The hit point test
        // makes the bridge fall only once.
        if (engine && engine->x < (BRIDGE_START_X + BRIDGE_END_X) / 2 && bridge->hitPoints > 0)
            bridge->hitPoints = 0;
        // Car 4 is the last of five. Its crossing has to be caught during the run, because cars
        // are gone by the time the effect ends.
        UnitType* last = CarOf(effect, 4);
        if (last && !(last->flags & UNIT_DESTROYED) && last->x < BRIDGE_END_X)
            crossed = 1;
    });
    EXPECT_EQ(crossed, 0) << "the last car cannot cross";
    EXPECT_EQ(CountOwned(2) - 1, 0) << "no hunters unloaded besides the cast's enemy";
}

TEST_F(TrainTest, TheShortTrainSetsItsUnitDownOrLosesItWithTheBridge)
{
    const struct {
        i32 bridgeHitPoints;
        u8 setDown, lost;
    } cases[] = {{100, 1, 1}, {0, 0, 1}};
    for (const auto& c : cases) {
        Cast();
        // Without this the flags set by the first case would still stand in the second, which
        // expects flag 31 clear.
        ClearMissionFlagsAndTimers();
        AddBridge((i16)c.bridgeHitPoints);
        UnitType* veq = Add(G_VEQ, O_TANK, 0, 1000, 1000);
        veq->flags |= UNIT_HIDDEN;
        AddNamedUnit("VEQ", G_VEQ);
        GlobalEffectType* effect = AddGlobalEffect(19);
        i32 placedX = 0, placedY = 0;
        RunOut([&](i32) {
            UnitType* engine = CarOf(effect, 0);
            // Latches the offset in the first frame the unit belongs to player 1. Engine and unit
            // both move on afterwards, so a later reading would differ.
            if (!placedX && veq->owner == 1 && engine) {
                placedX = veq->x - engine->x, placedY = veq->y - engine->y;
                EXPECT_EQ(veq->flags & UNIT_HIDDEN, 0u);
            }
        });
        EXPECT_EQ(FlagByte(31), c.setDown) << c.bridgeHitPoints;
        // Flag 30 is expected in both cases, so flag 31 alone tells them apart.
        EXPECT_EQ(FlagByte(30), c.lost) << c.bridgeHitPoints;
        if (!c.setDown)
            continue;
        EXPECT_EQ(placedX, 3275);
        EXPECT_EQ(placedY, 500);
        EXPECT_GT(veq->y, TRACK_Y + 500) << "walked off";
    }
}

TEST_F(TrainTest, ACarRunsOverWhatStandsOnTheTrack)
{
    QmtObjectType box = {};
    box.minX = -1000, box.maxX = 1000, box.minY = -300, box.maxY = 300;
    QmtObjectType* savedModel = unitInfo[UTYPE_TRAIN].object;
    // The model is shared by every unit of the type and the box lives on this function's stack, so
    // the old pointer must be put back before returning. The checks in between are all EXPECT,
    // which do not return early.
    unitInfo[UTYPE_TRAIN].object = &box;
    UnitType* troop = U(G_TROOPER);
    troop->x = 100000, troop->y = TRACK_Y;
    UnitType* tank = U(G_TANK);
    tank->x = 90000, tank->y = TRACK_Y;
    UnitType* aside = U(G_ENGINEER);
    // 6000 off the track, well beyond the 300 the box reaches to either side.
    aside->x = 95000, aside->y = TRACK_Y + 6000;
    AddGlobalEffect(19);
    Frames(400);
    EXPECT_EQ(troop->hitPoints, -1);
    EXPECT_EQ(troop->animSeq, 2);
    EXPECT_EQ(tank->hitPoints, 0);
    EXPECT_GT(aside->hitPoints, 0);
    EXPECT_GT(U(G_BRIDGE)->hitPoints, 0);
    unitInfo[UTYPE_TRAIN].object = savedModel;
}

} // namespace
