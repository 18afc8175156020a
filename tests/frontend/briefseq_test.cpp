/*
 * Steps the briefing sequence from the outside: the slide and volume formulas are run as plain
 * calculations, and the sequence itself is played one BriefingFrame call at a time. The fixture
 * brings up memory, pictures and a display under a manual clock, and takes them down again after
 * each test. Tests of the button and page logic call Start, which puts two logging pages into the
 * page table, and then alternate Apply and BriefingFrame. Pages, log, input and quit flag are all
 * globals, so SetUp resets them and each sequence is closed with EndBriefing.
 */
#include "frontend/briefing.h"
#include "frontend/briefloop.h"
#include "frontend/briefmusic.h"
#include "frontend/briefslide.h"
#include "session/globals.h"
#include "session/mode.h"
#include "session/players.h"
#include "host/clock.h"
#include "host/display.h"
#include "host/messages.h"
#include "mkdata/mkdata.h"
#include "platform/debug.h"
#include "platform/mem.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"
#include "support/scratch.h"
#include "ui/cursor.h"
#include "world/sounds.h"

#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

// The edges a slide draws, frame by frame.
std::vector<i32> SlideEdges(const BriefSlideType& slide)
{
    BriefSlideStateType state;
    slide.begin(&state);
    std::vector<i32> edges;
    // The cap turns a slide whose end test never fails into a wrong frame count instead of a hang.
    while (slide.more(&state) && edges.size() < 1000) {
        // The flag decides which side of the step is recorded. A slide that draws first shows its
        // starting edge and never shows the one its last step reaches.
        if (!slide.drawFirst)
            slide.advance(&state);
        edges.push_back(state.x);
        if (slide.drawFirst)
            slide.advance(&state);
    }
    return edges;
}

TEST(BriefSlides, EachSlideTakesItsFramesBetweenItsEdges)
{
    struct CaseType {
        i32 slide;
        size_t frames;
        // Only the leading edges are listed. The ease in, for example, moves by 54, 47 and 41
        // pixels between its first four.
        std::vector<i32> first;
        i32 last;
    } cases[] = {
        {BRIEF_SLIDE_EASE_IN, 49, {61, 115, 162, 203}, 490},
        {BRIEF_SLIDE_PUSH, 31, {495, 500, 505}, 636},
        {BRIEF_SLIDE_SIDEBAR_IN, 23, {633, 626, 619}, 490},
        {BRIEF_SLIDE_OUT, 29, {490, 489, 489, 489, 488}, 9},
    };
    for (const CaseType& c : cases) {
        std::vector<i32> edges = SlideEdges(briefSlides[c.slide]);
        // A wrong count has to stop the test here, because the loop below indexes the edges
        // without checking their number.
        ASSERT_EQ(edges.size(), c.frames) << "slide " << c.slide;
        for (size_t i = 0; i < c.first.size(); i++)
            EXPECT_EQ(edges[i], c.first[i]) << "slide " << c.slide << " frame " << i;
        EXPECT_EQ(edges.back(), c.last) << "slide " << c.slide;
    }
    // The picture slides out faster and faster and ends off the screen.
    std::vector<i32> out = SlideEdges(briefSlides[BRIEF_SLIDE_OUT]);
    EXPECT_EQ(out[out.size() - 2], 105);
    // Run again without recording, to see the state that the final step leaves. That step goes
    // from the last drawn edge, 9, to 1 or less, while p1 and p2 hold the edges of the last two
    // drawn frames, 9 and 105.
    BriefSlideStateType state;
    briefSlides[BRIEF_SLIDE_OUT].begin(&state);
    while (briefSlides[BRIEF_SLIDE_OUT].more(&state))
        briefSlides[BRIEF_SLIDE_OUT].advance(&state);
    EXPECT_LE(state.x, 1);
    EXPECT_EQ(state.p1, out.back());
    EXPECT_EQ(state.p2, out[out.size() - 2]);
    // The sidebar rests at its edge for the last two frames.
    std::vector<i32> in = SlideEdges(briefSlides[BRIEF_SLIDE_SIDEBAR_IN]);
    EXPECT_EQ(in[in.size() - 2], 490);
    EXPECT_EQ(in[in.size() - 3], 493);
}

