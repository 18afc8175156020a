// The minimap: its window mapping both ways, the picture with the fog and
// the unit dots, the turned map square in the window, and the noise.
#include "world/units.h"
#include "session/handover.h"
#include "session/mode.h"
#include "session/players.h"
#include "mkdata/mkdata.h"
#include "platform/qmt_display.h"
#include "render/raster/pelvane.h"
#include "ui/camera.h"
#include "ui/minimap.h"
#include "ui/sidebar.h"
#include "unitinfo/unitinfo.h"
#include "world/fog.h"
#include "world/level.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Differs from OWN_COLOUR, so Dots can tell units from ground, and from 0, so the drawn map stands
// out against a cleared back buffer.
constexpr u16 GROUND = 0x0841;
constexpr u16 OWN_COLOUR = 0x1234;

// Sets up a fully visible map of 64 tiles a side with player 1 as the local player. A test calls
// MakePictures, places units with Show, then UpdateMiniMap paints the picture that Dots reads;
// DrawMiniMap is what carries it to the back buffer.
struct MiniMapTest : DisplayPictureTest {
    void SetUp() override
    {
        DisplayPictureTest::SetUp();
        // The raster library has to be set up for the same 16-bit format as the display, or its
        // colours would be packed wrongly.
        ASSERT_EQ(setupFaceQueue(64, RASTERLIB_16BIT | (rgb555 ? (u32)RASTERLIB_555 : 0u), 0), 1);
        UseMap(64);
        localPlayer = 1;
        players[1].colour = OWN_COLOUR;
        playAreaWidth = 486;
        displayUnitCount = radarUnitCount = radarStationCount = markedUnitCount = 0;
    }
    void TearDown() override
    {
        FreeMiniMap();
        FreeLevel(&level);
        shutdownRasterLib();
        players[1] = PlayerType{};
        displayUnitCount = 0;
        cameraX = cameraY = cameraYaw = 0;
        minimapScale = 128;
        DisplayPictureTest::TearDown();
    }
    // A map of that side, seen everywhere, with the camera at its centre.
    void UseMap(i32 side)
    {
        // Lets a test change the map size midway: the earlier level goes before the new one is set
        // up.
        FreeLevel(&level);
        level.width = level.height = side;
        ASSERT_EQ(SetupLevel(&level), 1);
        std::memset(fogState, FOG_VISIBLE, LevelVertexCount());
        std::memset(fogShade, 0, LevelVertexCount());
        std::strcpy(level.mapPath, "test\\demo.xxx");
        // A tile is 1024 units, so half the side is side * 512: 32768 for 64 tiles.
        cameraX = cameraY = side * 512;
        cameraYaw = 0;
        minimapScale = 128;
    }
    // The minimap's pictures, the source filled with the ground colour.
    void MakePictures()
    {
        ASSERT_EQ(SetupMiniMap(), 1);
        // Filled after SetupMiniMap, replacing whatever picture that loaded or generated, so that
        // a test knows the ground's colour.
        vbkFillSurface(minimapSource, GROUND, -1, 0, 0, 0);
    }
    static UnitType& Show(u8 type, u8 owner, i32 x, i32 y)
    {
        UnitType& unit = displayUnits[displayUnitCount++];
        unit = UnitType{};
        unit.guid = 0x100 + (u32)displayUnitCount;
        unit.type = type;
        unit.owner = owner;
        unit.hitPoints = 100;
        unit.x = x, unit.y = y;
        return unit;
    }
    // The picture's pixels other than the ground colour.
    static std::vector<std::pair<i32, i32>> Dots()
    {
        // Rows from the top, each from the left; expected lists must follow that order, as in {10,
        // 0}, {11, 0}, {10, 1}.
        std::vector<std::pair<i32, i32>> dots;
        for (i32 y = 0; y < MINIMAP_SIDE; y++)
            for (i32 x = 0; x < MINIMAP_SIDE; x++)
                if (Pixel16(minimapSurface, x, y) != GROUND)
                    dots.push_back({x, y});
        return dots;
    }
};

TEST_P(MiniMapTest, CornersAndCentreAtTheStartingScale)
{
    const struct {
        i32 worldX, worldY, sx, sy;
    } cases[] = {
        {32768, 32768, 77, 101}, {0, 0, 13, 37}, {65536, 0, 141, 37}, {0, 65536, 13, 165}, {65536, 65536, 141, 165},
    };
    // At scale 128 a pixel is 65536 / 128 = 512 units. World (0, 0) is 32768 units from the camera
    // both ways, 64 pixels, which puts it at 77 - 64 = 13 and 101 - 64 = 37.
    for (const auto& c : cases) {
        i32 sx, sy;
        MiniMapWorldToWindow(c.worldX, c.worldY, &sx, &sy);
        EXPECT_EQ(sx, c.sx) << c.worldX << "," << c.worldY;
        EXPECT_EQ(sy, c.sy) << c.worldX << "," << c.worldY;
    }
}

