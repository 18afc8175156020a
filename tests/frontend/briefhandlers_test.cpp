/*
 * Runs the briefing page's scripted effects one tick at a time and checks what they leave behind:
 * back buffer pixels, map targets, log lines, surfaces, memory and sound. EffectTest writes a
 * script, activates the page on it, then calls ProcessEffects itself and raises briefInfo->tick
 * after each call. The effects sit in a ring around briefInfo->effectRoot, and a start of -1 marks
 * one that has finished. Several tests change an effect's fields between activation and the first
 * tick. VideoTest adds a manual clock and a movie script. Page, sound and captions are global
 * state, so a test with several scripts leaves the page before starting the next.
 */
#include "frontend/briefeffects.h"
#include "frontend/briefhandlers.h"
#include "frontend/briefstatic.h"
#include "host/clock.h"
#include "host/sound.h"
#include "mkdata/moviefiles.h"
#include "platform/movie.h"
#include "mkdata/soundfiles.h"
#include "platform/sfxindex.h"
#include "platform/streamsample.h"
#include "platform/vbk/vbksound.h"
#include "scriptpage_fixture.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The page activated on a script, its effects then run tick by tick
// without the page's own drawing.
struct EffectTest : ScriptPageTest {
    // Filled by WriteVoices and freed in TearDown. Effects may point at entries inside it, so it
    // has to outlive the active page.
    SfxIndexEntryType* voices = nullptr;
    // The first mission's captions, two lines and one.
    std::string captions[2] = {"Commander, the enemy holds the north bank of the river.", "Good luck."};
    void SetUp() override
    {
        ScriptPageTest::SetUp();
        // The game's text table gets bare pointers into the captions member, so both strings must
        // stay unchanged while a test runs.
        for (int i = 0; i < 2; i++)
            gameText[captionTextIds[0][0] + i] = captions[i].c_str();
        // Set before the sound starts, so that samples are mixed when MixedPeak asks for them and
        // a voice does not run out in real time.
        HostSoundSetManualMix(1);
        ASSERT_EQ(vbkInitSound(nullptr), 1);
    }
    void TearDown() override
    {
        // The page goes first, while the voice library and the sound system its effects use still
        // exist. Many tests have left the page already, so this call must also be fine on an
        // inactive one.
        BriefDeactivate_Script();
        if (voices)
            FreeMem(voices);
        vbkShutdownSound();
        HostSoundSetManualMix(0);
        // The strings die with the fixture object, and the table would otherwise keep pointers to
        // them into the next test.
        for (int i = 0; i < 2; i++)
            gameText[captionTextIds[0][0] + i] = nullptr;
        ScriptPageTest::TearDown();
    }
    // Two spoken samples of a second each in a library of the root.
    void WriteVoices()
    {
        // 11025 bytes at 11025 samples a second, 8 bits and one channel, make one second. Unsigned
        // 8-bit sound rests at 128, so a constant 200 is loud enough to show as a peak above 0.
        std::vector<u8> data(11025, 200);
        std::vector<SfxSampleType> samples = {{"voice1", PcmFormat(11025, 1, 8), data, 0},
                                              {"voice2", PcmFormat(11025, 1, 8), data, 0}};
        std::vector<u8> library = BuildSfxLibrary(samples);
        root.Write("data/voices.sfx", std::string(library.begin(), library.end()));
        ASSERT_EQ(IndexSamples("data\\voices.sfx", &voices, 0), 1);
    }
    // The peak of what the mixer gives for that many frames.
    static int MixedPeak(u32 frames)
    {
        // Two 16-bit samples for each frame, left and right.
        std::vector<i16> out(frames * 2);
        HostSoundMix(out.data(), frames);
        int peak = 0;
        // Widened to int before abs, since -32768 has no positive counterpart in 16 bits.
        for (i16 sample : out)
            peak = std::max(peak, std::abs((int)sample));
        return peak;
    }
    void Start(const BriScriptType& statements)
    {
        WriteScript(statements);
        BriefActivate_Script();
        ASSERT_EQ(briefInfo->active, 1);
    }
    // Counts from 0 in ring order, which for equal starts follows the layers and not the script.
    // The root is no effect itself but marks the end, so an n past the last effect gives null.
    static BriefingEffectType* Nth(int n)
    {
        BriefingEffectType* effect = briefInfo->effectRoot->next;
        for (int i = 0; i < n && effect != briefInfo->effectRoot; i++)
            effect = effect->next;
        return effect == briefInfo->effectRoot ? nullptr : effect;
    }
    // One tick of the effects; ProcessEffects' result.
    static int Tick()
    {
        // Handlers see the tick as it was before the increment, so the first call runs tick 0. An
        // effect that holds the clock does so inside ProcessEffects, by taking back the step added
        // here.
        int running = ProcessEffects();
        briefInfo->tick++;
        return running;
    }
    // Ticks until the effect has finished, at most the limit; the ticks run.
    static int RunOut(const BriefingEffectType* effect, int limit = 2000)
    {
        // Counts calls and not briefInfo->tick, as the two drift apart when a caption holds the
        // clock. A finished effect stays in the ring until the page is left, so reading its start
        // here is valid. An effect that does not end returns the limit.
        int ticks = 0;
        while (effect->start != -1 && ticks < limit) {
            Tick();
            ticks++;
        }
        return ticks;
    }
};