TEST(BriefMusic, TheFadeInRisesToItsLevelAndTheFadeOutTakesItsSteps)
{
    std::vector<i32> volumes;
    // The value is stored before it is stepped, so the list opens with silence. The distance to
    // -500 shrinks to a sixteenth each time, fractions dropped: 9500, 593, 37, 2, 0. The repeated
    // -500 shows that the level then holds.
    for (i32 v = BRIEF_MUSIC_SILENT; volumes.size() < 6; v = FadeInVolume(v))
        volumes.push_back(v);
    EXPECT_EQ(volumes, (std::vector<i32>{-10000, -1093, -537, -502, -500, -500}));
    int steps = 0;
    // The step is a positive amount to take away, and the clamp keeps the last one from going
    // below silence.
    for (i32 v = BRIEF_MUSIC_LEVEL; v > BRIEF_MUSIC_FADED; steps++)
        v = std::max(v - FadeOutStep(v), (i32)BRIEF_MUSIC_SILENT);
    EXPECT_EQ(steps, 84);
    EXPECT_EQ(FadeOutStep(BRIEF_MUSIC_LEVEL), 10);
    // -9000 lies 8500 below the -500 where the fade in settles, and a sixteenth of that is 531.
    EXPECT_EQ(FadeOutStep(-9000), 531);
}

// A page of the test: it logs its calls and ends after the given number of
// drawing passes (0 never).
struct TestPageType {
    int endsAfter;
    // Counted from the latest activation, so a page shown a second time runs its full length
    // again.
    int passes;
    int allocResult;
};
// The page functions look here on each call, so a test may change a page's length after Start has
// copied the table.
TestPageType testPages[BRIEF_PAGE_COUNT];
std::string pageCalls;

// The page number is a template argument because the table's functions are not told which page
// they serve.
template <int N>
int TestAlloc()
{
    pageCalls += "alloc" + std::to_string(N) + " ";
    return testPages[N].allocResult;
}
template <int N>
void TestFree()
{
    pageCalls += "free" + std::to_string(N) + " ";
}
template <int N>
void TestActivate()
{
    testPages[N].passes = 0;
    pageCalls += "on" + std::to_string(N) + " ";
}
template <int N>
void TestDeactivate()
{
    pageCalls += "off" + std::to_string(N) + " ";
}
template <int N>
int TestUpdate(i32 queryPass)
{
    // A query pass answers that the page goes on and leaves the count alone.
    if (queryPass)
        return 1;
    // Nought short-circuits before the count. With endsAfter 3 the first two passes return 1 and
    // the third returns 0.
    return !testPages[N].endsAfter || ++testPages[N].passes < testPages[N].endsAfter;
}
const BriefPageType testPageTable[BRIEF_PAGE_COUNT] = {
    {TestAlloc<0>, TestFree<0>, TestActivate<0>, TestDeactivate<0>, TestUpdate<0>},
    {TestAlloc<1>, TestFree<1>, TestActivate<1>, TestDeactivate<1>, TestUpdate<1>},
};

// The display up on a scratch root with the briefing pictures, on the
// manual clock, with no button or key held.
struct BriefSequenceTest : ::testing::Test {
    ScratchFolder root;
    DebugCapture capture;
    void SetUp() override
    {
        UseLoggedRoot(root);
        ASSERT_EQ(InitMem(0x100000), 1);
        ASSERT_EQ(WriteDemoBriefingPictures(root.path), 1);
        std::strcpy(languageName, "english");
        SetLocalPlayer(0);
        players[0].hardwareType = 0;
        rgb555 = 0;
        HostSetManualClock(1);
        vbkInit();
        ASSERT_EQ(vbkCreateDDDevice(1), 1);
        ASSERT_EQ(vbkSetDDMode(nullptr, 640, 480, 16), 1);
        ASSERT_EQ(CreatePrimarySurfaces(1, 0, 1, nullptr, 0, 0), 1);
        // ReleaseInput only posts its messages, so the queue is emptied after it. Otherwise the
        // first frame would find them, or those of an earlier test.
        ReleaseInput();
        DrainQueue();
        std::memset(&mouse, 0, sizeof(mouse));
        quitRequest = 0;
        musicSamples = nullptr;
        pageCalls.clear();
        // By default the globe page ends on its first drawing pass and the script page stays until
        // a button or key ends it.
        testPages[0] = {1, 0, 1};
        testPages[1] = {0, 0, 1};
    }
    void TearDown() override
    {
        ReleaseInput();
        DrainQueue();
        // The display goes before the memory pool, the reverse of the order in SetUp.
        vbkShutdown();
        ShutdownMem();
        HostSetManualClock(0);
    }
    static void ReleaseInput()
    {
        HostPostMessage(nullptr, HMSG_LBUTTONUP, 0, 0);
        HostPostMessage(nullptr, HMSG_KEYUP, VKEY_ESCAPE, 0);
    }
    static void DrainQueue()
    {
        HostMessageType message;
        while (HostPeekMessage(&message)) {
        }
    }
    static std::vector<std::string> SurfaceNames()
    {
        std::vector<std::string> names;
        // The list is circular. The walk starts after the head and stops on coming back to it, so
        // the head's own name is left out.
        for (SurfaceListEntryType* e = surfaceList->next; e != surfaceList; e = e->next)
            names.push_back(e->name);
        return names;
    }
    // The sequence started with the test's pages in place of the real ones.
    void Start()
    {
        // A failed assertion here leaves only this helper, not the test that called it. The log is
        // cleared last, so it begins with the first frame.
        ASSERT_EQ(StartBriefing(), 1);
        for (int i = 0; i < BRIEF_PAGE_COUNT; i++)
            briefPages[i] = testPageTable[i];
        pageCalls.clear();
    }
    static u16 Pixel(HostSurfaceType* surface, i32 x, i32 y) { return (u16)GetPixel(surface, x, y); }
};

