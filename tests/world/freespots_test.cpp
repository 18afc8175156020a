/*
 * Checks the search for free ground around units, from plain box overlap up to moving or removing
 * units that are caught in boundaries. Each test places units and boundary blocks through the
 * fixture, calls a search and compares the exact coordinates it gives back, so a changed start
 * distance, step or rounding shows as a shifted number. The expected spots follow one pattern: a
 * bearing and a distance give an offset, the offset is cut toward zero, and the result is added to
 * the centre. Headings use 360 for a quarter turn, while the bearings in the notes are in degrees.
 */
#include "spots_fixture.h"
#include "ui/console.h"

#include "world/freespots.h"
#include "world/heights.h"

namespace {

using FreeSpotTest = SpotTest;

TEST_F(FreeSpotTest, TheBoxOverlapsARectangleGivenEitherWayRound)
{
    // The test building's box is x -400..400, y -600..600.
    UnitType* building = AddBuilding(10000, 20000);
    // Heading 360 is a quarter turn, so this box reaches 600 along x, to 40600: a rectangle
    // starting at 40590 touches it and one starting at 40610 does not.
    UnitType* turned = AddBuilding(40000, 20000, 360);
    struct {
        const UnitType* unit;
        i32 x1, y1, x2, y2;
        int expected;
    } cases[] = {
        {building, 10390, 19500, 11000, 19600, 1},
        {building, 10401, 19500, 11000, 19600, 0},
        {building, 9000, 20590, 9700, 21000, 1},
        {building, 9000, 20601, 9700, 21000, 0},
        // The centre 6001 from the unit on x, the rectangle still over its box.
        {building, -2002, 19500, 10000, 19600, 0},
        {building, -2000, 19500, 10000, 19600, 1},
        // A quarter turn lays the box's long side along x.
        {turned, 40590, 19990, 40700, 20010, 1},
        {turned, 40610, 19990, 40700, 20010, 0},
    };
    // Each row runs twice, the second time with both corners exchanged, so x1 > x2 and y1 > y2
    // must give the same answer.
    for (const auto& c : cases) {
        EXPECT_EQ(UnitBoxOverlapsRect(c.unit, c.x1, c.y1, c.x2, c.y2), c.expected) << c.x1 << "," << c.y1;
        EXPECT_EQ(UnitBoxOverlapsRect(c.unit, c.x2, c.y2, c.x1, c.y1), c.expected) << c.x1 << "," << c.y1;
    }
}

TEST_F(FreeSpotTest, ASquareIsFreeUnlessAnotherUnitsBoxOverlapsIt)
{
    // The tank reaches 200 to either side on x, up to 8200. A square of half size 100 at 8301
    // starts at 8201 and is free; at 8299 it starts at 8199 and is not.
    UnitType* tank = Place(SPOT_TANK, 8000, 8000);
    // The last argument is the unit to leave out of the test. Without it the tank blocks the very
    // place it stands on.
    EXPECT_EQ(IsSpotFree(8000, 8000, 100, tank), 1);
    EXPECT_EQ(IsSpotFree(8000, 8000, 100, nullptr), 0);
    EXPECT_EQ(IsSpotFree(8301, 8000, 100, nullptr), 1);
    EXPECT_EQ(IsSpotFree(8299, 8000, 100, nullptr), 0);
    EXPECT_EQ(IsSpotClearForType(SPOT_TROOP, 8000, 9000), 1);
    EXPECT_EQ(IsSpotClearForType(SPOT_TROOP, 8000, 8350), 0);
    // The clearance is asked again after the enclosure is added, to show that a boundary around
    // the whole area does not block by itself. Only the block laid over (8000, 9000) turns the
    // answer to 0.
    Enclose(MOVEMENT_TROOP);
    EXPECT_EQ(IsSpotClearForType(SPOT_TROOP, 8000, 9000), 1);
    AddBlock(MOVEMENT_TROOP, 7000, 8800, 9000, 9200);
    EXPECT_EQ(IsSpotClearForType(SPOT_TROOP, 8000, 9000), 0);
    EXPECT_EQ(IsSpotClearForType(TEST_CLASS_ROW + 1, 8000, 9000), 0) << "a type without a model";
}

TEST_F(FreeSpotTest, TheSpotBesideAUnitInTheOpenLiesAlongTheFirstBearing)
{
    UnitType* tank = Place(SPOT_TANK, 8000, 8000);
    i32 x, y, z;
    ASSERT_EQ(FindSpotNearUnit(tank, SPOT_TANK, &x, &y, &z, 0.0f), 1);
    // 360 + 32 + 350 out along +x.
    EXPECT_EQ(x, 8742);
    EXPECT_EQ(y, 8000);
    EXPECT_EQ(z, 0);
    // The last argument is added to the start distance: 742 + 100 puts the spot at 8842.
    ASSERT_EQ(FindSpotNearUnit(tank, SPOT_TANK, &x, &y, &z, 100.0f), 1);
    EXPECT_EQ(x, 8842);
}

TEST_F(FreeSpotTest, ABlockedFirstBearingGivesTheNearestFreeOne)
{
    UnitType* tank = Place(SPOT_TANK, 8000, 8000);
    // Covers x 8342..9142, y 7400..8600: bearings 0 to 80 degrees are
    // blocked at the start distance, 100 degrees is the first free.
    AddBuilding(8742, 8000);
    i32 x, y, z;
    ASSERT_EQ(FindSpotNearUnit(tank, SPOT_TANK, &x, &y, &z, 0.0f), 1);
    // The bearings go in steps of 20 degrees. At 100 degrees and distance 742 the offset is
    // (-128.8, 730.7), cut toward zero to (-128, 730), hence 7872 and 8730.
    EXPECT_EQ(x, 7872);
    EXPECT_EQ(y, 8730);
    EXPECT_EQ(IsSpotFree(x, y, 360, nullptr), 1);
}

TEST_F(FreeSpotTest, ADestroyedUnitDoesNotBlockASpot)
{
    UnitType* tank = Place(SPOT_TANK, 8000, 8000);
    UnitType* wreck = AddBuilding(8742, 8000);
    wreck->flags |= UNIT_AUTOCONTROL;
    i32 x, y, z;
    ASSERT_EQ(FindSpotNearUnit(tank, SPOT_TANK, &x, &y, &z, 0.0f), 1);
    EXPECT_EQ(x, 8742);
}

TEST_F(FreeSpotTest, NoSpotWhenEveryBearingLeavesTheMap)
{
    MakeLevelOfSize(2);
    // Two tiles of 1024 make a map 2048 wide, with the tank at its centre, so there is little room
    // on any side.
    UnitType* tank = Place(SPOT_TANK, 1024, 1024);
    i32 x = -1, y = -1, z = -1;
    EXPECT_EQ(FindSpotNearUnit(tank, SPOT_TANK, &x, &y, &z, 0.0f), 0);
    EXPECT_EQ(FindSpotNearPoint(1024, 1024, SPOT_TANK, &x, &y, &z, 700.0f), 0);
    // With the tank gone and no extra distance, the search round a point starts only 32 out: 1024
    // + 32 = 1056.
    RemoveUnit(tank);
    ASSERT_EQ(FindSpotNearPoint(1024, 1024, SPOT_TANK, &x, &y, &z, 0.0f), 1);
    EXPECT_EQ(x, 1056);
    EXPECT_EQ(y, 1024);
}

TEST_F(FreeSpotTest, AUnitWithoutAModelHasNoSpotBesideIt)
{
    // The missing model matters differently for the two roles: a unit without one cannot have a
    // spot beside it, while a type without one can still be placed.
    UnitType* shapeless = Place(TEST_CLASS_ROW + 1, 8000, 8000);
    i32 x, y, z;
    EXPECT_EQ(FindSpotNearUnit(shapeless, SPOT_TANK, &x, &y, &z, 0.0f), 0);
    // A type without a model is placed as a 200 square round the point.
    ASSERT_EQ(FindSpotNearPoint(3000, 3000, TEST_CLASS_ROW + 1, &x, &y, &z, 0.0f), 1);
    EXPECT_EQ(x, 3032);
}

TEST_F(FreeSpotTest, AHarboursSpotIsAheadOfIt)
{
    unitInfo[UTYPE_HARBOR].category = CATEGORY_BUILDING;
    unitInfo[UTYPE_HARBOR].object = &tankModel;
    UnitType* harbour = Place(36, 8000, 8000, 360);
    i32 x, y, z;
    // A harbour does not use the sum of sizes seen for the tank. The ship's spot lies 3200 out in
    // the direction of its heading, and 360 points along +x: 8000 + 3200 = 11200.
    ASSERT_EQ(FindSpotNearUnit(harbour, SPOT_SHIP, &x, &y, &z, 0.0f), 1);
    EXPECT_EQ(x, 11200);
    EXPECT_EQ(y, 8000);
}

TEST_F(FreeSpotTest, TheSpotTowardsATargetTakesItsBearingOnOpenGround)
{
    // A unit 600 wide and 1200 deep starts 650 out.
    QmtObjectType longModel{};
    // The target's direction is rounded to one of nine bearings, 40 degrees apart. At bearing 2
    // the first try, 650 out, has y 8640, and a trooper's half size of 60 brings it down to 8580,
    // inside the unit's box that ends at 8600. One step of 128 more gives distance 778 and the
    // offset (135, 766).
    SetModel(&longModel, -300, 300, -600, 600, 700);
    unitInfo[SPOT_SHIP].object = &longModel;
    Enclose(MOVEMENT_TROOP);
    UnitType* unit = Place(SPOT_SHIP, 8000, 8000);
    struct {
        i32 tx, ty;
        i32 x, y;
    } cases[] = {
        {9000, 8000, 8650, 8000}, // due east: bearing 0, its neighbours at -1 and 8
        // 90 degrees: bearing 2, 80 degrees; the unit's own box blocks the
        // first step there.
        {8000, 9000, 8135, 8766},
        {7000, 8000, 7390, 8222}, // 180 degrees: bearing 4, 160 degrees
        {7826, 7015, 8135, 7234}, // behind, at -100 degrees: bearing 7, 280 degrees
        {9000, 7637, 8650, 8000}, // -20 degrees still rounds to bearing 0
        {8500, 7134, 8497, 7583}, // -60 degrees: bearing 8, 320 degrees
    };
    for (const auto& c : cases) {
        i32 x = 0, y = 0;
        // A start distance of -1 lets the search derive it from the unit, here 650; the tests
        // below pass 500 instead. The result is asserted first because x and y count only when a
        // spot was found.
        ASSERT_EQ(FindSpotTowards(unit, c.tx, c.ty, SPOT_TROOP, &x, &y, 5000.0f, -1, 128), 1) << c.tx << "," << c.ty;
        EXPECT_EQ(x, c.x) << c.tx << "," << c.ty;
        EXPECT_EQ(y, c.y) << c.tx << "," << c.ty;
    }
}

TEST_F(FreeSpotTest, TheSpotTowardsATargetIsRefusedWithoutAStepOrWithinReach)
{
    Enclose(MOVEMENT_TROOP);
    UnitType* unit = Place(SPOT_TANK, 8000, 8000);
    i32 x, y;
    // A step of zero or less is refused at once, as a walk outward could not advance with it.
    EXPECT_EQ(FindSpotTowards(unit, 9000, 8000, SPOT_TROOP, &x, &y, 5000.0f, 500, 0), 0);
    EXPECT_EQ(FindSpotTowards(unit, 9000, 8000, SPOT_TROOP, &x, &y, 5000.0f, 500, -5), 0);
    // The reach is inclusive: 499 is below the start distance of 500 and fails, while a reach of
    // exactly 500 still allows the first point, 8500.
    EXPECT_EQ(FindSpotTowards(unit, 9000, 8000, SPOT_TROOP, &x, &y, 499.0f, 500, 100), 0);
    EXPECT_EQ(FindSpotTowards(unit, 9000, 8000, TEST_CLASS_ROW + 1, &x, &y, 5000.0f, 500, 100), 0);
    ASSERT_EQ(FindSpotTowards(unit, 9000, 8000, SPOT_TROOP, &x, &y, 500.0f, 500, 100), 1);
    EXPECT_EQ(x, 8500);
}

TEST_F(FreeSpotTest, TheSpotTowardsATargetStepsPastAMovingBlockerButNotPastABoundary)
{
    Enclose(MOVEMENT_TROOP);
    UnitType* unit = Place(SPOT_TANK, 8000, 8000);
    Place(SPOT_TANK, 8600, 8000); // x 8400..8800
    i32 x, y;
    // The walk along +x tries 8500, 8600, 8700 and 8800, each overlapping the second tank, before
    // 8900 comes free.
    ASSERT_EQ(FindSpotTowards(unit, 9000, 8000, SPOT_TROOP, &x, &y, 5000.0f, 500, 100), 1);
    EXPECT_EQ(x, 8900); // the first square clear of it: 8900 - 60 > 8800
    EXPECT_EQ(y, 8000);
    // Along +x the first open point is now 9500, so 40 degrees at 600 wins
    // with its penalty of 400.
    AddBlock(MOVEMENT_TROOP, 8850, 7000, 9450, 9000);
    // Going straight on costs 1500, the distance to 9500. The neighbouring bearing costs 600 + 400
    // = 1000 and wins, with the offset 600 x (cos 40, sin 40) cut to (459, 385).
    ASSERT_EQ(FindSpotTowards(unit, 9000, 8000, SPOT_TROOP, &x, &y, 5000.0f, 500, 100), 1);
    EXPECT_EQ(x, 8459);
    EXPECT_EQ(y, 8385);
    // With a step of 1000 the straight bearing tries only 500 and 1500 before it succeeds, so it
    // lands beyond the block at 9500.
    ASSERT_EQ(FindSpotTowards(unit, 9000, 8000, SPOT_TROOP, &x, &y, 5000.0f, 500, 1000), 1);
    EXPECT_EQ(x, 9500);
}

TEST_F(FreeSpotTest, TheClearPointOnALineIsTheNearestToTheGoalThatTheStartReaches)
{
    Enclose(MOVEMENT_HEAVY_GROUND);
    struct {
        float blockX1, blockX2; // 0, 0 for none
        i32 step;
        int found;
        i32 x;
    } cases[] = {
        {0, 0, 256, 1, 1667}, // n = 3, s = 333: (1667, 1000) and (1334, 1000)
        {1500, 1800, 256, 1, 1334},
        {1200, 1800, 256, 0, 0},
        {0, 0, 1001, 0, 0}, // n = 1: neither end is a candidate
        {0, 0, 0, 0, 0},
        {0, 0, -256, 0, 0},
    };
    // Candidates are tried from the goal backwards: 2000 - 333 = 1667, then 2000 - 666 = 1334. A
    // block over 1500..1800 covers the first, and one over 1200..1800 covers both, which leaves
    // nothing to find.
    for (const auto& c : cases) {
        BoundaryListType* block = c.blockX2 ? AddBlock(MOVEMENT_HEAVY_GROUND, c.blockX1, 900, c.blockX2, 1100)
                                            : nullptr;
        i32 x = 0, y = 0;
        EXPECT_EQ(FindClearPointOnLine(1000, 1000, 2000, 1000, &x, &y, c.step, SPOT_TANK), c.found) << c.blockX1;
        if (c.found) {
            EXPECT_EQ(x, c.x) << c.blockX1;
            EXPECT_EQ(y, 1000);
        }
        if (block) {
            // The block has to leave the ring before its memory goes, or the next case would walk
            // into freed memory. Its corners are released first because they are reached through
            // it.
            UnlinkFromRing(block);
            FreeBoundaryCorners(block);
            FreeMem(block);
        }
    }
}

TEST_F(FreeSpotTest, AUnitOnOpenGroundIsNotStuck)
{
    Enclose(MOVEMENT_HEAVY_GROUND);
    UnitType* tank = Place(SPOT_TANK, 8000, 8000);
    EXPECT_EQ(UnstickUnit(tank), 0);
    EXPECT_FALSE(Logged("is stuck"));
    UnitType* building = AddBuilding(3000, 3000);
    EXPECT_EQ(UnstickUnit(building), 0);
}

TEST_F(FreeSpotTest, AStuckUnitMovesFifteenPercentBeyondTheFreeSpot)
{
    AddBlock(MOVEMENT_HEAVY_GROUND, 7000, 7000, 9000, 9000);
    Enclose(MOVEMENT_HEAVY_GROUND);
    UnitType* tank = Place(SPOT_TANK, 8000, 8000);
    // The console must be set up before the call, since its lines are read afterwards.
    InitConsole();
    ASSERT_EQ(UnstickUnit(tank), 1);
    // The first open spot along +x is 8000 + 32 + 2 x 512 = 9056; 15% of
    // 1056 further out.
    EXPECT_EQ(tank->x, 9056 + 158);
    EXPECT_EQ(tank->y, 8000);
    EXPECT_TRUE(Logged("is stuck in boundaries, moving...\n"));
    EXPECT_TRUE(Logged("Unit moved OK\n"));
    // The console shows it too, after its banner.
    EXPECT_EQ(std::string(consoleLines[6]).rfind("Unit #0x", 0), 0u) << consoleLines[6];
    ShutdownConsole();
}

TEST_F(FreeSpotTest, AStuckUnitWithNowhereToGoStaysPut)
{
    MakeLevelOfSize(2);
    UnitType* tank = Place(SPOT_TANK, 1024, 1024);
    Enclose(MOVEMENT_HEAVY_GROUND);
    AddBlock(MOVEMENT_HEAVY_GROUND, 0, 0, 2048, 2048);
    InitConsole();
    // The block covers the whole map, so the search fails, and a failed search must leave the
    // position as it was.
    EXPECT_EQ(UnstickUnit(tank), 0);
    EXPECT_EQ(tank->x, 1024);
    EXPECT_TRUE(Logged("** ERROR: Could not find spot to move stuck unit to **\n"));
    // The report's first 36 characters, after the two lines of the stuck unit.
    EXPECT_STREQ(consoleLines[consoleLine - 2], "** ERROR: Could not find spot to mov");
    ShutdownConsole();
}

TEST_F(FreeSpotTest, AStuckSubmarineDivesFurther)
{
    level.minHeight = 1000;
    UnitType* submarine = Place(SPOT_SUBMARINE, 8000, 8000);
    // From 400 the submarine goes down by 10 and is marked submerged. At 369 it neither sinks nor
    // gets the flag, yet the call still returns 1.
    submarine->z = 400;
    ASSERT_EQ(UnstickUnit(submarine), 1);
    EXPECT_EQ(submarine->z, 390);
    EXPECT_NE(submarine->flags & UNIT_SUBMERGED, 0u);
    submarine->z = 369;
    submarine->flags = 0;
    ASSERT_EQ(UnstickUnit(submarine), 1);
    EXPECT_EQ(submarine->z, 369);
    EXPECT_EQ(submarine->flags & UNIT_SUBMERGED, 0u);
}

TEST_F(FreeSpotTest, AStuckUnitOnADeckIsCentredOnItsLongAxis)
{
    UnitType* deck = Place(SPOT_DECK, 20000, 20000, 0, 0);
    deck->z = 500;
    // The tank is 1500 along the deck and 150 off its middle. Centring removes only the 150 and
    // keeps the place along the deck.
    UnitType* tank = Place(SPOT_TANK, 21500, 20150);
    tank->flags |= UNIT_ONBRIDGE;
    ASSERT_EQ(UnstickUnit(tank), 1);
    EXPECT_EQ(tank->x, 21500);
    EXPECT_EQ(tank->y, 20000);
    EXPECT_TRUE(Logged("Unit centred OK\n"));
    deck->heading = 360; // its long axis along -y
    tank->x = 20150, tank->y = 18500;
    ASSERT_EQ(UnstickUnit(tank), 1);
    // One unit of tolerance is allowed here because the turned deck brings rounding into the
    // result.
    EXPECT_NEAR(tank->x, 20000, 1);
    EXPECT_NEAR(tank->y, 18500, 1);
}

TEST_F(FreeSpotTest, TheMapLoaderRemovesOnlyTrappedUnitsThatMayGo)
{
    Enclose(MOVEMENT_HEAVY_GROUND);
    AddBlock(MOVEMENT_HEAVY_GROUND, 1000, 1000, 5000, 5000);
    UnitType* free = Place(SPOT_TANK, 8000, 8000);
    UnitType* carrier = Place(SPOT_TANK, 2000, 2000);
    // Two trapped units next to each other in the list check that removing one does not make the
    // walk skip the one after it.
    Place(SPOT_TANK, 2100, 2000); // trapped, right behind the first
    UnitType* carried = Place(SPOT_TANK, 2000, 2000);
    carried->inCarrier = 1;
    // The carried unit stays although it stands inside the block, but its carrier is removed, so
    // its host must be cleared or it would point at a unit that is gone.
    carried->host = carrier;
    UnitType* kept = Place(117, 3000, 3000);
    UnitType* deck = Place(SPOT_DECK, 3000, 3000);
    UnitType* wreck = Place(SPOT_TANK, 3000, 3000);
    wreck->flags |= UNIT_DESTROYED;
    RemoveTrappedUnits();
    std::vector<UnitType*> left;
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        left.push_back(unit);
    // Comparing whole lists checks the order of the survivors as well as who they are.
    EXPECT_EQ(left, (std::vector<UnitType*>{free, carried, kept, deck, wreck}));
    EXPECT_EQ(carried->host, nullptr);
    EXPECT_TRUE(Logged("is trapped inside a boundary and has been removed\n"));
}

} // namespace
