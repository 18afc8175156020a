/*
 * Checks how a texture library file is loaded, searched, converted for a 3D device and deleted.
 * The tests describe a library in memory, turn it into file bytes with MakeTextureLib, write them
 * under the data root and hand the path to qmtLoadTextureLib. The tests for damaged files change
 * or cut those bytes first, then check that no library is listed and that the count of used memory
 * blocks is as before. Device slots are allocated during the load, so hardware3D has to be set
 * before it.
 */
#include "mkdata/demotiles.h"
#include "mkdata/texlibfiles.h"
#include "platform/dataroot.h"
#include "render/devtex.h"
#include "render/qmt3d.h"
#include "render/texlib.h"
#include "platform/vbk/vbksurface.h"
#include "support/testsurface.h"

#include <string>
#include <vector>

namespace {

// memLastRecord is the index of the last record, not a count, hence the <=. An equal total before
// and after a refused load shows that the load gave back the blocks it took.
int UsedBlocks()
{
    int used = 0;
    for (int i = 0; i <= memLastRecord; i++)
        used += memRecords[i].used;
    return used;
}

// Byte i holds i + seed modulo 256, so the first byte equals the seed. With seeds 0 and 7,
// palette[0] tells which palette an entry was given.
std::vector<u8> Palette(u8 seed)
{
    std::vector<u8> palette(768);
    for (size_t i = 0; i < palette.size(); i++)
        palette[i] = (u8)(i + seed);
    return palette;
}

DemoTexFrameType Frame(i32 width, i32 height, u8 fill, int bytesPerTexel = 1, u8 wrapMask = 0)
{
    return {width, height, std::vector<u8>((size_t)(width * height * bytesPerTexel), fill), wrapMask};
}

// Two palettes; a still texture on the second and a three-frame animation on the first.
DemoTextureLibType SmallLibrary()
{
    // Two textures but four records, since each animation frame has its own: wall takes record 0,
    // fire records 1 to 3. The pixel data is 8 * 4 = 32 bytes and then 3 * 16 * 8 = 384, together
    // 416; the damage cases rely on these sums.
    return {8,
            {Palette(0), Palette(7)},
            {{"wall.bmp", 1, {Frame(8, 4, 5, 1, 7)}},
             {"fire.flc", 0, {Frame(16, 8, 1), Frame(16, 8, 2), Frame(16, 8, 3)}}}};
}

// Where the fields of SmallLibrary's file lie.
enum : size_t {
    // 1552: a 12-byte header, two palettes of 768 bytes and the 4-byte record count, which
    // therefore lies at SMALL_RECORDS - 4.
    SMALL_RECORDS = 16 + 2 * 768,
    // 1636: four records of 20 bytes and the 4-byte texture count come before the entries.
    SMALL_ENTRIES = SMALL_RECORDS + 4 * 20 + 4,
    SMALL_PIXEL_COUNT = SMALL_ENTRIES + 2 * 28,
};

struct TexLibTest : DataRootTest {
    void SetUp() override
    {
        DataRootTest::SetUp();
        hardware3D = 0;
        ASSERT_EQ(qmtInitObjects(), 1);
    }
    void TearDown() override
    {
        qmtShutdownObjects();
        hardware3D = 0;
        DataRootTest::TearDown();
    }
    void WriteLibrary(const std::string& relative, const std::vector<u8>& bytes)
    {
        root.Write(relative, std::string(bytes.begin(), bytes.end()));
    }
    // The list is circular and its head is no library. The walk starts behind the head and ends on
    // meeting it again, so an empty list counts 0.
    static int LibraryCount()
    {
        int count = 0;
        for (TextureLibType* l = qmtGetTextureLibList()->next; l != qmtGetTextureLibList(); l = l->next)
            count++;
        return count;
    }
};

TEST_F(TexLibTest, ALibraryReadsBackAsWritten)
{
    WriteLibrary("data/small.tex", MakeTextureLib(SmallLibrary()));
    TextureLibType* library = qmtLoadTextureLib("data\\small.tex");
    ASSERT_NE(library, nullptr);
    EXPECT_STREQ(library->name, "data\\small.tex");
    EXPECT_EQ(library->bitDepth, 8);
    EXPECT_EQ(library->paletteCount, 2);
    EXPECT_EQ(library->recordCount, 4);
    EXPECT_EQ(library->textureCount, 2);
    EXPECT_EQ(library->deviceSlots, nullptr);
    EXPECT_STREQ(library->entries[0].name, "wall.bmp");
    EXPECT_EQ(library->entries[0].palette, library->palettes + 768);
    EXPECT_EQ(library->entries[0].palette[0], 7);
    // The lookup ignores letter case and returns the texture's first record, not its entry.
    TextureType* wall = FindLibTexture(library, "WALL.BMP");
    ASSERT_EQ(wall, &library->records[0]);
    EXPECT_EQ(wall->frames, 1);
    // The size code is the power of two that gives the bytes in a row: 8 texels of one byte are
    // 2^3.
    EXPECT_EQ(wall->sizeCode, 3);
    EXPECT_EQ(wall->height, 4);
    EXPECT_EQ(wall->wrapMask, 7);
    EXPECT_EQ(wall->texels, library->pixelData);
    TextureType* fire = FindLibTexture(library, "fire.flc");
    ASSERT_EQ(fire, &library->records[1]);
    EXPECT_EQ(fire->frames, 3);
    for (int k = 0; k < 3; k++) {
        // The frames follow wall's 32 bytes, at offsets 32, 160 and 288.
        EXPECT_EQ(fire[k].texels, library->pixelData + 32 + 128 * k) << k;
        EXPECT_EQ(fire[k].texels[0], k + 1) << k;
    }
    EXPECT_EQ(FindLibTexture(library, "fire"), nullptr) << "the extension is part of the name";
    EXPECT_EQ(LibraryCount(), 1);
}

// Finding a texture marks it as used. Both spellings reach the same entry and count once, which
// gives 1 of 2.
TEST_F(TexLibTest, UseIsCountedByNamedTexture)
{
    WriteLibrary("data/small.tex", MakeTextureLib(SmallLibrary()));
    TextureLibType* library = qmtLoadTextureLib("data\\small.tex");
    ASSERT_NE(library, nullptr);
    FindLibTexture(library, "fire.flc");
    FindLibTexture(library, "Fire.FLC");
    capture.reports.clear();
    CountUsedTextures(library);
    EXPECT_EQ(Logged(), "CountUsedTextures: 1 of 2 textures have been referenced (50%)\n");
    capture.reports.clear();
    // Neither a null library nor one without textures logs a line; the latter has no total to take
    // a percentage of.
    CountUsedTextures(nullptr);
    WriteLibrary("data/empty.tex", MakeTextureLib({8, {}, {}}));
    TextureLibType* empty = qmtLoadTextureLib("data\\empty.tex");
    ASSERT_NE(empty, nullptr);
    capture.reports.clear();
    CountUsedTextures(empty);
    EXPECT_EQ(Logged(), "");
}

// The entries carry palette index 0 although the file has no palettes. At 16 bits that is accepted
// and the palette pointer stays null.
TEST_F(TexLibTest, SixteenBitTexturesHaveNoPalette)
{
    WriteLibrary("data/wide.tex",
                 MakeTextureLib({16, {}, {{"a", 0, {Frame(4, 4, 0x80, 2)}}, {"b", 0, {Frame(2, 2, 0, 2)}}}}));
    TextureLibType* library = qmtLoadTextureLib("data\\wide.tex");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->bitDepth, 16);
    for (int i = 0; i < 2; i++)
        EXPECT_EQ(library->entries[i].palette, nullptr) << i;
    EXPECT_EQ(library->records[0].sizeCode, 3) << "4 texels of 2 bytes";
    EXPECT_EQ(library->records[1].texels, library->pixelData + 32);
}

