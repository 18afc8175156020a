/*
 * Checks how units sit on the ground and against each other: turning, tilt, floating, rocking,
 * overlap, footprint and hot spot. The fixture lends one 200 by 400 box as the model of four unit
 * types and lays a flat level 2000 high, so that expected positions can be worked out by hand.
 * Angles run from 0 to 1439, with 360 a quarter turn. Tests change single heights, unit fields or
 * table entries and call the placement functions directly.
 */
#include "world/map_fixture.h"

#include "game/gamethread.h"
#include "world/placement.h"

namespace {

struct PlacementTest : MapTest {
    QmtObjectType box = {};
    void SetUp() override
    {
        MapTest::SetUp();
        box.minX = -100, box.maxX = 100, box.minY = -200, box.maxY = 200;
        for (u8 type : {UTYPE_METANKB, UTYPE_DESTYRB, UTYPE_INFANT, UTYPE_GUATWR})
            unitInfo[type].object = &box;
        level.width = level.height = 8;
        level.widthShift = 3;
        ASSERT_EQ(AllocLevelGrids(&level), 1);
        for (u32 i = 0; i < LevelVertexCount(); i++)
            level.heights[i] = 2000;
    }
    static UnitType* Add(u32 guid, u8 type, i32 x, i32 y, i32 heading = 0)
    {
        return AddUnit(guid, type, 1, x, y, 0, 0, 0, heading);
    }
};

// A positive shift gives a step of the remaining turn shifted right, a negative one a fixed step
// of its size: -30 takes 100 to 130, past a target of 110, but lands exactly on 70.
TEST_F(PlacementTest, TurningTakesTheShortWayAndItsShiftRules)
{
    struct {
        i32 from, target, shift, after, done;
    } cases[] = {
        {1430, 10, 2, 1435, 0},                         // d = 20, step 5, forward across 0
        {1438, 10, 2, 1, 0},                            // step 3 wraps past 1439
        {10, 1430, 2, 5, 0},                            // backwards through 0
        {3, 1430, 2, 0, 0},                             // d = -13, step 3 lands on 0
        {100, 103, 4, 101, 0},                          // at least 1
        {100, 100, 3, 100, 1},   {100, 200, 0, 100, 0}, // a shift of 0 is a step of 0
        {100, 110, -30, 130, 0},                        // a fixed step overshoots
        {100, 70, -30, 70, 1},
    };
    for (const auto& c : cases) {
        i32 angle = c.from;
        EXPECT_EQ(TurnTowards(&angle, c.target, c.shift), c.done) << c.from << " -> " << c.target;
        EXPECT_EQ(angle, c.after) << c.from << " -> " << c.target << " shift " << c.shift;
    }
    i32 angle = 1430;
    int calls = 0;
    // The steps are 5, 3, 3, 2 and then seven of 1, so the eleventh call arrives; the cap keeps a
    // turn that never ends from hanging the test.
    while (!TurnTowards(&angle, 10, 2) && calls < 20)
        calls++;
    EXPECT_EQ(angle, 10);
    EXPECT_LT(calls, 20);
}

TEST_F(PlacementTest, TiltsAreLevelOnFlatGroundAndOnADeck)
{
    UnitType* tank = Add(1, UTYPE_METANKB, 3000, 3000, 200);
    tank->pitch = tank->roll = 77;
    SetUnitGroundTilt(tank);
    EXPECT_EQ(tank->pitch, 0);
    EXPECT_EQ(tank->roll, 0);
    // Eight tiles need nine vertices to a row. The ground climbs 300 a row along y, so at heading
    // 0 the whole slope lies along the nose and none of it across.
    for (i32 vy = 0; vy <= 8; vy++)
        for (i32 vx = 0; vx <= 8; vx++)
            level.heights[vy * 9 + vx] = (u16)(2000 + 300 * vy);
    tank->heading = 0;
    SetUnitGroundTilt(tank);
    EXPECT_GT(tank->pitch, 720); // nose up the slope along y, wrapped into 0..1439
    EXPECT_EQ(tank->roll, 0);
    tank->flags |= UNIT_ONBRIDGE;
    SetUnitGroundTilt(tank);
    EXPECT_EQ(tank->pitch, 0);
    EXPECT_EQ(tank->roll, 0);
}

TEST_F(PlacementTest, FloatingTakesHalfTheWaveAtAnyPosition)
{
    gframecount = 3;
    UnitType* ship = Add(1, UTYPE_DESTYRB, -3000, 2048);
    FloatUnit(ship);
    // -3000 >> 10 is -3, so the phase is -96 + 128 + 24 = 56. The unsigned sum wraps, and the mask
    // brings a negative position into the table too.
    u32 phase = ((u32)(-3000 >> 10) << 5) + (2u << 6) + 24;
    EXPECT_EQ(ship->z, 2000 + (waveTable[phase & 255] >> 1));
    UnitType* still = Add(2, 57, 1000, 1000);
    still->animCount = 1;
    still->z = 5;
    FloatUnit(still);
    EXPECT_EQ(still->z, 5);
}

TEST_F(PlacementTest, JoltsRockOnlyGroundVehiclesAndSaturate)
{
    UnitType* ship = Add(1, UTYPE_DESTYRB, 1000, 1000);
    JoltUnit(ship, 10, 0, 100);
    EXPECT_EQ(ship->rockX | ship->rockY, 0);
    UnitType* tank = Add(2, UTYPE_METANKB, 1000, 1000);
    JoltUnit(tank, 0, 10, 50);
    EXPECT_NE(tank->rockX | tank->rockY, 0);
    for (int i = 0; i < 20; i++)
        JoltUnit(tank, 0, 10, 100);
    // Rocking is held in an i8, so twenty jolts of 100 must stop at 127 and not wrap.
    EXPECT_TRUE(tank->rockX == 127 || tank->rockX == -127 || tank->rockY == 127 || tank->rockY == -127);
    // -128 would give 128 here, so the range has to be symmetric.
    for (i8 rock : {tank->rockX, tank->rockY})
        EXPECT_LE(std::abs(rock), 127);
}

TEST_F(PlacementTest, OverlapsKeepTheirWindowAndSkipCarriedUnits)
{
    UnitType* a = Add(1, UTYPE_METANKB, 10000, 10000);
    UnitType* b = Add(2, UTYPE_METANKB, 10400, 10000);
    EXPECT_EQ(UnitsOverlap(a, b), 1);
    b->x = 10000 + 6001;
    EXPECT_EQ(UnitsOverlap(a, b), 0);
    b->x = 10400;
    b->inCarrier = 1;
    EXPECT_EQ(UnitsOverlap(a, b), 0);
    // Troops keep farther from a guard tower: s^2 = 640000 against t.
    UnitType* troop = Add(3, UTYPE_INFANT, 20000, 20000);
    UnitType* tower = Add(4, UTYPE_GUATWR, 20000 + 960, 20000);
    UnitType* tank = Add(5, UTYPE_METANKB, 20000 + 960, 20000);
    EXPECT_EQ(UnitsOverlap(troop, tank), 0);
    EXPECT_EQ(UnitsOverlap(troop, tower), 1);
}

struct Visit {
    std::vector<std::pair<i32, i32>> points;
    // A static function, because the visitor is passed as a plain function pointer with its
    // context beside it.
    static void Add(void* context, i32 x, i32 y) { ((Visit*)context)->points.push_back({x, y}); }
};

TEST_F(PlacementTest, TheFootprintVisitsFirstAndLastRowsAndEnds)
{
    UnitType* tank = Add(1, UTYPE_METANKB, 5000, 5000);
    Visit big;
    // A spacing wider than the box still gives both ends of both rows, the four corners.
    CalcUnitFootprint(tank, 1000, Visit::Add, &big);
    EXPECT_EQ(big.points, (std::vector<std::pair<i32, i32>>{{4900, 4800}, {5100, 4800}, {4900, 5200}, {5100, 5200}}));
    Visit fine;
    CalcUnitFootprint(tank, 100, Visit::Add, &fine);
    EXPECT_EQ(fine.points.size(), 5u * 3u);
    Visit none;
    CalcUnitFootprint(tank, 0, Visit::Add, &none);
    CalcUnitFootprint(tank, -5, Visit::Add, &none);
    EXPECT_TRUE(none.points.empty());
    UnitType* turned = Add(2, UTYPE_METANKB, 5000, 5000, 360);
    Visit quarter;
    CalcUnitFootprint(turned, 1000, Visit::Add, &quarter);
    ASSERT_FALSE(quarter.points.empty());
    // The quarter turn lays the 200 wide side along y: 5000 - 100 to 5000 + 100.
    EXPECT_EQ(quarter.points.front().second, 4900);
    EXPECT_EQ(quarter.points.back().second, 5100); // the sine of the quarter turn is exactly 1
    UnitType* bare = Add(3, UTYPE_AIRFLD, 0, 0);
    unitInfo[UTYPE_AIRFLD].object = nullptr;
    CalcUnitFootprint(bare, 100, Visit::Add, &none);
    EXPECT_TRUE(Logged("CalcUnitFootprint: WARNING - invalid unit pointer #35"));
}

TEST_F(PlacementTest, TheHotSpotTurnsWithTheHeading)
{
    UnitType* tank = Add(1, UTYPE_METANKB, 4000, 4000, 0);
    i32 x, y;
    GetUnitHotSpot(tank, &x, &y);
    EXPECT_EQ(x, 4000);
    unitInfo[UTYPE_METANKB].hotSpotX = 100;
    GetUnitHotSpot(tank, &x, &y);
    EXPECT_EQ(x, 4100);
    EXPECT_EQ(y, 4000);
    tank->heading = 360;
    GetUnitHotSpot(tank, &x, &y);
    EXPECT_EQ(x, 4000);
    // The offset is cut to -99 before it is added; cutting the sum would give 3900.
    EXPECT_EQ(y, 3901); // truncated towards zero
    unitInfo[UTYPE_METANKB].hotSpotX = 0;
}

} // namespace
