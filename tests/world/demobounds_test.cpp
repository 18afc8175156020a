/*
 * Checks the boundary files written for the demo maps by loading them back and asking the route
 * code about points on them. The fixture builds the unit table and one demo-sized level, and each
 * test loops over the demo maps, replacing the loaded polygons and harbours in that shared level
 * before it looks at them. The map description, through DemoMapIsWater and DemoMapIsBridge, serves
 * as the expected answer, while IsValidRoutePoint, GetWaterBits and the harbour ring give the
 * actual one.
 */
#include "boundary_fixture.h"

#include "mkdata/demobounds.h"
#include "mkdata/mkdata.h"
#include "render/anim.h"

namespace {

struct DemoBoundaryTest : BoundaryTest {
    void SetUp() override
    {
        BoundaryTest::SetUp();
        ASSERT_EQ(qmtInitObjects(), 1);
        SetUnitInfoNames();
        RunUnitInitialisers();
        MakeLevelOfSize(DEMO_MAP_SIZE);
    }
    void TearDown() override
    {
        FreeUnitInfo();
        FreeAnimatedComponents();
        qmtShutdownObjects();
        BoundaryTest::TearDown();
    }
    // Both lists are freed first, so polygons and harbours of the previous map in a loop cannot
    // answer for this one. A failed ASSERT here ends this helper alone; the calling test carries
    // on.
    void LoadDemoBoundaries(const DemoMapType& map)
    {
        FreeBoundaryLists();
        FreeHarbourLocations(level.harbours);
        ASSERT_EQ(WriteDemoBoundaries(root.path, map), 1);
        std::string name = DemoBoundaryFileName(map);
        // LoadBoundaries takes the name without its last four characters, which the written file's
        // name includes.
        name = name.substr(0, name.size() - 4);
        ASSERT_EQ(LoadBoundaries(name.c_str()), 1) << name;
    }
};

TEST_F(DemoBoundaryTest, EveryDemoUnitStandsOnGroundOfItsClass)
{
    for (int m = 0; m < demoMapCount; m++) {
        const DemoMapType& map = demoMaps[m];
        LoadDemoBoundaries(map);
        std::vector<KrmUnitType> units, contained;
        DemoMapUnits(map, units, contained);
        ASSERT_FALSE(units.empty());
        for (const KrmUnitType& unit : units)
            EXPECT_EQ(IsValidRoutePoint(unitInfo[unit.type].movementClass, unit.x, unit.y), 1)
                << map.file << ": type " << (int)unit.type << " at " << unit.x << "," << unit.y;
    }
}

TEST_F(DemoBoundaryTest, WaterIsForShipsLandForGroundAndBothForHovercraft)
{
    for (int m = 0; m < demoMapCount; m++) {
        const DemoMapType& map = demoMaps[m];
        LoadDemoBoundaries(map);
        i32 waterVertices = 0;
        for (i32 vy = 0; vy <= DEMO_MAP_SIZE; vy++)
            for (i32 vx = 0; vx <= DEMO_MAP_SIZE; vx++) {
                i32 x = vx * 1024, y = vy * 1024;
                int water = DemoMapIsWater(map, vx, vy);
                waterVertices += water;
                // The wave bits follow the water bits of each tile's corner.
                if (GetWaterBits(x, y)) {
                    EXPECT_EQ(water, 1) << map.file << " " << vx << "," << vy;
                }
                // On the border the check runs one way: water bits imply a water vertex, but a
                // water vertex there may lack them. Inside, both bits must match.
                bool inner = vx > 0 && vy > 0 && vx < DEMO_MAP_SIZE && vy < DEMO_MAP_SIZE;
                if (!inner)
                    continue;
                EXPECT_EQ(GetWaterBits(x, y), water ? 3 : 0) << map.file << " " << vx << "," << vy;
                // A bridge over water counts as ground for the three land classes, yet hover and
                // landing craft may still pass beneath or across it.
                int ground = !water || DemoMapIsBridge(map, vx, vy);
                for (int c : {MOVEMENT_HEAVY_GROUND, MOVEMENT_LIGHT_GROUND, MOVEMENT_TROOP})
                    EXPECT_EQ(IsValidRoutePoint(c, x, y), ground) << map.file << " " << vx << "," << vy;
                for (int c : {MOVEMENT_HOVER, MOVEMENT_LANDING_CRAFT})
                    EXPECT_EQ(IsValidRoutePoint(c, x, y), 1) << map.file << " " << vx << "," << vy;
            }
        // Guards against a map without water, on which the ship checks would pass without testing
        // anything.
        EXPECT_GT(waterVertices, 0) << map.file;
    }
}

TEST_F(DemoBoundaryTest, EachBaseHasAHarbourPointOnTheShoreFacingTheWater)
{
    for (int m = 0; m < demoMapCount; m++) {
        const DemoMapType& map = demoMaps[m];
        LoadDemoBoundaries(map);
        EXPECT_EQ(CountRing(level.harbours), (u32)map.baseCount) << map.file;
        for (HarbourLocationType* h = level.harbours->next; h != level.harbours; h = h->next) {
            i32 vx = h->x / 1024, vy = h->y / 1024;
            EXPECT_EQ(DemoMapIsWater(map, vx, vy), 0) << map.file;
            // Headings step by 360 per quarter turn: 0 looks along +y, 360 along +x, 720 along -y
            // and 1080 along -x. Any other heading leaves both steps 0, so the next check looks at
            // the dry harbour vertex itself and fails.
            i32 dx = h->heading == 360 ? 1 : h->heading == 1080 ? -1 : 0;
            i32 dy = h->heading == 0 ? 1 : h->heading == 720 ? -1 : 0;
            EXPECT_EQ(DemoMapIsWater(map, vx + dx, vy + dy), 1) << map.file << " " << vx << "," << vy;
        }
    }
}

TEST_F(DemoBoundaryTest, EveryPolygonOpensOnItsRightSide)
{
    // A step from each edge's middle along its corner directions' mean
    // lands on open ground.
    for (int m = 0; m < demoMapCount; m++) {
        LoadDemoBoundaries(demoMaps[m]);
        for (int c = 0; c < MOVEMENT_CLASS_COUNT; c++)
            for (BoundaryListType* p = FirstPolygon(level.boundaries[c]); p; p = NextPolygon(p))
                for (i32 i = 0; i < p->vertexCount; i++) {
                    const BoundaryVertexType& a = p->vertices[i];
                    const BoundaryVertexType& b = p->vertices[(i + 1) % p->vertexCount];
                    // Adding both directions times 100 moves 200 along their mean. An edge from
                    // (1024, 0) to (1024, 2048) with both directions (1, 0) is probed at (1224,
                    // 1024).
                    float x = (a.x + b.x) * 0.5f + (a.dirX + b.dirX) * 100.0f;
                    float y = (a.y + b.y) * 0.5f + (a.dirY + b.dirY) * 100.0f;
                    // 65536 is 64 tiles of 1024; probes that leave that square are passed over.
                    if (x <= 0 || y <= 0 || x >= 65536 || y >= 65536)
                        continue;
                    EXPECT_EQ(IsValidRoutePoint(c, (i32)x, (i32)y), 1)
                        << demoMaps[m].file << " class " << c << " edge " << i;
                }
    }
}

} // namespace