TEST_F(TexLibTest, AnOddHeightOnlyWarns)
{
    WriteLibrary("data/odd.tex", MakeTextureLib({8, {Palette(0)}, {{"odd", 0, {Frame(8, 3, 0)}}}}));
    EXPECT_NE(qmtLoadTextureLib("data\\odd.tex"), nullptr);
    EXPECT_NE(Logged().find("WARNING: Texture 'odd' has invalid height 3\n"), std::string::npos);
}

// Each case overwrites one field of a good file, so the logged line shows which check stopped the
// load.
TEST_F(TexLibTest, DamagedLibrariesAreRefusedWithNothingLeft)
{
    // The 416 bytes of pixel data set the limits: record 1 at offset 300 would end at 300 + 128 =
    // 428, and record 3 at 289 ends at 417, one byte too far. Four frames from record 1 would need
    // a record 4, but the last is 3. A palette count of 0x01000000 times 768 is 3 * 2^32, which
    // wraps to 0 in 32 bits, so a size worked out in 32 bits would appear to fit.
    struct Case {
        const char* what;
        size_t at;
        u32 value;
        int bytes;
        const char* line;
    } cases[] = {
        {"older format", 0, 0x1233, 4, "qmtLoadTextureLib: Cannot load old format texture libraries\n"},
        {"bit depth", 4, 12, 4, "bit depth not 8 or 16"},
        {"palette count", 8, 3, 4, "header cut short"},
        {"palette count past the end", 8, 0x01000000, 4, "header cut short"},
        {"record count", SMALL_RECORDS - 4, 400, 4, "record count past the end"},
        {"size code", SMALL_RECORDS + 1, 9, 1, "size code is too large"},
        {"texels past the pixel data", SMALL_RECORDS + 20 + 4, 300, 4, "texels lie outside the pixel data"},
        {"texels just past the pixel data", SMALL_RECORDS + 3 * 20 + 4, 32 + 2 * 128 + 1, 4,
         "texels lie outside the pixel data"},
        {"texture count", SMALL_ENTRIES - 4, 100, 4, "texture count past the end"},
        {"first record", SMALL_ENTRIES + 16, 4, 4, "frames lie outside the records"},
        {"frames past the records", SMALL_RECORDS + 20, 4, 1, "frames lie outside the records"},
        {"palette index", SMALL_ENTRIES + 24, 2, 4, "palette is missing"},
        {"pixel count", SMALL_PIXEL_COUNT, 32 + 3 * 128 + 1, 4, "pixel data cut short"},
    };
    for (const Case& c : cases) {
        std::vector<u8> bytes = MakeTextureLib(SmallLibrary());
        for (int i = 0; i < c.bytes; i++)
            bytes[c.at + i] = (u8)(c.value >> (8 * i));
        WriteLibrary("data/bad.tex", bytes);
        int before = UsedBlocks();
        capture.reports.clear();
        EXPECT_EQ(qmtLoadTextureLib("data\\bad.tex"), nullptr) << c.what;
        EXPECT_NE(Logged().find(c.line), std::string::npos) << c.what << "\n" << Logged();
        EXPECT_EQ(LibraryCount(), 0) << c.what;
        EXPECT_EQ(UsedBlocks(), before) << c.what;
    }
}

