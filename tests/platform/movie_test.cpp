/*
 * Plays generated movies on an emulated 640x480 16-bit screen and compares the pixels, the log and
 * the clock. WriteMovie makes a file whose colours follow from frame, x and y, so Colour can work
 * out what a pixel should be. The movie's lines go to the even lines of the picture with black
 * between them, which is why the player reports twice the file's height. Time is the host's manual
 * clock, so waits can be measured exactly. The tests run once for each of the two 16-bit colour
 * layouts.
 */
#include "dataroot.h"
#include "host/clock.h"
#include "host/messages.h"
#include "host/sound.h"
#include "mkdata/moviefiles.h"
#include "platform/movie.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksurface.h"
#include "support/testsurface.h"

#include <chrono>
#include <string>
#include <thread>

namespace {

const u16 UNTOUCHED = 0x1234;

// The 640x480 16-bit screen with rows wider than their pixels, a data root
// and the manual clock.
struct PlaybackTest : DataRootTest, ::testing::WithParamInterface<int> {
    void SetUp() override
    {
        DataRootTest::SetUp();
        HostSetManualClock(1);
        HostSoundSetManualMix(1);
        // Layout and row padding are set before the display is created, so that the surfaces made
        // below take them. With padded rows, a copy that assumes 1280 bytes a row lands in the
        // wrong place.
        HostSetPixelFormat555(GetParam());
        HostSetSurfacePitchPadding(24);
        vbkInit();
        ASSERT_EQ(vbkCreateDDDevice(1), 1);
        ASSERT_EQ(vbkSetDDMode(nullptr, 640, 480, 16), 1);
        ASSERT_EQ(CreatePrimarySurfaces(1, 0, 1, nullptr, 0, 0), 1);
        ASSERT_GT(backBuffer->pitch, 640 * 2);
        playMovies = 1;
        // Drops what setup itself reported, since one test expects an empty log.
        capture.reports.clear();
    }
    void TearDown() override
    {
        // Some tests leave a movie open; it is stopped while the display its surface was made on
        // still exists.
        SmackerStop();
        vbkShutdown();
        HostSetSurfacePitchPadding(0);
        DataRootTest::TearDown();
    }
    void WriteMovie(const char* relative, DemoMovieType movie)
    {
        ASSERT_EQ(WriteMovieFile(root.path + "/" + relative, movie), 1);
    }
    u16 Colour(int frame, int x, int y) const
    {
        DemoColourType c = DemoMovieColour(frame, x, y);
        // Packs the colour in the back buffer's own layout, so the same expectations serve both
        // parameters.
        return HostColourOf(backBuffer, c.red, c.green, c.blue);
    }
    bool Logged(const std::string& text) const { return capture.Joined().find(text) != std::string::npos; }
    static bool Listed(const char* name)
    {
        // The list is a ring with surfaceList itself as its head, so the walk starts after it and
        // ends on coming back to it.
        for (SurfaceListEntryType* entry = surfaceList->next; entry != surfaceList; entry = entry->next)
            if (std::string(entry->name) == name)
                return true;
        return false;
    }
    // Pixels of the surface that differ from what expected says.
    template <typename Expected>
    static int Mismatches(const HostSurfaceType* surface, Expected expected)
    {
        int wrong = 0;
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++)
                wrong += Pixel16(surface, x, y) != expected(x, y);
        return wrong;
    }
};

TEST_P(PlaybackTest, AFullScreenMovieShowsEveryFrameWithItsLinesOnTheEvenLines)
{
    WriteMovie("video/logo.dat", {640, 240, 3, 10, 0});
    u32 start = HostGetTicks();
    PlaySmackFile("video\\logo.dat");
    // At 10 frames a second the second and third frames are due after 100 and 200 ms; the upper
    // limit shows that the last frame is not held for a full 100 more.
    u32 elapsed = HostGetTicks() - start;
    EXPECT_TRUE(Logged("Playing smack file 'video\\logo.dat' 640x480\n"));
    EXPECT_EQ(smack, nullptr);
    EXPECT_FALSE(Listed("smacksurf"));
    EXPECT_GE(elapsed, 200u) << "the second and third frames wait for their time";
    EXPECT_LT(elapsed, 250u);
    EXPECT_EQ(Mismatches(frontBuffer, [&](int x, int y) { return y & 1 ? 0 : Colour(2, x, y / 2); }), 0);
}

