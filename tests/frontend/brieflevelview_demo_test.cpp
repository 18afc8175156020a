/*
 * Plays level-view briefing effects over a real demo level and counts what comes out: ticks,
 * rendered frames and bitmap files. The level is started once for the whole suite, while each test
 * gets a newly activated script page with an emptied effect list and the level-view switch on.
 * AddView puts one effect in that list, and repeated ProcessEffects calls, with the page's tick
 * advanced after each, carry it on until its start becomes -1.
 */
#include "frontend/briefeffects.h"
#include "frontend/briefhandlers.h"
#include "frontend/briefhandlers_levelview.h"
#include "frontend/briefpage.h"
#include "frontend/briefstatic.h"
#include "support/demoview.h"
#include "ui/minimap.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The fly-through over the first human mission's level, in a script page
// whose effects are only the one under test.
struct LevelViewDemoTest : ::testing::Test {
    static DemoViewType demo;
    // Kept so that SetUp can fail each test when the level did not start, and so that Stop runs
    // only after a successful Start.
    static int started;
    std::vector<u16> noise;
    static void SetUpTestSuite() { started = demo.Start(0); }
    static void TearDownTestSuite()
    {
        if (started)
            demo.Stop();
    }
    void SetUp() override
    {
        ASSERT_EQ(started, 1);
        if (!whiteNoise) {
            noise.assign(WHITE_NOISE_PIXELS, 0x7BEF);
            whiteNoise = noise.data();
        }
        ASSERT_EQ(AllocBriefInfo(), 1);
        BriefActivate_Script();
        // Activation has loaded the script's own effects; they are dropped and the list is set up
        // anew, so that ProcessEffects meets only what a test adds.
        FreeBriefingEffects();
        ASSERT_EQ(InitBriefingEffects(), 1);
        levelViewSwitch = 1;
    }
    void TearDown() override
    {
        levelViewSwitch = 0;
        BriefDeactivate_Script();
        FreeBriefInfo();
        // A filled buffer means that whiteNoise points into this object, so the pointer is cleared
        // before the object goes; noise that was there already is left alone.
        if (!noise.empty())
            whiteNoise = nullptr;
    }
    // A window of 160 x 120 from high above the south-west towards the
    // level's middle.
    static BriefingEffectType* AddView(i32 duration, float eyeHeight, float focusHeight)
    {
        BriefingEffectType* effect = NewBriefingEffect();
        effect->kind = BEF_LEVELVIEW;
        effect->colourKey = -1;
        effect->onTransition.kind = effect->offTransition.kind = BTRANS_INSTANT;
        effect->x = effect->y = 20;
        effect->width = 160;
        effect->height = 120;
        effect->duration = duration;
        effect->red = 200, effect->green = 220, effect->blue = 255;
        float start[3] = {8192.0f, 8192.0f, eyeHeight}, end[3] = {16384.0f, 8192.0f, eyeHeight};
        float focus[3] = {32768.0f, 32768.0f, focusHeight};
        for (int i = 0; i < 3; i++) {
            effect->startVector.camera[i] = start[i];
            effect->endVector.camera[i] = end[i];
            effect->startFocus[i] = effect->endFocus[i] = focus[i];
        }
        return effect;
    }
    // Ticks until the effect has finished; the ticks run.
    static int RunOut(const BriefingEffectType* effect)
    {
        int ticks = 0;
        // A finished effect has a start of -1, and the tick that sets it is counted too. The limit
        // of 500 ends the loop if that never comes.
        while (effect->start != -1 && ticks < 500) {
            ProcessEffects();
            briefInfo->tick++;
            ticks++;
        }
        return ticks;
    }
    static std::string Frames() { return demo.root + "/vidsrc"; }
};

DemoViewType LevelViewDemoTest::demo;
int LevelViewDemoTest::started = 0;

TEST_F(LevelViewDemoTest, WithTheSwitchOffTheViewEndsAtOnceAndTheMapStays)
{
    levelViewSwitch = 0;
    BriefingEffectType* effect = AddView(60, 6000.0f, 0.0f);
    EXPECT_EQ(RunOut(effect), 1);
    EXPECT_EQ(briefInfo->mapHidden, 0);
    EXPECT_EQ(effect->surface, nullptr);
}