TEST_F(EffectTest, EqualStartsRunInRingOrderAndAFinishStopsTheTick)
{
    const struct {
        const char* firstKind; // the higher layer
        const char* secondKind;
        int running;
        u8 visible;
    } cases[] = {
        {"showicon", "hideicon", 1, 0},
        {"hideicon", "showicon", 1, 1},
        {"finish", "showicon", 0, 0},
    };
    for (const auto& c : cases) {
        // The effect that should run first is written last, so running in script order would swap
        // the results of the first two cases. The icon starts hidden: in the finish case it stays
        // so only if the showicon behind it is not reached.
        Start({{"icon", "red1"},
               {"name", "Enemy"},
               {"position", "4096 4096"},
               {"hidden", ""},
               {"effect", c.secondKind},
               {"name", "Enemy"},
               {"start", "0"},
               {"layer", "1"},
               {"effect", c.firstKind},
               {"name", "Enemy"},
               {"start", "0"},
               {"layer", "2"}});
        EXPECT_EQ(Tick(), c.running) << c.firstKind;
        EXPECT_EQ(FindBrIcon("Enemy")->visible, c.visible) << c.firstKind;
        BriefDeactivate_Script();
    }
}

TEST_F(EffectTest, KindsWithoutAHandlerEndInTheirStartTickAndFreeTheirSound)
{
    const char* kinds[] = {"showmap",    "hidemap",    "fixbackground", "text",       "lockdisplay", "unlockdisplay",
                           "createunit", "deleteunit", "moveunit",      "nosuchkind", "playsound",   "scrollmap"};
    for (const char* kind : kinds) {
        Start({{"effect", kind}, {"start", "0.1"}, {"soundfx", "brfclick.wav"}});
        BriefingEffectType* effect = Nth(0);
        ASSERT_NE(effect, nullptr);
        // A second has 30 ticks, so start 0.1 is tick 3. Ticks 0 to 2 pass idle and the fourth
        // call starts and ends the effect.
        EXPECT_EQ(RunOut(effect), 4) << kind;
        EXPECT_EQ(effect->soundFx.buffer, nullptr) << kind;
        BriefDeactivate_Script();
    }
}

TEST_F(EffectTest, APictureHoldsDurationLessOneTicksAndNoughtHoldsToTheEnd)
{
    const struct {
        i32 duration;
        int ticks; // until it has finished
        int drawn; // ticks in which the picture showed
    } cases[] = {{1, 1, 0}, {2, 2, 1}, {5, 5, 4}, {0, 2000, 2000}};
    for (const auto& c : cases) {
        Start({{"effect", "image"},
               {"filename", "hbrief1.bmp"},
               {"position", "100 100"},
               {"start", "0"},
               {"ontransition", "instant"},
               {"offtransition", "instant"}});
        BriefingEffectType* effect = Nth(0);
        // Given in ticks here, past the script's conversion from seconds, so that holds as short
        // as a single tick can be tried.
        effect->duration = c.duration;
        int ticks = 0, drawn = 0;
        while (effect->start != -1 && ticks < 2000) {
            // Cleared before each tick, so a colour found afterwards was drawn in this tick and is
            // not left from the last one. Position 100 100 lands at 106, 108 on the screen, and
            // the probe lies 10 pixels inside the picture.
            PutPixel(backBuffer, 106 + 10, 108 + 10, 0);
            Tick();
            ticks++;
            drawn += Back(116, 118) != 0;
        }
        EXPECT_EQ(ticks, c.ticks) << c.duration;
        EXPECT_EQ(drawn, c.drawn) << c.duration;
        // Only the picture with duration 0 still has its surface after 2000 ticks. The others gave
        // theirs up on finishing.
        EXPECT_EQ(effect->surface == nullptr, c.duration != 0) << c.duration;
        BriefDeactivate_Script();
    }
}