TEST_P(PlaybackTest, AMovieOfHalfTheWidthIsStretchedTwiceAsWide)
{
    WriteMovie("video/half.dat", {320, 240, 2, 10, 0});
    SmackerStart("video\\half.dat", 0, 0);
    ASSERT_NE(smack, nullptr);
    EXPECT_EQ(smackWidth, 320);
    EXPECT_EQ(smackHeight2, 480);
    EXPECT_EQ(SmackerDoFrame(), 0);
    EXPECT_EQ(Mismatches(backBuffer, [&](int x, int y) { return y & 1 ? 0 : Colour(0, x / 2, y / 2); }), 0);
    // 1 marks the last frame. The sample below checks the far corner: 639 / 2 = 319 and 478 / 2 =
    // 239.
    EXPECT_EQ(SmackerDoFrame(), 1);
    EXPECT_EQ(Pixel16(backBuffer, 639, 478), Colour(1, 319, 239));
}

TEST_P(PlaybackTest, TheDoubledCopyPutsABlackLineUnderEachLineWithinTheBackBuffer)
{
    struct {
        const char* what;
        int width, height, x, y;
    } cases[] = {
        {"inside the screen", 64, 32, 10, 20},
        {"taller than 240 lines: 480 lines at most", 48, 300, 0, 0},
        {"over the right and bottom edges", 64, 32, 600, 470},
        {"over the left and top edges", 64, 32, -8, -3},
    };
    for (const auto& c : cases) {
        WriteMovie("video/window.dat", {c.width, c.height, 2, 10, 0});
        // Each case starts from a freshly filled back buffer, so a pixel written outside the
        // picture, or left from the case before, shows up.
        vbkFillSurface(backBuffer, UNTOUCHED, -1, 0, 0, 0);
        SmackerStart("video\\window.dat", c.x, c.y);
        ASSERT_NE(smack, nullptr) << c.what;
        EXPECT_EQ(SmackerDoFrameDoubled(), 0) << c.what;
        int lines = std::min(2 * c.height, 480);
        auto expected = [&](int x, int y) -> u16 {
            int column = x - c.x, line = y - c.y;
            if (column < 0 || column >= c.width || line < 0 || line >= lines)
                return UNTOUCHED;
            return line & 1 ? 0 : Colour(0, column, line / 2);
        };
        EXPECT_EQ(Mismatches(backBuffer, expected), 0) << c.what;
        EXPECT_EQ(SmackerDoFrameDoubled(), 1) << c.what;
        SmackerStop();
    }
}

TEST_P(PlaybackTest, TheMoviesSurfaceStartsBlackAndGoesWithTheMovie)
{
    WriteMovie("video/clip.dat", {16, 8, 1, 10, 0});
    SmackerStart("video\\clip.dat", 0, 0);
    ASSERT_NE(smackSurface, nullptr);
    EXPECT_TRUE(Listed("smacksurf"));
    EXPECT_EQ(smackSurface->width, 16);
    EXPECT_EQ(smackSurface->height, 16);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            ASSERT_EQ(Pixel16(smackSurface, x, y), 0);
    SmackerStop();
    EXPECT_EQ(smack, nullptr);
    EXPECT_EQ(smackSurface, nullptr);
    EXPECT_FALSE(Listed("smacksurf"));
    SmackerStop();
}

// Plays a movie of five frames with a key or button held from the start.
struct SkipTest : PlaybackTest {
    void PlayHolding(u32 message, u32 key)
    {
        WriteMovie("video/logo.dat", {32, 16, 5, 10, 0});
        // Posted before playback starts, so the key or button is already down when the first frame
        // is shown.
        HostPostMessage(nullptr, message, key, 0);
        PlaySmackFile("video\\logo.dat");
        EXPECT_TRUE(Logged("Playing smack file 'video\\logo.dat' 32x32\n"));
        EXPECT_EQ(smack, nullptr);
        EXPECT_EQ(Pixel16(frontBuffer, 0, 0), Colour(0, 0, 0)) << "the first frame is the last shown";
    }
};

