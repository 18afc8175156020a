/*
 * Checks what unit drawing puts in the raster queue: which units are drawn, in what order their
 * parts come, and how models are cut at a height. A test places units in a small scene, empties
 * the queue, calls DrawUnit or a part function and then counts or sorts the queued faces. The
 * models are cubes of six faces, or one flat plate, so the face counts can be worked out by hand.
 * Depth keys carry the order: a later key is drawn over an earlier one, and the functions return
 * the key they have reached.
 */
#include "world/fog.h"
#include "unitscene.h"

#include "platform/vbk/vbkdisplay.h"
#include "render/parts.h"
#include "render/unitdraw.h"
#include "render/unitlook.h"
#include "ui/camera.h"
#include "weapons/weapons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

enum : u8 { BRIDGE = UTYPE_NATO };

struct UnitDrawTest : UnitSceneTest {
    void SetUp() override
    {
        UnitSceneTest::SetUp();
        LoadCubes({{"tank", 100}, {"gun", 40}, {"depot", 200}});
        Row(UTYPE_METANKB, CATEGORY_GROUND, "tank");
        Row(UTYPE_HETANKB, CATEGORY_GROUND, "tank");
        unitInfo[UTYPE_HETANKB].flags = UNITFLAG_STEALTHY;
        Row(UTYPE_ANSUBH, CATEGORY_AIR, "tank");
        Row(UTYPE_REPDEP, CATEGORY_BUILDING, "depot");
        ResetQueue();
    }
    // Fog is stored at tile corners, SIDE + 1 to a row, so one tile takes four values. A tile is
    // 1024 units wide: x = 8192 gives column 8, and corners 8 and 9 are set.
    static void SetTileFog(const UnitType* unit, u8 state)
    {
        i32 column = unit->x >> 10, row = unit->y >> 10;
        for (i32 dy = 0; dy <= 1; dy++)
            for (i32 dx = 0; dx <= 1; dx++)
                fogState[(row + dy) * (SIDE + 1) + column + dx] = state;
    }
};

