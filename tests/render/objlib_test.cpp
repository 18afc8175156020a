/*
 * Checks the two library loaders, qmtLoadOBL and LoadJPL, against files built in memory from small
 * models. Good files are written, loaded and compared field by field with the model they came
 * from. Damaged or shortened files must give a null result and leave neither objects nor memory
 * blocks behind. Tests that patch bytes rely on the exact layout of headers, directories and
 * records, so a change of format or of the pyramid moves their offsets. A successful load hands
 * its block to the caller, and the tests delete the objects before they free it.
 */
#include "objfixture.h"

#include <algorithm>
#include <cstring>

namespace {

// Two names for one fixture let the tests be listed as separate suites, OblTest and JplTest, with
// the same setup.
typedef ObjectStoreTest OblTest;
typedef ObjectStoreTest JplTest;

// The texture coordinates the two forms give a polygon of the wall (32 x 64).
struct CoordinateCase {
    float fraction;
    u16 oblU, jplU;
};
// On 32 columns 0.5 gives 16, and 1.0 would give 32, so it is held to the last column, 31. The two
// forms differ only for the negative fraction, which ends at 31 from an OBL file and at 0 from a
// JPL file.
const CoordinateCase coordinateCases[] = {
    {1.0f, 31, 31}, {-0.5f, 31, 0}, {0.999f, 31, 31}, {0.5f, 16, 16}, {0.0f, 0, 0},
};

// Makes one triangle per case, in table order, so polygon i tests case i. Only corner 0 carries
// the fraction; its v of 0.25 is 16 on the wall's 64 rows.
DemoModelType CoordinateModel()
{
    DemoModelType model;
    model.name = "coords";
    model.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    for (const CoordinateCase& c : coordinateCases)
        model.polygons.push_back({"wall", 0, 0, 0, 0, 1, 1, {{0, c.fraction, 0.25f}, {1, 0, 0}, {2, 0, 0}}});
    SortAllPolygons(model);
    return model;
}

// Holds for both formats, so it leaves out what differs between them: the frame count and the
// shade are checked by the callers.
void ExpectPyramid(const QmtObjectType* object, const char* name)
{
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->name, name);
    // The mask lets other flags be set without failing the check.
    EXPECT_EQ(object->flags & QMTOBJ_LIBRARY, QMTOBJ_LIBRARY);
    EXPECT_EQ(object->vertexCount, 5);
    EXPECT_EQ(object->polygonCount, 5);
    EXPECT_EQ(object->vertices[4].z, 150);
    EXPECT_EQ(object->vertices[0].x, -100);
    EXPECT_EQ(object->minX, -100);
    EXPECT_EQ(object->maxZ, 150);
    // The apex is the farthest point, at height 150. In plan the base corners are: 100 * sqrt(2)
    // is 141.4, cut to 141.
    EXPECT_EQ(object->radius, 150);
    EXPECT_EQ(object->planRadius, 141);
    EXPECT_EQ(object->polygons[2].blue, 20);
    EXPECT_EQ(object->polygons[0].texture, &ObjectStoreTest::wallTexture);
    EXPECT_EQ(object->polygons[0].vertexCount, 3);
    EXPECT_EQ(object->polygons[0].vertices[1].index, 1);
    // The apex has u 0.5 of 32 columns, 16. The base corner's v of 1.0 would be row 64 and is held
    // to 63.
    EXPECT_EQ(object->polygons[0].vertices[2].u, 16);
    EXPECT_EQ(object->polygons[0].vertices[0].v, 63);
    EXPECT_EQ(object->polygons[3].vertices[1].index, 0);
    const QmtPolyType& base = object->polygons[4];
    EXPECT_EQ(base.texture, nullptr);
    EXPECT_EQ(base.vertexCount, 4);
    EXPECT_EQ(base.vertices[0].index, 3);
    EXPECT_EQ(base.flags, QMTPOLY_TWO_SIDED);
    // The base's two tile numbers, 2 and 3, are packed into one byte, the second in the high four
    // bits.
    EXPECT_EQ(base.tile, 0x32);
    EXPECT_EQ(object->sortListCounts[0], 5);
    EXPECT_EQ(object->sortListCounts[2], 2);
    EXPECT_EQ(object->sortLists[2][0], &object->polygons[4]);
    EXPECT_EQ(object->sortLists[2][1], &object->polygons[0]);
    // A model has four sort lists, so the entry after them stays null.
    EXPECT_EQ(object->sortLists[4], nullptr);
}

