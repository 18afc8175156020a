#include "game/handover.h"
#include "game/mode.h"
#include "host/display.h"
#include "platform/utils.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/engine.h"
#include "render/lscape.h"
#include "render/renddevs.h"
#include "support/demoview.h"
#include "game/gamethread.h"
#include "world/fog.h"
#include "world/level.h"
#include "world/scenery.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// The view area of the back buffer after one level view at a fixed frame.
std::vector<u16> DrawnView()
{
    framecount = 40;
    PlotLevelView();
    std::vector<u16> view;
    HostSurfaceDescType desc = {};
    desc.size = SURFACE_DESC_SIZE;
    if (HostLockSurface(backBuffer, nullptr, &desc, HDDLOCK_WAIT) != HDD_OK)
        return view;
    for (i32 y = 0; y < VIEW_MAX_HEIGHT; y++) {
        const u16* row = (const u16*)((const u8*)desc.surface + y * desc.pitch);
        view.insert(view.end(), row, row + VIEW_MAX_WIDTH);
    }
    HostUnlockSurface(backBuffer);
    return view;
}

u32 CrcOf(const std::vector<u16>& view)
{
    InitCrcTable();
    return UpdateCrc(0, (const u8*)view.data(), (i32)(view.size() * 2));
}

// With KESTRUNE_VIEW_DUMP set to a folder, the frame goes there as a PPM
// picture for review by eye.
void Dump(const std::vector<u16>& view, const char* name)
{
    const char* folder = std::getenv("KESTRUNE_VIEW_DUMP");
    if (!folder)
        return;
    std::string path = std::string(folder) + "/" + name + ".ppm";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return;
    std::fprintf(file, "P6 %d %d 255\n", (int)VIEW_MAX_WIDTH, (int)VIEW_MAX_HEIGHT);
    for (u16 p : view) {
        u8 rgb[3] = {(u8)((p >> 11) << 3), (u8)(((p >> 5) & 63) << 2), (u8)((p & 31) << 3)};
        std::fwrite(rgb, 1, 3, file);
    }
    std::fclose(file);
}

struct LevelViewTest : ::testing::TestWithParam<int> {};

// The demo map's start, drawn twice, is the same both times and the same
// as the frame reviewed by eye, on each device.
TEST_P(LevelViewTest, TheDemoMapsStartIsDrawnTheSameFromRunToRun)
{
    int hardware = GetParam();
    const u32 golden[2] = {0xFE91443Au, 0xB64F0F9Du};
    DemoViewType demo;
    ASSERT_EQ(demo.Start(hardware), 1);
    // The units' display copies, which the fog of war follows.
    SnapshotDisplayState();
    PublishDisplayState();
    std::vector<u16> first = DrawnView();
    std::vector<u16> second = DrawnView();
    demo.Stop();
    ASSERT_EQ(first.size(), (size_t)VIEW_MAX_WIDTH * VIEW_MAX_HEIGHT);
    EXPECT_EQ(first, second);
    Dump(first, hardware ? "view_hardware" : "view_software");
    EXPECT_EQ(CrcOf(first), golden[hardware]) << std::hex << CrcOf(first);
}

INSTANTIATE_TEST_SUITE_P(Devices, LevelViewTest, ::testing::Values(0, 1));

enum FogCase { FOG_CASE_SEEN, FOG_CASE_EXPLORED, FOG_CASE_UNEXPLORED, FOG_CASE_COUNT };

// With no unit giving sight, the ground round the view centre as it is
// seen now, seen before, or never seen.
void SetViewFog(FogCase fogCase)
{
    displayUnitCount = 0;
    displayGlobalEffectCount = 0;
    std::memset(fogState, FOG_UNEXPLORED, LevelVertexCount());
    std::memset(specialVisibility, 0, LevelVertexCount());
    if (fogCase == FOG_CASE_UNEXPLORED)
        return;
    RevealMapArea(pickedMapPoint.x, pickedMapPoint.y, 24);
    gframecount = 8;
    for (int step = 0; fogCase == FOG_CASE_EXPLORED && step < 7; step++)
        UpdateVisibility();
    gframecount = 9;
}

struct FogViewTest : ::testing::TestWithParam<int> {};

// The demo map's start under each fog, with and without its scenery: the
// scenery shows, dimmed where explored, and nothing shows on unexplored
// ground.
TEST_P(FogViewTest, TheSceneryAndTheGroundFollowTheFog)
{
    int hardware = GetParam();
    const u32 golden[2][FOG_CASE_COUNT] = {{0x85EA1799u, 0xFE59EEC9u, 0xE2180F08u}, {0x307D3C06u, 0x0805910Bu, 0xE2180F08u}};
    const char* names[FOG_CASE_COUNT] = {"seen", "explored", "unexplored"};
    DemoViewType demo;
    ASSERT_EQ(demo.Start(hardware), 1);
    DrawnView();  // finds the view centre
    std::vector<u16> views[FOG_CASE_COUNT], bare[FOG_CASE_COUNT];
    for (int fogCase = 0; fogCase < FOG_CASE_COUNT; fogCase++) {
        SetViewFog((FogCase)fogCase);
        views[fogCase] = DrawnView();
    }
    FreeScenery();
    InitSceneryTypes();
    for (int fogCase = 0; fogCase < FOG_CASE_COUNT; fogCase++) {
        SetViewFog((FogCase)fogCase);
        bare[fogCase] = DrawnView();
    }
    demo.Stop();
    EXPECT_NE(views[FOG_CASE_SEEN], bare[FOG_CASE_SEEN]);
    EXPECT_NE(views[FOG_CASE_EXPLORED], bare[FOG_CASE_EXPLORED]);
    EXPECT_NE(views[FOG_CASE_SEEN], views[FOG_CASE_EXPLORED]);
    EXPECT_EQ(views[FOG_CASE_UNEXPLORED], bare[FOG_CASE_UNEXPLORED]);
    for (u16 pixel : views[FOG_CASE_UNEXPLORED])
        ASSERT_EQ(pixel, fogColour);
    for (int fogCase = 0; fogCase < FOG_CASE_COUNT; fogCase++) {
        Dump(views[fogCase], (std::string(hardware ? "fog_hardware_" : "fog_software_") + names[fogCase]).c_str());
        EXPECT_EQ(CrcOf(views[fogCase]), golden[hardware][fogCase]) << names[fogCase] << " " << std::hex
                                                                   << CrcOf(views[fogCase]);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, FogViewTest, ::testing::Values(0, 1));

} // namespace
