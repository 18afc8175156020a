/*
 * Generates the demo textures and models into a test data root, reads them back through the
 * loaders and checks the names, sizes, frames and shapes that come out. The fixture writes the
 * object textures before each of its tests. The tests of the written object and menu libraries
 * first load a texture library into a file-level pointer, then load the objects with a resolver
 * that looks names up through that pointer, so the order matters. Loaded objects are deleted
 * before their block is freed. One test stands apart and checks generated shapes directly in
 * memory.
 */
#include "mkdata/demomaps.h"
#include "mkdata/demomodels.h"
#include "objfixture.h"
#include "render/anim.h"
#include "render/texlib.h"
#include "unitinfo/unitinfo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <strings.h>

namespace {

// ResolveObjectTexture receives only a name and two outputs and has no other way to reach the
// library, so a test must set this before calling LoadJPL.
TextureLibType* objectTextures;

// The game's rule: a team texture by any of its names, else name.bmp, else name.flc.
TextureType* ResolveObjectTexture(const char* name, i32* width, i32* height)
{
    // Width is stored as a power of two, so a sizeCode of 4 gives 16, while height is kept as it
    // is. When neither name is found the two outputs stay unset.
    std::string base(name);
    TextureType* found = FindLibTexture(objectTextures, (base + ".bmp").c_str());
    if (!found)
        found = FindLibTexture(objectTextures, (base + ".flc").c_str());
    if (!found)
        return nullptr;
    *width = 1 << found->sizeCode;
    *height = found->height;
    return found;
}

struct DemoObjectsTest : ObjectStoreTest {
    void SetUp() override
    {
        ObjectStoreTest::SetUp();
        ASSERT_EQ(WriteDemoObjectTextures(root.path), 1);
    }
    // A library that fails to load is reported here but still returned as null, so a caller that
    // reads from it must assert first.
    TextureLibType* Load(const char* name)
    {
        TextureLibType* library = qmtLoadTextureLib(name);
        EXPECT_NE(library, nullptr) << name;
        return library;
    }
    // Gives -1 for a name the library lacks, which fails both the exact and the at-least checks
    // below.
    static int Frames(TextureLibType* library, const std::string& name)
    {
        TextureType* texture = FindLibTexture(library, name.c_str());
        return texture ? texture->frames : -1;
    }
};

const char* const troops[16] = {"infant", "bazook", "grenad", "flamtp", "sapper", "engeer", "spefcs", "hacker",
                                "libadr", "batdrd", "hebadr", "fladrd", "demdrn", "cstbot", "elimin", "agent"};

// Gives 160 names without extension: 12 that stand alone, and 37 bases with each of 4 suffixes,
// 148.
std::vector<std::string> TeamTextureNames()
{
    const char* bases[] = {"attack1",  "attack2", "attack5", "attack8", "attack9", "biopr3", "devast1",  "devast3",
                           "devast4",  "dock1",   "dock4",   "laser2",  "laser3",  "laser5", "plastur6", "plastur8",
                           "plastur5", "repair1", "trany3",  "trap11",  "trap12",  "trap1",  "trap4",    "trap7",
                           "trap9",    "water2",  "water5",  "water6",  "water7",  "land01", "land05",   "land06",
                           "rep07",    "robm01",  "qcc04",   "silo07",  "silo05"};
    std::vector<std::string> names = {"teambird", "teamspdr", "teamcat",  "teamcobr", "teambrd2", "teamspd2",
                                      "teamcat2", "teamcob2", "teambrd3", "teamspd3", "teamcat3", "teamcob3"};
    for (const char* base : bases)
        for (const char* suffix : {"_c", "_r", "_y", "_m"})
            names.push_back(std::string(base) + suffix);
    return names;
}

TEST_F(DemoObjectsTest, TheObjectTexturesHoldWhatTheObjectLoaderLooksFor)
{
    TextureLibType* library = Load("data\\objects.tex");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->bitDepth, 8);
    EXPECT_LE(library->paletteCount, 24);
    for (const std::string& name : TeamTextureNames())
        EXPECT_EQ(Frames(library, name + ".bmp"), 1) << name;
    for (const char* troop : troops) {
        EXPECT_EQ(Frames(library, std::string(troop) + ".flc"), 29) << troop;
        // A sprite taller than wide would repeat its top rows in place of its legs.
        EXPECT_EQ(FindLibTexture(library, (std::string(troop) + ".flc").c_str())->wrapMask, 0) << troop;
    }
    for (const char* bitmap : {"human_b", "human_r", "human_y", "human_g", "qorn_c", "qorn_r", "qorn_y", "qorn_m"})
        EXPECT_EQ(Frames(library, std::string(bitmap) + ".bmp"), 1) << bitmap;
    for (const char* cursor : {"buildw.flc", "buildr.flc", "buildy.flc"})
        EXPECT_EQ(Frames(library, cursor), 4) << cursor;
    // Enough frames for the furthest frame each death animation shows.
    EXPECT_GE(Frames(library, "humdeth.flc"), 23);
    EXPECT_GE(Frames(library, "firedeth.flc"), 16);
    EXPECT_GE(Frames(library, "qorndeth.flc"), 5);
    for (const char* story : {"scientst.flc", "tribemen.flc", "wrldldr.flc"})
        EXPECT_EQ(Frames(library, story), 29) << story;
    // The team colours differ between the four variants.
    TextureType* blue = FindLibTexture(library, "teambird.bmp");
    TextureType* red = FindLibTexture(library, "teamspdr.bmp");
    EXPECT_NE(library->entries[0].palette, nullptr);
    EXPECT_NE(blue->texels[0], red->texels[0]);
}

