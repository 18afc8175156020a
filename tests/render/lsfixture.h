// A small level in memory for the landscape: a checkerboard of two tile
// textures on flat ground, a full-size software view and a camera over
// the middle of the map.
#pragma once

#include "session/globals.h"
#include "session/mode.h"
#include "platform/dataroot.h"
#include "render/engine.h"
#include "render/lscape.h"
#include "render/raster/pelvane.h"
#include "render/renddevs.h"
#include "render/texcache.h"
#include "ui/camera.h"
#include "ui/cursor.h"
#include "world/level.h"

#include <vector>

struct LandscapeTest : DataRootTest {
    static constexpr i32 SIDE = 16, GROUND = 1000;
    u32 rasterFlags = RASTERLIB_16BIT;
    TextureType tiles[2] = {};
    std::vector<u8> texels[2];

    void SetUp() override
    {
        DataRootTest::SetUp();
        ASSERT_EQ(setupFaceQueue(4000, rasterFlags, 0), 1);
        ASSERT_EQ(SetupLandscapeBuffers(), 1);
        ASSERT_EQ(InitLevel(&level), 1);
        level.width = level.height = SIDE;
        level.widthShift = 4;
        ASSERT_EQ(AllocLevelGrids(&level), 1);
        ASSERT_EQ(SetupLevel(&level), 1);
        for (i32 i = 0; i < (SIDE + 1) * (SIDE + 1); i++) {
            level.heights[i] = GROUND;
            level.lighting[i] = SHADE_UNSHADED;
        }
        level.minHeight = level.maxHeight = GROUND;
        for (i32 r = 0; r < SIDE; r++)
            for (i32 c = 0; c < SIDE; c++)
                level.tiles[r * SIDE + c].texture = (u16)((r + c) & 1);
        MakeTileTextures();
        ASSERT_EQ(InitTileTextureCache(), 1);
        UseFullView();
        LookAt(SIDE * 512, SIDE * 512, 60, 45.0f, 0);
        renderDevice = RENDER_DEVICE_SOFTWARE;
        mouse.x = mouse.y = -1000;
        framecount = 10;
        // Unfiltered and all in sight, whatever a game started before left set.
        textureFiltering = 0;
        fogOfWar = 0;
    }
    void TearDown() override
    {
        FreeTileTextureCache();
        FreeLevel(&level);
        freeShadeTable(tiles[0].shadeTable);
        FreeLandscapeBuffers();
        shutdownRasterLib();
        mouseMapPoint = {-1, -1, 0};
        pickedMapPoint = {};
        cameraMovedFrame = 0;
        framecount = 0;
        renderDevice = RENDER_DEVICE_SOFTWARE;
        dither = 1;
        DataRootTest::TearDown();
    }
    // Two textures of one palette: a light and a dark one, each with a
    // darker cross through its middle so that orientation shows.
    void MakeTileTextures()
    {
        std::vector<u8> palette(768, 0);
        const u8 colours[4][3] = {{200, 180, 90}, {150, 130, 60}, {40, 110, 40}, {20, 70, 20}};
        for (int i = 0; i < 4; i++)
            for (int k = 0; k < 3; k++)
                palette[i * 3 + k] = colours[i][k];
        u16* table = createShadeTable(palette.data());
        ASSERT_NE(table, nullptr);
        for (int t = 0; t < 2; t++) {
            texels[t].assign(TILE_TEXELS, (u8)(2 * t));
            for (int i = 0; i < TILE_SIDE; i++) {
                texels[t][i * TILE_SIDE + 4] = (u8)(2 * t + 1);
                texels[t][8 * TILE_SIDE + i] = (u8)(2 * t + 1);
            }
            tiles[t] = {1, (u8)getTextureSizeCode(TILE_SIDE, 0), TILE_SIDE, 0, texels[t].data(), table};
            tileTextures[t] = &tiles[t];
        }
        fogColour = table[31 * 256];
    }
    static void UseFullView()
    {
        viewRect = screenWindow = {0, 0, 485, 479};
        viewWidth = 486, viewHeight = 480;
        viewCentreX = 242, viewCentreY = 239;
        playAreaWidth = 486;
    }
    static void LookAt(i32 x, i32 y, i32 zoom, float pitch, i32 yaw)
    {
        cameraX = x, cameraY = y, cameraZ = GROUND;
        cameraZoom = zoom, cameraPitch = pitch, cameraYaw = yaw;
        pickedMapPoint = {x, y, GROUND};
    }
    // The view of one drawn frame, queued but not drawn.
    static void QueueFrame()
    {
        // As the level view does: the clip rectangle ends past the view.
        resetFaceQueue((u16)viewRect.left, (u16)viewRect.top, (u16)(viewRect.right + 1), (u16)(viewRect.bottom + 1));
        UpdateLevelDisplay();
        DrawLandscape();
    }
};