TEST_P(MiniMapTest, ClicksMapBackWithinAPixelAtAnyHeading)
{
    // Half the map is 32768 * 200 / 65536 = 100 pixels here, while the points tried lie within 60
    // pixels of the centre at (77, 101), so they stay on the map at any heading.
    minimapScale = 200;
    for (i32 yaw : {0, 180, 360, 517, 1000, 1439}) {
        cameraYaw = yaw;
        for (i32 sy = 60; sy <= 140; sy += 20)
            for (i32 sx = 40; sx <= 120; sx += 20) {
                i32 x, y, backX, backY;
                ASSERT_EQ(MiniMapPointToWorld(sx, sy, &x, &y), 1) << yaw;
                MiniMapWorldToWindow(x, y, &backX, &backY);
                EXPECT_LE(std::abs(backX - sx), 1) << yaw << " at " << sx << "," << sy;
                EXPECT_LE(std::abs(backY - sy), 1) << yaw << " at " << sx << "," << sy;
            }
    }
}

TEST_P(MiniMapTest, PointsOutsideTheTurnedSquareAreOffTheMap)
{
    // About 2 pixels from both edges at 512 units a pixel, while the point tried first is 37
    // pixels left of the centre and 41 above it.
    cameraX = cameraY = 1000; // near the top-left corner
    cameraYaw = 360;
    i32 x, y;
    // Above and left of the centre lies beyond the map's edge whichever way it turns.
    EXPECT_EQ(MiniMapPointToWorld(40, 60, &x, &y), 0);
    EXPECT_EQ(MiniMapPointToWorld(77, 101, &x, &y), 1);
}

TEST_P(MiniMapTest, DotsLandOnTheirTilesAndStayInsideThePicture)
{
    MakePictures();
    static UnitInfoType building;
    building.category = 5;
    // A 64-tile map has one pixel a tile: (10 * 1024 + 5) / 1024 = 10, likewise 20 down.
    Show(2, 1, 10 * 1024 + 5, 20 * 1024 + 5);
    UnitType& corner = Show(33, 1, 63 * 1024 + 100, 63 * 1024 + 100);
    corner.info = &building;
    Show(2, 1, -3000, 500);               // off the map to the left
    Show(2, 1, 64 * 1024 + 10, 5 * 1024); // and to the right
    Show(2, 1, 5 * 1024, 70 * 1024);      // and below
    UpdateMiniMap();
    std::vector<std::pair<i32, i32>> expected = {{10, 20}, {63, 63}};
    EXPECT_EQ(Dots(), expected);
    EXPECT_EQ(Pixel16(minimapSurface, 10, 20), OWN_COLOUR);
}

TEST_P(MiniMapTest, MapSizesScaleTheirDots)
{
    // World units a pixel are side * 1024 / 64: 2048 for 128 tiles, so 130948 / 2048 gives 63; 512
    // for 32 tiles, so 5120 / 512 gives 10 and the tile covers 10 and 11.
    const struct {
        i32 side;
        i32 worldX;
        std::vector<std::pair<i32, i32>> dots;
    } cases[] = {
        {128, 127 * 1024 + 900, {{63, 0}}},                   // the far edge of a large map
        {128, 6 * 1024, {{3, 0}}},                            // two tiles a pixel
        {32, 5 * 1024, {{10, 0}, {11, 0}, {10, 1}, {11, 1}}}, // two by two pixels a tile
    };
    for (const auto& c : cases) {
        UseMap(c.side);
        MakePictures();
        displayUnitCount = 0;
        Show(2, 1, c.worldX, 100);
        UpdateMiniMap();
        EXPECT_EQ(Dots(), c.dots) << c.side;
        FreeMiniMap();
    }
}

TEST_P(MiniMapTest, UnexploredGroundIsKeyedAndForeignUnitsNeedSight)
{
    MakePictures();
    std::memset(fogState, 0, LevelVertexCount());
    fogShade[0] = 31; // vertex (0, 0) never seen
    Show(49, 2, 30 * 1024, 30 * 1024);
    UpdateMiniMap();
    // Full red and blue without green, packed as 5-5-5 or 5-6-5 bits.
    u16 magenta = rgb555 ? 0x7C1F : 0xF81F;
    std::vector<std::pair<i32, i32>> expected = {{0, 0}};
    EXPECT_EQ(Dots(), expected);
    EXPECT_EQ(Pixel16(minimapSurface, 0, 0), magenta);
    // A radar of the local player within reach shows it.
    UnitType& radar = Show(9, 1, 30 * 1024 + 15000, 30 * 1024);
    radarUnits[0] = &radar;
    radarUnitCount = 1;
    players[2].colour = 0x4321;
    UpdateMiniMap();
    EXPECT_EQ(Pixel16(minimapSurface, 30, 30), 0x4321);
    // TearDown resets player 1 only, so player 2's colour is put back here.
    players[2] = PlayerType{};
}