TEST_F(DemoObjectsTest, TheSixteenBitTexturesHoldTheTroopSourcesInEachColour)
{
    TextureLibType* library = Load("data\\objects_16.tex");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->bitDepth, 16);
    EXPECT_EQ(library->paletteCount, 0);
    for (const char* troop : troops) {
        for (int team = 1; team <= 4; team++) {
            char name[32];
            std::snprintf(name, sizeof(name), "%s_%d.flc", troop, team);
            EXPECT_EQ(Frames(library, name), 29) << name;
        }
    }
    for (const std::string& name : TeamTextureNames())
        EXPECT_EQ(Frames(library, name + ".bmp"), 1) << name;
    TextureType* infantBlue = FindLibTexture(library, "infant_1.flc");
    TextureType* infantRed = FindLibTexture(library, "infant_2.flc");
    // The uniform, halfway down the figure, takes the team's colour.
    size_t uniform = (16 * 12 + 8) * 2;
    // Each texel is two bytes, low byte first. The offset is row 12, column 8 of a picture 16
    // wide: texel 200, byte 400.
    EXPECT_NE(infantBlue->texels[uniform] | infantBlue->texels[uniform + 1] << 8,
              infantRed->texels[uniform] | infantRed->texels[uniform + 1] << 8);
    EXPECT_EQ(infantBlue->texels[1] & 0x80, 0) << "the corner is transparent";
}