TEST_F(OblTest, ALibraryReadsBackAsWritten)
{
    // A model of one vertex and no polygons must still become an object that can be found by name.
    DemoModelType empty;
    empty.name = "dot";
    empty.vertices = {{1, 2, 3}};
    WriteFile("qdata/icons.obl", MakeObl({Pyramid("pyramid"), empty, Pyramid("pyramid2")}));
    u8* block = qmtLoadOBL("qdata\\icons.obl", Resolve);
    ASSERT_NE(block, nullptr);
    // The lookup ignores case: the stored name is in lower case.
    ExpectPyramid(qmtFindObject("PYRAMID"), "pyramid");
    ExpectPyramid(qmtFindObject("pyramid2"), "pyramid2");
    QmtObjectType* dot = qmtFindObject("dot");
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->vertexCount, 1);
    EXPECT_EQ(dot->polygonCount, 0);
    EXPECT_NE(dot->vertices, nullptr);
    EXPECT_EQ(qmtFindObject("pyramid")->frameCount, 0);
    EXPECT_EQ(qmtFindObject("pyramid")->polygons[4].shade, 16);
    EXPECT_EQ(std::count(resolved.begin(), resolved.end(), "NONE"), 0) << "no texture is not resolved";
    // Two pyramids with four textured sides each ask for 8 textures; a repeated name is asked for
    // again each time.
    EXPECT_EQ(resolved.size(), 8u);
    qmtDeleteAllObjects();
    FreeMem(block);
}

TEST_F(OblTest, DirectoryNamesLoseTheirExtension)
{
    struct Case {
        const char* entry;
        // Only the last extension goes, so "a.b.c" keeps "a.b". The last entry fills all 12 bytes
        // with no closing zero, and its name is cut to 8 characters.
        const char* name;
    } cases[] = {{"floppy.obj", "floppy"}, {"humanico", "humanico"}, {"a.b.c", "a.b"}, {"longername12", "longerna"}};
    for (const Case& c : cases) {
        std::vector<u8> bytes = MakeObl({Pyramid("x")});
        // The first directory entry follows the 16-byte header, and its name takes 12 bytes. They
        // are cleared first so that a shorter name ends in zeros.
        std::memset(&bytes[16], 0, 12);
        std::memcpy(&bytes[16], c.entry, std::strlen(c.entry));
        WriteFile("qdata/names.obl", bytes);
        u8* block = qmtLoadOBL("qdata\\names.obl", Resolve);
        ASSERT_NE(block, nullptr) << c.entry;
        EXPECT_STREQ(qmtGetObjectList()->next->name, c.name) << c.entry;
        qmtDeleteAllObjects();
        FreeMem(block);
    }
}

TEST_F(OblTest, TwoEntriesOfOneRecordMakeTwoObjects)
{
    std::vector<u8> bytes = MakeObl({Pyramid("one"), Pyramid("two")});
    // An entry is 16 bytes with its record's offset in the last four, so this points the second
    // entry at the first one's record.
    std::memcpy(&bytes[32 + 12], &bytes[16 + 12], 4);
    WriteFile("qdata/twice.obl", bytes);
    u8* block = qmtLoadOBL("qdata\\twice.obl", Resolve);
    ASSERT_NE(block, nullptr);
    QmtObjectType* one = qmtFindObject("one");
    QmtObjectType* two = qmtFindObject("two");
    ASSERT_NE(two, nullptr);
    // Each object needs its own vertices even when both are read from the same record.
    EXPECT_NE(one->vertices, two->vertices);
    EXPECT_EQ(two->vertices[4].z, 150);
    qmtDeleteAllObjects();
    FreeMem(block);
}