TEST_F(EffectTest, MissingPicturesEndTheirEffectsWithTheirLogLines)
{
    const struct {
        const char* kind;
        const char* logged;
    } cases[] = {
        {"image", "ProcessEffect_Image: Could not load image 'cache\\missing.bmp'"},
        {"background", "ProcessEffect_Background: Could not load image 'cache\\missing.bmp'"},
        {"magnifyarea", "ProcessEffect_MagnifyArea: Could not load image 'cache\\missing.bmp'"},
    };
    for (const auto& c : cases) {
        Start({{"effect", c.kind}, {"start", "0"}});
        BriefingEffectType* effect = Nth(0);
        // Changed after activation, so that the failure comes from the handler's own load at the
        // start tick and not from reading the script.
        CopyString(effect->name, "cache\\missing.bmp", sizeof(effect->name));
        capture.reports.clear();
        // Both passes run for every kind, so the table need not say which of them loads the
        // picture.
        ProcessBackgroundEffects();
        Tick();
        EXPECT_EQ(effect->start, -1) << c.kind;
        EXPECT_NE(Logged().find(c.logged), std::string::npos) << Logged();
        BriefDeactivate_Script();
    }
}

TEST_F(EffectTest, ScrollsAndZoomsSetTheMapsTargetAndAZoomGoesNoCloserThanOneTile)
{
    const struct {
        const char* coverage; // null: none given
        i32 size;
    } cases[] = {{"24", 24 * 1024}, {"1", 1024}, {"0", 1024}, {nullptr, 1024}};
    for (const auto& c : cases) {
        // Zoom and scroll share start 0, so one tick must carry out both. One sets the target's
        // size, the other its position, and neither may disturb the other's value.
        BriScriptType script = {{"effect", "zoommap"}, {"start", "0"}};
        if (c.coverage)
            script.push_back({"coverage", c.coverage});
        script.push_back({"effect", "scrollmap"});
        script.push_back({"position", "5000 7000"});
        script.push_back({"start", "0"});
        Start(script);
        Tick();
        // A tile is 1024 map units, so coverage 24 gives 24576. Coverage 0 or none at all is
        // raised to one tile.
        EXPECT_EQ(briefInfo->targetSize, c.size) << (c.coverage ? c.coverage : "none");
        EXPECT_EQ(briefInfo->targetX, 5000);
        EXPECT_EQ(briefInfo->targetY, 7000);
        EXPECT_EQ(Nth(0)->start, -1);
        EXPECT_EQ(Nth(1)->start, -1);
        BriefDeactivate_Script();
    }
}

TEST_F(EffectTest, FlashRingsLastLongerOnWiderMapsAndTheZoomAlternates)
{
    const struct {
        i32 tiles;
        int ticks;
    } cases[] = {{32, 22}, {64, 26}, {128, 30}};
    for (const auto& c : cases) {
        // Set before activation. Each doubling of the map's width in the table adds four ticks of
        // rings.
        level.width = level.height = c.tiles;
        Start({{"icon", "red1"},
               {"name", "Enemy"},
               {"position", "20480 20480"},
               {"effect", "flashicon"},
               {"name", "Enemy"},
               {"start", "0"},
               {"effect", "flashicon"},
               {"name", "Enemy"},
               {"start", "0"},
               {"effect", "flashicon"},
               {"name", "Enemy"},
               {"start", "0"}});
        std::vector<i32> sizes;
        for (int i = 0; i < 3; i++) {
            // Parks the second and third flash as finished, so that the three run one after
            // another and each one's zoom can be read by itself.
            Nth(i)->start = i == 0 ? 0 : -1;
        }
        // The last tick draws no ring and ends the effect.
        EXPECT_EQ(RunOut(Nth(0)), c.ticks + 1) << c.tiles;
        sizes.push_back(briefInfo->targetSize);
        for (int i = 1; i < 3; i++) {
            // Wakes the parked flash by giving it the current tick as its start. An earlier tick
            // would already have passed.
            Nth(i)->start = briefInfo->tick;
            RunOut(Nth(i));
            sizes.push_back(briefInfo->targetSize);
        }
        // 38 tiles, 50 tiles, 38 again. Three flashes leave the alternation on its other step, so
        // finding the same list for the next map size shows that a new page begins it afresh.
        EXPECT_EQ(sizes, (std::vector<i32>{38912, 51200, 38912}));
        EXPECT_EQ(briefInfo->targetX, 20480);
        BriefDeactivate_Script();
    }
}