TEST_F(DemoObjectsTest, EveryModelsTexturesResolveAndWalkersHaveTheirFrames)
{
    objectTextures = Load("data\\objects.tex");
    ASSERT_EQ(WriteDemoObjectLibrary(root.path), 1);
    u8* block = LoadJPL("data\\objects.jpl", ResolveObjectTexture);
    ASSERT_NE(block, nullptr);
    // Team textures are recognised by address: the resolver returns pointers into the library, and
    // a polygon's texture is compared with those.
    std::vector<const TextureType*> team;
    for (const std::string& name : TeamTextureNames())
        team.push_back(FindLibTexture(objectTextures, (name + ".bmp").c_str()));
    int textured = 0;
    // The list is circular and its head is only a marker, so the walk starts behind the head and
    // ends on coming back to it.
    for (QmtObjectType* o = qmtGetObjectList()->next; o != qmtGetObjectList(); o = o->next) {
        for (i32 p = 0; p < o->polygonCount; p++) {
            const QmtPolyType& polygon = o->polygons[p];
            textured += polygon.texture != nullptr;
            // The game leaves team colours out of some units: they are only
            // flat markings, never a part's own faces.
            if (std::find(team.begin(), team.end(), polygon.texture) == team.end())
                continue;
            // Flat means level: each corner must share the z of corner 0.
            for (i32 k = 1; k < polygon.vertexCount; k++)
                EXPECT_EQ(o->vertices[polygon.vertices[k].index].z, o->vertices[polygon.vertices[0].index].z)
                    << o->name << " polygon " << p;
        }
        EXPECT_GT(o->polygonCount, 0) << o->name;
    }
    EXPECT_GT(textured, 1000);
    std::string log = Logged();
    EXPECT_EQ(log.find("refused"), std::string::npos);
    struct Case {
        const char* name;
        i16 frames;
    } walkers[] = {{"mk1wkr", 59}, {"mk4wkr", 71}, {"mk3wkr", 61}, {"mk5wkr", 61}};
    for (const Case& c : walkers) {
        QmtObjectType* walker = qmtFindObject(c.name);
        ASSERT_NE(walker, nullptr) << c.name;
        EXPECT_EQ(walker->frameCount, c.frames) << c.name;
        // A walker with the right frame count but empty frames would stand still, so frame 10 must
        // hold at least one record.
        EXPECT_GT(JplFrameEntry(walker, 10).count, 0) << "the feet move";
    }
    QmtObjectType* shadow = qmtFindObject("apc_");
    ASSERT_NE(shadow, nullptr);
    EXPECT_LE(shadow->maxZ - shadow->minZ, 1) << "a shadow is flat";
    QmtObjectType* plane = qmtFindObject("stlbmb");
    ASSERT_NE(plane, nullptr);
    EXPECT_GT(plane->maxX - plane->minX, 300) << "an aircraft has wings";
    // The demo maps' deck replaces the table's stand-in of its name and
    // carries its deck as its first sub-box.
    SetUnitInfoNames();
    QmtObjectType* deck = qmtFindObject(unitInfo[DEMO_BRIDGE_TYPE].modelName);
    ASSERT_NE(deck, nullptr);
    ASSERT_EQ(deck->subBoxCount, 1);
    // Elements 0 and 1 are the ends along x and 3 is the upper z, the surface of the deck.
    EXPECT_NEAR(deck->subBoxes[0], -DEMO_BRIDGE_HALF_LENGTH * 1024, 1);
    EXPECT_NEAR(deck->subBoxes[1], DEMO_BRIDGE_HALF_LENGTH * 1024, 1);
    EXPECT_NEAR(deck->subBoxes[3], DEMO_DECK_TOP, 1);
    EXPECT_EQ(deck->maxX, DEMO_BRIDGE_HALF_LENGTH * 1024);
    qmtDeleteAllObjects();
    FreeMem(block);
}