struct InputType {
    i32 x, y;
    u8 left, escape;
};
const InputType IDLE = {300, 200, 0, 0};
const InputType ON_CANCEL = {50, 450, 1, 0};
const InputType ON_START = {560, 460, 1, 0};
const InputType ON_MIDDLE = {450, 445, 1, 0};
// Pressed away from the buttons, for the cases that drag a held button onto one.
const InputType OFF_BUTTONS = {300, 300, 1, 0};
const InputType START_WITH_ESCAPE = {560, 460, 1, 1};

// Sets the pointer and the held states the next frame reads.
void Apply(const InputType& input)
{
    HostSetCursorPos(input.x, input.y);
    mouse.x = input.x;
    mouse.y = input.y;
    // The position is packed with x in the low 16 bits and y above them: 50, 450 becomes 450 *
    // 65536 + 50 = 29491250.
    HostPostMessage(nullptr, input.left ? HMSG_LBUTTONDOWN : HMSG_LBUTTONUP, 0, input.x | input.y << 16);
    HostPostMessage(nullptr, input.escape ? HMSG_KEYDOWN : HMSG_KEYUP, VKEY_ESCAPE, 0);
}

// The frame lists fix the timing. A press on cancel or start takes effect in one frame and the
// loop ends in the next, while Escape ends it in the same frame and wins over a press on start.
TEST_F(BriefSequenceTest, ButtonsAndKeysChooseAsTheirFramesSay)
{
    struct CaseType {
        const char* name;
        std::vector<InputType> frames; // the loop is left at the end of them
        i32 page;
        i32 quit;
        const char* calls;
        i32 middle;
    } cases[] = {
        {"cancel", {IDLE, ON_CANCEL, ON_CANCEL}, BRIEF_START, 1, "off0 on1 off1 ", 0},
        {"start", {IDLE, ON_START, ON_START}, BRIEF_START, 0, "off0 on1 off1 ", 0},
        {"escape held cancels a start", {IDLE, START_WITH_ESCAPE}, BRIEF_START, 1, "off0 on1 off1 ", 0},
        {"escape alone", {IDLE, IDLE, {300, 200, 0, 1}}, BRIEF_START, 1, "off0 on1 off1 ", 0},
        {"held onto cancel", {OFF_BUTTONS, OFF_BUTTONS, ON_CANCEL, ON_CANCEL}, BRIEF_START, 1, "off0 on1 off1 ", 0},
        {"held onto start", {IDLE, OFF_BUTTONS, ON_START, ON_START}, BRIEF_START, 0, "off0 on1 off1 ", 0},
    };
    for (const CaseType& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before left the flag raised.
        quitRequest = 0;
        Start();
        size_t run = 0;
        int more = 1;
        for (; run < c.frames.size() && more; run++) {
            Apply(c.frames[run]);
            more = BriefingFrame();
        }
        // Together these two checks say that the loop ended on exactly the last listed frame,
        // neither earlier nor later.
        EXPECT_EQ(more, 0);
        EXPECT_EQ(run, c.frames.size());
        EXPECT_EQ(briefPage, c.page);
        EXPECT_EQ(quitRequest, c.quit);
        EXPECT_EQ(pageCalls, c.calls);
        EXPECT_EQ(briefMiddleButton, c.middle);
        ReleaseInput();
        // Raised only after its value has been checked, so that a case that ended with a start is
        // closed down as a quit too.
        quitRequest = 1;
        EndBriefing();
    }
}

