#include "frontend/briefing.h"
#include "frontend/briefpage.h"
#include "frontend/briefstatic.h"
#include "frontend/bricons.h"
#include "session/players.h"
#include "pagecounts.h"
#include "host/sound.h"
#include "platform/mem.h"
#include "platform/vbk/vbksurface.h"
#include "world/level.h"
#include "platform/random.h"
#include "platform/utils.h"
#include "support/demoview.h"
#include "ui/minimap.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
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

struct ScriptSoundsType {
    int frames = 0;
    int voiceSpoken = 0;  // a caption's voice streamed
    int effectSounds = 0; // frames with an effect's own sound loaded
    int mixedPeak = 0;
};

// The script of the map path given played to its end, mixing the sound
// of every frame by hand.
ScriptSoundsType PlayScriptWithSound(const char* mapPath, u8 machineSide)
{
    ScriptSoundsType run;
    char savedPath[LEVEL_MAP_PATH_SIZE];
    CopyString(savedPath, level.mapPath, sizeof(savedPath));
    CopyString(level.mapPath, mapPath, sizeof(level.mapPath));
    players[1].hardwareType = machineSide;
    if (AllocBriefInfo()) {
        BriefActivate_Script();
        std::vector<i16> mixed(2 * 512);
        for (run.frames = 0; run.frames < 1000; run.frames++) {
            BriefUpdate_Script(1);
            if (!BriefUpdate_Script(0))
                break;
            BriefingEffectType* root = briefInfo->effectRoot;
            int sounding = 0;
            for (BriefingEffectType* e = root->next; e != root; e = e->next) {
                run.voiceSpoken |= e->stream.buffer.load() != nullptr;
                sounding |= e->soundFx.buffer != nullptr || e->sample.buffer != nullptr;
            }
            run.effectSounds += sounding;
            HostSoundMix(mixed.data(), 512);
            for (i16 sample : mixed)
                run.mixedPeak = std::max(run.mixedPeak, std::abs((int)sample));
        }
        BriefDeactivate_Script();
        FreeBriefInfo();
    }
    CopyString(level.mapPath, savedPath, sizeof(level.mapPath));
    players[1].hardwareType = 0;
    return run;
}

// Each side's first briefing runs to its finish with its voice and its
// effects' sounds, and leaves no block or surface behind.
TEST_P(DemoScriptPageTest, BothFirstBriefingsPlayWithTheirSoundsAndLeaveNothing)
{
    HostSetPixelFormat555(GetParam());
    DemoViewType demo;
    ASSERT_EQ(demo.Start(0), 1);
    std::vector<u16> noise(WHITE_NOISE_PIXELS, 0x4210);
    u16* savedNoise = whiteNoise;
    if (!whiteNoise)
        whiteNoise = noise.data();
    HostSoundSetManualMix(1);
    const struct {
        const char* mapPath;
        u8 machineSide;
        int frames;
        int voiced;
    } cases[] = {
        {"human\\hMiss01.krm", 0, 1 + 50 + 451 + 20, 1},
        {"qorn\\qMiss01.krm", 1, 1 + 50 + 421 + 20, 0},
    };
    for (const auto& c : cases) {
        i32 blocks = UsedBlocks(), surfaces = ListedSurfaces();
        ScriptSoundsType run = PlayScriptWithSound(c.mapPath, c.machineSide);
        EXPECT_EQ(run.frames, c.frames) << c.mapPath;
        EXPECT_EQ(run.voiceSpoken, c.voiced) << c.mapPath;
        EXPECT_GT(run.effectSounds, 0) << c.mapPath;
        EXPECT_GT(run.mixedPeak, 0) << c.mapPath;
        EXPECT_EQ(UsedBlocks(), blocks) << c.mapPath;
        EXPECT_EQ(ListedSurfaces(), surfaces) << c.mapPath;
    }
    HostSoundSetManualMix(0);
    whiteNoise = savedNoise;
    demo.Stop();
    HostSetPixelFormat555(0);
}

INSTANTIATE_TEST_SUITE_P(PixelLayouts, DemoScriptPageTest, ::testing::Values(0, 1));

} // namespace