// Each side's headquarters stands taller than every other building, so
// that a newcomer finds it in the base.
TEST_F(DemoObjectsTest, EachHeadquartersStandsAboveEveryOtherBuilding)
{
    objectTextures = Load("data\\objects.tex");
    ASSERT_EQ(WriteDemoObjectLibrary(root.path), 1);
    u8* block = LoadJPL("data\\objects.jpl", ResolveObjectTexture);
    ASSERT_NE(block, nullptr);
    SetUnitInfoNames();
    RunUnitInitialisers();
    for (int hq : {(int)UTYPE_COMCTR, (int)UTYPE_QCOCEN}) {
        QmtObjectType* own = qmtFindObject(unitInfo[hq].modelName);
        ASSERT_NE(own, nullptr) << hq;
        for (int row = 0; row < UNIT_TYPE_COUNT; row++) {
            const UnitInfoType& info = unitInfo[row];
            // Both headquarters are left out, so neither has to top the other. A row without a
            // model name is skipped too, and so, below, is a building whose model the library does
            // not hold.
            if (row == UTYPE_COMCTR || row == UTYPE_QCOCEN || info.category != CATEGORY_BUILDING || !info.modelName)
                continue;
            QmtObjectType* other = qmtFindObject(info.modelName);
            if (other) {
                EXPECT_GT(own->maxZ, other->maxZ) << own->name << " against " << other->name;
            }
        }
    }
    // This test alone runs the unit initialisers, so it alone releases the unit table and the
    // animated components as well.
    FreeUnitInfo();
    FreeAnimatedComponents();
    qmtDeleteAllObjects();
    FreeMem(block);
}

// Posing rewrites the object's own vertices, so the result is a copy; otherwise the rest pose
// would change under the test as soon as another frame is set. The object stays in the frame last
// asked for.
std::vector<QmtVertexType> PosedVertices(QmtObjectType* object, i32 frame)
{
    SetObjectAnimFrame(object, frame);
    return {object->vertices, object->vertices + object->vertexCount};
}

// The axle runs along y, so the angle is measured in the x-z plane, in degrees from -180 to 180.
double AngleAboutAxle(const QmtVertexType& v)
{
    return std::atan2((double)v.z, (double)v.x) * 180 / 3.14159265358979;
}

// The windmill's rotor sits on its tower, where the unit type puts it; its
// frames turn only the sails, about the axle, clear of the tower and the
// ground, and the last frame leads back into the first.
TEST_F(DemoObjectsTest, TheWindmillsSailsTurnAboutTheirAxleClearOfTheTowerAndLoop)
{
    objectTextures = Load("data\\objects.tex");
    ASSERT_EQ(WriteDemoObjectLibrary(root.path), 1);
    u8* block = LoadJPL("data\\objects.jpl", ResolveObjectTexture);
    ASSERT_NE(block, nullptr);
    QmtObjectType* tower = qmtFindObject("winmillb");
    QmtObjectType* rotor = qmtFindObject("winmillt");
    ASSERT_NE(tower, nullptr);
    ASSERT_NE(rotor, nullptr);
    ASSERT_EQ(rotor->frameCount, 36);
    // This comes to 1192. The rotor's vertices are relative to its own origin, so the hub height
    // is added before comparing them with the tower or the ground.
    const i32 hub = 745 * 16 / 10; // the rotor's place on the unit, in world units
    // That is 2.5 degrees a frame: frame 35 stands at 87.5, and one more step would be the quarter
    // turn that looks like frame 0.
    const double step = 90.0 / 36; // four sails look alike after a quarter turn
    // Nine frames are 22.5 degrees, enough to move a vertex that is clear of the axle, so what
    // keeps its x and z is taken for the cap.
    std::vector<QmtVertexType> rest = PosedVertices(rotor, 0), later = PosedVertices(rotor, 9);
    std::vector<size_t> sails;
    i32 capBottom = INT32_MAX;
    for (size_t i = 0; i < rest.size(); i++) {
        if (rest[i].x != later[i].x || rest[i].z != later[i].z)
            sails.push_back(i);
        else
            capBottom = std::min(capBottom, rest[i].z);
    }
    ASSERT_GT(sails.size(), 8u);
    EXPECT_NEAR(capBottom + hub, tower->maxZ, 2) << "the cap rests on the tower";
    for (i32 frame = 0; frame < rotor->frameCount; frame++) {
        std::vector<QmtVertexType> posed = PosedVertices(rotor, frame);
        for (size_t i : sails) {
            const QmtVertexType &v = posed[i], &r = rest[i];
            EXPECT_EQ(v.y, r.y);
            EXPECT_GT(v.y, tower->maxY) << "ahead of the tower";
            EXPECT_GT(v.z + hub, 0) << "above the ground";
            EXPECT_NEAR(std::hypot(v.x, v.z), std::hypot(r.x, r.z), 2);
            // Near the axle rounding swamps the angle: at 200 units one unit sideways is already
            // about 0.29 degrees, against a slack of 0.5.
            if (std::hypot(r.x, r.z) > 200) {
                // The remainder folds the difference into -180 to 180, so going from 170 to -170
                // counts as 20, not -340. The absolute value below accepts either direction of
                // turning.
                double turned = std::remainder(AngleAboutAxle(v) - AngleAboutAxle(r), 360.0);
                EXPECT_NEAR(std::fabs(turned), frame * step, 0.5) << "frame " << frame;
            }
        }
    }
    // A quarter turn lays every sail point on a point of the rest pose.
    for (size_t i : sails) {
        // A quarter turn takes (x, z) to (-z, x), so a vertex at (300, 0) has to find a partner
        // near (0, 300). The sum below is the distance to that spot plus the difference in y, and
        // the nearest sail vertex counts.
        const QmtVertexType& r = rest[i];
        double best = 1e9;
        for (size_t j : sails)
            best = std::min(best, std::hypot(rest[j].x + r.z, rest[j].z - r.x) + std::abs(rest[j].y - r.y));
        EXPECT_LE(best, 2) << "sail vertex " << i;
    }
    qmtDeleteAllObjects();
    FreeMem(block);
}