TEST_F(OblTest, FrameDataIsSkippedAndTheObjectIsStatic)
{
    std::vector<u8> bytes = MakeObl({Pyramid("anim")});
    // The 16-byte header and one 16-byte entry put the record at 32. Its own 40 bytes and five
    // vertices of 12 end at 132, where the frame data has to go.
    size_t record = 32, vertexEnd = record + 40 + 5 * 12;
    bytes[record + 36] = 2; // two frames of 5 x 6 bytes
    // If these 60 filler bytes were not skipped, they would be read as the first polygons, and the
    // base checked below would not have its four corners.
    bytes.insert(bytes.begin() + (long)vertexEnd, 60, 0x55);
    WriteFile("qdata/anim.obl", bytes);
    u8* block = qmtLoadOBL("qdata\\anim.obl", Resolve);
    ASSERT_NE(block, nullptr);
    QmtObjectType* anim = qmtFindObject("anim");
    EXPECT_EQ(anim->frameCount, 0);
    EXPECT_EQ(anim->polygons[4].vertexCount, 4);
    qmtDeleteAllObjects();
    FreeMem(block);
}

TEST_F(OblTest, TextureCoordinatesAreFractionsOfTheSize)
{
    WriteFile("qdata/coords.obl", MakeObl({CoordinateModel()}));
    u8* block = qmtLoadOBL("qdata\\coords.obl", Resolve);
    ASSERT_NE(block, nullptr);
    QmtObjectType* object = qmtFindObject("coords");
    for (size_t i = 0; i < std::size(coordinateCases); i++) {
        EXPECT_EQ(object->polygons[i].vertices[0].u, coordinateCases[i].oblU) << coordinateCases[i].fraction;
        EXPECT_EQ(object->polygons[i].vertices[0].v, 16);
    }
    qmtDeleteAllObjects();
    FreeMem(block);
}

TEST_F(JplTest, TextureCoordinateBytesScaleToTheLastTexel)
{
    WriteFile("data/coords.jpl", MakeJpl({CoordinateModel()}));
    u8* block = LoadJPL("data\\coords.jpl", Resolve);
    ASSERT_NE(block, nullptr);
    QmtObjectType* object = qmtFindObject("coords");
    for (size_t i = 0; i < std::size(coordinateCases); i++)
        EXPECT_EQ(object->polygons[i].vertices[0].u, coordinateCases[i].jplU) << coordinateCases[i].fraction;
    EXPECT_EQ(object->polygons[0].vertices[0].v, 16) << "a byte of 64 of a 64-texel height";
    qmtDeleteAllObjects();
    FreeMem(block);
}

// A walker-like model: frame 0 the rest pose, then two frames moving a few vertices.
DemoModelType Animated()
{
    DemoModelType model = ObjectStoreTest::Pyramid("walker");
    // The rest frame needs a record for every vertex; later frames name only the vertices that
    // move, here two and then one. Each record is a vertex number and its new position.
    model.frames = {RestFrame(model), {{4, 0, 10, 140}, {0, -90, -90, 0}}, {{4, 0, -10, 140}}};
    // Six numbers per box. The loader divides them by 6.25, so -100 becomes -16, 150 becomes 24,
    // and 6.25, the fourth number of the second box, becomes 1.
    model.subBoxes = {{-100, 100, 0, 150, -50, 50}, {0, 25, 0, 6.25f, 0, 100}};
    return model;
}

