/*
 * Checks how single animations and pictures are loaded into the shared table loadedTextures, with
 * their keys in loadedTextureNames and the number in use in loadedTextureCount. Each test writes
 * its image under the data root, loads it by a name without extension and looks at the records,
 * the log and the count of used memory blocks. The colour depth in screenBpp picks the folder,
 * textr8 at 8 bits and textures at 16, and so must be set before the load.
 */
#include "mkdata/flicfiles.h"
#include "mkdata/mkdata.h"
#include "platform/dataroot.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/textures.h"

#include <string>
#include <vector>

namespace {

std::string ToText(const std::vector<u8>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

struct AnimTextureTest : DataRootTest {
    void SetUp() override
    {
        DataRootTest::SetUp();
        // Set afresh for each test, so one that switches to 8 bits does not affect the next.
        screenBpp = 16;
        qmtSetTextureDirs("textr8", "textures");
    }
    void TearDown() override
    {
        qmtFreeLoadedTextures();
        DataRootTest::TearDown();
    }
    // Frame k is filled with palette index k, so its first texel identifies it on an 8-bit
    // display. The palette is all zero, so on a 16-bit display the frames can be told apart by
    // address but not by colour.
    void WriteAnimation(const std::string& relative, int width, int height, int frames)
    {
        u8 palette[768] = {};
        std::vector<FlicBytes> pictures;
        for (int k = 0; k < frames; k++)
            pictures.push_back(FlicBytes((size_t)(width * height), (u8)k));
        FlicBytes file = BuildFlicAnimation(false, width, height, pictures, palette);
        root.Write(relative, std::string(file.begin(), file.end()));
    }
    // Searches all that has been captured and clears nothing, so a check that a line is absent has
    // to come before the call that logs it.
    bool Logged(const std::string& text) const { return capture.Joined().find(text) != std::string::npos; }
    static int UsedBlocks()
    {
        int used = 0;
        for (int i = 0; i <= memLastRecord; i++)
            used += memRecords[i].used;
        return used;
    }
};

// The first record carries the frame count and the others 0, so a frame within an animation is not
// taken for a texture of its own. Texels lie in one run, 32 * 16 * 2 = 1024 bytes apart.
TEST_F(AnimTextureTest, EveryFrameGetsARecordUnderTheAnimationsKey)
{
    WriteAnimation("textures/flames01.flc", 32, 16, 3);
    TextureType* first = LoadAnimTexture("flames01", 1, 0);
    ASSERT_EQ(first, &loadedTextures[0]);
    EXPECT_EQ(loadedTextureCount, 3);
    const size_t frameBytes = 32 * 16 * 2;
    for (int k = 0; k < 3; k++) {
        const TextureType& record = loadedTextures[k];
        EXPECT_EQ(record.frames, k == 0 ? 3 : 0) << k;
        EXPECT_EQ(record.sizeCode, 6) << "32 texels of 2 bytes";
        EXPECT_EQ(record.height, 16);
        // The width less one.
        EXPECT_EQ(record.wrapMask, 31);
        EXPECT_EQ(record.texels, first->texels + k * frameBytes) << k;
        EXPECT_EQ(record.shadeTable, nullptr);
        EXPECT_STREQ(loadedTextureNames[k], "flames01");
    }
    // With the last argument 1 the loader returns the record already held under that key and adds
    // none.
    EXPECT_EQ(LoadAnimTexture("flames01", 1, 1), first) << "reused under its key";
    EXPECT_EQ(loadedTextureCount, 3);
    EXPECT_EQ(FindLoadedTexture("FLAMES01"), nullptr) << "keys keep their letter case";
}

// The folder is dropped first and the rest is then cut, so effects\longname123 becomes longname.
TEST_F(AnimTextureTest, KeysAreTheNameAfterItsFolderCutTo8Characters)
{
    WriteAnimation("textures/effects/longname123.flc", 8, 8, 1);
    ASSERT_NE(LoadAnimTexture("effects\\longname123", 0, 0), nullptr);
    EXPECT_STREQ(loadedTextureNames[0], "longname");
    EXPECT_EQ(loadedTextures[0].sizeCode, 4);
}

// Here a texel is one byte: a row of 16 gives size code 4 and the second frame starts 16 * 4 = 64
// bytes on.
TEST_F(AnimTextureTest, An8BitDisplayReadsTheOtherFolderAndKeepsIndices)
{
    screenBpp = 8;
    WriteAnimation("textr8/ring.flc", 16, 4, 2);
    TextureType* first = LoadAnimTexture("ring", 1, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->sizeCode, 4);
    EXPECT_EQ(loadedTextures[1].texels, first->texels + 64);
    EXPECT_EQ(loadedTextures[1].texels[0], 1);
}

TEST_F(AnimTextureTest, AnAnimationThatCannotBeUsedIsRefusedAndFreed)
{
    int blocks = UsedBlocks();
    // A missing file is logged only when the second argument is 1.
    EXPECT_EQ(LoadAnimTexture("missing", 0, 0), nullptr);
    EXPECT_FALSE(Logged("LoadAnimTexture"));
    EXPECT_EQ(LoadAnimTexture("missing", 1, 0), nullptr);
    EXPECT_TRUE(Logged("LoadAnimTexture: Failed to load flic 'textures\\missing.flc'\n"));

    // A width of 24 is no power of two, so no size code can describe its rows.
    WriteAnimation("textures/wide.flc", 24, 8, 2);
    EXPECT_EQ(LoadAnimTexture("wide", 1, 0), nullptr);
    EXPECT_TRUE(Logged("qmtLoadObjectAnimTexture: Texture has unsupported width ('textures\\wide.flc')\n"));
    EXPECT_EQ(loadedTextureCount, 0);
    EXPECT_EQ(UsedBlocks(), blocks);
}

// Four frames do not fit in three free records. The refusal must put the count back and free the
// pixels, not keep the frames that did fit.
TEST_F(AnimTextureTest, AnAnimationNeedsRoomForAllItsFrames)
{
    WriteAnimation("textures/tall.flc", 8, 100, 4);
    loadedTextureCount = LOADED_TEXTURE_LIMIT - 3;
    int blocks = UsedBlocks();
    EXPECT_EQ(LoadAnimTexture("tall", 1, 0), nullptr);
    EXPECT_TRUE(Logged("qmtLoadObjectAnimTexture: Too many textures! 'tall'\n"));
    EXPECT_EQ(loadedTextureCount, LOADED_TEXTURE_LIMIT - 3) << "no frame stays registered";
    EXPECT_EQ(UsedBlocks(), blocks);
    loadedTextureCount = LOADED_TEXTURE_LIMIT;
    EXPECT_EQ(LoadAnimTexture("tall", 1, 0), nullptr);
    // The count was set by hand, so it is put back before a real load. A height of 100 is then
    // accepted with a warning.
    loadedTextureCount = 0;
    ASSERT_NE(LoadAnimTexture("tall", 1, 0), nullptr);
    EXPECT_TRUE(Logged("WARNING: Texture 'tall' has invalid height 100\n"));
}

TEST_F(AnimTextureTest, AnAnimationTallerThan255RowsIsRefused)
{
    WriteAnimation("textures/tower.flc", 4, 256, 1);
    int blocks = UsedBlocks();
    EXPECT_EQ(LoadAnimTexture("tower", 1, 0), nullptr);
    EXPECT_TRUE(Logged("qmtLoadObjectAnimTexture: Texture is too tall ('textures\\tower.flc')\n"));
    EXPECT_EQ(loadedTextureCount, 0);
    EXPECT_EQ(UsedBlocks(), blocks);
}

// Gives the picture tests a suite name of their own on the same fixture.
typedef AnimTextureTest StillTextureTest;

TEST_F(StillTextureTest, APictureTakesOneRecordAndIsReusedUnderItsKey)
{
    root.Write("textures/crate.bmp", ToText(MakeBmp24(32, 16, std::vector<u8>(32 * 16 * 3, 0x40))));
    TextureType* crate = qmtLoadObjectTexture("crate", nullptr, 1, 1);
    ASSERT_EQ(crate, &loadedTextures[0]);
    EXPECT_EQ(crate->frames, 1);
    EXPECT_EQ(crate->sizeCode, 6) << "32 texels of 2 bytes";
    EXPECT_EQ(crate->height, 16);
    EXPECT_EQ(crate->wrapMask, 31);
    EXPECT_EQ(crate->shadeTable, nullptr);
    EXPECT_STREQ(loadedTextureNames[0], "crate");
    EXPECT_EQ(qmtLoadObjectTexture("crate", nullptr, 1, 1), crate);
    EXPECT_EQ(loadedTextureCount, 1);
    // With the third argument 0 the key is not looked up, and the same picture takes a second
    // record.
    EXPECT_NE(qmtLoadObjectTexture("crate", nullptr, 0, 1), crate);
    EXPECT_EQ(loadedTextureCount, 2);
}

// Even on a 16-bit display an 8-bit picture stays at one byte a texel, hence size code 3 for 8
// texels. Its colours come back through the second argument, where entry 9 starts at byte 27.
TEST_F(StillTextureTest, An8BitPictureKeepsItsIndicesAndHandsBackItsPalette)
{
    std::vector<u8> palette(768, 0);
    palette[3 * 9] = 200;
    root.Write("textures/decal.bmp", ToText(MakeBmp8(8, 8, std::vector<u8>(64, 9), palette)));
    u8 out[768] = {};
    TextureType* decal = qmtLoadObjectTexture("decal", out, 0, 1);
    ASSERT_NE(decal, nullptr);
    EXPECT_EQ(decal->sizeCode, 3);
    EXPECT_EQ(decal->texels[0], 9);
    EXPECT_EQ(out[3 * 9], 200);
}

TEST_F(StillTextureTest, PicturesThatCannotBeUsedAreRefusedAndFreed)
{
    struct Case {
        const char* name;
        i32 width, height;
        const char* line;
    } cases[] = {
        {"wide", 100, 4, "qmtLoadObjectTexture: Texture has unsupported width ('textures\\wide.bmp')\n"},
        {"tall", 4, 256, "qmtLoadObjectTexture: Texture is too tall ('textures\\tall.bmp')\n"},
    };
    for (const Case& c : cases) {
        root.Write(std::string("textures/") + c.name + ".bmp",
                   ToText(MakeBmp24(c.width, c.height, std::vector<u8>((size_t)(c.width * c.height * 3), 1))));
        int blocks = UsedBlocks();
        EXPECT_EQ(qmtLoadObjectTexture(c.name, nullptr, 0, 1), nullptr) << c.name;
        EXPECT_TRUE(Logged(c.line)) << c.name;
        EXPECT_EQ(loadedTextureCount, 0) << c.name;
        EXPECT_EQ(UsedBlocks(), blocks) << c.name;
    }
    EXPECT_EQ(qmtLoadObjectTexture("missing", nullptr, 0, 1), nullptr);
    EXPECT_TRUE(Logged("qmtLoadObjectTexture: LoadBMPBuffer failed ('textures\\missing.bmp')\n"));
    // The picture is the one refused above for its width, yet a full table is what gets reported.
    loadedTextureCount = LOADED_TEXTURE_LIMIT;
    EXPECT_EQ(qmtLoadObjectTexture("wide", nullptr, 0, 1), nullptr);
    EXPECT_TRUE(Logged("qmtLoadObjectTexture: Too many textures! 'wide'\n"));
    // No records were loaded behind this count, so it is cleared before TearDown frees the loaded
    // textures.
    loadedTextureCount = 0;
}

// At 8 bits the extension changes as well as the folder, though the content is still written as a
// BMP.
TEST_F(StillTextureTest, An8BitDisplayReadsTheBitFile)
{
    screenBpp = 8;
    root.Write("textr8/crate.bit", ToText(MakeBmp24(16, 16, std::vector<u8>(16 * 16 * 3, 2))));
    EXPECT_NE(qmtLoadObjectTexture("crate", nullptr, 0, 1), nullptr);
    screenBpp = 16;
}

} // namespace