// Tries the lengths 0 to 63 one by one, then goes on from 64 in steps of 37. That step is odd, so
// the cuts fall at varying places within the 4-byte fields. The full length is left out, as that
// file would load.
TEST_F(TexLibTest, EveryShortenedFileIsRefused)
{
    std::vector<u8> bytes = MakeTextureLib(SmallLibrary());
    int before = UsedBlocks();
    for (size_t length = 0; length < bytes.size(); length += length < 64 ? 1 : 37) {
        WriteLibrary("data/cut.tex", std::vector<u8>(bytes.begin(), bytes.begin() + (long)length));
        EXPECT_EQ(qmtLoadTextureLib("data\\cut.tex"), nullptr) << length;
        EXPECT_EQ(LibraryCount(), 0) << length;
        EXPECT_EQ(UsedBlocks(), before) << length;
    }
}

TEST_F(TexLibTest, AMissingFileIsLogged)
{
    EXPECT_EQ(qmtLoadTextureLib("data\\nothing.tex"), nullptr);
    EXPECT_NE(Logged().find("qmtLoadTextureLib: Could not open file 'data\\nothing.tex'\n"), std::string::npos);
    EXPECT_EQ(LibraryCount(), 0);
}

TEST_F(TexLibTest, ALongFileNameKeepsItsLastCharacters)
{
    std::string name = "data\\a_texture_library_with_a_long_name.tex";
    WriteLibrary("data/a_texture_library_with_a_long_name.tex", MakeTextureLib(SmallLibrary()));
    TextureLibType* library = qmtLoadTextureLib(name.c_str());
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(std::string(library->name), name.substr(name.size() - 31));
}