// The replay plays the globe page once; the held button keeps its pressed
// look (199) until it is let go, and only then can another button be chosen.
TEST_F(BriefSequenceTest, TheMiddleButtonOnTheScriptPageReplaysOnce)
{
    Start();
    // The press is held for four frames, long enough for the globe page to run its single pass
    // again and give way to the script page. Holding on does not start a second replay.
    for (const InputType& input : {IDLE, IDLE, ON_MIDDLE, ON_MIDDLE, ON_MIDDLE, ON_MIDDLE}) {
        Apply(input);
        ASSERT_EQ(BriefingFrame(), 1);
    }
    EXPECT_EQ(pageCalls, "off0 on1 off1 on0 off0 on1 ");
    EXPECT_EQ(briefMiddleButton, BRIEF_MIDDLE_REPLAYED);
    EXPECT_EQ(briefPage, BRIEF_SCRIPT);
    Apply(ON_START);
    ASSERT_EQ(BriefingFrame(), 1);
    EXPECT_EQ(briefPage, BRIEF_SCRIPT);
    Apply(IDLE);
    ASSERT_EQ(BriefingFrame(), 1);
    EXPECT_EQ(briefMiddleButton, BRIEF_MIDDLE_UP);
    Apply(ON_START);
    ASSERT_EQ(BriefingFrame(), 1);
    EXPECT_EQ(briefPage, BRIEF_START);
    // The choice was made in the frame before; this one ends the loop.
    EXPECT_EQ(BriefingFrame(), 0);
    quitRequest = 1;
    EndBriefing();
}

// On the globe page the page itself takes the press: the driver only
// shows the button held.
TEST_F(BriefSequenceTest, TheMiddleButtonOnTheGlobePageIsLeftToThePage)
{
    Start();
    // A page that never ends keeps the sequence on the globe, so a change of page could only come
    // from the button.
    testPages[0] = {0, 0, 1};
    Apply(ON_MIDDLE);
    ASSERT_EQ(BriefingFrame(), 1);
    EXPECT_EQ(briefMiddleButton, BRIEF_MIDDLE_PRESSED);
    ASSERT_EQ(BriefingFrame(), 1);
    EXPECT_EQ(briefMiddleButton, BRIEF_MIDDLE_HELD);
    EXPECT_EQ(pageCalls, "");
    EXPECT_EQ(briefPage, BRIEF_GLOBE);
    quitRequest = 1;
    EndBriefing();
}

TEST_F(BriefSequenceTest, PagesThatEndStartEachOtherWithoutLimit)
{
    Start();
    testPages[0] = {2, 0, 1};
    testPages[1] = {3, 0, 1};
    // The pages last 2 and 3 frames, so changes fall at the end of frames 2, 5, 7, 10 and 12. That
    // makes five off and on pairs, the last of which opens the script page.
    for (int i = 0; i < 12; i++)
        ASSERT_EQ(BriefingFrame(), 1);
    EXPECT_EQ(pageCalls, "off0 on1 off1 on0 off0 on1 off1 on0 off0 on1 ");
    EXPECT_EQ(briefPage, BRIEF_SCRIPT);
    quitRequest = 1;
    EndBriefing();
}

TEST_F(BriefSequenceTest, ACancelReleasesEverythingAndLeavesBothBuffersBlack)
{
    // Taken before the start, so that a surface left behind, or one too many released, shows up as
    // a difference.
    std::vector<std::string> before = SurfaceNames();
    ASSERT_EQ(StartBriefing(), 1);
    EXPECT_NE(briefBackground, nullptr);
    EXPECT_NE(briefButtons, nullptr);
    EXPECT_EQ(framecount, 0);
    Apply(ON_CANCEL);
    while (BriefingFrame()) {
    }
    EXPECT_EQ(quitRequest, 1);
    EndBriefing();
    EXPECT_EQ(framecount, 0);
    EXPECT_EQ(oddFrame, 0);
    EXPECT_EQ(SurfaceNames(), before);
    EXPECT_EQ(briefBackground, nullptr);
    EXPECT_EQ(briefEdgeStrip, nullptr);
    EXPECT_EQ(briefScreenSave, nullptr);
    EXPECT_EQ(briefButtons, nullptr);
    for (HostSurfaceType* buffer : {backBuffer, frontBuffer})
        for (i32 y : {0, 240, 479})
            for (i32 x : {0, 320, 639})
                EXPECT_EQ(Pixel(buffer, x, y), 0) << x << "," << y;
}

