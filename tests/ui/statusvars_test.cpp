// The status lines: registration, and each kind of formatter on a small
// fixture, with switches, zero totals and the display-area and cursor
// look-ups that stay inside the level.
#include "ui/statusvars.h"

#include "game/gamethread.h"
#include "session/globals.h"
#include "session/mode.h"
#include "host/display.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/engine.h"
#include "render/lscape.h"
#include "support/scratch.h"
#include "support/testsurface.h"
#include "ui/camera.h"
#include "world/heights.h"
#include "world/level.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Calls a line's formatter directly, whether or not the line is switched on. The zeroed buffer
// ends the text where the formatter stops writing.
std::string Line(int entry)
{
    char line[STATUS_VARIABLE_LINE_SIZE] = {};
    statusVariables[entry].format(line);
    return line;
}

// The vectors own the memory that the global level points into. They die with the fixture, so
// TearDown clears those pointers first.
struct StatusVariablesTest : ::testing::Test {
    std::vector<u8> areas;
    std::vector<LevelTileType> tiles;
    void SetUp() override { RegisterStatusVariables(); }
    void TearDown() override
    {
        level.visibAreas = nullptr;
        level.tiles = nullptr;
        level.width = level.height = 0;
        mouseMapPoint = {-1, -1, 0};
        frameRateSamples = 0;
        frameRateSum = 0;
        // A test may have pointed this at a display object that was local to it and is gone by
        // now.
        directDraw = nullptr;
    }
    // A level of the size with a display-area table whose byte is its index
    // modulo 251, and tiles whose orientation is their column.
    void MakeLevel(i32 width, i32 height)
    {
        level.width = width, level.height = height;
        // Twelve bytes a tile: three blocks for the zoom ranges, each holding four facings per
        // tile.
        areas.resize((std::size_t)width * height * 12);
        for (std::size_t i = 0; i < areas.size(); i++)
            areas[i] = (u8)(i % 251);
        level.visibAreas = areas.data();
        tiles.assign((std::size_t)width * height, LevelTileType{});
        // Orientations stay within 0 to 15, so they repeat on wider levels: column 5 gives 5 and
        // column 20 gives 4.
        for (std::size_t i = 0; i < tiles.size(); i++)
            tiles[i].flags = (u8)(i % (std::size_t)width % 16);
        level.tiles = tiles.data();
    }
};

TEST_F(StatusVariablesTest, RegistrationFillsFortyLinesAllSwitchedOff)
{
    ScratchFolder root;
    UseLoggedRoot(root);
    // The capture has to exist before the registration below, whose log line it collects.
    DebugCapture capture;
    // Switched on beforehand, so the loop shows that registering again resets the switches.
    statusVariables[3].enabled = 1;
    RegisterStatusVariables();
    EXPECT_NE(capture.Joined().find("40 status variables found\n"), std::string::npos);
    EXPECT_EQ(statusVariableCount, STATUS_VARIABLE_COUNT);
    for (int i = 0; i < statusVariableCount; i++) {
        EXPECT_NE(statusVariables[i].format, nullptr) << i;
        EXPECT_EQ(statusVariables[i].enabled, 0) << i;
        // Each label is padded to 16 characters before the colon, which keeps the values in one
        // column. A line shorter than 16 would make substr throw.
        EXPECT_EQ(Line(i).substr(16, 2), ": ") << i << ": " << Line(i);
    }
}

