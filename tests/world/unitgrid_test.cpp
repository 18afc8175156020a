// The grid's searches against the walk over the whole list: the same unit,
// the first in list order, in a crowd, on the edges of cells, and after
// units step, die and are made again.
#include "spots_fixture.h"

#include "weapons/damage.h"
#include "weapons/missiles.h"
#include "world/collide.h"
#include "world/unitgrid.h"

#include <random>
#include <vector>

namespace {

enum : i32 { CELL = 2048 };

struct UnitGridTest : SpotTest {
    QmtObjectType hallModel{};
    std::mt19937 random{37};

    void SetUp() override
    {
        SpotTest::SetUp();
        // x -1500..1500, y -900..900: wider than a cell's half.
        SetModel(&hallModel, -1500, 1500, -900, 900, 1600);
        unitInfo[TEST_BUILDING_ROW].object = &hallModel;
    }
    void TearDown() override
    {
        CloseUnitGrid();
        SpotTest::TearDown();
    }
    i32 Draw(i32 n) { return (i32)(random() % (u32)n); }
    // A place on or beside a cell's edge, or anywhere in a cell.
    i32 Near(i32 low, i32 cells)
    {
        i32 edge = low + CELL * Draw(cells);
        return Draw(3) ? edge + Draw(9) - 4 : edge + Draw(CELL);
    }
    // Tanks, ships, troops, fences, halls and decks over the cells round
    // (20480, 20480), turned every way.
    void MakeCrowd(int count)
    {
        static const u8 types[] = {SPOT_TANK,  SPOT_TANK, SPOT_TROOP,        SPOT_SHIP,
                                   SPOT_FENCE, SPOT_DECK, TEST_BUILDING_ROW, SPOT_TANK};
        for (int i = 0; i < count; i++) {
            UnitType* unit = Place(types[Draw(sizeof(types))], Near(16 * 1024, 6), Near(16 * 1024, 6), Draw(1440),
                                   (u8)(1 + Draw(2)));
            unit->hitPoints = 100;
        }
    }
    static std::vector<UnitType*> Listed()
    {
        std::vector<UnitType*> units;
        for (UnitType* unit = unitListRoot->next; unit != unitListRoot; unit = unit->next)
            units.push_back(unit);
        return units;
    }
    // The fences a search sets falling stand again, so that both searches
    // see the same crowd.
    static void StandFences()
    {
        for (UnitType* unit : Listed())
            if (unit->type == SPOT_FENCE)
                unit->pitch = 0;
    }
    static UnitType* WalkCollision(UnitType* unit, i32 margin)
    {
        CloseUnitGrid();
        StandFences();
        return FindCollidingUnit(unit, nullptr, margin);
    }
    static UnitType* GridCollision(UnitType* unit, i32 margin)
    {
        OpenUnitGrid();
        StandFences();
        UnitType* found = FindCollidingUnit(unit, nullptr, margin);
        return found;
    }
    static MissileType Step(i32 x, i32 y, i32 vx, i32 vy, UnitType* launcher)
    {
        MissileType missile{};
        missile.x = x, missile.y = y, missile.vx = vx, missile.vy = vy;
        missile.launcher = launcher;
        return missile;
    }
    static UnitType* WalkContact(MissileType* missile, i32 margin)
    {
        CloseUnitGrid();
        return FindMissileHitUnit(missile, margin);
    }
    static UnitType* GridContact(MissileType* missile, i32 margin)
    {
        OpenUnitGrid();
        return FindMissileHitUnit(missile, margin);
    }
};

TEST_F(UnitGridTest, InACrowdEveryMoverMeetsWhatTheWalkMeets)
{
    MakeCrowd(400);
    int met = 0;
    for (UnitType* unit : Listed())
        for (i32 margin : {0, 1}) {
            UnitType* walked = WalkCollision(unit, margin);
            EXPECT_EQ(GridCollision(unit, margin), walked) << unit->guid << " margin " << margin;
            met += walked != nullptr;
        }
    EXPECT_GT(met, 100) << "a crowd where most units meet another";
}

TEST_F(UnitGridTest, InACrowdEveryStepHitsWhatTheWalkHits)
{
    MakeCrowd(400);
    std::vector<UnitType*> units = Listed();
    int hits = 0;
    for (int i = 0; i < 3000; i++) {
        i32 vx = Draw(1601) - 800, vy = Draw(1601) - 800;
        UnitType* launcher = Draw(4) ? units[(size_t)Draw((i32)units.size())] : nullptr;
        MissileType missile = Step(Near(15 * 1024, 8), Near(15 * 1024, 8), vx, vy, launcher);
        i32 margin = Draw(2) ? 0 : Draw(200);
        UnitType* walked = WalkContact(&missile, margin);
        EXPECT_EQ(GridContact(&missile, margin), walked) << "step " << i;
        hits += walked != nullptr;
    }
    EXPECT_GT(hits, 500) << "a crowd where many steps hit";
}

TEST_F(UnitGridTest, ASearchFarOffTheMapFindsWhatTheWalkFinds)
{
    struct {
        const char* what;
        i32 x, y;
    } cases[] = {
        {"west of the map", -100000, 20000},
        {"south of it", 20000, -100000},
        {"beyond the grid's far corner", 300000, 300000},
        {"on the grid's first cell edge", 0, 0},
    };
    for (const auto& c : cases) {
        UnitType* tank = Place(SPOT_TANK, c.x, c.y);
        UnitType* other = Place(SPOT_TANK, c.x + 150, c.y + 500);
        EXPECT_EQ(GridCollision(tank, 0), other) << c.what;
        MissileType missile = Step(c.x + 150, c.y + 500, 400, 0, nullptr);
        EXPECT_EQ(GridContact(&missile, 0), WalkContact(&missile, 0)) << c.what;
        RemoveUnit(other);
        RemoveUnit(tank);
    }
}

// With the grid open the way a game tick holds it, units step, search,
// die and are made again, and each is met where it stands.
TEST_F(UnitGridTest, UnitsThatStepDieAndAreMadeAgainAreMetWhereTheyAre)
{
    UnitType* stepper = Place(SPOT_TANK, 4 * CELL, 20000);
    UnitType* watcher = Place(SPOT_TANK, 10 * CELL + 2500, 20000);
    UnitType* hall = AddBuilding(12 * CELL + 100, 21000); // across a cell edge
    OpenUnitGrid();
    EXPECT_EQ(FindCollidingUnit(watcher, nullptr, 0), nullptr) << "far apart";
    stepper->x = 10 * CELL + 2200; // stepped against the watcher
    EXPECT_EQ(FindCollidingUnit(stepper, nullptr, 0), watcher) << "the stepper's own search";
    EXPECT_EQ(FindCollidingUnit(watcher, nullptr, 0), stepper) << "the watcher's after the step";
    stepper->x = 4 * CELL;
    EXPECT_EQ(FindCollidingUnit(stepper, nullptr, 0), nullptr) << "searched far off again";
    stepper->x = 10 * CELL + 2200; // put back after its search, as a blocked step is
    EXPECT_EQ(FindCollidingUnit(watcher, nullptr, 0), stepper) << "the watcher's after the step back";
    stepper->x = 4 * CELL;
    EXPECT_EQ(FindCollidingUnit(stepper, nullptr, 0), nullptr);
    watcher->x = 12 * CELL - 1700, watcher->y = 21000; // beside the hall's far end
    EXPECT_EQ(FindCollidingUnit(watcher, nullptr, 1), hall) << "a hall spanning cells, with the building pad";
    RemoveUnit(hall);
    EXPECT_EQ(FindCollidingUnit(watcher, nullptr, 1), nullptr) << "the hall gone";
    UnitType* again = Place(SPOT_TANK, watcher->x + 100, watcher->y + 450);
    EXPECT_EQ(FindCollidingUnit(watcher, nullptr, 0), again) << "a unit made again";
    RemoveUnit(again);
    UnitInfoType kept = unitInfo[SPOT_TANK + 1];
    unitInfo[SPOT_TANK + 1] = unitInfo[SPOT_TANK];
    unitInfo[SPOT_TANK + 1].category = CATEGORY_AIR;
    UnitType* copter = Place(SPOT_TANK + 1, 30000, 30000);
    copter->flags |= UNIT_LANDED;
    EXPECT_EQ(FindCollidingUnit(watcher, nullptr, 0), nullptr) << "an aircraft far off";
    copter->x = watcher->x, copter->y = watcher->y + 500; // flown in and landed by its poll
    PlaceUnitAgain(copter);
    EXPECT_EQ(FindCollidingUnit(watcher, nullptr, 0), copter) << "an aircraft landed without searching";
    unitInfo[SPOT_TANK + 1] = kept;
    RemoveUnit(copter);
    UnitType* cargo = Place(SPOT_TANK, 40000, 40000);
    cargo->inCarrier = 1;
    EXPECT_EQ(FindCollidingUnit(watcher, nullptr, 0), nullptr) << "a carried unit";
    cargo->inCarrier = 0; // put down by its carrier's poll
    cargo->x = watcher->x, cargo->y = watcher->y + 500;
    EXPECT_EQ(FindCollidingUnit(watcher, nullptr, 0), cargo) << "a unit put down beside it";
}

TEST_F(UnitGridTest, AMineGoingOffLetsTheSearchGoOnOverTheUnitsAfterIt)
{
    players[2].allies[1] = 0;
    for (int grid = 0; grid < 2; grid++) {
        UnitType* mine = Place(SPOT_LAND_MINE, 20100, 20000, 0, 0);
        mine->fuel = 2;
        UnitType* blocker = Place(SPOT_TANK, 20000, 20500);
        blocker->flags |= UNIT_INVULNERABLE; // the blast leaves it be
        UnitType* tank = Place(SPOT_TANK, 20000, 20000);
        tank->flags |= UNIT_INVULNERABLE;
        if (grid)
            OpenUnitGrid();
        EXPECT_EQ(FindCollidingUnit(tank, nullptr, 0), blocker) << grid;
        EXPECT_NE(mine->flags & UNIT_DESTROYED, 0u) << grid;
        CloseUnitGrid();
        RemoveUnit(tank);
        RemoveUnit(blocker);
        RemoveUnit(mine);
    }
}

} // namespace
