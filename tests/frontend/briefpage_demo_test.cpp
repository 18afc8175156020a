#include "frontend/briefing.h"
#include "frontend/briefpage.h"
#include "frontend/briefstatic.h"
#include "frontend/bricons.h"
#include "platform/random.h"
#include "platform/utils.h"
#include "support/demoview.h"
#include "ui/minimap.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The viewport's pixels as a checksum.
u32 ViewportCrc()
{
    HostSurfaceDescType desc = {};
    desc.size = SURFACE_DESC_SIZE;
    if (HostLockSurface(backBuffer, nullptr, &desc, HDDLOCK_WAIT) != HDD_OK)
        return 0;
    InitCrcTable();
    u32 crc = 0;
    for (i32 y = BRIEF_VIEW_TOP; y < BRIEF_VIEW_BOTTOM; y++)
        crc = UpdateCrc(crc, (const u8*)desc.surface + y * desc.pitch + BRIEF_VIEW_LEFT * 2,
                        (BRIEF_VIEW_RIGHT - BRIEF_VIEW_LEFT) * 2);
    HostUnlockSurface(backBuffer);
    return crc;
}

struct PageRunType {
    std::vector<u32> crcs; // after the opening, and every 60 frames of the script
    int frames = 0;        // until the page ended
    int iconsShown = 0;
};

// The first mission's script page from its activation to its end (or for
// at most the frames given), with the display's generator and the static
// from their starts.
PageRunType PlayPage(int frameLimit)
{
    PageRunType run;
    visualRandomSeed = RANDOM_START_SEED;
    whiteNoiseIndex = 0;
    if (!AllocBriefInfo())
        return run;
    vbkFillSurface(backBuffer, 0, -1, 0, 0, 0);
    BriefActivate_Script();
    for (run.frames = 0; run.frames < frameLimit; run.frames++) {
        BriefUpdate_Script(1);
        if (!BriefUpdate_Script(0))
            break;
        if (run.frames >= 50 && (run.frames - 50) % 60 == 0)
            run.crcs.push_back(ViewportCrc());
    }
    for (BrIcon* icon = briefInfo->iconRoot->next; icon != briefInfo->iconRoot; icon = icon->next)
        run.iconsShown += icon->visible;
    BriefDeactivate_Script();
    FreeBriefInfo();
    return run;
}

struct DemoScriptPageTest : ::testing::TestWithParam<int> {};

// Played headless twice, the demo script gives the same frames; it opens
// the map, shows its icons and ends at its finish after the static. The
// second run stops after the first four checksums.
TEST_P(DemoScriptPageTest, TheFirstMissionsScriptPlaysToTheSameFramesEveryTime)
{
    HostSetPixelFormat555(GetParam());
    DemoViewType demo;
    ASSERT_EQ(demo.Start(0), 1);
    std::vector<u16> noise;
    if (!whiteNoise) {
        noise.resize(WHITE_NOISE_PIXELS);
        for (int i = 0; i < WHITE_NOISE_PIXELS; i++)
            noise[(std::size_t)i] = (u16)(i * 2654435761u >> 16);
        whiteNoise = noise.data();
    }
    PageRunType first = PlayPage(1000);
    PageRunType second = PlayPage(1 + 50 + 180);
    if (!noise.empty())
        whiteNoise = nullptr;
    // One start frame, 50 of the opening, ticks 0 to 450 (the finish at 15 s), 20 of static.
    EXPECT_EQ(first.frames, 1 + 50 + 451 + 20);
    EXPECT_EQ(first.iconsShown, 4);
    EXPECT_EQ(first.crcs.size(), 8u);
    EXPECT_EQ(second.crcs.size(), 4u);
    if (first.crcs.size() >= second.crcs.size() && second.crcs.size() >= 2) {
        EXPECT_EQ(std::vector<u32>(first.crcs.begin(), first.crcs.begin() + (long)second.crcs.size()), second.crcs);
        EXPECT_NE(first.crcs[0], first.crcs[1]) << "the icons come up";
    }
    demo.Stop();
    HostSetPixelFormat555(0);
}

INSTANTIATE_TEST_SUITE_P(PixelLayouts, DemoScriptPageTest, ::testing::Values(0, 1));

} // namespace