TEST_F(JplTest, ALibraryReadsBackAsWritten)
{
    DemoModelType still = Pyramid("still");
    WriteFile("data/objects.jpl", MakeJpl({still, Animated()}));
    u8* block = LoadJPL("data\\objects.jpl", Resolve);
    ASSERT_NE(block, nullptr);
    ExpectPyramid(qmtFindObject("still"), "still");
    QmtObjectType* stillObject = qmtFindObject("still");
    // A JPL model without animation counts one frame, where the OBL loader gives 0.
    EXPECT_EQ(stillObject->frameCount, 1);
    EXPECT_EQ(stillObject->subBoxes, nullptr);
    EXPECT_EQ(stillObject->polygons[0].shade, 10);
    EXPECT_EQ(stillObject->polygons[0].tile, 0x11);
    QmtObjectType* walker = qmtFindObject("walker");
    ExpectPyramid(walker, "walker");
    ASSERT_EQ(walker->frameCount, 3);
    // A frame record is 8 bytes: five of them end at 40, and two more at 56.
    struct FrameCase {
        u32 offset;
        u16 count;
    } frames[] = {{0, 5}, {40, 2}, {56, 1}};
    for (int f = 0; f < 3; f++) {
        EXPECT_EQ(JplFrameEntry(walker, f).offset, frames[f].offset) << f;
        EXPECT_EQ(JplFrameEntry(walker, f).count, frames[f].count) << f;
    }
    EXPECT_EQ(JplFrameRecord(walker, 0, 4).z, 150);
    EXPECT_EQ(JplFrameRecord(walker, 1, 1).x, -90);
    EXPECT_EQ(JplFrameRecord(walker, 2, 0).y, -10);
    ASSERT_EQ(walker->subBoxCount, 2);
    EXPECT_FLOAT_EQ(walker->subBoxes[0], -16.0f);
    EXPECT_FLOAT_EQ(walker->subBoxes[3], 24.0f);
    EXPECT_FLOAT_EQ(walker->subBoxes[9], 1.0f);
    // The totals cover both models. The animation bytes are the walker's alone: 8 records of 8
    // bytes and 3 table entries of 6 make 82. The sort lists hold 17 entries per model, 34
    // together.
    EXPECT_NE(Logged().find("  Library has 2 objects, 10 vertices, 82 anim bytes, 10 polygons and 34 sortlist "
                            "entries\n"),
              std::string::npos);
    EXPECT_NE(Logged().find("Finished library, using "), std::string::npos);
    qmtDeleteAllObjects();
    FreeMem(block);
}

TEST_F(JplTest, FrameOffsetsAreTakenFromTheFirst)
{
    std::vector<u8> bytes = MakeJpl({Animated()});
    // The 20-byte header, one directory entry of 32, the record's 30 bytes and 4 more lead to the
    // frame table.
    size_t table = 20 + 32 + 30 + 4;
    // All three offsets move up by 1000, so their distances stay the same. The loader subtracts
    // the first, and frame 1 is back at 40. The entries are 6 bytes apart and not aligned for a
    // u32, hence memcpy.
    for (int f = 0; f < 3; f++) {
        u32 offset;
        std::memcpy(&offset, &bytes[table + 6 * f], 4);
        offset += 1000;
        std::memcpy(&bytes[table + 6 * f], &offset, 4);
    }
    WriteFile("data/based.jpl", bytes);
    u8* block = LoadJPL("data\\based.jpl", Resolve);
    ASSERT_NE(block, nullptr);
    QmtObjectType* walker = qmtFindObject("walker");
    EXPECT_EQ(JplFrameEntry(walker, 1).offset, 40u);
    EXPECT_EQ(JplFrameEntry(walker, 2).offset, 56u);
    qmtDeleteAllObjects();
    FreeMem(block);
}

