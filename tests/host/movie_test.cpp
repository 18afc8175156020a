/*
 * Checks movie playback against small movies that each test writes into a scratch folder.
 * DemoMovieColour gives the colour a pixel should have, Expected packs it into 16 bits, and
 * ExpectPicture compares it with what HostSmackDoFrame put into a Canvas. The calls follow one
 * order: open, name the target memory, do a frame, then go on to the next. Clock and sound mixer
 * are set to manual, so time passes and sound is mixed only when a test asks for it.
 */
#include "host/clock.h"
#include "host/files.h"
#include "host/movie.h"
#include "host/sound.h"
#include "mkdata/moviefiles.h"
#include "support/scratch.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Packs a colour by shifts alone, without masks, so it relies on red and green having their low
// three bits clear. Red 248 with no green or blue gives 0xF800 in 565 and 0x7C00 in 555.
u16 Expected(int frame, int x, int y, bool rgb555)
{
    DemoColourType c = DemoMovieColour(frame, x, y);
    return rgb555 ? (u16)(c.red << 7 | c.green << 2 | c.blue >> 3) : (u16)(c.red << 8 | c.green << 3 | c.blue >> 3);
}

struct MovieTest : ::testing::Test {
    ScratchFolder root;
    HostSmackType* smack = nullptr;
    void SetUp() override
    {
        HostSetFileRoot(root.path.c_str());
        HostSetManualClock(1);
        HostSoundSetManualMix(1);
        // Full volume on both channels, since the sound test compares peaks with a fixed
        // threshold.
        HostWaveOutSetVolume(0, 0xFFFFFFFF);
    }
    // A test that never opened a movie passes null here, which HostSmackClose has to accept.
    void TearDown() override { HostSmackClose(smack); }
    void Write(const char* relative, DemoMovieType movie)
    {
        ASSERT_EQ(WriteMovieFile(root.path + "/" + relative, movie), 1);
    }
    void Open(DemoMovieType movie, u32 flags = 0)
    {
        Write("video/clip.dat", movie);
        // The file was written as video/clip.dat, so opening it also needs the backslash turned
        // round and the letter case ignored.
        smack = HostSmackOpen("video\\CLIP.DAT", flags, HSMACK_AUTOEXTRA);
        ASSERT_NE(smack, nullptr);
    }
};

// Memory of lines pitch bytes apart, every byte 0xAB until written.
struct Canvas {
    u32 pitch, lines;
    std::vector<u8> bytes;
    Canvas(u32 pitch_, u32 lines_) : pitch(pitch_), lines(lines_), bytes((size_t)pitch_ * lines_, 0xAB) {}
    // Rows are found by pitch, not by width: with a pitch of 54, pixel (3, 2) starts at byte 2 *
    // 54 + 6 = 114. Copying the two bytes avoids reading a u16 through a u8 pointer.
    u16 At(u32 x, u32 y) const
    {
        u16 pixel;
        std::memcpy(&pixel, &bytes[(size_t)y * pitch + x * 2], 2);
        return pixel;
    }
};

// Every pixel of the picture at (left, top) as the frame has it, clipped to
// the canvas and to columns, and every other byte untouched.
void ExpectPicture(const Canvas& canvas, int frame, u32 left, u32 top, u32 width, u32 height, bool rgb555, u32 columns)
{
    // Marks both bytes of each pixel checked, so that the second pass can hold the rest, row
    // padding included, to 0xAB.
    std::vector<bool> written(canvas.bytes.size(), false);
    for (u32 y = 0; y < height && top + y < canvas.lines; y++)
        for (u32 x = 0; x < width && x < columns; x++) {
            ASSERT_EQ(canvas.At(left + x, top + y), Expected(frame, (int)x, (int)y, rgb555)) << x << "," << y;
            written[(size_t)(top + y) * canvas.pitch + (left + x) * 2] = true;
            written[(size_t)(top + y) * canvas.pitch + (left + x) * 2 + 1] = true;
        }
    for (size_t i = 0; i < canvas.bytes.size(); i++) {
        if (!written[i]) {
            ASSERT_EQ(canvas.bytes[i], 0xAB) << "byte " << i;
        }
    }
}

TEST_F(MovieTest, AMovieOpensByItsContentAndTellsItsSizeAndFrames)
{
    Open({16, 8, 4, 10, 0});
    EXPECT_EQ(smack->width, 16u);
    EXPECT_EQ(smack->height, 8u);
    EXPECT_EQ(smack->frames, 4u);
    EXPECT_EQ(smack->frameNum, 0u);
}

TEST_F(MovieTest, WhatIsNotAReadableMovieDoesNotOpen)
{
    // Three refusals: a file with other content, a file that is not there, and a path that climbs
    // above the root.
    root.Write("video/text.dat", "not a movie at all, only some words");
    EXPECT_EQ(HostSmackOpen("video\\text.dat", 0, HSMACK_AUTOEXTRA), nullptr);
    EXPECT_EQ(HostSmackOpen("video\\missing.dat", 0, HSMACK_AUTOEXTRA), nullptr);
    EXPECT_EQ(HostSmackOpen("..\\video\\text.dat", 0, HSMACK_AUTOEXTRA), nullptr);
    HostSmackClose(nullptr);
}

struct MovieLayoutTest : MovieTest, ::testing::WithParamInterface<bool> {};