TEST_F(EffectTest, TheOutermostRingStartsAtTheViewportsWidthInTheEffectsColour)
{
    level.width = level.height = 64;
    Start({{"icon", "red1"},
           {"name", "Enemy"},
           {"position", "32768 32768"},
           {"effect", "flashicon"},
           {"name", "Enemy"},
           {"start", "0"},
           {"colour", "255 0 0"}});
    // Without the page's own drawing the view has to be set by hand: centred on the icon, and as
    // wide as the whole map of 64 x 1024 = 65536 units.
    briefInfo->viewX = briefInfo->viewY = 32768;
    briefInfo->viewSize = 65536;
    i32 cx, cy;
    MapToScreen(32768, 32768, &cx, &cy);
    FillPixels(backBuffer, 0);
    Tick();
    // Ring 3 has a radius of 613 x 0.85^3 = 376.46 pixels and the colour
    // three fifths of the way to white.
    EXPECT_EQ(Back(cx + 376, cy), HostColourOf(backBuffer, 255, 153, 153));
    // Neither this point nor the centre is touched in the first tick, so the rings are outlines
    // and begin far out.
    EXPECT_EQ(Back(cx + 100, cy), 0);
    EXPECT_EQ(Back(cx, cy), 0);
    BriefDeactivate_Script();
}

TEST_F(EffectTest, ACaptionScrollsTheColumnSlidesInHoldsSixteenTicksAndJoinsTheColumn)
{
    // A caption's duration statement gives it 15 ticks, its on-transition a
    // slide from the right.
    Start({{"effect", "caption"},
           {"start", "0"},
           {"duration", "9"},
           {"ontransition", "instant"},
           {"effect", "caption"},
           {"start", "5"}});
    BriefingEffectType* first = Nth(0);
    EXPECT_EQ(first->duration, 15);
    ASSERT_GT(first->lineCount, 0);
    // Twelve pixels a line, brought up to a multiple of the 3 pixels that the column scrolls in a
    // tick. Two lines give 26 / 3 * 3 = 24.
    i32 height = (first->lineCount * 12 + 2) / 3 * 3;
    int scrollTicks = 0, slideTicks = 0, heldTicks = 0;
    while (first->start != -1 && briefInfo->tick < 2000) {
        i32 scrollBefore = briefInfo->captionScroll;
        i32 elapsedBefore = first->elapsed;
        Tick();
        // The first tick is counted by its number, as it sets the scroll up and need not lower it.
        // After that a falling scroll means scrolling, and elapsed staying at 0 means the slide,
        // for the hold alone counts it up.
        if (briefInfo->tick == 1 || briefInfo->captionScroll < scrollBefore)
            scrollTicks++;
        else if (elapsedBefore == 0 && first->elapsed == 0)
            slideTicks++;
        else
            heldTicks++;
    }
    EXPECT_EQ(first->height, height);
    EXPECT_EQ(first->y, 430 - height);
    // The column makes room for the caption and a gap of 9 pixels: for a height of 24 that is 33 /
    // 3 = 11 ticks.
    EXPECT_EQ(scrollTicks, (height + 9) / 3);
    EXPECT_GT(slideTicks, 0);
    EXPECT_EQ(heldTicks, 16);
    // The root's height is the top of the used column. It starts at 439 and drops by height and
    // gap with each caption: 439 - 33 = 406 after one of 24 pixels.
    EXPECT_EQ(briefInfo->captions->height, 439 - (height + 9));
    BriefingEffectType* second = Nth(1);
    RunOut(second);
    i32 secondHeight = second->height;
    CapSurfChain* root = briefInfo->captions;
    ASSERT_EQ(root->next->next->next, root) << "two captions in the column";
    EXPECT_EQ(root->height, 439 - (height + 9) - (secondHeight + 9));
    // The newest at the bottom, where the effect drew it.
    EXPECT_EQ(root->height + height + 9 + 8, 438 - secondHeight);
    BriefDeactivate_Script();
}

