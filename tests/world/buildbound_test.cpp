/*
 * Checks the four-cornered boundary that route finding keeps around a building, and the related
 * test of whether a point is clear of buildings. A boundary is made from the unit's model and
 * heading, linked into one list, found again by its owner and removed when the unit is destroyed.
 * That list exists between InitFindVecRoute and FreeFindVecRoute, so the fixture sets it up first
 * and some tests free it to see the calls cope. The last two tests go through InitAI, which builds
 * the list for units already placed.
 */
#include "boundary_fixture.h"

#include "ai/ai.h"
#include "ai/ailists.h"
#include "ai/teams.h"
#include "world/units.h"

namespace {

struct BuildingBoundaryTest : BoundaryTest {
    void SetUp() override
    {
        BoundaryTest::SetUp();
        ASSERT_EQ(InitFindVecRoute(), 1);
    }
    static std::vector<std::pair<float, float>> Corners(const BuildingBoundaryType* boundary)
    {
        std::vector<std::pair<float, float>> corners;
        for (int i = 0; i < 4; i++)
            corners.push_back({boundary->polygon.vertices[i].x, boundary->polygon.vertices[i].y});
        return corners;
    }
};

TEST_F(BuildingBoundaryTest, TheFootprintGrowsByItsMarginAndTurnsWithTheBuilding)
{
    // The box of 400 by 600 either way grows by 350 to 750 by 950. Corners 1 and 2 then get 4 more
    // in world y, after the turn: unturned, 20000 + 950 + 4 = 20954; at heading 360, 20000 + 750 +
    // 4 = 20754 and 20000 - 750 + 4 = 19254.
    struct Case {
        i32 heading;
        CornerList corners;
    } cases[] = {
        {0, {{9250, 19050}, {9250, 20954}, {10750, 20954}, {10750, 19050}}},
        {360, {{9050, 20750}, {10950, 20754}, {10950, 19254}, {9050, 19250}}},
    };
    for (const Case& c : cases) {
        UnitType* building = AddBuilding(10000, 20000, c.heading);
        BuildingBoundaryType* boundary = AddBuildingBoundary(building);
        ASSERT_NE(boundary, nullptr);
        EXPECT_EQ(boundary->owner, building);
        EXPECT_EQ(boundary->polygon.vertexCount, 4);
        CornerList corners = Corners(boundary);
        for (int i = 0; i < 4; i++) {
            EXPECT_NEAR(corners[i].first, c.corners[i].first, 0.01) << c.heading << " corner " << i;
            EXPECT_NEAR(corners[i].second, c.corners[i].second, 0.01) << c.heading << " corner " << i;
        }
        EXPECT_EQ(FindBuildingBoundary(building), boundary);
    }
    // Corners run clockwise, so the open side is outside.
    BuildingBoundaryType* first = FirstBuildingBoundary();
    // Corner 0 of the unturned building has the lowest x and y, so pointing outward means negative
    // on both axes.
    EXPECT_LT(first->polygon.vertices[0].dirX, 0);
    EXPECT_LT(first->polygon.vertices[0].dirY, 0);
}

TEST_F(BuildingBoundaryTest, FencesMinesAndModellessTypesGetNone)
{
    // The row now counts as a building by category but has no model to take a footprint from.
    unitInfo[TEST_CLASS_ROW].category = CATEGORY_BUILDING;
    UnitType* dummy = AddBuilding(5000, 5000, 0, UTYPE_UNUSED);
    // A unit of type UTYPE_UNUSED is judged by the type held in targetGuid. Here that is
    // UTYPE_UNUSED again, so it leads to no building.
    dummy->targetGuid = UTYPE_UNUSED;
    for (u8 type : {(u8)UTYPE_DORRS, (u8)UTYPE_FENCE, (u8)UTYPE_SEAMINE, (u8)UTYPE_LANDMINE, (u8)TEST_CLASS_ROW}) {
        UnitType* unit = AddBuilding(5000, 5000, 0, type);
        EXPECT_EQ(AddBuildingBoundary(unit), nullptr) << (int)type;
        EXPECT_EQ(FindBuildingBoundary(unit), nullptr) << (int)type;
        DestroyUnit(unit);
    }
    EXPECT_EQ(AddBuildingBoundary(dummy), nullptr);
    EXPECT_EQ(FirstBuildingBoundary(), nullptr);
    RemoveBuildingBoundary(nullptr);
    // Without a list (as while a map loads) nothing is made.
    FreeFindVecRoute();
    EXPECT_EQ(AddBuildingBoundary(AddBuilding(5000, 5000)), nullptr);
    // The ring's last unit is looked up with no list present; the search must return null rather
    // than walk from a null root.
    EXPECT_EQ(FindBuildingBoundary(unitListRoot->prev), nullptr);
    EXPECT_EQ(IsPointOpen(0, 5000, 5000), 1);
}

TEST_F(BuildingBoundaryTest, DestroyingABuildingRemovesItsBoundaryOnly)
{
    UnitType* a = AddBuilding(5000, 5000);
    UnitType* b = AddBuilding(9000, 5000);
    AddBuildingBoundary(a);
    BuildingBoundaryType* kept = AddBuildingBoundary(b);
    // Nothing here calls RemoveBuildingBoundary: destroying the unit has to do it, or the list
    // would keep an entry whose owner is gone.
    DestroyUnit(a);
    EXPECT_EQ(FindBuildingBoundary(a), nullptr);
    EXPECT_EQ(FirstBuildingBoundary(), kept);
    EXPECT_EQ(NextBuildingBoundary(kept), nullptr);
}

TEST_F(BuildingBoundaryTest, ABoundaryWhoseCornersCannotBeHadIsNotKept)
{
    UnitType* building = AddBuilding(5000, 5000);
    // The three values let the allocations get further before one fails. Whatever was obtained
    // must not stay linked, or later walks would meet a boundary without all its corners.
    for (int spare : {0, 1, 2}) {
        ExhaustPool(spare);
        EXPECT_EQ(AddBuildingBoundary(building), nullptr) << spare;
        EXPECT_EQ(FirstBuildingBoundary(), nullptr) << spare;
        ReleasePool();
    }
    EXPECT_TRUE(Logged("AddBuildingBoundary: Out of memory\n"));
    // With memory back the same building gets its boundary, so the failures left nothing behind
    // that blocks it.
    EXPECT_NE(AddBuildingBoundary(building), nullptr);
}

TEST_F(BuildingBoundaryTest, ClearanceReachesThreeHundredAndSixtyBeyondTheModel)
{
    // Turned by 90 degrees: the model's x axis runs along the world's -y.
    AddBuilding(10000, 20000, 0);
    AddBuilding(30000, 20000, 360);
    // This fence, like the ships below, is probed at its own centre and must count as clear.
    UnitType* fence = AddBuilding(50000, 20000, 0, 205);
    (void)fence;
    UnitType* ship = AddBuilding(60000, 20000, 0, TEST_SEA_ROW);
    (void)ship;
    UnitType* dummyShip = AddBuilding(70000, 20000, 0, UTYPE_UNUSED);
    dummyShip->targetGuid = TEST_SEA_ROW;
    UnitType* dummyBuilding = AddBuilding(80000, 20000, 0, UTYPE_UNUSED);
    dummyBuilding->targetGuid = TEST_BUILDING_ROW;
    AddBuilding(90000, 20000, 0, TEST_SHIP_BUILDING_ROW);
    // The half sizes 400 and 600 plus 360 give 760 and 960. The limit itself is still too close,
    // and one unit further is clear. For the turned building the two distances change places.
    struct Case {
        i32 x, y;
        int clear;
    } cases[] = {
        {10000 + 760, 20000, 0}, {10000 + 761, 20000, 1}, {10000, 20000 - 960, 0}, {10000, 20000 - 961, 1},
        {30000, 20000 - 760, 0}, {30000, 20000 - 761, 1}, {30000 + 960, 20000, 0}, {30000 + 961, 20000, 1},
        {50000, 20000, 1},       {60000, 20000, 1},       {70000, 20000, 1},       {80000, 20000, 0},
        {90000, 20000, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsClearOfBuildings(c.x, c.y), c.clear) << c.x << "," << c.y;
    // The display copies answer alike.
    displayUnitCount = 0;
    // The root of the ring is no unit, so the walk starts after it and stops on reaching it.
    for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
        displayUnits[displayUnitCount++] = *unit;
    for (const Case& c : cases)
        EXPECT_EQ(IsClearOfDisplayBuildings(c.x, c.y), c.clear) << c.x << "," << c.y;
    displayUnitCount = 0;
    // The entries are still in the array, so this shows that the count and not the contents limits
    // the search.
    EXPECT_EQ(IsClearOfDisplayBuildings(10000, 20000), 1);
}

TEST_F(BuildingBoundaryTest, TheGameStartGivesBuildingsTheirBoundariesAndALoadedGameKeepsTheLevels)
{
    // SetUp has already made the list; it is freed so that InitAI has to make it and fill it from
    // the units.
    FreeFindVecRoute();
    UnitType* building = AddBuilding(5000, 5000);
    AddBuilding(7000, 5000, 0, TEST_SHIP_BUILDING_ROW);
    UnitType* dummyShip = AddBuilding(9000, 5000, 0, UTYPE_UNUSED);
    dummyShip->targetGuid = TEST_SEA_ROW;
    UnitType* dummyBuilding = AddBuilding(11000, 5000, 0, UTYPE_UNUSED);
    dummyBuilding->targetGuid = TEST_BUILDING_ROW;
    AddUnit(0x9999, TEST_CLASS_ROW, 1, 13000, 5000, 0, 0, 0, 0);
    Enclose(0);
    ASSERT_EQ(InitAI(0), 1);
    ASSERT_NE(buildingBoundaryRoot, nullptr);
    EXPECT_NE(FindBuildingBoundary(building), nullptr);
    EXPECT_NE(FindBuildingBoundary(dummyBuilding), nullptr);
    EXPECT_EQ(CountRing(buildingBoundaryRoot), 2u);
    // Loading a saved game: the level's polygons and the list stay.
    ShutdownAI(1);
    ASSERT_EQ(InitAI(1), 1);
    EXPECT_NE(FirstPolygon(level.boundaries[0]), nullptr);
    ASSERT_NE(buildingBoundaryRoot, nullptr);
    // With 0 the shutdown frees both the list and the level's polygons, in contrast to the 1 used
    // above.
    ShutdownAI(0);
    EXPECT_EQ(buildingBoundaryRoot, nullptr);
    EXPECT_EQ(FirstPolygon(level.boundaries[0]), nullptr);
}

TEST_F(BuildingBoundaryTest, TheGameStartFailsWhenTheRouteFinderCannot)
{
    FreeFindVecRoute();
    // The AI lists and teams find their blocks again; the route finder none.
    ASSERT_EQ(InitAILists(), 1);
    ASSERT_EQ(InitAITeams(), 1);
    ExhaustPool(0);
    EXPECT_EQ(InitAI(0), 0);
    ReleasePool();
    // InitAI returns 0 whichever step fails, so the log line is what ties the failure to the route
    // finder.
    EXPECT_TRUE(Logged("InitFindVecRoute: Out of memory\n"));
    // Shutdown must also cope with a start that stopped halfway, releasing the lists and teams
    // that did get made.
    ShutdownAI(0);
}

} // namespace