TEST_F(DemoObjectsTest, AddedModelsKeepTheirPartsSubBoxesAndFrames)
{
    ClearDemoModels();
    AddDemoModel("deck", {{DEMO_SHAPE_BOX, 0, 0, 20, 256, 128, 20, "deck", 1, 2, 3}}, {{-256, 256, 0, 40, -128, 128}});
    DemoModelType door = MakeDemoModel("door", {{DEMO_SHAPE_BOX, 0, 0, 50, 10, 40, 50, "metal", 0, 0, 0}});
    AddDemoModel("door", {{DEMO_SHAPE_BOX, 0, 0, 50, 10, 40, 50, "metal", 0, 0, 0}}, {},
                 {RestFrame(door), {{0, 10, -40, 100}}});
    ASSERT_EQ(DemoModels().size(), 2u);
    WriteFile("data/added.jpl", MakeJpl(DemoModels()));
    ClearDemoModels();
    u8* block = LoadJPL("data\\added.jpl", Resolve);
    ASSERT_NE(block, nullptr);
    QmtObjectType* deck = qmtFindObject("deck");
    ASSERT_NE(deck, nullptr);
    EXPECT_EQ(deck->vertexCount, 8);
    EXPECT_EQ(deck->polygonCount, 6);
    EXPECT_EQ(deck->maxX, 256);
    EXPECT_EQ(deck->maxZ, 40);
    ASSERT_EQ(deck->subBoxCount, 1);
    // Sub-box values are scaled by 0.16 on the way in, so 256 becomes 40.96, while the vertex
    // bounds above stay at 256.
    EXPECT_FLOAT_EQ(deck->subBoxes[1], 256 * 0.16f);
    QmtObjectType* doorObject = qmtFindObject("door");
    ASSERT_NE(doorObject, nullptr);
    EXPECT_EQ(doorObject->frameCount, 2);
    EXPECT_EQ(JplFrameRecord(doorObject, 1, 0).z, 100);
    qmtDeleteAllObjects();
    FreeMem(block);
}