TEST_F(JplTest, PolygonFlagsAndTeamTextures)
{
    DemoModelType model = Pyramid("flags");
    model.polygons[0].flags = DEMO_POLY_TWO_SIDED | DEMO_POLY_TRANSPARENT;
    model.polygons[1].texture = "team7";
    // A name the resolver does not know is no error: the polygon loses its texture and the library
    // still loads.
    model.polygons[2].texture = "nosuchthing";
    WriteFile("data/flags.jpl", MakeJpl({model}));
    u8* block = LoadJPL("data\\flags.jpl", Resolve);
    ASSERT_NE(block, nullptr);
    QmtObjectType* object = qmtFindObject("flags");
    EXPECT_EQ(object->polygons[0].flags, 12);
    EXPECT_TRUE(IsTeamTexture(object->polygons[1].texture));
    // The coordinates use the size the resolver reports, 64 columns here, although the pointer is
    // only a number: 0.5 gives 32.
    EXPECT_EQ(object->polygons[1].vertices[2].u, 32);
    EXPECT_FALSE(IsTeamTexture(object->polygons[0].texture));
    EXPECT_EQ(object->polygons[2].texture, nullptr);
    qmtDeleteAllObjects();
    FreeMem(block);
}

// A damaged form of a file: the model changed before writing, or bytes changed after.
struct DamageCase {
    const char* what;
    void (*model)(DemoModelType& model);
    // Where to write in the finished file, what, and how many bytes. With bytes 0 nothing is
    // patched and the damage comes from the model alone.
    size_t at;
    u32 value;
    int bytes;
    // Part of the message the loader must log. It shows that the file failed for the intended
    // reason and not at some other check.
    const char* line;
};

void Patch(std::vector<u8>& bytes, const DamageCase& c)
{
    // Writes the lowest byte first, as the file formats store their numbers.
    for (int i = 0; i < c.bytes; i++)
        bytes[c.at + i] = (u8)(c.value >> (8 * i));
}

void NoChange(DemoModelType&)
{
}
void FiveCorners(DemoModelType& m)
{
    // The base already has four corners, so this makes five.
    m.polygons[4].corners.push_back({0, 0, 0});
}
void TwoCorners(DemoModelType& m)
{
    m.polygons[1].corners.resize(2);
}
void CornerPastTheVertices(DemoModelType& m)
{
    // The pyramid's vertices are 0 to 4, so 5 is the first number that is not allowed.
    m.polygons[3].corners[2].index = 5;
}
void SortEntryPastThePolygons(DemoModelType& m)
{
    // Likewise 5 is one past the last polygon, 4.
    m.sortLists[3].push_back(5);
}
void TooManyVertices(DemoModelType& m)
{
    // In the animated model the rest frame then no longer has a record per vertex either, but the
    // vertex count is checked first, so the same message is expected from both loaders.
    m.vertices.resize(1025, {1, 1, 1});
}
void FrameRecordPastTheVertices(DemoModelType& m)
{
    // Needs a model with three frames, so it fits Animated and not the plain pyramid.
    m.frames[2][0].index = 5;
}
void ShortRestFrame(DemoModelType& m)
{
    m.frames[0].pop_back();
}

// Runs each case on a fresh model placed second in a library. The sound pyramid before it may
// already be loaded when the damage is met, so the checks for leftovers also cover the removal of
// earlier objects.
template <typename Maker>
void ExpectEveryDamageRefused(ObjectStoreTest& test, const DamageCase* cases, size_t count, DemoModelType (*base)(),
                              Maker make, u8* (*load)(const char*, TextureResolver), const char* fileName,
                              const char* path)
{
    for (size_t i = 0; i < count; i++) {
        const DamageCase& c = cases[i];
        DemoModelType model = base();
        c.model(model);
        std::vector<u8> bytes = make({ObjectStoreTest::Pyramid("first"), model});
        Patch(bytes, c);
        test.WriteFile(path, bytes);
        int before = ObjectStoreTest::UsedBlocks();
        // Clears the log so that a message from an earlier case cannot satisfy this one.
        test.capture.reports.clear();
        EXPECT_EQ(load(fileName, ObjectStoreTest::Resolve), nullptr) << c.what;
        EXPECT_NE(test.Logged().find(c.line), std::string::npos) << c.what << "\n" << test.Logged();
        EXPECT_EQ(ObjectStoreTest::ObjectCount(), 0) << c.what;
        EXPECT_EQ(ObjectStoreTest::UsedBlocks(), before) << c.what;
    }
}

