#include "game/handover.h"
#include "game/mode.h"
#include "host/display.h"
#include "platform/utils.h"
#include "platform/vbk/vbkdisplay.h"
#include "render/engine.h"
#include "render/renddevs.h"
#include "support/demoview.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{

// The view area of the back buffer after one level view at a fixed frame.
std::vector<u16> DrawnView()
{
    framecount = 40;
    // The units' display copies, which the fog of war follows.
    SnapshotDisplayState();
    PublishDisplayState();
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
    std::vector<u16> first = DrawnView();
    std::vector<u16> second = DrawnView();
    demo.Stop();
    ASSERT_EQ(first.size(), (size_t)VIEW_MAX_WIDTH * VIEW_MAX_HEIGHT);
    EXPECT_EQ(first, second);
    Dump(first, hardware ? "view_hardware" : "view_software");
    EXPECT_EQ(CrcOf(first), golden[hardware]) << std::hex << CrcOf(first);
}

INSTANTIATE_TEST_SUITE_P(Devices, LevelViewTest, ::testing::Values(0, 1));

} // namespace