// Compares each face's normal with the direction from the middle of the shape to the middle of the
// face. A positive product means the corners run round so that the face looks outwards; the
// opposite winding gives a negative one, and a face with no area gives 0, which fails too.
TEST(DemoShapeTest, EveryFaceOfEveryShapeFacesOutwards)
{
    for (DemoShapeKind shape :
         {DEMO_SHAPE_BOX, DEMO_SHAPE_ROOF, DEMO_SHAPE_SPIRE, DEMO_SHAPE_PRISM, DEMO_SHAPE_BARREL, DEMO_SHAPE_BOW}) {
        DemoModelType model = MakeDemoModel("shape", {{shape, 0, 0, 0, 60, 90, 40, "none", 0, 0, 0}});
        double centre[3] = {0, 0, 0};
        for (const DemoPointType& v : model.vertices) {
            centre[0] += v.x;
            centre[1] += v.y;
            centre[2] += v.z;
        }
        for (double& axis : centre)
            axis /= (double)model.vertices.size();
        ASSERT_GE(model.polygons.size(), 4u) << shape;
        for (const DemoPolyType& polygon : model.polygons) {
            double normal[3] = {0, 0, 0}, middle[3] = {0, 0, 0};
            size_t n = polygon.corners.size();
            ASSERT_TRUE(n == 3 || n == 4) << shape;
            for (size_t i = 0; i < n; i++) {
                const DemoPointType& a = model.vertices[polygon.corners[i].index];
                const DemoPointType& b = model.vertices[polygon.corners[(i + 1) % n].index];
                // Summed over the edges this gives a normal twice the face's area long, for three
                // corners or four. A square from (1, 1) through (-1, 1) and (-1, -1) to (1, -1),
                // all at z = 1, adds 4 + 0 + 4 + 0 along z: 8, pointing up.
                normal[0] += (double)(a.y - b.y) * (a.z + b.z);
                normal[1] += (double)(a.z - b.z) * (a.x + b.x);
                normal[2] += (double)(a.x - b.x) * (a.y + b.y);
                middle[0] += a.x / (double)n;
                middle[1] += a.y / (double)n;
                middle[2] += a.z / (double)n;
            }
            double outward = 0;
            for (int axis = 0; axis < 3; axis++)
                outward += normal[axis] * (middle[axis] - centre[axis]);
            EXPECT_GT(outward, 0) << "shape " << shape;
        }
    }
}

// Serves ResolveMenuName as objectTextures serves the object resolver, and has to be set before
// qmtLoadOBL runs.
TextureLibType* menuTextures;

TextureType* ResolveMenuName(const char* name, i32* width, i32* height)
{
    TextureType* found = FindLibTexture(menuTextures, (std::string(name) + ".bmp").c_str());
    if (found) {
        *width = 1 << found->sizeCode;
        *height = found->height;
    }
    return found;
}

TEST_F(DemoObjectsTest, TheMenuObjectsAreTexturedFromTheMenuLibrary)
{
    ASSERT_EQ(WriteDemoMenuObjects(root.path), 1);
    menuTextures = Load("qdata\\menu.tex");
    ASSERT_NE(menuTextures, nullptr);
    EXPECT_LE(menuTextures->paletteCount, 20);
    EXPECT_EQ(menuTextures->bitDepth, 8);
    resolved.clear();
    u8* block = qmtLoadOBL("qdata\\menu.obl", ResolveMenuName);
    ASSERT_NE(block, nullptr);
    for (const char* name : {"humanico", "qornp", "square", "computer", "floppy"}) {
        QmtObjectType* object = qmtFindObject(name);
        ASSERT_NE(object, nullptr) << name;
        EXPECT_GT(object->polygonCount, 5) << name;
        // The floppy needs textures only on its first six polygons, while the other objects need
        // one on each.
        for (i32 p = 0; p < object->polygonCount; p++)
            if (std::string(name) != "floppy" || p < 6) {
                EXPECT_NE(object->polygons[p].texture, nullptr) << name << " " << p;
            }
    }
    qmtDeleteAllObjects();
    FreeMem(block);
}

} // namespace