DemoModelType SecondPyramid()
{
    return ObjectStoreTest::Pyramid("second");
}

TEST_F(OblTest, DamagedLibrariesAreRefusedWithNothingLeft)
{
    // Totals are set to pass the first pyramid and fail the second: 9 vertices cover 5 but not 10,
    // and 19 sort entries cover 17 but not 34. An object count of 0x10000000 times 16 bytes is 2
    // to the 32nd, which would wrap to 0 in 32 bits and seem to fit.
    const DamageCase cases[] = {
        {"five corners", FiveCorners, 0, 0, 0, "neither 3 nor 4 vertices"},
        {"two corners", TwoCorners, 0, 0, 0, "neither 3 nor 4 vertices"},
        {"corner past the vertices", CornerPastTheVertices, 0, 0, 0, "vertex is not in its object"},
        {"sort entry past the polygons", SortEntryPastThePolygons, 0, 0, 0, "names a polygon the object does not have"},
        {"too many vertices", TooManyVertices, 0, 0, 0, "too many vertices"},
        {"vertex total too small", NoChange, 4, 9, 4, "vertices do not fit the header's totals"},
        {"polygon total too small", NoChange, 8, 9, 4, "polygons do not fit the header's totals"},
        {"sort total too small", NoChange, 12, 19, 4, "sort lists do not fit the header's totals"},
        {"negative total", NoChange, 8, 0xFFFFFFFF, 4, "totals are negative"},
        {"object count past the file", NoChange, 0, 0x10000000, 4, "directory lies outside the file"},
        {"record past the file", NoChange, 32 + 12, 0x7FFFFF, 4, "record lies outside the file"},
    };
    ExpectEveryDamageRefused(*this, cases, std::size(cases), SecondPyramid, MakeObl, qmtLoadOBL, "qdata\\bad.obl",
                             "qdata/bad.obl");
    // The log was emptied before every case, so this reads the prefix of the last one.
    EXPECT_NE(Logged().find("qmtLoadOBL: 'qdata\\bad.obl' refused: "), std::string::npos);
}

TEST_F(JplTest, DamagedLibrariesAreRefusedWithNothingLeft)
{
    // Offsets follow the JPL layout: a 20-byte header and 32-byte entries with the record's offset
    // at 28. The second entry starts at 52. The first record starts at 84, with its frame count 28
    // bytes in, so the last case damages the first model instead of the second.
    const DamageCase cases[] = {
        {"five corners", FiveCorners, 0, 0, 0, "neither 3 nor 4 vertices"},
        {"corner past the vertices", CornerPastTheVertices, 0, 0, 0, "vertex is not in its object"},
        {"sort entry past the polygons", SortEntryPastThePolygons, 0, 0, 0, "names a polygon the object does not have"},
        {"too many vertices", TooManyVertices, 0, 0, 0, "too many vertices"},
        {"frame record past the vertices", FrameRecordPastTheVertices, 0, 0, 0, "frame record's vertex is not"},
        {"rest frame short", ShortRestFrame, 0, 0, 0, "frame table does not match"},
        {"anim total too small", NoChange, 16, 20, 4, "vertices do not fit the header's totals"},
        {"polygon total too small", NoChange, 8, 9, 4, "polygons do not fit the header's totals"},
        {"negative total", NoChange, 16, 0xFFFFFFFF, 4, "totals are negative"},
        {"object count past the file", NoChange, 0, 0x10000000, 4, "directory lies outside the file"},
        {"record past the file", NoChange, 52 + 28, 0x7FFFFF, 4, "record lies outside the file"},
        {"no frames", NoChange, 20 + 64 + 28, 0, 2, "has no frames"},
    };
    ExpectEveryDamageRefused(*this, cases, std::size(cases), Animated, MakeJpl, LoadJPL, "data\\bad.jpl",
                             "data/bad.jpl");
    EXPECT_NE(Logged().find("LoadJPL: 'data\\bad.jpl' refused: "), std::string::npos);
}

