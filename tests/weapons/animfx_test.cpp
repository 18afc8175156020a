/*
 * Checks the life of animated effects in two places: the game's pool, aged by PollAnimFX, and the
 * display's own list, aged by AgeDisplayAnimFX from gframecount. AnimFXTest gives every effect
 * four frames, and the tests start effects, poll, and compare frames, flags and slots.
 * DisplayAnimFXTest builds on that set-up and also checks that the game's pool count and random
 * seed stay as they were. Both groups work on globals, so the frame count and seeds must be set
 * before the start that reads them.
 */
#include "weapons/weapons_fixture.h"

#include "session/globals.h"
#include "platform/random.h"
#include "weapons/weaponfx.h"
#include "world/fog.h"

#include <gtest/gtest.h>

namespace {

struct AnimFXTest : WeaponsTest {
    void SetUp() override
    {
        // The base set-up runs first so that it cannot undo the four frames set here; the frame
        // lists expected below count on frames 0 to 3.
        WeaponsTest::SetUp();
        for (i32 i = 0; i < ANIM_FX_EFFECTS; i++)
            animFXAnims[i].frameCount = 4;
    }
    void TearDown() override
    {
        hardware3D = 0;
        WeaponsTest::TearDown();
    }
    static AnimFXType* Start(u8 effect, u8 loops = 1, i8 rate = 1, u8 flags = 0)
    {
        return StartAnimFX(effect, 5000, 5000, 600, 0, 0, 0, 256, 256, 0, 0, loops, rate, flags);
    }
    // The frames an instance shows until it is removed (at most limit polls).
    static std::vector<i32> FramesShown(AnimFXType* instance, i32 limit)
    {
        std::vector<i32> frames;
        // The poll comes before the record, so the starting frame 0 is not in the list. The pool's
        // count stands for this one instance, which must therefore be the only effect running;
        // once the count is 0 the instance is not read, -1 is noted and the loop ends.
        for (i32 i = 0; i < limit && animFXCount; i++) {
            PollAnimFX();
            frames.push_back(animFXCount ? instance->frame : -1);
        }
        return frames;
    }
};

TEST_F(AnimFXTest, AnExplosionOnAnOddFrameCarriesItsRandomFlagsAndStaysItselfUnderA3DDevice)
{
    hardware3D = 1;
    gframecount = 7;
    ResetGameRandom();
    // Draws the same three numbers in the order the start is expected to draw them: two mirrors,
    // then the rotation. The generator is reset again afterwards so that the effect gets the same
    // sequence.
    u32 mirror = GameRandom(10), mirror2 = GameRandom(10), rotation = GameRandom(359);
    ResetGameRandom();
    AnimFXType* blast = Start(ANIMFX_EXPLOSION);
    EXPECT_EQ(blast->effect, ANIMFX_EXPLOSION) << "the swap to 15 is only drawn";
    u8 flags = ANIMFX_MIRRORED | ANIMFX_BLENDED | (mirror < 5 ? ANIMFX_RANDOM_MIRROR : 0) |
               (mirror2 < 5 ? ANIMFX_RANDOM_MIRROR2 : 0);
    EXPECT_EQ(blast->flags, flags);
    EXPECT_EQ(blast->rotation, rotation);
    gframecount = 8;
    AnimFXType* puff = Start(2);
    EXPECT_EQ(puff->flags, 0);
    EXPECT_EQ(puff->rotation, 0);
    gframecount = 9;
    EXPECT_EQ(Start(ANIMFX_DEMOLITION_PACK)->flags, 0) << "the pack is never mirrored";
}

struct RateCase {
    i8 rate;
    u8 frameTicks;
    std::vector<i32> frames; // -1 once removed
};

TEST_F(AnimFXTest, FrameRatesStepFramesOrWaitFrames)
{
    const RateCase cases[] = {
        {1, 1, {1, 2, 3, -1}}, {-3, 1, {0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, -1}},
        {0, 1, {1, 2, 3, -1}}, {2, 2, {0, 2, 2, -1}},
        {3, 1, {3, -1}},
    };
    // Four frames are played once. Rate -3 holds each frame for three polls, and the start counts
    // as the first of them, so 0 is listed only twice. Rate 2 with two ticks a frame steps by 2 on
    // every second poll: 0, 2, 2, then 4 is past the end.
    for (const RateCase& c : cases) {
        animFXAnims[3].frameTicks = c.frameTicks;
        AnimFXType* instance = Start(3, 1, c.rate);
        EXPECT_EQ(FramesShown(instance, 40), c.frames) << (int)c.rate;
    }
}

TEST_F(AnimFXTest, EndlessLoopsPlayOnAndAnAnimationThatDidNotLoadAgesAsOneFrame)
{
    AnimFXType* endless = Start(4, 255);
    // A hundred polls are 25 rounds of the four frames, so a loop count of 255 that ran down by
    // one a round would still have plenty left; the effect is removed by hand.
    for (i32 i = 0; i < 100; i++)
        PollAnimFX();
    EXPECT_EQ(animFXCount, 1);
    RemoveAnimFX(endless);
    animFXAnims[4].frameCount = 0;
    // With no frames loaded each loop lasts one poll, so three loops show 0 twice and end on the
    // third poll.
    AnimFXType* missing = Start(4, 3);
    EXPECT_EQ(FramesShown(missing, 10), (std::vector<i32>{0, 0, -1}));
}

TEST_F(AnimFXTest, TheFullPoolRefusesTheNextAndAFreedSlotIsReused)
{
    std::vector<AnimFXType*> started;
    for (i32 i = 0; i < MAX_ANIM_FX; i++)
        started.push_back(Start(2, 255));
    EXPECT_EQ(Start(2), nullptr);
    RemoveAnimFX(started[10]);
    EXPECT_EQ(Start(2), started[10]);
}

TEST_F(AnimFXTest, AnEmberLeavingTheMapIsRemovedWithoutALastEmission)
{
    AnimFXGeneratorType* ember = AddAnimFXGenerator(1, 32 * 1024 - 10, 5000, 5000, 0, 0, 0, 1, 1, 10, 250, 250, 7, 7, 1,
                                                    1, 2, 80, 1, 1, 1, 0);
    // One step of 200 takes the ember from 32758 to 32958, past the map's edge at 32768. The
    // generator list is a ring, so it is empty when the head's next is the head itself.
    ember->vx = 200;
    PollAnimFX();
    EXPECT_EQ(animFXGeneratorHead->next, animFXGeneratorHead);
    EXPECT_EQ(animFXCount, 0);
    AddAnimFXGenerator(0, 5000, 5000, 600, 0, 0, 0, 0, 0, 20, 64, 64, 0, 0, 1, 1, 0, 2, 3, 0, 0, 0);
    PollAnimFX();
    ASSERT_EQ(animFXCount, 1) << "the first emission comes on the first frame";
    EXPECT_EQ(animFXListHead->next->flags, ANIMFX_BLENDED);
    EXPECT_EQ(animFXListHead->next->vz, 20);
    for (i32 frame = 0; frame < 12; frame++)
        PollAnimFX();
    EXPECT_EQ(animFXGeneratorHead->next, animFXGeneratorHead) << "a count of 2 emits twice and goes";
}

// The window thread's own list: the effects it starts age by the game
// frames the display has moved on, never while the count stands still or
// goes back, and never draw from the simulation's generator.
struct DisplayAnimFXTest : AnimFXTest {
    void SetUp() override
    {
        AnimFXTest::SetUp();
        // One tick a frame makes one game frame equal one animation step at rate 1, which the
        // frame numbers below rely on.
        for (i32 i = 0; i < ANIM_FX_EFFECTS; i++)
            animFXAnims[i].frameTicks = 1;
    }
    static AnimFXType* StartOwn(u8 effect = 3, u8 loops = 1)
    {
        return StartDisplayAnimFX(effect, 5000, 5000, 600, 256, 600, loops, 1, ANIMFX_STANDING);
    }
    static void ShowGameFrame(i32 frame)
    {
        gframecount = frame;
        AgeDisplayAnimFX();
    }
};

TEST_F(DisplayAnimFXTest, AnOwnEffectAgesOneStepPerGameFrameShownAndEnds)
{
    gframecount = 10;
    ClearDisplayAnimFX();
    AnimFXType* effect = StartOwn();
    ASSERT_EQ(effect, DisplayAnimFXAt(0));
    EXPECT_EQ(displayOwnFXCount, 1);
    for (i32 pass = 0; pass < 5; pass++)
        AgeDisplayAnimFX();
    EXPECT_EQ(effect->frame, 0) << "drawn frames of the same game frame do not age it";
    ShowGameFrame(11);
    EXPECT_EQ(effect->frame, 1);
    ShowGameFrame(13);
    EXPECT_EQ(effect->frame, 3) << "two game frames at once age it twice";
    // Going back from 13 to 2 ages nothing but makes 2 the new starting count, so frame 3 of the
    // game is one step on and takes the effect from its last frame to its end.
    ShowGameFrame(2);
    EXPECT_EQ(effect->frame, 3) << "a new game's count ages nothing";
    ShowGameFrame(3);
    EXPECT_EQ(DisplayAnimFXAt(0), nullptr) << "its one loop of four frames is over";
    EXPECT_EQ(displayOwnFXCount, 0);
    EXPECT_EQ(animFXCount, 0) << "the game's pool is never touched";
}

TEST_F(DisplayAnimFXTest, ANewEffectTakesAFreePlaceOrTheNextWhenAllAreInUse)
{
    ClearDisplayAnimFX();
    for (i32 i = 0; i < MAX_DISPLAY_OWN_FX; i++)
        StartOwn(3, 255);
    EXPECT_EQ(displayOwnFXCount, MAX_DISPLAY_OWN_FX);
    EXPECT_EQ(StartOwn(4, 255), &displayOwnFX[0]) << "all in use: the next place is taken over";
    EXPECT_EQ(displayOwnFXCount, MAX_DISPLAY_OWN_FX);
    // Puts place 5 on the last frame of its last loop, so that the next game frame frees it alone.
    // The others have 255 loops and stay.
    displayOwnFX[5].loops = 1;
    displayOwnFX[5].frame = 3;
    ShowGameFrame(gframecount + 1);
    EXPECT_EQ(DisplayAnimFXAt(5), nullptr);
    // The takeover of place 0 left the cursor at 1, so the search passes the used places 1 to 4
    // and finds 5. The cursor then stands at 6, which is taken over next.
    EXPECT_EQ(StartOwn(), &displayOwnFX[5]) << "the first free place from the cursor on";
    EXPECT_EQ(StartOwn(), &displayOwnFX[6]) << "all in use again: the cursor's place";
    ClearDisplayAnimFX();
    EXPECT_EQ(displayOwnFXCount, 0);
    for (i32 i = 0; i < MAX_DISPLAY_OWN_FX; i++)
        EXPECT_EQ(DisplayAnimFXAt(i), nullptr);
    EXPECT_EQ(DisplayAnimFXAt(-1), nullptr);
    EXPECT_EQ(DisplayAnimFXAt(MAX_DISPLAY_OWN_FX), nullptr);
}

TEST_F(DisplayAnimFXTest, AnOwnExplosionScattersWithTheDisplaysGeneratorAndMirrorsOnOddFrames)
{
    ClearDisplayAnimFX();
    gframecount = 7;
    ResetGameRandom();
    u32 gameSeed = randomSeed;
    u32 visualSeed = visualRandomSeed;
    u32 mirror = VisualRandom(10), mirror2 = VisualRandom(10), rotation = VisualRandom(359);
    // Winds the display's generator back so that the effect draws the three numbers just read.
    visualRandomSeed = visualSeed;
    AnimFXType* death = StartOwn(ANIMFX_TINY_EXPLOSION);
    u8 flags = ANIMFX_STANDING | ANIMFX_MIRRORED | ANIMFX_BLENDED | (mirror < 5 ? ANIMFX_RANDOM_MIRROR : 0) |
               (mirror2 < 5 ? ANIMFX_RANDOM_MIRROR2 : 0);
    EXPECT_EQ(death->flags, flags);
    EXPECT_EQ(death->rotation, rotation);
    EXPECT_EQ(randomSeed, gameSeed) << "the simulation's generator is not drawn";
    gframecount = 8;
    EXPECT_EQ(StartOwn(2)->flags, ANIMFX_STANDING);
}

} // namespace
