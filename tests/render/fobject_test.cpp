/*
 * Tests how flat objects, records that hold a texture with a width and a height, get their
 * animation: by name from the loaded texture library, or from a loose file in the texture folder.
 * The two loaders differ on failure, as the first keeps a record without a texture and the second
 * returns null. The fixture supplies a library of one entry through the global textureLib.
 */
#include "mkdata/flicfiles.h"
#include "platform/dataroot.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/objload.h"
#include "render/fobject.h"
#include "render/texlib.h"
#include "render/textures.h"

#include <string>

namespace {

struct FlatObjectTest : DataRootTest {
    TextureType frames[3] = {};
    TextureLibEntryType entry = {"Humdeth.flc", frames, nullptr};
    u8 used = 0;
    TextureLibType library = {};
    void SetUp() override
    {
        DataRootTest::SetUp();
        screenBpp = 16;
        qmtSetTextureDirs("textr8", "textures");
        library.entries = &entry;
        library.usedFlags = &used;
        library.textureCount = 1;
        textureLib = &library;
    }
    void TearDown() override
    {
        // The library lives in the fixture, so the global pointer must not outlive it.
        textureLib = nullptr;
        qmtFreeLoadedTextures();
        DataRootTest::TearDown();
    }
    static int UsedBlocks()
    {
        int blocks = 0;
        for (int i = 0; i <= memLastRecord; i++)
            blocks += memRecords[i].used;
        return blocks;
    }
};

TEST_F(FlatObjectTest, TheTroopAnimationComesFromTheObjectLibraryByName)
{
    // The loader adds .flc and ignores case, so humdeth finds Humdeth.flc. The texture it hands
    // out is the library's own array, not a copy.
    FlatObjectType* flat = loadDivazAnim("humdeth", 169, 140);
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->texture, frames);
    EXPECT_EQ(flat->width, 169);
    EXPECT_EQ(flat->height, 140);
    EXPECT_EQ(used, 1) << "marked used";
    EXPECT_EQ(capture.Joined(), "");
    FreeFlatObject(flat, nullptr);
}

TEST_F(FlatObjectTest, AMissingTroopAnimationKeepsTheRecordWithoutATexture)
{
    for (TextureLibType* loaded : {&library, (TextureLibType*)nullptr}) {
        SCOPED_TRACE(loaded ? "not in the library" : "no library loaded");
        textureLib = loaded;
        // Cleared so that the second pass cannot be satisfied by the first pass's message.
        capture.reports.clear();
        FlatObjectType* flat = loadDivazAnim("scientst", 169, 140);
        ASSERT_NE(flat, nullptr);
        EXPECT_EQ(flat->texture, nullptr);
        EXPECT_NE(capture.Joined().find("loadDivazAnim: Error loading animated texture 'scientst.flc'\n"),
                  std::string::npos);
        FreeFlatObject(flat, nullptr);
    }
}

TEST_F(FlatObjectTest, ALooseAnimationIsLoadedFromTheTextureFolder)
{
    u8 palette[768] = {};
    // A frame of 16 by 8 takes 128 bytes. The object's size checked below, 180 by 230, does not
    // come from the picture.
    FlicBytes file = BuildFlicAnimation(false, 16, 8, {FlicBytes(128, 1), FlicBytes(128, 2)}, palette);
    root.Write("textures/walker.flc", std::string(file.begin(), file.end()));
    FlatObjectType* flat = loadFlatObject("walker");
    ASSERT_NE(flat, nullptr);
    ASSERT_NE(flat->texture, nullptr);
    EXPECT_EQ(flat->texture->frames, 2);
    EXPECT_EQ(flat->width, 180);
    EXPECT_EQ(flat->height, 230);
    FreeFlatObject(flat, nullptr);
}

TEST_F(FlatObjectTest, AMissingLooseAnimationGivesNoRecord)
{
    // Counted before the call, so a record left behind would show up as an extra block.
    int blocks = UsedBlocks();
    EXPECT_EQ(loadFlatObject("absent"), nullptr);
    EXPECT_NE(capture.Joined().find("loadFlatObject: Error loading animated texture 'absent'\n"), std::string::npos);
    EXPECT_EQ(UsedBlocks(), blocks) << "the record is freed";
}

} // namespace