TEST_F(EffectTest, ATintShowsTheBackgroundsBlueAsShadesAndBlinksOnlyWithItsWord)
{
    ASSERT_TRUE(MakeVanillaSurface(640, 480, &briefBackground, "Briefing background", 0, 0, nullptr, 0));
    // The low bits of a 16-bit pixel are its blue, so every background pixel has blue 5 and
    // nothing else.
    FillPixels(briefBackground, 5);
    const struct {
        i32 blink;
        int shown; // of the held ticks
    } cases[] = {{0, 0}, {1, 7 + 7}};
    for (const auto& c : cases) {
        Start({{"effect", "tintarea"},
               {"position", "100 100"},
               {"dimension", "60 60"},
               {"colour", "200 0 0"},
               {"start", "0"},
               {"duration", "1"},
               {"ontransition", "instant"},
               {"offtransition", "instant"}});
        BriefingEffectType* effect = Nth(0);
        // The third startVector word turns the blinking on. It is set directly, before the first
        // tick.
        effect->startVector.unit[2] = c.blink;
        int shown = 0;
        while (effect->start != -1 && briefInfo->tick < 100) {
            PutPixel(backBuffer, 130, 130, 0);
            Tick();
            shown += Back(130, 130) != 0;
        }
        // Blinking changes what is seen but not how long the effect lives: one second is 30 ticks
        // either way.
        EXPECT_EQ(briefInfo->tick, 30);
        EXPECT_EQ(shown, c.shown) << c.blink;
        BriefDeactivate_Script();
    }
    // Shade 5 of red 200: (200 + 40) / 2 = 120, the others (0 + 40) / 2 = 20.
    Start({{"effect", "tintarea"},
           {"position", "100 100"},
           {"dimension", "60 60"},
           {"colour", "200 0 0"},
           {"start", "0"}});
    Tick();
    ASSERT_NE(Nth(0)->surface, nullptr);
    // Blue 5 becomes 5 x 8 = 40 on the 8-bit scale, and each channel is the mean of that and the
    // tint's own.
    EXPECT_EQ(Pixel16(Nth(0)->surface, 3, 3), HostColourOf(backBuffer, 120, 20, 20));
    BriefDeactivate_Script();
    // This global was made by the test and outlives it, so it is released after the page has gone
    // and then cleared.
    releaseSurface(briefBackground);
    briefBackground = nullptr;
}

TEST_F(EffectTest, TheMagnifierTakesItsPhasesInTheirTicks)
{
    MakeNoise();
    Start({{"effect", "magnifyarea"},
           {"filename", "hbrief1.bmp"},
           {"position", "100 100"},
           {"dimension", "80 60"},
           {"startcamera", "40.7 50.2 0"},
           {"start", "0"},
           {"duration", "0.2"}});
    BriefingEffectType* effect = Nth(0);
    std::vector<int> ticks(8);
    while (effect->start != -1 && briefInfo->tick < 1000) {
        // Read before the tick, so a tick counts for the phase it began in. The list has one place
        // for each of the phases 0 to 7.
        ticks[(std::size_t)effect->phase]++;
        resetFaceQueue(16, 38, 385, 407);
        Tick();
    }
    // Load, close in (100 down by tenths), blink 41, grow like the close,
    // mosaic of 15 down to 1, hold for the duration, static, open out.
    EXPECT_EQ(ticks, (std::vector<int>{1, 28, 41, 28, 15, 6, 5, 27}));
    EXPECT_EQ(effect->surface, nullptr);
    BriefDeactivate_Script();
}

