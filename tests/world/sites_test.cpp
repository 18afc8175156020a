/*
 * Checks where buildings and harbours may stand and how the ground is levelled for them, along
 * with harbour points, map edges, fence falls and picks on a deck. The fixture makes a 16 by 16
 * tile level, 1024 units to a tile. Tests set vertices, place units or add blocks and then ask the
 * site functions. CanPlace asks twice, for the live state and for the display copy, and the two
 * must agree. BuildPlacementTest selects units, arms a building, clicks the map and reads the
 * message outbox.
 */
#include "spots_fixture.h"

#include "session/campaign.h"
#include "session/gamemsg.h"
#include "session/globals.h"
#include "session/players.h"
#include "ui/input.h"
#include "ui/menus.h"
#include "ui/selection.h"
#include "world/heights.h"
#include "world/sites.h"

namespace {

struct SiteTest : SpotTest {
    void SetUp() override
    {
        SpotTest::SetUp();
        level.widthShift = 4;
        ASSERT_EQ(AllocLevelGrids(&level), 1);
        Enclose(MOVEMENT_HEAVY_GROUND);
        // The test building's box: x -400..400, y -600..600.
    }
    static void SetVertex(i32 vx, i32 vy, u16 height)
    {
        // A row has one vertex more than the map has tiles. Both height grids are set alike, since
        // the levelling tests read each of them.
        u32 index = (u32)vy * (u32)(level.width + 1) + (u32)vx;
        level.heights[index] = level.baseHeights[index] = height;
    }
    static u16 Height(i32 vx, i32 vy) { return level.heights[(u32)vy * (u32)(level.width + 1) + (u32)vx]; }
    static u16 BaseHeight(i32 vx, i32 vy) { return level.baseHeights[(u32)vy * (u32)(level.width + 1) + (u32)vx]; }
    static HarbourLocationType* AddHarbourPoint(i32 x, i32 y, i32 heading)
    {
        HarbourLocationType* point = (HarbourLocationType*)AllocMem(sizeof(HarbourLocationType), "harbour", __FILE__,
                                                                    __LINE__);
        point->x = x, point->y = y, point->heading = heading;
        // Points keep the order they were added in, which settles ties between equal distances.
        LinkAtTail(level.harbours, point);
        return point;
    }
    // Both threads' answers, which must agree.
    static int CanPlace(i32 x, i32 y, u8 type = TEST_BUILDING_ROW)
    {
        int live = CanPlaceBuilding(x, y, type, nullptr, 1);
        // The display answer reads the copy, so it has to be refreshed first or it would judge an
        // older state.
        CopyToDisplay();
        EXPECT_EQ(CanPlaceBuilding(x, y, type, nullptr, 0) != 0, live != 0) << x << "," << y;
        return live;
    }
};

TEST_F(SiteTest, ABuildingMayEndExactlyOnTheMapEdge)
{
    // Ground classes are refused where the grown site crosses the map's
    // own boundary; this class is not.
    unitInfo[TEST_BUILDING_ROW].movementClass = MOVEMENT_HOVER;
    // The box reaches 400 to each side in x and 600 in y: at 15984 it ends on 16384 exactly, and
    // one unit more is off the map.
    i32 edge = 16 * 1024;
    EXPECT_NE(CanPlace(edge - 400, 8000), 0);
    EXPECT_EQ(CanPlace(edge - 399, 8000), 0);
    EXPECT_NE(CanPlace(400, 600), 0);
    EXPECT_EQ(CanPlace(399, 600), 0);
    EXPECT_NE(CanPlace(8000, edge - 600), 0) << "the bottom edge";
    EXPECT_EQ(CanPlace(8000, edge - 599), 0);
    EXPECT_EQ(CanPlace(8000, 8000, TEST_CLASS_ROW + 1), 0) << "a type without a model";
}

TEST_F(SiteTest, ASlopeOfUpTo1500IsAccepted)
{
    // The site at (8592, 8616) spans x 8192..8992 and y 8016..9216: its
    // first sample lies on vertex (8, 7) and its last row on vertex row 9.
    for (u16 rise : {1500, 1501}) {
        for (i32 vy = 9; vy <= 16; vy++)
            for (i32 vx = 0; vx <= 16; vx++)
                SetVertex(vx, vy, rise);
        EXPECT_EQ(CanPlace(8592, 8616) != 0, rise == 1500) << rise;
    }
}

TEST_F(SiteTest, ASteepVertexIsRefusedOnlyWhereAnotherBuildingLevelledTheGround)
{
    // The site at (8192, 8192) has height 0 and vertices 7..9 x 7..9;
    // column 9 and the ground east of it stand 200 up.
    for (i32 vx = 9; vx <= 11; vx++)
        for (i32 vy = 7; vy <= 9; vy++)
            SetVertex(vx, vy, 200);
    EXPECT_NE(CanPlace(8192, 8192), 0) << "open ground: building levels it";
    // A building at (10000, 8192) has vertices 9..11 x 7..9 on its ground.
    AddBuilding(10000, 8192);
    EXPECT_EQ(CanPlace(8192, 8192), 0);
    // The vertex stands at 200 on the other building's ground: 200 off a site at 0 is too much,
    // 150 off a site at 50 is allowed, and vertex (8, 8) belongs to no building.
    EXPECT_EQ(CheckVertexAgainstBuildings(9, 8, 0, 1), 0);
    EXPECT_EQ(CheckVertexAgainstBuildings(9, 8, 50, 1), 1);
    EXPECT_EQ(CheckVertexAgainstBuildings(8, 8, 0, 1), 1);
}

TEST_F(SiteTest, UnitsAndBoundariesRefuseASite)
{
    EXPECT_NE(CanPlace(8192, 8192), 0);
    UnitType* tank = Place(SPOT_TANK, 9000, 8192); // box reaches 8800: within 350 of 8592
    EXPECT_EQ(CanPlace(8192, 8192), 0);
    EXPECT_NE(CanPlaceBuilding(8192, 8192, TEST_BUILDING_ROW, tank, 1), 0) << "the ignored unit";
    tank->x = 9200;
    EXPECT_NE(CanPlace(8192, 8192), 0);
    // The block starts at 8900, beyond the site's own edge at 8592, so only the margin around the
    // site crosses the boundary.
    AddBlock(MOVEMENT_HEAVY_GROUND, 8900, 7000, 9500, 9500);
    EXPECT_EQ(CanPlace(8192, 8192), 0) << "across a boundary";
    EXPECT_NE(CanPlace(6000, 8192), 0);
}

TEST_F(SiteTest, LevellingMovesOneVertexAStepAtATime)
{
    EXPECT_EQ(FlattenBuildingSiteStep(8192, 8192, TEST_BUILDING_ROW, 0, 128), 1);
    SetVertex(8, 8, 300);
    i32 calls = 0;
    std::vector<u16> seen;
    // Each call takes at most 128 off: 300, 172, 44, 0. The call that reaches 0 still returns 0,
    // and only the next one, finding nothing to move, returns 1.
    while (!FlattenBuildingSiteStep(8192, 8192, TEST_BUILDING_ROW, 0, 128)) {
        calls++;
        seen.push_back(BaseHeight(8, 8));
        ASSERT_LT(calls, 10);
    }
    EXPECT_EQ(seen, (std::vector<u16>{172, 44, 0}));
    EXPECT_EQ(Height(8, 8), 0);
    SetVertex(8, 8, 300);
    EXPECT_EQ(FlattenBuildingSite(8192, 8192, TEST_BUILDING_ROW, 0, 128), 0);
    EXPECT_EQ(Height(8, 8), 172);
    EXPECT_EQ(FlattenBuildingSite(8192, 8192, TEST_BUILDING_ROW, 0, 128), 0);
    // Unlike the step function above, this one returns 1 in the same call that brings the last
    // vertex from 44 to 0.
    EXPECT_EQ(FlattenBuildingSite(8192, 8192, TEST_BUILDING_ROW, 0, 128), 1);
    EXPECT_EQ(Height(8, 8), 0);
}

TEST_F(SiteTest, LevellingStaysInsideTheGrid)
{
    // A box ending on the bottom edge reaches vertex row 17 of a 16-tile
    // map; any position the console passes is clipped too.
    i32 x0, y0, x1, y1;
    GetBuildingVertexRect(8192, 16384 - 600, TEST_BUILDING_ROW, &x0, &y0, &x1, &y1);
    // The grid's last vertex row is 16, so row 17 would be written outside it without clipping.
    EXPECT_EQ(y1, 17);
    SetVertex(16, 16, 500);
    SetVertex(8, 16, 500);
    struct {
        i32 x, y;
    } sites[] = {{8192, 16384 - 600}, {16384, 16384}, {-5000, 200}, {100000, -100000}, {-100000, 100000}};
    for (const auto& site : sites) {
        int calls = 0;
        // A vertex at 500 needs four calls to reach 40: 372, 244, 116, 40. The cap catches a site
        // off the map that never reports its end.
        while (!FlattenBuildingSiteStep(site.x, site.y, TEST_BUILDING_ROW, 40, 128))
            ASSERT_LT(++calls, 100);
        FlattenBuildingSite(site.x, site.y, TEST_BUILDING_ROW, 40, 128);
    }
    EXPECT_EQ(Height(16, 16), 40);
    EXPECT_EQ(Height(8, 16), 40);
}

TEST_F(SiteTest, AHarbourStandsOnlyOnAHarbourPointThatIsFree)
{
    unitInfo[UTYPE_HARBOR].category = CATEGORY_BUILDING;
    unitInfo[UTYPE_HARBOR].object = &tankModel;
    AddHarbourPoint(6000, 6000, 360);
    EXPECT_NE(CanPlace(6000, 6000, UTYPE_HARBOR), 0);
    EXPECT_EQ(CanPlace(6001, 6000, UTYPE_HARBOR), 0) << "one unit off the point";
    // The trial harbour faces the point's heading: a quarter turn lays its
    // 600-deep box along x, and with the margin of 350 it reaches x 6650;
    // the tank turned alike reaches 300 back from its centre.
    UnitType* tank = Place(SPOT_TANK, 6000 + 650 + 300, 6000, 360);
    EXPECT_EQ(CanPlace(6000, 6000, UTYPE_HARBOR), 0);
    // Touching at 6650 counts as an overlap; one unit further the tank is clear.
    tank->x += 1;
    EXPECT_NE(CanPlace(6000, 6000, UTYPE_HARBOR), 0);
}

TEST_F(SiteTest, TheNearestHarbourPointAndHarboursSnappedOntoIt)
{
    float distance = -1.0f;
    // Without points the result is null and the distance keeps the caller's value.
    EXPECT_EQ(FindNearestHarbourPoint(0, 0, &distance), nullptr);
    EXPECT_EQ(distance, -1.0f);
    HarbourLocationType* west = AddHarbourPoint(3000, 8000, 100);
    HarbourLocationType* east = AddHarbourPoint(13000, 8000, 200);
    AddHarbourPoint(13000, 8000, 300); // the same place again: the first wins
    // 7999 is 4999 from the west point and 5001 from the east one.
    EXPECT_EQ(FindNearestHarbourPoint(7999, 8000, &distance), west);
    EXPECT_EQ(distance, 4999.0f);
    EXPECT_EQ(FindNearestHarbourPoint(12000, 9000, &distance), east);
    UnitType* harbour = Place(UTYPE_HARBOR, 12500, 9500);
    UnitType* docks = Place(UTYPE_DOCKS, 3500, 7000);
    UnitType* tank = Place(SPOT_TANK, 4000, 4000);
    SnapHarbours();
    // Snapping takes over the point's position and its negated heading: a point at 200 gives -200.
    EXPECT_EQ(std::vector<i32>({harbour->x, harbour->y, harbour->heading}), std::vector<i32>({13000, 8000, -200}));
    EXPECT_EQ(std::vector<i32>({docks->x, docks->y, docks->heading}), std::vector<i32>({3000, 8000, -100}));
    EXPECT_EQ(tank->x, 4000);
    EXPECT_TRUE(Logged("SnapHarbours: Snapping harbour to harbour point...\n"));
}

TEST_F(SiteTest, AHarbourWithoutHarbourPointsStaysPut)
{
    UnitType* harbour = Place(UTYPE_HARBOR, 12500, 9500);
    SnapHarbours();
    EXPECT_EQ(harbour->x, 12500);
    EXPECT_TRUE(Logged("SnapHarbours: ** Could not find harbour point for placed harbour! **\n"));
}

TEST_F(SiteTest, ThePointAheadOfAUnit)
{
    // The point lies 3200 ahead: heading 0 looks along +y, 360 along +x, 720 along -y and 1080
    // along -x. The tolerance of 1 allows for rounding.
    struct {
        i32 heading, x, y;
    } cases[] = {{0, 8000, 11200}, {360, 11200, 8000}, {720, 8000, 4800}, {1080, 4800, 8000}};
    for (const auto& c : cases) {
        UnitType* unit = Place(SPOT_TANK, 8000, 8000, c.heading);
        i32 x, y;
        GetPointAheadOfUnit(unit, &x, &y);
        EXPECT_NEAR(x, c.x, 1) << c.heading;
        EXPECT_NEAR(y, c.y, 1) << c.heading;
    }
}

TEST_F(SiteTest, MapEdgesNearestAndOpposite)
{
    // A 32 tile map is 32768 wide, and the edge points lie 128 inside it, at 128 and 32640. Edge 0
    // is at low y, 1 at low x, 2 at high y and 3 at high x, so the opposite edge is two further
    // round.
    MakeLevelOfSize(32);
    struct {
        i32 x, y;
        i32 nearEdge, nearX, nearY;
        i32 oppositeEdge, oppositeX, oppositeY;
    } cases[] = {
        {1000, 16384, 1, 128, 16384, 3, 32640, 16384},
        {16384, 1000, 0, 16384, 128, 2, 16384, 32640},
        {31000, 16384, 3, 32640, 16384, 1, 128, 16384},
        {16384, 31000, 2, 16384, 32640, 0, 16384, 128},
        // The centre and the diagonals fall through to the later cases.
        {16384, 16384, 2, 16384, 32640, 0, 16384, 128},
        {1000, 1000, 2, 1000, 32640, 0, 1000, 128},
    };
    for (const auto& c : cases) {
        i32 x, y;
        EXPECT_EQ(GetNearestMapEdgePoint(c.x, c.y, &x, &y), c.nearEdge) << c.x << "," << c.y;
        EXPECT_EQ(std::vector<i32>({x, y}), std::vector<i32>({c.nearX, c.nearY})) << c.x << "," << c.y;
        EXPECT_EQ(GetOppositeMapEdgePoint(c.x, c.y, &x, &y), c.oppositeEdge) << c.x << "," << c.y;
        EXPECT_EQ(std::vector<i32>({x, y}), std::vector<i32>({c.oppositeX, c.oppositeY})) << c.x << "," << c.y;
    }
}

TEST_F(SiteTest, ExitPointsOnlyForTheCampaignMissionsThatHaveThem)
{
    UnitType* unit = Place(SPOT_TANK, 100, 100000);
    // In these cases only mission 8 of the campaign has an exit, a different one for each side.
    // The others, 16 and -3 among them, give back the unit's own position.
    struct {
        i32 network, side, mission;
        i32 x, y;
    } cases[] = {
        {0, SIDE_HUMAN, 8, 512, 101376},  {0, SIDE_HUMAN, 7, 100, 100000},  {0, SIDE_MACHINE, 8, 512, 76800},
        {0, SIDE_HUMAN, 16, 100, 100000}, {0, SIDE_HUMAN, -3, 100, 100000}, {1, SIDE_HUMAN, 8, 100, 100000},
    };
    for (const auto& c : cases) {
        networkGame = c.network;
        players[1].hardwareType = (u8)c.side;
        gameSave.currLevel = (i16)c.mission;
        i32 x, y;
        FindNearestMapExitPoint(unit, &x, &y);
        EXPECT_EQ(std::vector<i32>({x, y}), std::vector<i32>({c.x, c.y})) << c.mission << " " << c.network;
    }
    // A global, and the last case leaves it at 1, so later tests would otherwise run as a network
    // game.
    networkGame = 0;
}

TEST_F(SiteTest, AFenceFallsAwayFromTheUnitThatHitsIt)
{
    UnitType* fence = Place(SPOT_FENCE, 8000, 8000, 0);
    // At heading 0 a unit on the +y side gives pitch -1 and one on the -y side 1; at 360 the same
    // holds along x. The last unit has the fence's own y, on neither side, and that counts as 1.
    struct {
        i32 heading, x, y, pitch;
    } cases[] = {
        {0, 8000, 8100, -1}, {0, 8000, 7900, 1}, {360, 8100, 8000, -1}, {360, 7900, 8000, 1}, {0, 8100, 8000, 1}};
    for (const auto& c : cases) {
        fence->heading = c.heading;
        UnitType* tank = Place(SPOT_TANK, c.x, c.y);
        SetFenceFallDirection(fence, tank);
        EXPECT_EQ(fence->pitch, c.pitch) << c.heading << " " << c.x << "," << c.y;
        RemoveUnit(tank);
    }
}

TEST_F(SiteTest, APickOnADeckFollowsTheViewRayToTheDeckTop)
{
    UnitType* deck = Place(SPOT_DECK, 8192, 8192, 0, 0);
    deck->z = 0;
    UnitType* tank = Place(SPOT_TANK, 4000, 4000);
    CopyToDisplay();
    // The eye straight above the point: the deck point is the ground point.
    const float above[3] = {9000, 8192, 10000};
    i32 x = 9000, y = 8192;
    ASSERT_EQ(PickPointOnDeck(deck, above, &x, &y, tank->guid), 1);
    EXPECT_EQ(std::vector<i32>({x, y}), std::vector<i32>({9000, 8192})) << "open ground on the deck";
    // A ray from the side meets the deck top (200) a fiftieth of the way up.
    const float side[3] = {9000, 8192 + 5000, 10000};
    // x and y go in as the ground point and come back as the deck point, so each pick sets them
    // anew.
    x = 9000, y = 8192 - 100;
    ASSERT_EQ(PickPointOnDeck(deck, side, &x, &y, tank->guid), 1);
    // The ray runs 5100 in y, from 8092 to the eye at 13192, and 200 of 10000 is a fiftieth of it,
    // so the pick moves by 102.
    EXPECT_EQ(std::vector<i32>({x, y}), std::vector<i32>({9000, 8092 + 102}));
    x = 9000, y = 8192 - 400;
    EXPECT_EQ(PickPointOnDeck(deck, above, &x, &y, tank->guid), 0) << "off the deck";
    x = 9000, y = 8192;
    EXPECT_EQ(PickPointOnDeck(deck, above, &x, &y, 0x1234), 0) << "no such mover";
    x = -1;
    EXPECT_EQ(PickPointOnDeck(deck, above, &x, &y, tank->guid), 0) << "off the map";
    // Where the mover may not stand, the deck's centre line.
    AddBlock(MOVEMENT_HEAVY_GROUND, 8800, 8000, 9200, 8400);
    // y 8292 is inside the block and moves to the deck's centre at 8192. That lies inside the
    // block too, yet the pick succeeds, so the centre line is not refused.
    x = 9000, y = 8292;
    ASSERT_EQ(PickPointOnDeck(deck, above, &x, &y, tank->guid), 1);
    EXPECT_EQ(std::vector<i32>({x, y}), std::vector<i32>({9000, 8192}));
    // The deck top is 200 above z, so here it is at -100, below the ground at 0.
    deck->z = -300;
    CopyToDisplay();
    x = 9000, y = 8192;
    EXPECT_EQ(PickPointOnDeck(deck, above, &x, &y, tank->guid), 0) << "the deck under the ground";
    EXPECT_TRUE(Logged("Failed surf -100.00 vs ht 0.00\n"));
}

// The interface places an armed building for the selection's first unit.
struct BuildPlacementTest : SiteTest {
    void SetUp() override
    {
        SiteTest::SetUp();
        localPlayer = 1;
        gameMessageOutboxCount = 0;
        ResetSidebarMenus();
    }
    void TearDown() override
    {
        numSelectedUnits = 0;
        gameMessageOutboxCount = 0;
        ResetSidebarMenus();
        SiteTest::TearDown();
    }
    static void SelectAndArm(std::vector<const UnitType*> units, i32 type)
    {
        CopyToDisplay();
        numSelectedUnits = 0;
        for (const UnitType* unit : units)
            selectedUnits[numSelectedUnits++] = unit->guid;
        actionArmed = 1, armedAction = (i32)ActionCode::ACTION_BUILD, buildType = type;
    }
    // A map click as the mouse handler gives it to each selected unit.
    static void ClickMap(i32 x, i32 y)
    {
        // Walks a copy, so a change to the selection during ExecuteAction cannot disturb the loop.
        // armedAction is read again for each unit, so the second sees what the first left.
        std::vector<u32> selection(selectedUnits, selectedUnits + numSelectedUnits);
        for (u32 guid : selection)
            ExecuteAction(guid, armedAction, x, y, -100, -100);
    }
};

TEST_F(BuildPlacementTest, TwoBuildersWithABuildingArmedPostOneBuildAndTheSecondOpensItsMenu)
{
    UnitType* first = Place(SPOT_TROOP, 3000, 3000);
    UnitType* second = Place(SPOT_TROOP, 3200, 3000);
    SelectAndArm({first, second}, TEST_BUILDING_ROW);
    // The first builder's post disarms the building, so the second has nothing armed to place and
    // opens its menu instead.
    ClickMap(8000, 8000);
    ASSERT_EQ(gameMessageOutboxCount, 1);
    const GameMessageType& build = gameMessageOutbox[0];
    EXPECT_EQ(build.id, KRMSG_BUILD);
    EXPECT_EQ(std::vector<u32>(build.data, build.data + 4),
              (std::vector<u32>{first->guid, TEST_BUILDING_ROW, 8000, 8000}));
    EXPECT_EQ(actionArmed, 0);
    EXPECT_EQ(sidebarMenuKind, 6);
    EXPECT_EQ(menuFactory, second->guid);
}

TEST_F(BuildPlacementTest, AHarbourSnapsToAHarbourPointWithin2000AndElseIsJudgedWhereClicked)
{
    unitInfo[UTYPE_HARBOR].category = CATEGORY_BUILDING;
    unitInfo[UTYPE_HARBOR].object = &tankModel;
    AddHarbourPoint(6000, 6000, 360);
    UnitType* builder = Place(SPOT_TROOP, 3000, 3000);
    SelectAndArm({builder}, UTYPE_HARBOR);
    ClickMap(6000 + 2001, 6000);
    EXPECT_EQ(gameMessageOutboxCount, 0) << "no harbour stands off its point";
    EXPECT_EQ(actionArmed, 1);
    // 1200 and 1600 make exactly 2000, which still snaps, and the message carries the harbour
    // point and not the click.
    ClickMap(7200, 7600); // 2000 away
    ASSERT_EQ(gameMessageOutboxCount, 1);
    EXPECT_EQ(gameMessageOutbox[0].data[2], 6000u);
    EXPECT_EQ(gameMessageOutbox[0].data[3], 6000u);
}

} // namespace