// Two names share the animation's records, so a conversion that went by name would handle record 1
// twice. The size code would show it: going from one byte to two for each texel doubles a row and
// raises the code by one.
TEST_F(TexLibTest, ConversionTakesOneSlotForEachRecordOnce)
{
    hardware3D = 1;
    DemoTextureLibType source = SmallLibrary();
    std::vector<u8> bytes = MakeTextureLib(source);
    // A third name for the animation's records.
    bytes.insert(bytes.begin() + SMALL_PIXEL_COUNT, 28, 0);
    // The count goes from 2 to 3 to match the inserted entry, whose zero bytes also give it
    // palette 0.
    bytes[SMALL_ENTRIES - 4] = 3;
    std::memcpy(&bytes[SMALL_PIXEL_COUNT], "again", 5);
    bytes[SMALL_PIXEL_COUNT + 16] = 1;
    WriteLibrary("data/shared.tex", bytes);
    TextureLibType* library = qmtLoadTextureLib("data\\shared.tex");
    ASSERT_NE(library, nullptr);
    ASSERT_EQ((void*)library->deviceSlots, (void*)(library->records + 4));
    EXPECT_NE(Logged().find("Allocated 4 rendev slots\n"), std::string::npos);
    std::vector<u16> shades(SHADE_TABLE_ENTRIES);
    for (int i = 0; i < 4; i++)
        library->records[i].shadeTable = shades.data(); // any table marks 8-bit texels
    TestDisplay display;
    // The display and the surface list must be in place before ConvertTextureLib, which makes the
    // device surfaces.
    directDraw = display.object;
    initSurfaceList();
    ConvertTextureLib(library);
    EXPECT_EQ(library->converted, 1);
    EXPECT_EQ(library->pixelData, nullptr);
    EXPECT_EQ(library->palettes, nullptr);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(library->deviceSlots[i].texture, &library->records[i == 0 ? 0 : i]) << i;
        EXPECT_EQ(library->records[i].texels, (u8*)&library->deviceSlots[i]) << i;
    }
    EXPECT_EQ(library->records[0].sizeCode, 4) << "raised once though named once";
    EXPECT_EQ(library->records[1].sizeCode, 5) << "raised once though named twice";
    EXPECT_STREQ(library->deviceSlots[1].name, "Tex 16x8");
    capture.reports.clear();
    DeleteTextureLib(library);
    EXPECT_EQ(Logged(), "Deleting texture lib 'data\\shared.tex' (converted 1)...\n");
    EXPECT_EQ(LibraryCount(), 0);
    EXPECT_EQ(surfaceList->next, surfaceList) << "every device surface released";
    freeSurfaceList();
    directDraw = nullptr;
}

// Loading the same path twice gives two separate libraries.
TEST_F(TexLibTest, ShutdownDeletesEveryLibrary)
{
    WriteLibrary("data/small.tex", MakeTextureLib(SmallLibrary()));
    ASSERT_NE(qmtLoadTextureLib("data\\small.tex"), nullptr);
    ASSERT_NE(qmtLoadTextureLib("data\\small.tex"), nullptr);
    EXPECT_EQ(LibraryCount(), 2);
    qmtShutdownObjects();
    EXPECT_NE(Logged().find("Deleting texture lib 'data\\small.tex' (converted 0)...\n"), std::string::npos);
    // Started again so that the list can be counted and TearDown has a store to shut down.
    ASSERT_EQ(qmtInitObjects(), 1);
    EXPECT_EQ(LibraryCount(), 0);
}

// Tile n must be record n in each terrain's library, with 32 one-byte texels to a row, hence size
// code 5.
TEST_F(TexLibTest, TheDemoTileLibraryHoldsEveryTileOnTileZerosPalette)
{
    ASSERT_EQ(WriteDemoTileLibraries(root.path), 1);
    for (const char* terrain : demoTerrainNames) {
        std::string name = std::string("data\\") + terrain + ".tex";
        TextureLibType* library = qmtLoadTextureLib(name.c_str());
        ASSERT_NE(library, nullptr) << terrain;
        EXPECT_EQ(library->paletteCount, 1);
        for (int tile = 0; tile < DEMO_TILE_COUNT; tile++) {
            TextureType* texture = FindLibTexture(library, demoTiles[tile].name);
            ASSERT_EQ(texture, &library->records[tile]) << demoTiles[tile].name;
            EXPECT_EQ(texture->sizeCode, 5);
            EXPECT_EQ(texture->height, 32);
            EXPECT_EQ(library->entries[tile].palette, library->palettes);
        }
        DeleteTextureLib(library);
    }
    // Water is blue, grass green, the road grey.
    std::vector<u8> palette = DemoTilePalette();
    // Averages one colour channel over a tile. Each texel is a palette index whose colour starts
    // at index * 3, with red, green and blue as channels 0, 1 and 2.
    auto mean = [&](int tile, int channel) {
        long sum = 0;
        for (u8 index : DemoTileTexels(tile))
            sum += palette[index * 3 + channel];
        return sum / (DEMO_TILE_SIZE * DEMO_TILE_SIZE);
    };
    EXPECT_GT(mean(DEMO_TILE_DEEP, 2), mean(DEMO_TILE_DEEP, 0) + 40);
    EXPECT_GT(mean(DEMO_TILE_GRASS, 1), mean(DEMO_TILE_GRASS, 2) + 40);
    EXPECT_LT(std::abs(mean(DEMO_TILE_ROAD, 0) - mean(DEMO_TILE_ROAD, 2)), 20);
}

} // namespace