// On-transition at tick 0, 35 ticks of static, a black tick, then frames
// from elapsed 3 up to duration - 2, 20 ticks of closing static and the
// off-transition in a tick of its own.
TEST_F(LevelViewDemoTest, FramesAreRenderedBetweenTheStaticsAndWrittenFromTheFourthOn)
{
    std::filesystem::create_directories(Frames());
    // A duration of 10 renders at elapsed 3 to 8, which makes 6 frames and 64 ticks in all. A
    // duration of 4 would render from 3 to 2, so nothing, and takes 58 ticks; a duration of 3 goes
    // without the closing static as well and takes 38.
    const struct {
        i32 duration;
        float eyeHeight, focusHeight;
        i32 frames; // rendered
        int ticks;  // until the effect has finished
    } cases[] = {
        {10, 6000.0f, 0.0f, 6, 1 + 35 + 1 + 6 + 20 + 1},
        {3, 6000.0f, 0.0f, 0, 1 + 35 + 1 + 1},
        {4, 6000.0f, 0.0f, 0, 1 + 35 + 1 + 20 + 1},
        // The eye below the focus by more than the shake (at most 400 up or
        // down) moves it: static.
        {10, 0.0f, 400.0f, 0, 1 + 35 + 1 + 6 + 20 + 1},
        {10, -50.0f, 450.0f, 0, 1 + 35 + 1 + 6 + 20 + 1},
    };
    for (const auto& c : cases) {
        // Files left by the case before would pass for this one's, so the folder is emptied each
        // time.
        std::filesystem::remove_all(Frames());
        std::filesystem::create_directories(Frames());
        BriefingEffectType* effect = AddView(c.duration, c.eyeHeight, c.focusHeight);
        int ticks = 0;
        int hidden = 0;
        while (effect->start != -1 && ticks < 500) {
            ProcessEffects();
            briefInfo->tick++;
            ticks++;
            hidden += briefInfo->mapHidden;
        }
        EXPECT_EQ(ticks, c.ticks) << c.duration << " " << c.eyeHeight;
        EXPECT_EQ(levelViewFrame, c.frames) << c.duration << " " << c.eyeHeight;
        EXPECT_GT(hidden, 0);
        EXPECT_EQ(briefInfo->mapHidden, 0);
        for (int frame = 0; frame < 8; frame++) {
            char name[16];
            std::snprintf(name, sizeof(name), "/%04d.bmp", frame);
            // Frames are numbered from 0 and the first three leave no file, so 6 rendered frames
            // give 0003.bmp to 0005.bmp only.
            EXPECT_EQ(std::filesystem::exists(Frames() + name), frame >= 3 && frame < c.frames) << name;
        }
        DeleteBriefingEffect(effect);
    }
}

TEST_F(LevelViewDemoTest, AFrameThatCannotBeWrittenIsLoggedAndTheViewGoesOn)
{
    std::filesystem::remove_all(Frames());
    const char* saved = std::getenv("TMPDIR");
    // The value is copied because the pointer from getenv may go stale once setenv changes the
    // variable.
    std::string savedTmp = saved ? saved : "";
    setenv("TMPDIR", (demo.root + "/no-such-folder").c_str(), 1);
    BriefingEffectType* effect = AddView(10, 6000.0f, 0.0f);
    // Failed writes cost no ticks and no frames: both counts are those of the first case of the
    // test above.
    EXPECT_EQ(RunOut(effect), 1 + 35 + 1 + 6 + 20 + 1);
    EXPECT_EQ(levelViewFrame, 6);
    // The environment belongs to the whole process, so the variable is put back for later tests,
    // or removed if it was not set before.
    if (saved)
        setenv("TMPDIR", savedTmp.c_str(), 1);
    else
        unsetenv("TMPDIR");
    EXPECT_FALSE(std::filesystem::exists(Frames()));
}

} // namespace