void ExpectEveryCutRefused(ObjectStoreTest& test, const std::vector<u8>& bytes,
                           u8* (*load)(const char*, TextureResolver), const char* fileName, const char* path)
{
    int before = ObjectStoreTest::UsedBlocks();
    // Tries each length from an empty file to one byte short of the whole, so a cut falls inside
    // every header, table and record once.
    for (size_t length = 0; length < bytes.size(); length++) {
        test.WriteFile(path, std::vector<u8>(bytes.begin(), bytes.begin() + (long)length));
        EXPECT_EQ(load(fileName, ObjectStoreTest::Resolve), nullptr) << length;
        EXPECT_EQ(ObjectStoreTest::ObjectCount(), 0) << length;
        EXPECT_EQ(ObjectStoreTest::UsedBlocks(), before) << length;
    }
}

TEST_F(OblTest, EveryShortenedFileIsRefused)
{
    ExpectEveryCutRefused(*this, MakeObl({Pyramid("a"), Pyramid("b")}), qmtLoadOBL, "qdata\\cut.obl", "qdata/cut.obl");
}

TEST_F(JplTest, EveryShortenedFileIsRefused)
{
    // The second model is animated so that cuts also fall in the frame table, the frame records
    // and the boxes.
    ExpectEveryCutRefused(*this, MakeJpl({Pyramid("a"), Animated()}), LoadJPL, "data\\cut.jpl", "data/cut.jpl");
}

TEST_F(JplTest, AFullStoreRemovesWhatTheLibraryMade)
{
    // The fillers leave too few free slots for both objects of the library, so the load runs out
    // after it has begun.
    for (int i = 0; i < QMT_OBJECT_SLOTS - 2; i++) {
        QmtObjectType* filler = qmtCreateObject();
        ASSERT_NE(filler, nullptr);
        filler->vertices = (QmtVertexType*)AllocMem(12, "filler", "test", 0);
        std::snprintf(filler->name, sizeof(filler->name), "f%d", i);
    }
    WriteFile("data/two.jpl", MakeJpl({Pyramid("a"), Pyramid("b")}));
    // Counted after the fillers are made, so their own blocks do not show up as left behind.
    int before = UsedBlocks();
    EXPECT_EQ(LoadJPL("data\\two.jpl", Resolve), nullptr);
    EXPECT_NE(Logged().find("LoadJPL: out of memory\n"), std::string::npos);
    // The fillers must survive: a failed load removes its own objects, not the whole store.
    EXPECT_EQ(ObjectCount(), QMT_OBJECT_SLOTS - 2);
    EXPECT_EQ(UsedBlocks(), before);
    QmtObjectType* last = qmtCreateObject();
    ASSERT_NE(last, nullptr) << "the slot the library took is free again";
    last->vertices = (QmtVertexType*)AllocMem(12, "filler", "test", 0);
}

TEST_F(OblTest, AMissingFileIsLogged)
{
    // Both loaders return null for a missing file, and each logs the path as it was passed, under
    // its own name.
    EXPECT_EQ(qmtLoadOBL("qdata\\none.obl", Resolve), nullptr);
    EXPECT_NE(Logged().find("qmtLoadOBL: Could not open file 'qdata\\none.obl'\n"), std::string::npos);
    EXPECT_EQ(LoadJPL("data\\none.jpl", Resolve), nullptr);
    EXPECT_NE(Logged().find("LoadJPL: Could not open file 'data\\none.jpl'\n"), std::string::npos);
}

} // namespace
