/*
 * Checks reading and writing of boundary files. A builder makes files byte by byte, so that tests
 * can store odd corners, contradictory derived values or damage at a chosen offset, and
 * LoadBoundaries then reads them from the scratch folder into the global level. A file holds the
 * level size, the polygons of each movement class, a tile block and, if present, the harbours.
 * When a file is missing or damaged, the loader puts one polygon round the whole map into each
 * class instead. SaveBoundaries is checked by reading its output back.
 */
#include "boundary_fixture.h"

#include "mkdata/mkdata.h"

#include <cmath>
#include <limits>

namespace {

// A harbour as the file stores it, in 12 bytes. The position is a float here but an integer once
// loaded.
struct HarbourRecord {
    float x, y;
    i32 heading;
};

// A boundary file made byte by byte, with derived values that disagree with
// the corners.
struct BoundaryFileBuilder {
    std::vector<u8> bytes;
    // Lowest byte first, whatever the machine's own order: 16 becomes 10 00 00 00 in hex.
    void U32(u32 value)
    {
        for (int i = 0; i < 4; i++)
            bytes.push_back((u8)(value >> (8 * i)));
    }
    // Stores the float's bit pattern, not its value converted to an integer.
    void F32(float value)
    {
        u32 bits;
        std::memcpy(&bits, &value, 4);
        U32(bits);
    }
    // A record takes 24 + 24 x n bytes: the count, 20 for each corner, 4 for each edge length, 16
    // for the box and a closing word. A triangle therefore takes 96 bytes. Several tests work out
    // offsets from this.
    void Polygon(const CornerList& corners)
    {
        U32((u32)corners.size());
        for (const auto& corner : corners) {
            F32(corner.first);
            F32(corner.second);
            // Direction and cone. Nines cannot be a direction of length 1, so a loader that kept
            // them would show.
            F32(9), F32(9), F32(9);
        }
        for (size_t i = 0; i < corners.size(); i++)
            F32(1);
        F32(-5), F32(-5), F32(5), F32(5);
        U32(0xDEADBEEF);
    }
    // Classes without a list given have no polygons.
    void Classes(const std::vector<std::vector<CornerList>>& classes)
    {
        U32((u32)level.width);
        U32((u32)level.height);
        for (int c = 0; c < MOVEMENT_CLASS_COUNT; c++) {
            size_t count = c < (int)classes.size() ? classes[c].size() : 0;
            U32((u32)count);
            for (size_t p = 0; p < count; p++)
                Polygon(classes[c][p]);
        }
    }
    // Three bytes for each tile, 768 in a level of 16 by 16. The filler lets a test skip over the
    // block without caring about its content.
    void TileBlock() { bytes.insert(bytes.end(), (size_t)(3 * level.width * level.height), 0x55); }
    // The count is a single byte, so a file made here can hold at most 255 harbours.
    void Harbours(const std::vector<HarbourRecord>& harbours)
    {
        bytes.push_back((u8)harbours.size());
        for (const HarbourRecord& harbour : harbours) {
            F32(harbour.x);
            F32(harbour.y);
            U32((u32)harbour.heading);
        }
    }
    // Building the string from a range keeps the zero bytes, at which a C string would end.
    std::string Text() const { return std::string(bytes.begin(), bytes.end()); }
};

// No two neighbouring corners share a y, so loading leaves these triangles as they are.
const CornerList TRIANGLE = {{1000, 1000}, {1000, 3000}, {3000, 2000}};
const CornerList FAR_TRIANGLE = {{9000, 1000}, {9000, 3000}, {11000, 2000}};

using BoundaryFileTest = BoundaryTest;

// Copies the corners out, so they can still be compared after the polygon has been freed.
std::vector<std::pair<float, float>> CornersOf(const BoundaryListType* polygon)
{
    std::vector<std::pair<float, float>> corners;
    for (i32 i = 0; i < polygon->vertexCount; i++)
        corners.push_back({polygon->vertices[i].x, polygon->vertices[i].y});
    return corners;
}

// A corner on the same y as the one before it is moved by 4: here corner 1 goes up and corner 2
// goes down. The comparison uses the earlier corner's new place, so 7, 7, 7 becomes 7, 11, 7: the
// last corner differs from 11 and stays.
TEST_F(BoundaryFileTest, ConsecutiveCornersOnOneLevelAreMovedApart)
{
    struct Case {
        CornerList stored, loaded;
    } cases[] = {
        {{{0, 0}, {100, 0}, {100, 50}}, {{0, 0}, {100, 4}, {100, 50}}},
        {{{0, 7}, {10, 7}, {20, 7}}, {{0, 7}, {10, 11}, {20, 7}}},
        {{{0, 5}, {10, 6}, {20, 6}, {30, 6}}, {{0, 5}, {10, 6}, {20, 2}, {30, 6}}},
        // The closing edge stays level.
        {{{0, 0}, {10, 8}, {20, 0}}, {{0, 0}, {10, 8}, {20, 0}}},
    };
    for (const Case& c : cases) {
        // Empties the lists so that the first polygon found is the one from this case's file.
        FreeBoundaryLists();
        BoundaryFileBuilder file;
        file.Classes({{c.stored}});
        file.TileBlock();
        root.Write("maps/level.bnd", file.Text());
        ASSERT_EQ(LoadBoundaries("maps\\level.bnd"), 1);
        EXPECT_EQ(CornersOf(FirstPolygon(level.boundaries[0])), c.loaded);
    }
}

TEST_F(BoundaryFileTest, StoredDerivedValuesGiveWayToTheCorners)
{
    BoundaryFileBuilder file;
    file.Classes({{}, {}, {TRIANGLE, FAR_TRIANGLE}});
    file.TileBlock();
    root.Write("maps/level.bnd", file.Text());
    ASSERT_EQ(LoadBoundaries("maps\\level.bnd"), 1);
    BoundaryListType* polygon = FirstPolygon(level.boundaries[2]);
    ASSERT_NE(polygon, nullptr);
    ASSERT_NE(NextPolygon(polygon), nullptr);
    EXPECT_EQ(NextPolygon(NextPolygon(polygon)), nullptr);
    EXPECT_EQ(polygon->minX, 1000);
    EXPECT_EQ(polygon->maxX, 3000);
    EXPECT_EQ(polygon->maxY, 3000);
    // Edge 0 runs from y 1000 to y 3000, so 2000 shows that the stored length of 1 was not used.
    EXPECT_FLOAT_EQ(polygon->edgeLengths[0], 2000);
    EXPECT_NE(polygon->vertices[0].dirX, 9);
    for (int c : {0, 1, 3, 4, 5, 6})
        EXPECT_EQ(FirstPolygon(level.boundaries[c]), nullptr) << c;
    // A class without polygons has no open ground at all.
    EXPECT_EQ(IsValidRoutePoint(0, 2000, 2000), 0);
    EXPECT_EQ(IsValidRoutePoint(2, 1500, 2000), 1);
}

TEST_F(BoundaryFileTest, HarboursAreReadAfterTheTileBlockAndTruncated)
{
    struct Case {
        bool withCount;
        std::vector<HarbourRecord> harbours;
        std::vector<std::pair<i32, i32>> expected;
    } cases[] = {
        {false, {}, {}},
        {true, {}, {}},
        {true, {{1500.9f, 2000.0f, 720}, {-0.5f, 99.99f, -4}}, {{1500, 2000}, {0, 99}}},
    };
    for (const Case& c : cases) {
        FreeBoundaryLists();
        FreeHarbourLocations(level.harbours);
        BoundaryFileBuilder file;
        file.Classes({{TRIANGLE}});
        file.TileBlock();
        if (c.withCount)
            file.Harbours(c.harbours);
        root.Write("maps/level.bnd", file.Text());
        ASSERT_EQ(LoadBoundaries("maps\\level.bnd"), 1);
        std::vector<std::pair<i32, i32>> read;
        for (HarbourLocationType* h = level.harbours->next; h != level.harbours; h = h->next)
            read.push_back({h->x, h->y});
        EXPECT_EQ(read, c.expected);
    }
    // The harbours of the last case are still loaded. Headings come through unchanged, without
    // being brought into one turn: 720 stays 720 and -4 stays -4.
    EXPECT_EQ(level.harbours->next->heading, 720);
    EXPECT_EQ(level.harbours->prev->heading, -4);
}

TEST_F(BoundaryFileTest, TheWritersFilesReadBackWithTheirHarbours)
{
    MakeLevelOfSize(8);
    // Heights belong to tile corners, so 8 tiles need 9 in each direction.
    u16 heights[9 * 9];
    for (int i = 0; i < 81; i++)
        heights[i] = (u16)(1000 + i);
    level.heights = heights;
    // In the form the reader gives them: no level edge but the closing one.
    AddPolygon(0, {{0, 0}, {8192, 4}, {8192, 8192}, {0, 8196}});
    AddPolygon(0, {{2000, 2000}, {2000, 3500}, {3000, 3496}, {3000, 2000}});
    AddPolygon(3, TRIANGLE);
    for (i32 i = 0; i < 3; i++) {
        // The harbours must come from the pool, because FreeHarbourLocations gives them back to
        // it.
        HarbourLocationType* harbour = (HarbourLocationType*)AllocMem(sizeof(HarbourLocationType), "test", __FILE__,
                                                                      __LINE__);
        *harbour = HarbourLocationType{1000 * i, 500 + i, 360 * i, nullptr, nullptr};
        LinkAtTail(level.harbours, harbour);
    }
    // Any file written here puts the maps folder in place before SaveBoundaries needs it.
    root.Write("maps/readme.txt", "");
    SaveBoundaries("maps\\saved.bnd");
    EXPECT_TRUE(Logged("Writing terrain class #0 @+8\n"));
    // Boundary numbers count down to 0. The first record takes 24 + 24 x 4 = 120 bytes, so the
    // second starts at 132.
    EXPECT_TRUE(Logged("Writing boundary 1 with 4 verts @+12\n"));
    EXPECT_TRUE(Logged("Writing boundary 0 with 4 verts @+" + std::to_string(12 + 24 + 24 * 4) + "\n"));
    std::string bytes = root.Read("maps/saved.bnd");
    // Header, seven counts, three polygons, tile block, harbours.
    EXPECT_EQ(bytes.size(), 8u + 28 + (24 + 96) * 2 + (24 + 72) + 3 * 64 + 1 + 3 * 12);
    // Steps back over the harbours, their count and two bytes for each of the 64 tiles: 601 - 1 -
    // 36 - 128 = 436. The tile block starts at 372, so the heights follow its first 64 bytes.
    size_t tiles = bytes.size() - 1 - 36 - 2 * 64;
    EXPECT_EQ((u8)bytes[tiles], 1000 & 0xFF);
    // A row of heights in the file has 8 entries of two bytes, while a row in memory has 9. The
    // ninth vertex of each row is left out.
    EXPECT_EQ((u8)bytes[tiles + 2 * 8], (1000 + 9) & 0xFF); // row 1 starts at vertex 9

    // Taken before the lists are emptied, since the level's polygons are the only record of what
    // was saved.
    std::vector<CornerList> written[MOVEMENT_CLASS_COUNT];
    for (int c = 0; c < MOVEMENT_CLASS_COUNT; c++)
        for (BoundaryListType* p = FirstPolygon(level.boundaries[c]); p; p = NextPolygon(p))
            written[c].push_back(CornersOf(p));
    // The array lives on the stack, so the level must let go of it before TearDown frees the
    // level.
    level.heights = nullptr;
    FreeBoundaryLists();
    FreeHarbourLocations(level.harbours);
    ASSERT_EQ(LoadBoundaries("maps\\saved.bnd"), 1);
    for (int c = 0; c < MOVEMENT_CLASS_COUNT; c++) {
        std::vector<CornerList> read;
        for (BoundaryListType* p = FirstPolygon(level.boundaries[c]); p; p = NextPolygon(p))
            read.push_back(CornersOf(p));
        EXPECT_EQ(read, written[c]) << "class " << c;
    }
    std::vector<std::vector<i32>> harbours;
    for (HarbourLocationType* h = level.harbours->next; h != level.harbours; h = h->next)
        harbours.push_back({h->x, h->y, h->heading});
    EXPECT_EQ(harbours, (std::vector<std::vector<i32>>{{0, 500, 0}, {1000, 501, 360}, {2000, 502, 720}}));
}

TEST_F(BoundaryFileTest, ThePackedFormIsTakenWhenItExists)
{
    // The two forms hold the triangle in different classes, so the class that is filled tells
    // which file was read.
    BoundaryFileBuilder plain, packed;
    plain.Classes({{TRIANGLE}});
    plain.TileBlock();
    packed.Classes({{}, {TRIANGLE}});
    packed.TileBlock();
    std::vector<u8> fla = PackFla(packed.bytes);
    root.Write("maps/level.bnd", plain.Text());
    root.Write("maps/level.bnd.fla", std::string(fla.begin(), fla.end()));
    ASSERT_EQ(LoadBoundaries("maps\\level.bnd"), 1);
    EXPECT_EQ(FirstPolygon(level.boundaries[0]), nullptr);
    EXPECT_NE(FirstPolygon(level.boundaries[1]), nullptr);
}

TEST_F(BoundaryFileTest, ADamagedFileIsReportedAndTheWholeMapTakesItsPlace)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Takes the builder by value, so the shortened copy leaves `good` whole for the next case.
    auto cut = [](BoundaryFileBuilder file, size_t size) {
        file.bytes.resize(size);
        return file;
    };
    BoundaryFileBuilder good;
    good.Classes({{TRIANGLE}, {TRIANGLE}});
    good.TileBlock();
    BoundaryFileBuilder countPastEnd;
    // Announces three polygons but holds only one.
    countPastEnd.U32(16), countPastEnd.U32(16), countPastEnd.U32(3);
    countPastEnd.Polygon(TRIANGLE);
    BoundaryFileBuilder noCorners;
    noCorners.U32(16), noCorners.U32(16), noCorners.U32(1), noCorners.U32(0);
    // Padding to 200 bytes leaves enough room, so the count of zero is the only thing wrong.
    noCorners.bytes.resize(200);
    BoundaryFileBuilder negativeCorners = noCorners;
    // Bytes 12 to 15 are the corner count of the first polygon. All bits set is -1 as a signed
    // number, and the loader has to report it as too many corners.
    negativeCorners.bytes[12] = 0xFF, negativeCorners.bytes[13] = 0xFF, negativeCorners.bytes[14] = 0xFF,
    negativeCorners.bytes[15] = 0xFF;
    BoundaryFileBuilder cornersPastEnd;
    // A thousand corners would need 24024 bytes for the record, far more than the 400 in the file.
    cornersPastEnd.U32(16), cornersPastEnd.U32(16), cornersPastEnd.U32(1), cornersPastEnd.U32(1000);
    cornersPastEnd.bytes.resize(400);
    BoundaryFileBuilder nanCorner, hugeCorner;
    // No tile block follows in these two files; the bad corner is what must be reported.
    nanCorner.Classes({{{{0, 0}, {nan, 10}, {10, 0}}}});
    hugeCorner.Classes({{{{0, 0}, {1e30f, 10}, {10, 0}}}});
    BoundaryFileBuilder harboursPastEnd = good;
    harboursPastEnd.Harbours({{1, 1, 0}, {2, 2, 0}});
    harboursPastEnd.bytes.resize(harboursPastEnd.bytes.size() - 1);
    BoundaryFileBuilder hugeHarbour = good;
    // 4e9 does not fit a signed 32-bit integer, so the position has to be refused before it is
    // converted.
    hugeHarbour.Harbours({{4e9f, 1, 0}});
    BoundaryFileBuilder nanHarbour = good;
    nanHarbour.Harbours({{1, nan, 0}});
    struct Case {
        const char* name;
        BoundaryFileBuilder file;
        const char* why;
    } cases[] = {
        {"header cut", cut(good, 7), "it ends in its header"},
        {"class count cut", cut(good, 10), "class 0 has more polygons than the file holds"},
        {"polygon cut", cut(good, 60), "polygon 0 of class 0 has more corners than the file holds"},
        {"second class cut", cut(good, 8 + 4 + 24 + 72 + 2), "class 1 has more polygons than the file holds"},
        {"count past end", countPastEnd, "class 0 has more polygons than the file holds"},
        {"no corners", noCorners, "polygon 0 of class 0 has 0 corners"},
        {"negative corners", negativeCorners, "polygon 0 of class 0 has more corners than the file holds"},
        {"corners past end", cornersPastEnd, "polygon 0 of class 0 has more corners than the file holds"},
        {"corner not a number", nanCorner, "polygon 0 of class 0 has a corner out of range"},
        {"corner too far", hugeCorner, "polygon 0 of class 0 has a corner out of range"},
        {"harbours past end", harboursPastEnd, "its harbours run past its end"},
        {"harbour too far", hugeHarbour, "harbour 0 lies out of range"},
        {"harbour not a number", nanHarbour, "harbour 0 lies out of range"},
    };
    i32 blocksBefore = BlocksInUse();
    for (const Case& c : cases) {
        FreeBoundaryLists();
        root.Write("maps/level.bnd", c.file.Text());
        EXPECT_EQ(LoadBoundaries("maps\\level.bnd"), 0) << c.name;
        EXPECT_TRUE(Logged(std::string("LoadBoundaries: Damaged boundary file 'maps\\level.bnd' (") + c.why +
                           "), generating on the fly...\n"))
            << c.name;
        for (BoundaryListType* list : level.boundaries) {
            BoundaryListType* polygon = FirstPolygon(list);
            ASSERT_NE(polygon, nullptr) << c.name;
            // Corner 2 of the fallback is the far corner of the map, which tells it apart from the
            // file's triangle.
            EXPECT_EQ(polygon->vertices[2].x, 16 * 1024) << c.name;
            EXPECT_EQ(NextPolygon(polygon), nullptr) << c.name;
        }
        EXPECT_EQ(CountRing(level.harbours), 0u) << c.name;
    }
    FreeBoundaryLists();
    // With the last fallback freed, equality shows that no damaged file left a half-read polygon
    // or harbour behind.
    EXPECT_EQ(BlocksInUse(), blocksBefore);
}