// Each case changes one thing about a unit that would otherwise be drawn. The distance limit of
// 15000 still counts as in view and does not apply to aircraft; explored fog hides vehicles but
// not buildings.
TEST_F(UnitDrawTest, WhichUnitsAreDrawn)
{
    const i32 cx = 8192, cy = 8192;
    struct Case {
        const char* what;
        u8 type, owner;
        std::function<void(UnitType*)> change;
        int drawn;
    } cases[] = {
        {"a tank in view", UTYPE_METANKB, 1, [](UnitType*) {}, 1},
        {"a tank 15000 from the view's ground point", UTYPE_METANKB, 1,
         [](UnitType* u) { pickedMapPoint.x = u->x - 15000; }, 1},
        {"a tank 15001 from it", UTYPE_METANKB, 1, [](UnitType* u) { pickedMapPoint.x = u->x - 15001; }, 0},
        {"an aircraft 15001 from it", UTYPE_ANSUBH, 1, [](UnitType* u) { pickedMapPoint.x = u->x - 15001; }, 1},
        {"a tank in explored fog", UTYPE_METANKB, 2, [](UnitType* u) { SetTileFog(u, FOG_EXPLORED); }, 0},
        {"a building in explored fog", UTYPE_REPDEP, 2, [](UnitType* u) { SetTileFog(u, FOG_EXPLORED); }, 1},
        {"unexplored", UTYPE_REPDEP, 2, [](UnitType* u) { SetTileFog(u, FOG_UNEXPLORED); }, 0},
        {"an enemy fully cloaked", UTYPE_HETANKB, 2, [](UnitType* u) { u->cloak = 100; }, 0},
        {"the player's own fully cloaked", UTYPE_HETANKB, 1, [](UnitType* u) { u->cloak = 100; }, 1},
        {"a destroyed tank", UTYPE_METANKB, 1, [](UnitType* u) { u->flags = UNIT_DESTROYED; }, 0},
        {"a tank on a deck, asked without a key", UTYPE_METANKB, 1, [](UnitType* u) { u->deckGuid = 77; }, 0},
        {"a type without a model", 5, 1, [](UnitType*) {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The changes below reach shared state, so the unit list, the fog and the view's ground
        // point are put back for each case.
        displayUnitCount = 0;
        std::memset(fogState, FOG_VISIBLE, LevelVertexCount());
        pickedMapPoint = {8192, 8192, GROUND};
        UnitType* unit = Place(c.type, c.owner, cx, cy);
        c.change(unit);
        ResetQueue();
        // A marker value: it shows whether DrawUnit left the box alone, as for a unit on a deck,
        // or reset it to INT_MAX, as for one it decided not to draw.
        unit->screenBox[0] = 12345;
        i32 key = DrawUnit(unit, 0);
        if (unit->deckGuid) {
            EXPECT_EQ(key, 0);
            EXPECT_EQ(unit->screenBox[0], 12345) << "left to the deck's own drawing";
            continue;
        }
        std::vector<RasterFaceType> faces = QueuedFaces();
        EXPECT_EQ(!faces.empty(), c.drawn == 1);
        EXPECT_EQ(key != 0, c.drawn == 1);
        if (c.drawn) {
            EXPECT_NE(unit->screenBox[0], INT_MAX);
        } else {
            EXPECT_EQ(unit->screenBox[0], INT_MAX) << "a unit not drawn keeps the largest minX";
        }
        // The player's own cloaked unit is still drawn, but stippled. The inside flag can differ
        // from face to face and is masked out before the comparison.
        if (c.drawn && unit->cloak == 100) {
            for (const RasterFaceType& face : faces)
                EXPECT_EQ(face.flags & ~RASTER_INSIDE, FACE_OVERRIDE_STIPPLED) << "stippled";
        }
    }
    EXPECT_EQ(unitFaceOverride, 0) << "the override is cleared after each unit";
}

// A building in progress is a placeholder unit whose targetGuid holds the type being built. Its
// share of hit points decides how many of the cube's six polygons are outlined and how many are
// solid: at 160 of 320, four and two.
TEST_F(UnitDrawTest, ABuildingUnderConstructionGrowsFromOutlines)
{
    unitInfo[UTYPE_REPDEP].maxhealth = 320;
    struct Case {
        const char* what;
        u16 maxHealth;
        i16 hitPoints;
        int outlines, solid; // polygons
    } cases[] = {
        {"at a thirty-second: half outlined", 320, 10, 3, 0},
        {"half built", 320, 160, 4, 2},
        {"whole", 320, 320, 0, 6},
        {"fewer than 16 hit points: solid", 15, 3, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unitInfo[UTYPE_REPDEP].maxhealth = c.maxHealth;
        displayUnitCount = 0;
        UnitType* dummy = Place(UTYPE_UNUSED, 1, 8192, 8192);
        dummy->targetGuid = UTYPE_REPDEP;
        dummy->hitPoints = c.hitPoints;
        ResetQueue();
        EXPECT_EQ(DrawUnit(dummy, 0), 0);
        int edges = 0, solid = 0;
        // An outlined polygon is queued as separate edges of two vertices, four for each side of
        // the cube, while a solid one is a single face of four vertices.
        for (const RasterFaceType& face : QueuedFaces()) {
            edges += face.vertexCount == 2;
            solid += face.vertexCount == 4;
            if (face.vertexCount == 2) {
                // The same tan packed for the two 16-bit layouts, so the expected value depends on
                // rgb555.
                EXPECT_EQ(face.vertices[0].v, rgb555 ? 0x51EA : 0xA3CA) << "tan";
            }
        }
        EXPECT_EQ(edges, 4 * c.outlines);
        EXPECT_EQ(solid, c.solid);
        EXPECT_NE(dummy->screenBox[0], INT_MAX);
    }
}

// The order of the part list is reversed by the viewing angle, (heading - 180) / 4 in degrees
// here. From 91 to 269 it runs forwards and the low gun comes first; at 90 and 270 it runs
// backwards.
TEST_F(UnitDrawTest, ThePartListIsWalkedByTheViewingAngle)
{
    WeaponSystemType low = {}, high = {};
    low.turretObject = high.turretObject = qmtFindObject("gun");
    low.turretZ = 0, high.turretZ = 400;
    unitInfo[UTYPE_METANKB].weaponSystems[0] = &low;
    unitInfo[UTYPE_METANKB].weaponSystems[1] = &high;
    // Part 1 is listed twice, and the face count below shows that it is drawn once: 6 for the body
    // and 6 for each gun make 18.
    unitInfo[UTYPE_METANKB].partOrder[0] = 0, unitInfo[UTYPE_METANKB].partOrder[1] = 1,
    unitInfo[UTYPE_METANKB].partOrder[2] = 1;
    unitInfo[UTYPE_METANKB].partCount = 3;
    struct Case {
        i32 heading;
        int lowFirst;
    } cases[] = {{180 + 90 * 4, 0}, {180 + 91 * 4, 1}, {180 + 269 * 4, 1}, {180 + 270 * 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        displayUnitCount = 0;
        UnitType* unit = Place(UTYPE_METANKB, 1, 8192, 8192);
        unit->heading = c.heading;
        ResetQueue();
        // The unit's own faces must start after the key of its footprint, so the returned key has
        // to be larger.
        i32 key = GetFootprintDepthKey(unit) + 1;
        ASSERT_GT(DrawUnit(unit, 0), key);
        // The body's six faces come first; then each gun's, once each.
        std::vector<RasterFaceType> faces = QueuedFaces();
        // Sorting by key recovers the drawing order, whatever order the queue holds.
        std::sort(faces.begin(), faces.end(),
                  [](const RasterFaceType& a, const RasterFaceType& b) { return a.depthKey < b.depthKey; });
        ASSERT_EQ(faces.size(), 18u) << "the repeated part is drawn once";
        // The first gun sits low, the second high on the screen.
        i32 firstGunY = 0, secondGunY = 0;
        for (int i = 0; i < 6; i++) {
            firstGunY += faces[6 + i].vertices[0].y;
            secondGunY += faces[12 + i].vertices[0].y;
        }
        // Screen y grows downwards, so the gun with the larger sum is the low one.
        EXPECT_EQ(firstGunY > secondGunY, c.lowFirst == 1);
    }
    // The weapon systems are locals of this test, so the table must not keep pointers to them.
    unitInfo[UTYPE_METANKB].weaponSystems[0] = unitInfo[UTYPE_METANKB].weaponSystems[1] = nullptr;
}

// Places the bridge at index 0 and 129 units on its deck at 1 to 129, one more than can be sorted.
// The marker in screenBox shows which were reached, and the one left over must be the last.
TEST_F(UnitDrawTest, ABridgeSortsAtMost128UnitsFarthestFirst)
{
    UnitType* bridge = Place(UTYPE_METANKB, 0, 8192, 8192);
    for (int i = 0; i < 129; i++) {
        UnitType* unit = Place(UTYPE_METANKB, 1, 8192 - 640 + (i % 16) * 80, 8192 + 360 - (i / 16) * 80);
        unit->deckGuid = bridge->guid;
        unit->deckUnit = bridge;
        unit->screenBox[0] = -12345;
    }
    DrawDepthSortedUnits(bridge, 100);
    std::vector<std::pair<i32, i32>> drawn; // depth, key
    int reached = 0;
    for (i32 i = 1; i < displayUnitCount; i++) {
        UnitType* unit = &displayUnits[i];
        if (unit->screenBox[0] == -12345)
            continue;
        reached++;
        i32 sx, sy, depth;
        // The test works out each unit's depth on its own and compares it with the key the unit
        // was given. A larger value here means nearer to the eye.
        ProjectPoint((float)unit->x, (float)unit->y, (float)unit->z, viewMatrix, &sx, &sy, &depth);
        drawn.push_back({depth, unit->drawDepth});
    }
    EXPECT_EQ(reached, 128);
    EXPECT_EQ(displayUnits[129].screenBox[0], -12345) << "the last unit found has no room";
    std::sort(drawn.begin(), drawn.end());
    for (size_t i = 1; i < drawn.size(); i++) {
        // Units at equal depth may come in either order, so they are not compared.
        if (drawn[i].first > drawn[i - 1].first) {
            EXPECT_GT(drawn[i].second, drawn[i - 1].second) << "a nearer unit is drawn over a farther one";
        }
    }
}

// A cut through the middle of the cube leaves the top whole and drops the bottom. Each of the four
// sides is cut as two triangles, of which one leaves a triangle and the other a quad, so 1 + 4 * 2
// = 9 faces remain, 4 of them triangles.
TEST_F(UnitDrawTest, APartCutAtAHeightKeepsWhatLiesAbove)
{
    QmtObjectType* tank = qmtFindObject("tank");
    const i32 x = 8192, y = 8192, z = GROUND + 100;
    struct Case {
        const char* what;
        i32 clipHeight;
        int faces, triangles;
    } cases[] = {
        {"clear of the height: whole", z - 1000, 6, 0},
        {"through the middle: the top whole, each side cut into a triangle and a quad", z, 9, 4},
        {"wholly below: nothing", z + 1000, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetQueue();
        i32 key = DrawObjectPart(tank, x, y, z, 0, 0, 0, 0, 0, 0, 0, 0, 500, nullptr, 0, c.clipHeight, 0);
        std::vector<RasterFaceType> faces = QueuedFaces();
        EXPECT_EQ((int)faces.size(), c.faces);
        // The caller goes on from the returned key, so it must move by the faces queued and not by
        // the faces of the model.
        EXPECT_EQ(key, 500 + c.faces) << "one key a face";
        int triangles = 0;
        for (const RasterFaceType& face : faces) {
            triangles += face.vertexCount == 3;
            EXPECT_FALSE(face.flags & RASTER_SHADED) << "a flat face cut or not keeps its colour unshaded";
            EXPECT_FALSE(face.flags & RASTER_TEXTURED);
        }
        EXPECT_EQ(triangles, c.triangles);
    }
}

// Nothing is queued and the key comes back unchanged, so the caller can carry on with its next
// part. A null model is handled in the same way.
TEST_F(UnitDrawTest, APartWithAVertexBehindTheEyeIsDroppedWhole)
{
    QmtObjectType* tank = qmtFindObject("tank");
    i32 box[4] = {1, 2, 3, 4};
    // Far behind the camera.
    EXPECT_EQ(DrawObjectPart(tank, 8192, 8192 + 40000, GROUND, 0, 0, 0, 0, 0, 0, 0, 0, 700, box, 0, 0, 0), 700);
    EXPECT_TRUE(QueuedFaces().empty());
    EXPECT_EQ(DrawObjectPart(nullptr, 8192, 8192, GROUND, 0, 0, 0, 0, 0, 0, 0, 0, 700, box, 0, 0, 0), 700);
}

// A system is compared with the one just before it, so twins in neighbouring slots give one gun.
// With a system without a turret between them the match is missed and both are drawn: 6 + 6 * 2 =
// 18 faces.
TEST_F(UnitDrawTest, TwinGunsOnOneTurretAreDrawnOnce)
{
    WeaponSystemType a = {}, b = {}, none = {};
    a.turretObject = b.turretObject = qmtFindObject("gun");
    a.turretX = b.turretX = 600;
    Row(UTYPE_REPDEP, CATEGORY_BUILDING, "tank");
    struct Case {
        const char* what;
        WeaponSystemType* second;
        WeaponSystemType* third;
        int guns;
    } cases[] = {
        {"twins", &b, nullptr, 1},
        {"a system without a turret between them", &none, &b, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unitInfo[UTYPE_REPDEP].weaponSystems[0] = &a;
        unitInfo[UTYPE_REPDEP].weaponSystems[1] = c.second;
        unitInfo[UTYPE_REPDEP].weaponSystems[2] = c.third;
        displayUnitCount = 0;
        UnitType* unit = Place(UTYPE_REPDEP, 1, 8192, 8192, GROUND + 300);
        unit->flags = UNIT_EXPLODINGBUILDING;
        ResetQueue();
        DrawUnit(unit, 0);
        std::vector<RasterFaceType> faces = QueuedFaces();
        EXPECT_EQ((int)faces.size(), 6 + 6 * c.guns);
    }
    // The systems are locals, so the table is cleared before they go out of scope.
    for (WeaponSystemType*& weapon : unitInfo[UTYPE_REPDEP].weaponSystems)
        weapon = nullptr;
}

} // namespace

namespace {

// Adds a flat plate to the scene. Its vertices share one height, so a cut height can be put
// exactly on it, which a cube does not allow for all its faces at once.
struct PartClipTest : UnitSceneTest {
    void SetUp() override
    {
        UnitSceneTest::SetUp();
        // A level plate 400 wide, and the hull and body cubes of a submarine.
        DemoModelType plate;
        plate.name = "plate";
        plate.vertices = {{-200, -200, 0}, {200, -200, 0}, {200, 200, 0}, {-200, 200, 0}};
        plate.polygons.push_back(
            {"none", 80, 80, 80, DEMO_POLY_TWO_SIDED, 1, 1, {{0, 0, 0}, {1, 1, 0}, {2, 1, 1}, {3, 0, 1}}});
        SortAllPolygons(plate);
        std::vector<DemoModelType> models = {plate, CubeModel("hull", "none", 300), CubeModel("body", "none", 100)};
        std::vector<u8> file = MakeJpl(models);
        root.Write("data/parts.jpl", std::string(file.begin(), file.end()));
        ASSERT_NE(LoadJPL("data\\parts.jpl", ObjectStoreTest::Resolve), nullptr);
        ResetQueue();
    }
};

// A polygon wholly on the kept side is queued as it is, with four vertices. One that touches the
// height goes through the clipper, which works on triangles, so it comes out as two. Vertices
// exactly on the height count as kept both from above and from below.
TEST_F(PartClipTest, APolygonLyingOnTheHeightIsClippedAndKeptWhole)
{
    QmtObjectType* plate = qmtFindObject("plate");
    const i32 z = GROUND + 200;
    struct Case {
        const char* what;
        i32 clipHeight;
        int below;
        std::vector<int> vertexCounts;
    } cases[] = {
        {"above the height: drawn directly", z - 1, 0, {4}},
        {"on the height: clipped into its two triangles, both kept", z, 0, {3, 3}},
        {"on the height, kept from below", z, 1, {3, 3}},
        {"below the height: nothing above", z + 1, 0, {}},
        {"below the height, kept from below: drawn directly", z + 1, 1, {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetQueue();
        if (c.below)
            DrawObjectPartUnderwater(plate, 8192, 8192, z, 0, 0, 0, 0, 0, 0, 0, 0, 10, nullptr, 0, c.clipHeight);
        else
            DrawObjectPart(plate, 8192, 8192, z, 0, 0, 0, 0, 0, 0, 0, 0, 10, nullptr, 0, c.clipHeight, 0);
        std::vector<int> counts;
        for (const RasterFaceType& face : QueuedFaces())
            counts.push_back(face.vertexCount);
        // Only the set of face sizes matters here, not the order in which they were queued.
        std::sort(counts.begin(), counts.end());
        EXPECT_EQ(counts, c.vertexCounts);
    }
}

// The hull and the body are separate models, and 700 below the surface lies past the limit of 630
// for the body. As the hull does not fill the screen box, INT_MAX there tells that the body was
// left out even though faces were queued.
TEST_F(PartClipTest, ADeepSubmarineShowsOnlyItsHullNearTheSurface)
{
    Row(UTYPE_SUBMAR, CATEGORY_SEA, "body");
    unitInfo[UTYPE_SUBMAR].altObject = qmtFindObject("hull");
    level.minHeight = GROUND;
    // Sonar covers the submarine's tile, so the fog of war does not hide it.
    for (i32 vy = 8; vy <= 9; vy++)
        for (i32 vx = 8; vx <= 9; vx++)
            specialVisibility[vy * (level.width + 1) + vx] |= SIGHT_SONAR;
    struct Case {
        const char* what;
        i32 z;
        int bodyShown;
    } cases[] = {
        {"at the surface: hull below, body above", GROUND, 1},
        {"deeper than 630: the hull alone", GROUND - 700, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        displayUnitCount = 0;
        UnitType* sub = Place(UTYPE_SUBMAR, 2, 8192, 8192, c.z);
        sub->flags = UNIT_SINKING;
        ResetQueue();
        DrawUnit(sub, 0);
        std::vector<RasterFaceType> faces = QueuedFaces();
        EXPECT_FALSE(faces.empty());
        EXPECT_EQ(sub->screenBox[0] != INT_MAX, c.bodyShown == 1) << "only the body fills the box";
    }
}

} // namespace

namespace {

// Cargo is drawn when the craft is under automatic control, params[15] is 8 and params[13] is
// below 2; params[14] names the cargo's type, here a cube of six faces. The raised depth key does
// not depend on the cargo and stays after the delivery is made.
TEST_F(UnitDrawTest, ADeliveryCraftCarriesItsCargoBelowItUntilItIsSetDown)
{
    struct Case {
        const char* what;
        u32 flags;
        u8 marker, phase;
        size_t cargoFaces;
        i32 keyLift;
    } cases[] = {
        {"a plain aircraft", 0, 0, 0, 0, 0},
        {"a delivery on its way", UNIT_AUTOCONTROL, 8, 0, 6, 0x800},
        {"a delivery being set down", UNIT_AUTOCONTROL, 8, 1, 6, 0x800},
        {"a delivery made", UNIT_AUTOCONTROL, 8, 2, 0, 0x800},
        {"marked but not under automatic control", 0, 8, 0, 0, 0},
    };
    i32 plainKey = 0;
    size_t plainFaces = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        displayUnitCount = 0;
        UnitType* craft = Place(UTYPE_ANSUBH, 1, 8192, 8192, GROUND + 1000);
        craft->flags = c.flags;
        craft->params[15] = c.marker, craft->params[13] = c.phase, craft->params[14] = UTYPE_METANKB;
        ResetQueue();
        DrawUnit(craft, 0);
        // The first case supplies the key and face count that the others are measured against, so
        // it has to stay first.
        if (!c.flags && !c.marker)
            plainKey = craft->drawDepth, plainFaces = QueuedFaces().size();
        EXPECT_EQ(QueuedFaces().size(), plainFaces + c.cargoFaces);
        EXPECT_EQ(craft->drawDepth - plainKey, c.keyLift);
    }
}

} // namespace
