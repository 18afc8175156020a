/*
 * Checks how a loaded map supplies the tile textures and how the landscape is drawn with them. One
 * test loads hand-made maps whose texture lists name tiles of the wrong size, and the other loads
 * every demo map and draws it through the face queue into a 16-bit buffer. Both work on the global
 * level and tileTextures, so before another load they call FreeLevel and then StartLevel.
 */
#include "world/map_fixture.h"

#include "session/mode.h"
#include "render/engine.h"
#include "render/lscape.h"
#include "render/raster/pelvane.h"
#include "render/renddevs.h"
#include "render/texlib.h"
#include "ui/camera.h"
#include "ui/cursor.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A lowlands library with a few odd shapes beside the demo tiles.
void WriteOddTileLibrary(const std::string& root)
{
    DemoTextureLibType library = DemoTileLibrary();
    // Each odd tile is wrong in one dimension only, so a check of just the width or just the
    // height would let one of them through.
    library.textures.push_back({"tall", 0, {{32, 64, std::vector<u8>(32 * 64, 3)}}});
    library.textures.push_back({"narrow", 0, {{16, 32, std::vector<u8>(16 * 32, 3)}}});
    std::vector<u8> file = MakeTextureLib(library);
    // This replaces the lowlands library that the fixture's SetUp wrote, so it has to run before
    // the map is loaded.
    ASSERT_EQ(WriteDemoFile(root, "data/lowlands.tex", file.data(), file.size()), 1);
}

std::vector<u8> MapOfTextures(const std::vector<KrmTileTextureType>& textures)
{
    std::vector<KrmSectionType> sections = MapTest::PlainSections(32, 32);
    // Section 0 of the plain sections is the tile texture list; the other sections stay as they
    // are.
    sections[0].body = KrmTileTextureList(textures);
    return MakeKrm("Odd", 32, 32, TERRAIN_LOWLANDS, sections);
}

TEST_F(MapTest, TileTexturesThatAreNot32By32PaletteIndicesAreRefused)
{
    WriteOddTileLibrary(root.path);
    WriteMap("maps/test/odd.krm", MapOfTextures({{"grass", 10}, {"tall", 20}, {"narrow", 30}}));
    ASSERT_EQ(LoadKRM("test\\odd.krm"), 1) << debugger.Joined();
    EXPECT_TRUE(Logged("LoadKRM: Warning - tile texture 'tall' is not 32 x 32 with 8-bit texels\n"));
    EXPECT_TRUE(Logged("LoadKRM: Warning - tile texture 'narrow' is not 32 x 32 with 8-bit texels\n"));
    // A refused entry after the first shares entry 0's texture, so a tile that names it still has
    // something to draw.
    EXPECT_EQ(tileTextures[1], tileTextures[0]);
    EXPECT_EQ(tileTextures[2], tileTextures[0]);
    FreeLevel(&level);
    StartLevel();
    // With the refused tile in first place there is no earlier entry to fall back on, so the load
    // fails instead of warning.
    WriteMap("maps/test/first.krm", MapOfTextures({{"tall", 10}, {"grass", 20}}));
    EXPECT_EQ(LoadKRM("test\\first.krm"), 0);
    EXPECT_TRUE(Logged("LoadKRM: First tile texture 'tall' is not 32 x 32 with 8-bit texels\n"));
}

// Drawn plain, as outside a game (the game's pool has room for the cache).
TEST_F(MapTest, EveryDemoMapDrawsItsTilesTextured)
{
    ASSERT_EQ(setupFaceQueue(4000, RASTERLIB_16BIT, 0), 1);
    ASSERT_EQ(SetupLandscapeBuffers(), 1);
    renderDevice = RENDER_DEVICE_SOFTWARE;
    playAreaWidth = 486;
    mouse.x = mouse.y = -1000;
    for (int m = 0; m < demoMapCount; m++) {
        const DemoMapType& map = demoMaps[m];
        ASSERT_EQ(LoadDemoMap(map), 1) << map.title;
        // Every tile names a loaded 32 x 32 texture that shares tile 0's shades.
        for (i32 i = 0; i < level.width * level.height; i++) {
            const TextureType* texture = tileTextures[level.tiles[i].texture];
            ASSERT_NE(texture, nullptr) << map.title << " tile " << i;
            ASSERT_EQ(texture->sizeCode, 5) << map.title << " tile " << i;
            ASSERT_EQ(texture->height, 32) << map.title << " tile " << i;
            ASSERT_EQ(texture->shadeTable, tileTextures[0]->shadeTable) << map.title << " tile " << i;
        }
        // High above the middle, straight down: the whole window is on screen.
        cameraX = cameraY = 32 * 1024, cameraZ = (level.minHeight + level.maxHeight) >> 1;
        cameraZoom = 1500, cameraPitch = 90.0f, cameraYaw = 0;
        pickedMapPoint = {cameraX, cameraY, cameraZ};
        fogOfWar = 0; // every tile in sight
        // The frame number differs for each map and is not the -1 of a freshly loaded tile, so the
        // check below can only pass on tiles stamped by this draw.
        framecount = 5 + m;
        resetFaceQueue(0, 0, 486, 480);
        UpdateLevelDisplay();
        DrawLandscape();
        int textured = 0;
        for (const RasterFaceType* face = getFirstFace(); face != getFaceQueueBase(); face = face->next)
            textured += (face->flags & RASTER_TEXTURED) != 0;
        // Rows and columns 18 to 46 are the 29 by 29 tiles centred on tile 32, where the camera
        // stands.
        for (i32 r = 18; r <= 46; r++)
            for (i32 c = 18; c <= 46; c++)
                ASSERT_EQ(level.tiles[r * level.width + c].lastDrawnFrame, framecount)
                    << map.title << " " << c << "," << r;
        // Two textured faces for each of the 841 tiles make 1682, well within the queue's 4000. A
        // tile missed or drawn beyond the square changes the count.
        EXPECT_EQ(textured, 2 * 29 * 29) << map.title;
        std::vector<u16> screen((size_t)486 * 480);
        // The second argument is the length of a row in bytes: 486 pixels of two bytes each.
        drawFaceQueue(screen.data(), 486 * 2);
        FreeLevel(&level);
        StartLevel();
    }
    FreeLandscapeBuffers();
    shutdownRasterLib();
}

} // namespace