// ReadBoundarySet returns 1 for a whole file, 0 for a missing one and -1 for a damaged one. It
// fills only the set given to it; the level changes when UseBoundarySet is called.
TEST_F(BoundaryFileTest, AFileReadAsideReplacesNothingUntilItIsWhole)
{
    AddPolygon(0, TRIANGLE);
    BoundaryFileBuilder good, damaged;
    good.Classes({{}, {TRIANGLE}});
    good.TileBlock();
    good.Harbours({{100, 200, 0}});
    damaged = good;
    // The polygon of class 1 spans bytes 16 to 112, so the cut at 60 falls inside it.
    damaged.bytes.resize(60);
    root.Write("maps/good.bnd", good.Text());
    root.Write("maps/damaged.bnd", damaged.Text());
    struct Case {
        const char* name;
        int read;
    } cases[] = {{"maps\\none.bnd", 0}, {"maps\\damaged.bnd", -1}};
    for (const Case& c : cases) {
        BoundarySetType set;
        InitBoundarySet(&set);
        char why[96] = "";
        EXPECT_EQ(ReadBoundarySet(c.name, &set, why, sizeof(why)), c.read) << c.name;
        // The set is freed after a failed read as well, so that the level alone owns polygons when
        // the checks run.
        FreeBoundarySet(&set);
        EXPECT_NE(FirstPolygon(level.boundaries[0]), nullptr) << c.name;
        EXPECT_EQ(FirstPolygon(level.boundaries[1]), nullptr) << c.name;
    }
    BoundarySetType set;
    InitBoundarySet(&set);
    char why[96] = "";
    ASSERT_EQ(ReadBoundarySet("maps\\good.bnd", &set, why, sizeof(why)), 1);
    UseBoundarySet(&set);
    // The polygon added at the start is still there: the set's contents join the level's lists and
    // do not replace them.
    EXPECT_NE(FirstPolygon(level.boundaries[0]), nullptr);
    EXPECT_NE(FirstPolygon(level.boundaries[1]), nullptr);
    EXPECT_EQ(CountRing(level.harbours), 1u);
    // The set's ring is empty again because its polygons now belong to the level, so it needs no
    // freeing.
    EXPECT_EQ(set.lists[1].next, &set.lists[1]);
}

TEST_F(BoundaryFileTest, RunningOutOfMemoryWhileReadingFallsBackWithNothingLeft)
{
    // More polygons than the pool has records for.
    BoundaryFileBuilder file;
    // A polygon takes three pool records, so a third of the pool's records plus ten polygons needs
    // more than there are, and reading fails partway.
    file.Classes({std::vector<CornerList>(MEM_RECORD_COUNT / 3 + 10, TRIANGLE)});
    file.TileBlock();
    root.Write("maps/level.bnd", file.Text());
    i32 blocksBefore = BlocksInUse();
    EXPECT_EQ(LoadBoundaries("maps\\level.bnd"), 0);
    EXPECT_TRUE(
        Logged("LoadBoundaries: Damaged boundary file 'maps\\level.bnd' (out of memory), generating on the fly...\n"));
    // What remains is the fallback alone: one polygon of three blocks for each class. The polygons
    // read before the failure must be gone by then, or there would be no records left for it.
    EXPECT_EQ(BlocksInUse(), blocksBefore + 3 * MOVEMENT_CLASS_COUNT);
    // The file had no polygons for class 5, so open ground there can only come from the fallback.
    EXPECT_EQ(IsValidRoutePoint(5, 100, 100), 1);
}

} // namespace