TEST_F(StatusVariablesTest, SwitchesZeroTotalsAndNamedValues)
{
    gouraud = 1, wireframe = 0, fogOfWar = 2, boundaryDisplayClass = 3;
    // Zero totals have to print as 0% and not divide by zero. The other pair, 30 of 120, gives
    // 25%.
    landscapeFacesQueued = landscapeFacesOffered = 0;
    totalFacesQueued = 30, totalFacesOffered = 120;
    // With no game frames counted, the latency and duration lines both read 0.
    gframecount = 0;
    const struct {
        int entry;
        const char* line;
    } cases[] = {
        {1, "Gouraud         : ON"},
        {3, "Wireframe       : OFF"},
        {7, "Fog of War      : GLOBAL"},
        {10, "Resolution      : 640x480"},
        {12, "Landscape polys : 0 of 0 (0%)"},
        {13, "Total polygons  : 30 of 120 (25%)"},
        {30, "Game Latency    : 0"},
        {31, "GFrame Duration : 0"},
        {37, "Show Boundaries : Hover/Amphib"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Line(c.entry), c.line) << c.entry;
    boundaryDisplayClass = 0;
    EXPECT_EQ(Line(37), "Show Boundaries : OFF");
    // A value outside the named ones reads as OFF.
    fogOfWar = 7;
    EXPECT_EQ(Line(7), "Fog of War      : OFF");
    // TearDown does not cover these switches, so the test sets them again itself.
    fogOfWar = 1;
    gouraud = 1, wireframe = 0;
}

TEST_F(StatusVariablesTest, TheFrameRateShowsItsAverageOnceItHasSamples)
{
    frameRate = 25.0f;
    EXPECT_EQ(Line(0), "FPS             : 25.00");
    // The average is the sum over the samples, 60 / 3 = 20.00, and is added in brackets only when
    // there are samples.
    frameRateSum = 60.0f, frameRateSamples = 3;
    EXPECT_EQ(Line(0), "FPS             : 25.00 (20.00)");
}

TEST_F(StatusVariablesTest, VideoMemoryAddsSixHundredKilobytesToTheTotal)
{
    // Runs while directDraw is still null, the case in which there is no display to ask.
    EXPECT_EQ(Line(18), "VRAM status     : not available");
    TestDisplay display;
    directDraw = display.object;
    u32 total = 0, free = 0;
    // The expected text is built from the host's own figures, so the test holds for whatever
    // amount of memory it reports.
    ASSERT_EQ(HostGetAvailableVidMem(display.object, HDDSCAPS_VIDEOMEMORY, &total, &free), HDD_OK);
    // Only the total gets the extra 600. A total of 4194304 bytes would read 4096 + 600 = 4696 Kb.
    EXPECT_EQ(Line(18), "VRAM status     : " + std::to_string(total / 1024 + 600) + " Kb total, " +
                            std::to_string(free / 1024) + " Kb free");
}

TEST_F(StatusVariablesTest, TheDisplayAreaIsReadInsideTheLevelOnly)
{
    EXPECT_EQ(CameraDisplayArea(), 0) << "no level";
    MakeLevel(64, 64);
    // The expected index is (block * width * height + y * width + x) * 4 + facing. Tile (3, 2)
    // facing north is 524, whose byte is 524 % 251 = 22. Yaw counts quarter degrees and goes to
    // the nearest facing, so 330 degrees is north again. An expected -1 marks a position outside
    // the level.
    const struct {
        i32 x, y, zoom, yaw;
        i32 expected;
    } cases[] = {
        // Tile (3, 2) of the near block, facing north, east, south and west.
        {3 * 1024, 2 * 1024, 150, 0, (2 * 64 + 3) * 4},
        {3 * 1024, 2 * 1024, 150, 4 * 90, (2 * 64 + 3) * 4 + 1},
        {3 * 1024, 2 * 1024, 150, 4 * 180, (2 * 64 + 3) * 4 + 2},
        {3 * 1024, 2 * 1024, 150, 4 * 270, (2 * 64 + 3) * 4 + 3},
        {3 * 1024, 2 * 1024, 150, 4 * 330, (2 * 64 + 3) * 4},
        // The last tile of the far block.
        {63 * 1024 + 5, 63 * 1024 + 5, 400, 0, (2 * 64 * 64 + 63 * 64 + 63) * 4},
        {64 * 1024, 0, 150, 0, -1},
        {-1, 0, 150, 0, -1},
        {0, 64 * 1024, 200, 0, -1},
    };
    for (const auto& c : cases) {
        cameraX = c.x, cameraY = c.y, cameraZoom = c.zoom, cameraYaw = c.yaw;
        // Outside the level the area reads as 0, the same as with no level at all.
        i32 expected = c.expected < 0 ? 0 : areas[(std::size_t)c.expected];
        EXPECT_EQ(CameraDisplayArea(), expected) << c.x << "," << c.y << " zoom " << c.zoom << " yaw " << c.yaw;
    }
    cameraX = cameraY = 0;
}

TEST_F(StatusVariablesTest, TheCursorTileIsFoundWithTheLevelsOwnWidth)
{
    MakeLevel(32, 32);
    // Heights belong to tile corners, so there is one more than the tiles each way.
    std::vector<u16> heights(33 * 33, 500);
    level.heights = heights.data();
    mouseMapPoint = {5 * 1024 + 10, 1 * 1024, 500};
    // Asks for the ground height at the same point, 5 * 1024 + 10 = 5130, so the expected line
    // does not assume how heights are scaled.
    i32 ground = GetGroundHeight(&level, 5130, 1024);
    EXPECT_EQ(Line(26), "Pt. Under Cursor: (5130,1024, " + std::to_string(ground) + ") (torient 5)");
    mouseMapPoint = {-1, 0, 0};
    EXPECT_EQ(Line(26), "Pt. Under Cursor: (-1,0, 0) (torient 0)");
    // Column 40 is past a level 32 wide. Only the label is checked, since the point is that the
    // look-up returns.
    mouseMapPoint = {40 * 1024, 0, 0};
    EXPECT_EQ(Line(26).substr(0, 18), "Pt. Under Cursor: ");
    // The heights live in a local vector and TearDown does not clear this pointer, so it is
    // dropped before the vector goes.
    level.heights = nullptr;
}

} // namespace