TEST_P(MovieLayoutTest, FramesGoIntoTheCallersMemoryAtItsPlaceAndPitch)
{
    bool rgb555 = GetParam();
    u32 format = rgb555 ? HSMACKBUFFER_555 : HSMACKBUFFER_565;
    Open({16, 8, 3, 10, 0});
    Canvas canvas(24 * 2 + 6, 12);
    HostSmackToBuffer(smack, 3, 2, canvas.pitch, canvas.lines, canvas.bytes.data(), format);
    EXPECT_EQ(HostSmackDoFrame(smack), 0u);
    ExpectPicture(canvas, 0, 3, 2, 16, 8, rgb555, 16);
    HostSmackNextFrame(smack);
    HostSmackDoFrame(smack);
    EXPECT_EQ(smack->frameNum, 1u);
    ExpectPicture(canvas, 1, 3, 2, 16, 8, rgb555, 16);
}

TEST_P(MovieLayoutTest, NothingIsWrittenPastTheLinesOrThePitch)
{
    bool rgb555 = GetParam();
    u32 format = rgb555 ? HSMACKBUFFER_555 : HSMACKBUFFER_565;
    Open({16, 8, 1, 10, 0});
    // Room for 10 pixels by 5 lines. From (3, 2) that leaves 7 columns and 3 lines of the 16 by 8
    // picture.
    Canvas canvas(10 * 2, 5);
    HostSmackToBuffer(smack, 3, 2, canvas.pitch, canvas.lines, canvas.bytes.data(), format);
    HostSmackDoFrame(smack);
    ExpectPicture(canvas, 0, 3, 2, 16, 8, rgb555, 7);
    // Two pixels a row, and the picture starts at column 2, so no part of it fits.
    Canvas narrow(4, 2);
    HostSmackToBuffer(smack, 2, 0, narrow.pitch, narrow.lines, narrow.bytes.data(), format);
    HostSmackDoFrame(smack);
    EXPECT_EQ(narrow.bytes, std::vector<u8>(8, 0xAB));
}

INSTANTIATE_TEST_SUITE_P(Both16BitLayouts, MovieLayoutTest, ::testing::Values(false, true));

TEST_F(MovieTest, AFrameIsDecodedOnceAndTheMovieStartsAgainAfterItsLast)
{
    Open({4, 2, 3, 10, 0});
    Canvas canvas(8, 2);
    HostSmackToBuffer(smack, 0, 0, canvas.pitch, canvas.lines, canvas.bytes.data(), HSMACKBUFFER_565);
    for (u32 k = 0; k < 3; k++) {
        HostSmackDoFrame(smack);
        // The second call must leave the frame number and picture alone; only HostSmackNextFrame
        // moves on.
        HostSmackDoFrame(smack);
        EXPECT_EQ(smack->frameNum, k);
        EXPECT_EQ(canvas.At(0, 0), Expected((int)k, 0, 0, false)) << k;
        HostSmackNextFrame(smack);
    }
    HostSmackDoFrame(smack);
    EXPECT_EQ(smack->frameNum, 0u);
    EXPECT_EQ(canvas.At(3, 1), Expected(0, 3, 1, false));
}

TEST_F(MovieTest, WaitKeepsTheMoviesFrameRate)
{
    Open({4, 2, 3, 10, 0});
    EXPECT_EQ(HostSmackWait(smack), 0u);
    HostSmackDoFrame(smack);
    HostSmackNextFrame(smack);
    EXPECT_NE(HostSmackWait(smack), 0u);
    HostAdvanceClock(99);
    EXPECT_NE(HostSmackWait(smack), 0u);
    HostAdvanceClock(1);
    EXPECT_EQ(HostSmackWait(smack), 0u);
    // Shown on time at 100 ms. The next is due at 200 ms, so 99 ms more is still too early.
    HostSmackDoFrame(smack);
    HostSmackNextFrame(smack);
    HostAdvanceClock(99);
    EXPECT_NE(HostSmackWait(smack), 0u) << "the third frame is due 200 ms after the first";
    HostAdvanceClock(1);
    EXPECT_EQ(HostSmackWait(smack), 0u);
}

// The peak of the mixed left channel over a block of frames.
int Peak(u32 frames)
{
    // Left and right samples alternate, so the left ones have even indexes. Widening to int before
    // abs keeps -32768 in range.
    std::vector<i16> mixed(frames * 2);
    HostSoundMix(mixed.data(), frames);
    int peak = 0;
    for (u32 i = 0; i < frames; i++)
        peak = std::max(peak, std::abs((int)mixed[i * 2]));
    return peak;
}

TEST_F(MovieTest, TheSoundTrackPlaysThroughTheSoundBuffersFromTheFirstFrame)
{
    Open({4, 2, 25, 10, 440}, HSMACK_TRACKS);
    EXPECT_EQ(Peak(4410), 0);
    HostSmackDoFrame(smack);
    // Two and a half seconds, a frame at a time: longer than the buffer holds.
    for (int k = 0; k < 25; k++) {
        // 25 blocks of 4410 make up the 2.5 seconds, one block for each frame shown. The last pass
        // wraps the movie to frame 0, so the silence expected afterwards also shows that the track
        // does not start over.
        EXPECT_GT(Peak(4410), 4000) << "frame " << k;
        HostAdvanceClock(100);
        HostSmackWait(smack);
        HostSmackNextFrame(smack);
        HostSmackDoFrame(smack);
    }
    EXPECT_EQ(Peak(4410), 0) << "the track has ended";
}

TEST_F(MovieTest, WithoutASoundTrackFlagTheMovieIsSilent)
{
    Open({4, 2, 5, 10, 440});
    HostSmackDoFrame(smack);
    EXPECT_EQ(Peak(4410), 0);
}

} // namespace