TEST_F(BriefSequenceTest, TheSlideInCoversTheScreenWithThePictureInEightyFrames)
{
    // A marker colour, so that pixels the slide never reaches can be told from the picture.
    vbkFillSurface(frontBuffer, 0x1234, -1, 0, 0, 0);
    u32 shown = HostShownFrameCount();
    u32 start = HostGetTicks();
    SlideInBriefing();
    // 80 is the 49 frames of the ease in plus the 31 of the push. At 30 ticks each, with 500 more,
    // that gives the lower bound of 2900 ticks.
    EXPECT_EQ(HostShownFrameCount() - shown, 80u);
    EXPECT_GE(HostGetTicks() - start, 80u * 30 + 500);
    ASSERT_NE(briefBackground, nullptr);
    for (i32 x : {0, 100, 400, 635})
        EXPECT_EQ(Pixel(frontBuffer, x, 300), Pixel(briefBackground, x, 300)) << x;
    // The push draws its last edge at 636, so the old screen still shows to the right of it.
    EXPECT_EQ(Pixel(frontBuffer, 638, 300), 0x1234);
    // The screen save keeps the old screen.
    EXPECT_EQ(Pixel(briefScreenSave, 10, 10), 0x1234);
    FreeSlideSurfaces();
}

TEST_F(BriefSequenceTest, TheQornSideGetsItsOwnPicture)
{
    // Has to be set before the slide in, which picks the picture by the local player's side.
    players[0].hardwareType = 1;
    SlideInBriefing();
    EXPECT_STREQ(briefBackgroundPath, "data\\english\\qorn_briefing.bmp");
    FreeSlideSurfaces();
}

TEST_F(BriefSequenceTest, WithoutPicturesTheBriefingRunsWithoutItsBlits)
{
    // SetUp has already written the pictures, so they are removed here to make loading fail.
    std::filesystem::remove_all(root.path + "/data");
    u32 shown = HostShownFrameCount();
    ASSERT_EQ(StartBriefing(), 1);
    EXPECT_EQ(briefBackground, nullptr);
    EXPECT_EQ(briefEdgeStrip, nullptr);
    EXPECT_EQ(briefButtons, nullptr);
    EXPECT_EQ(HostShownFrameCount() - shown, 80u);
    Apply(ON_MIDDLE);
    EXPECT_EQ(BriefingFrame(), 1);
    Apply(IDLE);
    EXPECT_EQ(BriefingFrame(), 1);
    Apply(ON_CANCEL);
    while (BriefingFrame()) {
    }
    EndBriefing();
    EXPECT_EQ(quitRequest, 1);
}

TEST_F(BriefSequenceTest, SilentWithoutTheTune)
{
    ASSERT_EQ(StartBriefing(), 1);
    EXPECT_EQ(briefMusic.buffer.load(), nullptr);
    EXPECT_EQ(briefMusicVolume, BRIEF_MUSIC_SILENT);
    Apply(ON_CANCEL);
    while (BriefingFrame()) {
    }
    EXPECT_EQ(briefMusicVolume, BRIEF_MUSIC_SILENT);
    // With no tune playing there is no fade out to wait for, so the end has to come within 100
    // ticks.
    u32 before = HostGetTicks();
    EndBriefing();
    EXPECT_LT(HostGetTicks() - before, 100u);
    EXPECT_EQ(capture.Joined().find("StartStreamingSample"), std::string::npos);
}

TEST_F(BriefSequenceTest, TheStartWaitEndsOnceThePostedButtonIsReleased)
{
    HostPostMessage(nullptr, HMSG_LBUTTONDOWN, 0, 0);
    std::atomic<int> released{0};
    u32 start = HostGetTicks();
    // The release must come from another thread, because this one is inside StartBriefing until
    // the button is up.
    std::thread releaser([&] {
        while (HostGetTicks() - start < 4000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        released = 1;
        HostPostMessage(nullptr, HMSG_LBUTTONUP, 0, 0);
    });
    int started = StartBriefing();
    // Joined before any check, since destroying a thread that is still joinable ends the program.
    // The result of StartBriefing is therefore kept and tested afterwards.
    releaser.join();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(released.load(), 1);
    EXPECT_GE(HostGetTicks() - start, 4000u);
    quitRequest = 1;
    Apply(ON_CANCEL);
    while (BriefingFrame()) {
    }
    EndBriefing();
}

TEST_F(BriefSequenceTest, ACloseInTheLoopEndsTheBriefingByItsCancelPath)
{
    ASSERT_EQ(StartBriefing(), 1);
    // Posted after the start, so that it is the frame loop that takes the message.
    HostPostMessage(nullptr, HMSG_CLOSE, 0, 0);
    int frames = 0;
    while (BriefingFrame())
        frames++;
    EXPECT_LE(frames, 3);
    EXPECT_EQ(quitRequest, 1);
    EndBriefing();
}

} // namespace