TEST_F(EffectTest, AHeldFirstTickLoadsOnceAndTheLeavingLeaksNothing)
{
    // Taken before activation, so that everything the page and its effects acquire must be given
    // back by the end.
    i32 blocks = UsedBlocks(), surfaces = ListedSurfaces();
    Start({{"effect", "image"}, {"filename", "hbrief1.bmp"}, {"start", "0"}, {"soundfx", "brfclick.wav"}});
    i32 started = ListedSurfaces();
    BriefingEffectType* image = Nth(0);
    // The clock held at 0, as a waiting caption holds it.
    for (int i = 0; i < 5; i++) {
        // Tick is not used, as it would move the clock. At tick 0 the effect meets its start five
        // times over and must not load its picture again.
        ProcessEffects();
        EXPECT_EQ(ListedSurfaces(), started + 1) << "the picture, once";
    }
    EXPECT_NE(image->soundFx.buffer, nullptr);
    EXPECT_GT(MixedPeak(512), 0) << "the effect's sound plays";
    BriefDeactivate_Script();
    EXPECT_EQ(UsedBlocks(), blocks);
    EXPECT_EQ(ListedSurfaces(), surfaces);
}

TEST_F(EffectTest, AVoicedCaptionWaitsWhileAnotherVoiceSpeaksAndAnUnvoicedOneNever)
{
    WriteVoices();
    const struct {
        int voiced;
        int waits;
    } cases[] = {{1, 1}, {0, 0}};
    for (const auto& c : cases) {
        Start({{"effect", "caption"}, {"start", "0"}, {"effect", "caption"}, {"start", "3"}});
        BriefingEffectType* first = Nth(0);
        BriefingEffectType* second = Nth(1);
        // The voices are attached by hand after activation, the script itself naming none. A null
        // entry makes the caption an unvoiced one.
        first->streamEntry = FindSampleIndexEntry("voice1", voices);
        second->streamEntry = c.voiced ? FindSampleIndexEntry("voice2", voices) : nullptr;
        RunOut(first);
        // The caption is over but its voice is not: no frames were mixed during RunOut, and the
        // 512 mixed next are a small part of its 11025.
        ASSERT_NE(first->stream.buffer.load(), nullptr) << "the first voice speaks on";
        EXPECT_GT(MixedPeak(512), 0);
        // Start 3 is tick 90, where the second caption is due.
        while (briefInfo->tick < 90)
            Tick();
        for (int i = 0; i < 10; i++)
            Tick();
        // Ten more calls leave a waiting page at tick 90, while with an unvoiced caption it has
        // gone on to 100.
        EXPECT_EQ(briefInfo->tick == 90, c.waits == 1) << briefInfo->tick;
        EXPECT_EQ(second->begun, c.waits ? 0 : 1);
        StopStreamingSample(&first->stream);
        Tick();
        // With the first voice stopped, a single call begins the waiting caption and lets the
        // clock move again.
        EXPECT_EQ(briefInfo->tick, c.waits ? 91 : 101);
        EXPECT_EQ(second->begun, 1);
        BriefDeactivate_Script();
    }
}

// The demo movie "hbrief.smk": 20 frames of 160 x 120 at 15 a second.
struct VideoTest : EffectTest {
    void SetUp() override
    {
        EffectTest::SetUp();
        MakeNoise();
        // The host's clock is held by the test, so the tick numbers expected below do not depend
        // on the machine's speed.
        HostSetManualClock(1);
    }
    void TearDown() override
    {
        HostSetManualClock(0);
        EffectTest::TearDown();
    }
    BriefingEffectType* StartVideo(const char* file, const char* position, const char* seconds)
    {
        Start({{"effect", "video"},
               {"filename", file},
               {"position", position},
               {"dimension", "160 120"},
               {"start", "0"},
               {"duration", seconds},
               {"ontransition", "instant"},
               {"offtransition", "instant"}});
        return Nth(0);
    }
};

