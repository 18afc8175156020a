// The full-screen map panel on the largest map: cells, the marching grid,
// the labels, the fog, the units and the jammed picture.
#include "session/globals.h"
#include "session/mode.h"
#include "session/players.h"
#include "world/units.h"
#include "session/handover.h"
#include "host/clock.h"
#include "host/messages.h"
#include "mkdata/mkdata.h"
#include "platform/qmt/qmtfont.h"
#include "panel_fixture.h"
#include "platform/utils_surface.h"
#include "render/engine.h"
#include "unitinfo/unitinfo.h"
#include "ui/fsmap.h"
#include "ui/minimap.h"
#include "ui/sidebar.h"
#include "world/fog.h"
#include "world/level.h"

#include <gtest/gtest.h>
#include <cstring>
#include <vector>

namespace {

// Draws the map panel for a 128 x 128 level into the back buffer and checks single pixels. At 384
// pixels a side each tile is a 3 x 3 cell, so tile (40, 10) starts at map pixel (120, 30). SetUp
// stores a one-colour map picture and divides the fog into visible, explored and unexplored parts,
// so a pixel's colour tells which layer was drawn there. ShowFSMapPanel takes in the picture,
// RunFSMapPanel draws a frame from the display copies and framecount, and clicks change the view
// between frames.
constexpr u16 TERRAIN = 0x0843;
// Differs from the terrain colour in both pixel formats, so a unit's pixel cannot be taken for
// ground.
constexpr u16 OWN_COLOUR = 0x1234;

struct FSMapTest : PanelPictureTest {
    void SetUp() override
    {
        PanelPictureTest::SetUp();
        Put("maps/test/big.sbh", MakeSb16(384, 384, std::vector<u16>(384 * 384, TERRAIN)));
        smallFont = qmtLoadFont("data\\smlfont.bmp", 6, 8);
        // The size must be set before SetupLevel, which prepares the level from it.
        level.width = level.height = 128;
        ASSERT_EQ(SetupLevel(&level), 1);
        // The extension is not the picture's: the panel finds big.sbh by the path without it.
        std::strcpy(level.mapPath, "test\\big.xxx");
        // The left half explored, the top-left quarter in sight.
        for (i32 vy = 0; vy <= 128; vy++)
            for (i32 vx = 0; vx <= 128; vx++)
                fogState[vy * 129 + vx] = vx < 64 ? (vy < 64 ? FOG_VISIBLE : FOG_EXPLORED) : FOG_UNEXPLORED;
        localPlayer = 1;
        localPlayerRecord = &players[1];
        players[1].colour = OWN_COLOUR;
        displayUnitCount = 0;
        framecount = 0;
        ASSERT_EQ(InitFSMap(), 1);
    }
    void TearDown() override
    {
        if (modalPanel)
            CloseFSMapPanel();
        qmtFreeFont(smallFont);
        smallFont = nullptr;
        FreeLevel(&level);
        players[1] = displayPlayers[1] = PlayerType{};
        localPlayerRecord = nullptr;
        displayUnitCount = 0;
        PanelPictureTest::TearDown();
    }
    static UnitType& Show(u8 type, i32 tx, i32 ty)
    {
        UnitType& unit = displayUnits[displayUnitCount++];
        unit = UnitType{};
        // The count has already gone up, so the first unit gets guid 0x101.
        unit.guid = 0x100 + (u32)displayUnitCount;
        unit.type = type;
        unit.owner = 1;
        unit.hitPoints = 100;
        // A tile is 1024 units wide; the extra 100 puts the unit inside it rather than on its
        // border.
        unit.x = tx * 1024 + 100, unit.y = ty * 1024 + 100;
        // Static because the unit keeps a pointer to it after the return. All units shown here
        // share it, and its other fields stay zero, so they have no weapons.
        static UnitInfoType ground;
        ground.category = 2;
        unit.info = &ground;
        return unit;
    }
    // The picture is stored as 5-6-5 and converted when loaded. 0x0843 is red 1, green 2, blue 3;
    // in 5-5-5 green loses its lowest bit and becomes 1, giving 0x0423.
    static u16 Terrain() { return rgb555 ? 0x0423 : TERRAIN; }
    // The map area starts at (13, 16) on the screen and, being 384 pixels a side, ends at (396,
    // 399).
    static u16 MapPixel(i32 x, i32 y) { return Pixel16(backBuffer, 13 + x, 16 + y); }
    static void Click(i32 x, i32 y) { FSMapMouseHandler(HMSG_LBUTTONDOWN, HMK_LBUTTON, Point(x, y)); }
};

TEST_P(FSMapTest, TheLargestMapHasThreePixelCellsAGridEveryThirtyAndLabelsEverySixty)
{
    Show(2, 40, 10);
    Show(2, 40, 100); // explored ground, but out of sight
    Show(2, 127, 127);
    ShowFSMapPanel();
    RunFSMapPanel();
    // The unit's cell, 3 x 3 at tile (40, 10).
    for (i32 y = 30; y < 33; y++)
        for (i32 x = 120; x < 123; x++)
            EXPECT_EQ(MapPixel(x, y), OWN_COLOUR) << x << "," << y;
    // The middle of the cell at tile (40, 100), where the unit out of sight would show.
    EXPECT_EQ(MapPixel(121, 301), Terrain());
    // The third unit stands on unexplored ground.
    EXPECT_NE(MapPixel(383, 383), OWN_COLOUR);
    // Grid rows and columns every 30 pixels, a black dot every fourth pixel.
    for (i32 p : {30, 60, 90}) {
        // At frame 0 the dots fall on multiples of 4, so pixels 0 and 4 are black and pixel 1
        // shows the ground between them.
        EXPECT_EQ(MapPixel(0, p), 0) << p;
        EXPECT_EQ(MapPixel(p, 4), 0) << p;
        EXPECT_EQ(MapPixel(1, p), Terrain()) << p;
    }
    EXPECT_EQ(MapPixel(1, 45), Terrain());
    // Unexplored ground keeps the panel's own picture.
    HostSurfaceType* clean = LoadSurface("qdata\\panmap1.bmp", 0, 0, nullptr, 0);
    ASSERT_NE(clean, nullptr);
    // Map pixel 301 is tile 100, right of the explored half, which ends at tile 63.
    EXPECT_EQ(MapPixel(301, 5), Pixel16(clean, 13 + 301, 16 + 5));
    // The labels along the map's bottom rows: "20" at x 60 + 15, nothing at x 30 + 15.
    auto inked = [](i32 left) {
        // Counts pixels that are neither ground nor black grid dots, in a box of 12 x 8: two
        // characters of the 6 x 8 font. The label reads 20 because 60 pixels are 20 tiles.
        int n = 0;
        for (i32 y = 391; y < 399; y++)
            for (i32 x = left; x < left + 12; x++)
                n += Pixel16(backBuffer, x, y) != Terrain() && Pixel16(backBuffer, x, y) != 0;
        return n;
    };
    EXPECT_GT(inked(75), 0);
    EXPECT_EQ(inked(45), 0);
}

TEST_P(FSMapTest, TheGridMarchesEveryTwoFrames)
{
    ShowFSMapPanel();
    framecount = 2;
    RunFSMapPanel();
    // Two frames shift the dots by one pixel: those at 0, 4 and 8 are now at 3 and 7.
    EXPECT_EQ(MapPixel(3, 30), 0);
    EXPECT_EQ(MapPixel(0, 30), Terrain());
}

TEST_P(FSMapTest, JammedMapShowsNoiseAndNoUnits)
{
    Show(2, 40, 10);
    ShowFSMapPanel();
    displayPlayers[1].emJam = 600;
    RunFSMapPanel();
    int terrain = 0, own = 0;
    // Row 31 crosses the middle of the unit's cell and avoids the grid row at 30, so without
    // jamming both colours would be found.
    for (i32 x = 0; x < 384; x++) {
        terrain += MapPixel(x, 31) == Terrain();
        own += MapPixel(x, 31) == OWN_COLOUR;
    }
    EXPECT_EQ(own, 0);
    // Noise can match the ground colour by chance, so a few hits are allowed.
    EXPECT_LT(terrain, 10);
}

TEST_P(FSMapTest, ButtonsSwitchViewsAndTheCloseButtonReturns)
{
    Show(2, 40, 10); // a ground unit without weapons
    ShowFSMapPanel();
    // Buttons are 45 pixels apart from y 23, and the 5 lands inside one. Index 2 gives y 118.
    Click(420, 45 * 2 + 23 + 5); // air coverage
    RunFSMapPanel();
    EXPECT_NE(MapPixel(121, 31), OWN_COLOUR);
    Click(420, 23 + 5); // back to the normal view
    RunFSMapPanel();
    EXPECT_EQ(MapPixel(121, 31), OWN_COLOUR);
    Click(420, 45 * 5 + 23 + 5); // ground units off
    RunFSMapPanel();
    EXPECT_NE(MapPixel(121, 31), OWN_COLOUR);
    // Objectives outside a campaign mission show nothing.
    Click(420, 45 * 4 + 23 + 5);
    RunFSMapPanel();
    tabPressed[TAB_MAP] = 1;
    Click(500, 230);
    EXPECT_EQ(modalPanel, 0);
    EXPECT_EQ(gameMode, GAMEMODE_RUNNING);
    EXPECT_EQ(tabPressed[TAB_MAP], 0);
    // Clicked again to turn ground units back on; they would otherwise stay hidden in the tests
    // that follow.
    Click(420, 45 * 5 + 23 + 5); // the switch lasts for the run
}

TEST_P(FSMapTest, APictureOfAnotherSizeOrDepthCountsAsMissing)
{
    const struct {
        const char* what;
        std::vector<u8> file;
    } cases[] = {
        {"small", MakeSb16(192, 192, std::vector<u16>(192 * 192, TERRAIN))},
        {"eight bits", MakeSb8(384, 384, std::vector<u8>(384 * 384, 7), std::vector<u8>(768, 200))},
    };
    for (const auto& c : cases) {
        // Replaces the file before the panel is shown, because the picture is read at that point.
        Put("maps/test/big.sbh", c.file);
        ShowFSMapPanel();
        RunFSMapPanel();
        // This pixel lies on explored ground, where a usable picture would show its own colour.
        EXPECT_EQ(MapPixel(121, 301), 0) << c.what;
        CloseFSMapPanel();
    }
}

TEST_P(FSMapTest, CirclesStayInsideTheMapArea)
{
    std::vector<u16> pixels(640 * 480, 0);
    // The pitch is in bytes, two for each pixel. A radius of 30 around (20, 20) reaches -10 on
    // both axes, so the circle must be clipped at the left and top.
    DrawMapCircle(pixels.data(), 640 * 2, 0xFFFF, 20, 20, 30);
    for (i32 y = 0; y < 480; y++)
        for (i32 x = 0; x < 640; x++)
            if (pixels[y * 640 + x]) {
                ASSERT_TRUE(x >= 13 && x < 397 && y >= 16 && y < 400) << x << "," << y;
            }
    EXPECT_EQ(pixels[50 * 640 + 20], 0xFFFF); // (20, 20 + 30)
}

INSTANTIATE_TEST_SUITE_P(BothFormats, FSMapTest, ::testing::Values(0, 1));

} // namespace
