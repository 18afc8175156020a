/*
 * Checks the geometric queries about units: what blocks a rectangle, which unit holds a point, how
 * high a deck is, where a bridge ends, and which points a random pick or a spiral walk gives. Most
 * tests place units with known boxes and probe just inside and just outside an edge, so a shifted
 * limit shows at once. Several queries also have a form that reads display copies. CopyToDisplay
 * takes a snapshot, so it has to run after the live units are set up and before the display form
 * is asked.
 */
#include "spots_fixture.h"

#include "platform/random.h"
#include "world/boxtests.h"

namespace {

using BoxTest = SpotTest;

TEST_F(BoxTest, ABuildingBlocksARectangleWithin350OfItsBox)
{
    // Box x -400..400, y -600..600, grown by 350 for a building.
    UnitType* building = AddBuilding(10000, 20000);
    // The edge in x is 10000 + 400 + 350 = 10750, so 10740 blocks and 10760 does not. In y it is
    // 20000 + 600 + 350 = 20950, between 20940 and 20960.
    struct {
        i32 x1, y1, x2, y2;
        int blocks;
    } cases[] = {
        {10740, 19000, 11000, 19100, 1}, {10760, 19000, 11000, 19100, 0}, {9000, 20940, 9300, 21000, 1},
        {9000, 20960, 9300, 21000, 0},   {16751, 20000, 17000, 20100, 0}, // beyond the 6000 window
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnitBlocksRect(c.x1, c.y1, c.x2, c.y2, building), c.blocks) << c.x1 << "," << c.y1;
    // The first row's rectangle blocked a moment ago, so the flag alone must clear it.
    building->flags |= UNIT_DESTROYED;
    EXPECT_EQ(UnitBlocksRect(10740, 19000, 11000, 19100, building), 0);
    UnitType* tank = Place(SPOT_TANK, 5000, 5000);
    // The tank's box ends at 5000 + 200 = 5200, between the two probes.
    EXPECT_EQ(UnitBlocksRect(5199, 5000, 5300, 5100, tank), 1) << "no growth for a vehicle";
    EXPECT_EQ(UnitBlocksRect(5201, 5000, 5300, 5100, tank), 0);
}

TEST_F(BoxTest, TheBlockingUnitIsNeverTheExceptedOrACarriedOne)
{
    UnitType* first = Place(SPOT_TANK, 5000, 5000);
    UnitType* second = Place(SPOT_TANK, 5100, 5000);
    // The rectangle lies inside both boxes, x 4800..5200 and 4900..5300, so the excepted unit and
    // the carrier flag decide the answer.
    EXPECT_EQ(FindUnitBlockingRect(5000, 5000, 5010, 5010, nullptr), first);
    EXPECT_EQ(FindUnitBlockingRect(5000, 5000, 5010, 5010, first), second);
    second->inCarrier = 1;
    EXPECT_EQ(FindUnitBlockingRect(5000, 5000, 5010, 5010, first), nullptr);
    second->inCarrier = 0;
    CopyToDisplay();
    // The exception must be given as a display copy too, since the search runs over the copies and
    // not the live units.
    EXPECT_EQ(FindDisplayUnitBlockingRect(5000, 5000, 5010, 5010, DisplayCopyOf(first)), DisplayCopyOf(second));
}

TEST_F(BoxTest, TheDeckHeightIsTheTopOfTheFirstSubBoxUnderThePoint)
{
    UnitType* deck = Place(SPOT_DECK, 20000, 20000, 0, 0);
    deck->z = 500;
    struct {
        i32 x, y, height;
    } cases[] = {
        {20000, 20000, 700}, {23000, 20200, 700}, {23001, 20000, -1}, {20000, 20201, -1}, {16999, 20000, -1},
    };
    CopyToDisplay();
    for (const auto& c : cases) {
        // Set to 0 for each row, so a miss must leave or write 0 and cannot pass on the guid of an
        // earlier hit.
        u32 guid = 0;
        EXPECT_EQ(GetDeckHeight(c.x, c.y, &guid), c.height) << c.x << "," << c.y;
        EXPECT_EQ(guid, c.height == -1 ? 0u : deck->guid) << c.x << "," << c.y;
        EXPECT_EQ(GetDisplayDeckHeight(c.x, c.y), c.height) << c.x << "," << c.y;
    }
    deck->heading = 360; // the deck's x axis along -y
    u32 guid = 0;
    // 2500 along the turned long axis is within its 3000, while 2500 across it, in the next check,
    // is far past the 200 half width.
    EXPECT_EQ(GetDeckHeight(20000, 17500, &guid), 700);
    EXPECT_EQ(GetDeckHeight(22500, 20000, &guid), -1);
}

TEST_F(BoxTest, ABridgesEndsLieAlongItsFirstSubBox)
{
    UnitType* bridge = Place(SPOT_DECK, 20000, 20000, 0, 0);
    i32 x1, y1, x2, y2;
    BridgeEndpoints(bridge, &x1, &y1, &x2, &y2);
    // The ends are the middles of the short sides: 20000 - 3000 and 20000 + 3000, with y halfway
    // between -200 and 200.
    EXPECT_EQ(std::vector<i32>({x1, y1, x2, y2}), std::vector<i32>({17000, 20000, 23000, 20000}));
    UnitType* plain = Place(SPOT_TANK, 5000, 6000);
    BridgeEndpoints(plain, &x1, &y1, &x2, &y2);
    // Without sub-boxes both ends fall back to the unit's own position, so the outputs are still
    // written.
    EXPECT_EQ(std::vector<i32>({x1, y1, x2, y2}), std::vector<i32>({5000, 6000, 5000, 6000}));
    EXPECT_TRUE(Logged("\n** BridgeEndpoints: Bridge has no bounding boxes! **\n\n"));
}

TEST_F(BoxTest, ARandomPointLiesOnTheFirstSubBox)
{
    ResetGameRandom();
    UnitType* deck = Place(SPOT_DECK, 20000, 20000, 0, 0);
    for (int i = 0; i < 50; i++) {
        i32 x, y;
        RandomPointInUnitBox(deck, &x, &y);
        EXPECT_GE(x, 17000);
        EXPECT_LE(x, 23000);
        EXPECT_GE(y, 19800);
        EXPECT_LE(y, 20200);
    }
    UnitType* plain = Place(SPOT_TANK, 5000, 6000);
    i32 x, y;
    RandomPointInUnitBox(plain, &x, &y);
    EXPECT_EQ(x, 5000);
    EXPECT_EQ(y, 6000);
    // A sub-box whose extent is negative gives its minimum.
    deckBoxes[1] = -3500, deckBoxes[5] = -300;
    // Entries 1 and 5 are the x and y maxima. Against minima of -3000 and -200 the extents are now
    // -500 and -100, which give no range to draw from.
    RandomPointInUnitBox(deck, &x, &y);
    EXPECT_EQ(x, 17000);
    EXPECT_EQ(y, 19800);
}

TEST_F(BoxTest, APointFindsTheUnitWhoseTurnedBoxHoldsIt)
{
    UnitType* tank = Place(SPOT_TANK, 10000, 10000, 180); // 45 degrees
    Place(SPOT_TROOP, 14000, 14000);
    // At (215, 215) the distance along the turned axis is about 304, past the edge at 300 but
    // within it once a margin of 10 is added. The plan radius is the corner distance, sqrt(200² +
    // 300²), about 360.6.
    struct {
        i32 x, y, margin;
        int found;
    } cases[] = {
        {10000, 10000, 0, 1},
        // 300 along the turned y axis, the box's far edge: (212, 212) away.
        {10212, 10212, 0, 1},
        {10215, 10215, 0, 0},
        {10215, 10215, 10, 1},
        // Inside the margin square whatever the box.
        {10009, 9991, 10, 1},
        {10361, 10000, 0, 0}, // past the plan radius
    };
    CopyToDisplay();
    for (const auto& c : cases) {
        EXPECT_EQ(FindUnitAtPoint(c.x, c.y, nullptr, c.margin) == tank, c.found == 1) << c.x << "," << c.y;
        EXPECT_EQ(FindDisplayUnitAtPoint(c.x, c.y, nullptr, c.margin) == DisplayCopyOf(tank), c.found == 1)
            << c.x << "," << c.y;
    }
    EXPECT_EQ(FindUnitAtPoint(10000, 10000, tank, 0), nullptr);
}

TEST_F(BoxTest, TheSpiralWalksSquareRingsAndSkipsPointsOffTheMap)
{
    // Point 0 is the centre and points 1 to 8 form the first ring, so 9 opens the second at two
    // steps. In the off-map row (100, 16400) and (200, 16400) are both passed over, which leaves
    // (200, 16300). A step of zero or less gives the centre.
    struct {
        i32 x, y, n, step;
        i32 outX, outY;
    } cases[] = {
        {5000, 5000, 0, 100, 5000, 5000},
        {5000, 5000, 1, 100, 5000, 5100},
        {5000, 5000, 2, 100, 5100, 5100},
        {5000, 5000, 3, 100, 5100, 5000},
        {5000, 5000, 9, 100, 5000, 5200},
        {5000, 5000, 3, 0, 5000, 5000},
        {5000, 5000, 3, -100, 5000, 5000},
        // Off the map points are passed for the next one on it.
        {100, 16300, 1, 100, 200, 16300},
        // Past the rings that cover the map: the centre.
        {100, 100, 1000000, 8000, 100, 100},
    };
    for (const auto& c : cases) {
        i32 x = -1, y = -1;
        GetSpiralPoint(c.x, c.y, c.n, &x, &y, c.step);
        EXPECT_EQ(x, c.outX) << c.n << " step " << c.step;
        EXPECT_EQ(y, c.outY) << c.n << " step " << c.step;
    }
}

} // namespace