// On-transition and movie open at tick 0, static at ticks 0 to 34 with the
// first frame over the last, frames 1 to 20 at ticks 34 to 53, 19 ticks of
// static and a black one, and the off-transition at tick 73.
TEST_F(VideoTest, AMovieShorterThanTheHoldEndsItAfterItsLastFrame)
{
    // Ten seconds would be 300 ticks, far more than the 20 frames need, so the movie's end
    // decides.
    BriefingEffectType* effect = StartVideo("hbrief.smk", "100 100", "10");
    int openedAt = -1, hiddenFrom = -1, shownAgainAt = -1;
    while (effect->start != -1 && briefInfo->tick < 400) {
        Tick();
        // Tick has already raised the counter, so the tick just run is one less. The same holds
        // for the two below.
        if (openedAt < 0 && smack)
            openedAt = briefInfo->tick - 1;
        if (hiddenFrom < 0 && briefInfo->mapHidden)
            hiddenFrom = briefInfo->tick - 1;
        if (hiddenFrom >= 0 && shownAgainAt < 0 && !briefInfo->mapHidden)
            shownAgainAt = briefInfo->tick - 1;
    }
    EXPECT_EQ(openedAt, 0);
    EXPECT_EQ(hiddenFrom, 34);
    EXPECT_EQ(shownAgainAt, 54);
    // 34 ticks of opening, 20 frames, 20 ticks of static and black make 74. The map is hidden for
    // the 20 frames alone, ticks 34 to 53.
    EXPECT_EQ(briefInfo->tick, 74);
    EXPECT_EQ(smack, nullptr);
    EXPECT_EQ(videoRunning, 0);
    EXPECT_EQ(effect->surface, nullptr);
}

TEST_F(VideoTest, EachMovieLineIsFollowedByABlackLine)
{
    BriefingEffectType* effect = StartVideo("hbrief.smk", "100 100", "10");
    // Stops after tick 34, the first one to show a frame of the movie itself.
    while (briefInfo->tick < 35)
        Tick();
    ASSERT_NE(effect->start, -1);
    for (const auto& point : {std::pair<int, int>{0, 0}, {5, 7}, {159, 119}}) {
        DemoColourType colour = DemoMovieColour(0, point.first, point.second);
        i32 x = 106 + point.first, y = 108 + 2 * point.second;
        EXPECT_EQ(Back(x, y), HostColourOf(backBuffer, colour.red, colour.green, colour.blue)) << x << " " << y;
        EXPECT_EQ(Back(x, y + 1), 0) << x << " " << y + 1;
    }
}

TEST_F(VideoTest, AMissingMovieEndsTheEffectInItsStartTick)
{
    BriefingEffectType* effect = StartVideo("hbrief.smk", "100 100", "10");
    // Counted after activation, so that only surfaces made in the failing tick are measured.
    i32 surfaces = ListedSurfaces();
    CopyString(effect->name, "cache\\nosuchmovie.smk", sizeof(effect->name));
    Tick();
    EXPECT_EQ(effect->start, -1);
    EXPECT_EQ(ListedSurfaces(), surfaces);
    EXPECT_EQ(smack, nullptr);
}

TEST_F(VideoTest, AWindowPastTheScreensEdgeAndAShortHoldEndCleanly)
{
    const struct {
        const char* position;
        const char* seconds;
        i32 ticks; // until the effect has finished
    } cases[] = {
        {"560 400", "10", 74},  // the movie cut at the back buffer's edges
        {"100 100", "0.5", 66}, // the closing static at elapsed 14, at the 12th frame
    };
    for (const auto& c : cases) {
        // The window at 560 400 reaches to x 566 + 160 = 726 and y 408 + 240 = 648, yet keeps the
        // full 74 ticks. Half a second is 15 ticks, which stops the movie at frame 12, and the 8
        // frames left out give 74 - 8 = 66.
        BriefingEffectType* effect = StartVideo("hbrief.smk", c.position, c.seconds);
        EXPECT_EQ(RunOut(effect, 400), c.ticks) << c.position;
        EXPECT_EQ(smack, nullptr) << c.position;
        BriefDeactivate_Script();
    }
}

TEST_F(VideoTest, LeavingThePageWhileTheMovieRunsClosesIt)
{
    BriefingEffectType* effect = StartVideo("hbrief.smk", "100 100", "10");
    // Tick 40 lies within the frames at ticks 34 to 53, so the movie is open and the effect
    // unfinished when the page is left.
    while (briefInfo->tick < 40)
        Tick();
    ASSERT_NE(effect->start, -1);
    ASSERT_NE(smack, nullptr);
    BriefDeactivate_Script();
    EXPECT_EQ(smack, nullptr);
    EXPECT_EQ(videoRunning, 0);
}

} // namespace