TEST_P(SkipTest, HoldingEscapeEndsTheMovieAfterItsFrameAndWaitsForTheRelease)
{
    // Escape goes up once the player polls for its release (the clock moves
    // only by those polls while it is held); the deadline only ends a hang,
    // long enough for the slowest first frame of a loaded machine.
    u32 start = HostGetTicks();
    std::thread release([start] {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (HostGetTicks() - start < KEY_RELEASE_POLL_MS && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        HostPostMessage(nullptr, HMSG_KEYUP, VKEY_ESCAPE, 0);
    });
    PlayHolding(HMSG_KEYDOWN, VKEY_ESCAPE);
    // A running thread has to be joined before its object is destroyed, and joining here also puts
    // the release before the check below.
    release.join();
    EXPECT_GE(HostGetAsyncKeyState(VKEY_ESCAPE), 0) << "the next screen does not see the key";
}

TEST_P(SkipTest, HoldingTheLeftButtonEndsTheMovie)
{
    PlayHolding(HMSG_LBUTTONDOWN, HMK_LBUTTON);
}

TEST_P(PlaybackTest, AMissingMovieIsLoggedAndSkippedAtOnce)
{
    u32 start = HostGetTicks();
    PlaySmackFile("video\\none.dat");
    EXPECT_TRUE(Logged("SmackerStart: Couldn't find smack file 'video\\none.dat'\n"));
    EXPECT_FALSE(Logged("Playing smack file"));
    EXPECT_EQ(HostGetTicks(), start);
    EXPECT_EQ(smack, nullptr);
    EXPECT_FALSE(Listed("smacksurf"));
}

TEST_P(PlaybackTest, AFileThatIsNoMovieIsLoggedWithItsPath)
{
    root.Write("video/words.dat", "these are not the frames of a movie");
    PlaySmackFile("video\\words.dat");
    // This message carries the full path with backslashes, while a missing file is logged by the
    // name as given.
    EXPECT_TRUE(Logged("SmackerStart: Couldn't open smack file '" + root.path + "\\video\\words.dat'\n"))
        << capture.Joined();
    EXPECT_EQ(smack, nullptr);
    EXPECT_FALSE(Listed("smacksurf"));
}

TEST_P(PlaybackTest, WithMoviesSwitchedOffNothingIsOpenedOrLogged)
{
    WriteMovie("video/logo.dat", {32, 16, 3, 10, 0});
    // The file exists, so the switch alone is what keeps it from playing.
    playMovies = 0;
    PlaySmackFile("video\\logo.dat");
    EXPECT_EQ(capture.Joined(), "");
    EXPECT_FALSE(Listed("smacksurf"));
}

TEST_P(PlaybackTest, WithoutAMovieTheFrameCallsReportTheLastFrameAtOnce)
{
    // Returning 1 lets a loop that draws until the last frame end at once when no movie is open.
    EXPECT_EQ(SmackerDoFrame(), 1);
    EXPECT_EQ(SmackerDoFrameDoubled(), 1);
    u32 start = HostGetTicks();
    SmackerWait();
    SmackerStop();
    EXPECT_EQ(HostGetTicks(), start);
}

TEST_P(PlaybackTest, WaitReturnsWhenTheNextFrameIsDue)
{
    WriteMovie("video/clip.dat", {16, 8, 3, 20, 0});
    SmackerStart("video\\clip.dat", 0, 0);
    u32 start = HostGetTicks();
    SmackerDoFrame();
    SmackerWait();
    // 20 frames a second make 1000 / 20 = 50 ms, and the manual clock lands on it exactly.
    EXPECT_EQ(HostGetTicks() - start, 50u);
}

// 1 selects the 555 layout and 0 the other. SkipTest needs its own line, because parameters are
// bound to a fixture by name and not inherited.
INSTANTIATE_TEST_SUITE_P(Both16BitLayouts, PlaybackTest, ::testing::Values(0, 1));
INSTANTIATE_TEST_SUITE_P(Both16BitLayouts, SkipTest, ::testing::Values(0, 1));

} // namespace