TEST_P(MiniMapTest, WrongSizedPictureGivesTheGeneratedStandIn)
{
    std::vector<u8> rgb(32 * 32 * 3, 90);
    Put("Maps/test/demo.bms", MakeBmp24(32, 32, rgb));
    ASSERT_EQ(SetupMiniMap(), 1);
    EXPECT_NE(Logged().find("Could not load minimap - generating stand-in\n"), std::string::npos);
    EXPECT_EQ(std::string(getSurfaceName(minimapSource)), "Minimap source");
    FreeMiniMap();
    // The right size is taken as it is.
    std::vector<u8> right(64 * 64 * 3, 90);
    Put("Maps/test/demo.bms", MakeBmp24(64, 64, right));
    // The message from the first half would otherwise still be found in the log.
    capture.reports.clear();
    ASSERT_EQ(SetupMiniMap(), 1);
    EXPECT_EQ(Logged().find("generating stand-in"), std::string::npos);
    EXPECT_EQ(minimapSource->width, 64);
    ASSERT_NE(whiteNoise, nullptr);
}

TEST_P(MiniMapTest, MapSquareFillsTheWindowWithTheCameraAtTheCentre)
{
    MakePictures();
    UpdateMiniMap();
    vbkFillSurface(backBuffer, 0, -1, 0, 0, 0);
    DrawMiniMap();
    // The window's x counts from the play area's right edge, so 486 is added to reach the back
    // buffer's x; the y is the same in both.
    i32 left = 486 + 13, top = 37;
    // Inside the grey edges, all map except the centre cross.
    for (i32 y = top + 2; y < top + 126; y++)
        for (i32 x = left + 2; x < left + 126; x++) {
            // The cross is eight pixels, 2 and 4 away from the centre on both axes; the centre
            // itself shows the map.
            i32 dx = x - (486 + 77), dy = y - 101;
            bool cross = (dx == 0 && (std::abs(dy) == 2 || std::abs(dy) == 4)) ||
                         (dy == 0 && (std::abs(dx) == 2 || std::abs(dx) == 4));
            if (!cross) {
                ASSERT_EQ(Pixel16(backBuffer, x, y), GROUND) << x << "," << y;
            }
        }
    EXPECT_EQ(Pixel16(backBuffer, left - 1, top + 50), 0);
    EXPECT_EQ(Pixel16(backBuffer, left + 129, top + 50), 0);
}

TEST_P(MiniMapTest, RangeRingsCircleTheMarkedUnitsInsideTheWindow)
{
    MakePictures();
    UpdateMiniMap();
    minimapScale = 64;
    UnitType& mole = Show(12, 1, cameraX, cameraY);
    markedUnits[0] = &mole;
    markedUnitCount = 1;
    vbkFillSurface(backBuffer, 0, -1, 0, 0, 0);
    framecount = 0;
    DrawMiniMap();
    // Radius 64000 x 64 / 65536 = 62 around the window's centre, in the
    // grey of ramp entry 19.
    u16 grey = rgb555 ? (u16)(3 << 10 | 3 << 5 | 3) : (u16)(3 << 11 | 7 << 5 | 3);
    EXPECT_EQ(Pixel16(backBuffer, 486 + 77 + 62, 101), grey);
    EXPECT_EQ(Pixel16(backBuffer, 486 + 77, 101 + 62), grey);
    EXPECT_EQ(Pixel16(backBuffer, 486 + 77 - 62, 101), grey);
    markedUnitCount = 0;
}

TEST_P(MiniMapTest, JammedWindowShowsMovingNoise)
{
    MakePictures();
    std::vector<u16> frames[2];
    for (auto& frame : frames) {
        ShowWhiteNoise();
        for (i32 x = 0; x < 128; x++)
            frame.push_back(Pixel16(backBuffer, 486 + 13 + x, 37 + 64));
    }
    EXPECT_NE(frames[0], frames[1]);
    for (u16 pixel : frames[0]) {
        u16 blue = pixel & 0x1F;
        // In 5-5-5 grey means three equal channels; in 5-6-5 the green bits are passed as they are
        // and red is compared with blue.
        EXPECT_EQ(pixel, rgb555 ? (u16)(blue << 10 | blue << 5 | blue) : (u16)(blue << 11 | (pixel & 0x7E0) | blue));
    }
}

INSTANTIATE_TEST_SUITE_P(BothFormats, MiniMapTest, ::testing::Values(0, 1));

} // namespace
