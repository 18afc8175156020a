/*
 * Checks the sound buffers by mixing a counted number of frames and looking at the samples,
 * cursors, status and events that result. The SoundTest fixture switches to manual mixing before
 * it creates the sound object, so cursors move just as far as the test's own calls to HostSoundMix
 * take them, and positions can be predicted exactly. Make, Fill and Tone prepare buffers, while
 * Mix, Play, Status and Peak read the outcome. The last two tests do without the fixture: one
 * checks event behaviour, the other waits for a buffer to play out through the real output.
 */
#include "host/event.h"
#include "host/sound.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace {

const u32 ALL_CONTROLS = HSBCAPS_CTRLVOLUME | HSBCAPS_CTRLPAN | HSBCAPS_CTRLFREQUENCY | HSBCAPS_CTRLPOSITIONNOTIFY;

// Derives the dependent fields: two channels of 16 bits give a 4-byte frame and, at 22050 Hz,
// 88200 bytes a second. The refusal tests start from such a consistent format and spoil one thing.
HostWaveFormatType Format(u32 rate, u16 channels, u16 bits)
{
    u16 align = (u16)(channels * bits / 8);
    return {HWAVE_FORMAT_PCM, channels, rate, rate * align, align, bits, 0};
}

struct SoundTest : ::testing::Test {
    HostSoundType* sound = nullptr;
    // Manual mixing is chosen before the sound object is made. The wave-out volume is set outside
    // that object, so it is put back to full here in case an earlier test lowered it.
    void SetUp() override
    {
        HostSoundSetManualMix(1);
        HostWaveOutSetVolume(0, 0xFFFFFFFF);
        ASSERT_EQ(HostSoundCreate(&sound), HSOUND_OK);
    }
    void TearDown() override { HostSoundRelease(sound); }

    HostSoundBufferType* Make(const HostWaveFormatType& format, u32 bytes, u32 flags = ALL_CONTROLS)
    {
        HostSoundBufferDescType desc = {HSOUND_BUFFERDESC_SIZE, flags, bytes, 0, &format};
        HostSoundBufferType* buffer = nullptr;
        EXPECT_EQ(HostSoundCreateBuffer(sound, &desc, &buffer), HSOUND_OK);
        return buffer;
    }
    // Replaces the whole content, so bytes must be exactly as long as the buffer. The
    // entire-buffer flag is what makes a size of 0 acceptable; a plain lock of 0 bytes is refused.
    void Fill(HostSoundBufferType* buffer, const std::vector<u8>& bytes)
    {
        void* memory = nullptr;
        u32 locked = 0;
        ASSERT_EQ(HostSoundBufferLock(buffer, 0, 0, &memory, &locked, nullptr, nullptr, HSBLOCK_ENTIREBUFFER),
                  HSOUND_OK);
        ASSERT_EQ(locked, bytes.size());
        std::memcpy(memory, bytes.data(), bytes.size());
        HostSoundBufferUnlock(buffer, memory, locked, nullptr, 0);
    }
    // A 441 Hz sine (100 frames a period) at half scale, 16-bit mono at the mix rate.
    HostSoundBufferType* Tone(u32 frames)
    {
        std::vector<u8> bytes;
        for (u32 i = 0; i < frames; i++) {
            i16 value = (i16)std::lround(16384 * std::sin(2 * M_PI * i / 100.0));
            // Samples are stored low byte first.
            bytes.push_back((u8)value);
            bytes.push_back((u8)(value >> 8));
        }
        HostSoundBufferType* buffer = Make(Format(HSOUND_MIX_RATE, 1, 16), frames * 2);
        Fill(buffer, bytes);
        return buffer;
    }
    // Output is interleaved stereo: left samples at even indexes, right at odd ones, two for each
    // frame.
    std::vector<i16> Mix(u32 frames)
    {
        std::vector<i16> out(frames * 2);
        HostSoundMix(out.data(), frames);
        return out;
    }
    // Despite its name this starts nothing: it returns the play cursor, in bytes from the start of
    // the buffer.
    u32 Play(HostSoundBufferType* buffer)
    {
        u32 play = 0;
        HostSoundBufferGetCurrentPosition(buffer, &play, nullptr);
        return play;
    }
    u32 Status(HostSoundBufferType* buffer)
    {
        u32 status = 0;
        HostSoundBufferGetStatus(buffer, &status);
        return status;
    }
};

// Peak of one channel (0 left, 1 right) of mixed output, as a fraction of full scale.
double Peak(const std::vector<i16>& mixed, int channel)
{
    int peak = 0;
    // Starts at the channel's own offset and steps over the other channel. The sample is widened
    // to int before abs, so that -32768 has a positive counterpart.
    for (std::size_t i = channel; i < mixed.size(); i += 2)
        peak = std::max(peak, std::abs((int)mixed[i]));
    return peak / 32767.0;
}

TEST_F(SoundTest, VolumePanAndTheWaveOutVolumeSetTheLevelOfEachChannel)
{
    // Volume and pan are in hundredths of a decibel: -600 gives 10^(-600/2000) = 0.501187. Pan
    // lowers only the side it moves away from, so -2000 leaves the left at 0.5 and brings the
    // right to a tenth, 0.05. The low half of the wave-out volume is the left channel: 0x8000
    // there halves 0.5 to 0.25.
    struct {
        i32 volume, pan;
        u32 waveOut;
        double left, right;
    } cases[] = {
        {0, 0, 0xFFFFFFFF, 0.5, 0.5},      {-600, 0, 0xFFFFFFFF, 0.5 * 0.501187, 0.5 * 0.501187},
        {0, -2000, 0xFFFFFFFF, 0.5, 0.05}, {0, 1000, 0xFFFFFFFF, 0.5 * 0.316228, 0.5},
        {0, 10000, 0xFFFFFFFF, 0.0, 0.5},  {-10000, 0, 0xFFFFFFFF, 0.0, 0.0},
        {0, 0, 0xFFFF8000, 0.25, 0.5},     {0, 0, 0, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        HostSoundBufferType* buffer = Tone(2000);
        HostWaveOutSetVolume(0, c.waveOut);
        ASSERT_EQ(HostSoundBufferSetVolume(buffer, c.volume), HSOUND_OK);
        ASSERT_EQ(HostSoundBufferSetPan(buffer, c.pan), HSOUND_OK);
        ASSERT_EQ(HostSoundBufferPlay(buffer, 0), HSOUND_OK);
        // 1000 frames are ten periods of the tone, so its peak is certain to fall within them.
        std::vector<i16> mixed = Mix(1000);
        EXPECT_NEAR(Peak(mixed, 0), c.left, 0.002) << c.volume << " " << c.pan;
        EXPECT_NEAR(Peak(mixed, 1), c.right, 0.002) << c.volume << " " << c.pan;
        // Released before the next case, or the remaining half of this tone would be added to the
        // next one.
        HostSoundBufferRelease(buffer);
    }
}

TEST_F(SoundTest, TwoBuffersAddUpAndClipAtFullScale)
{
    HostSoundBufferType* a = Tone(1000);
    HostSoundBufferType* b = Tone(1000);
    HostSoundBufferType* c = Tone(1000);
    HostSoundBufferPlay(a, 0);
    HostSoundBufferPlay(b, 0);
    // Two tones at half scale, started together, peak together and just reach full scale.
    EXPECT_NEAR(Peak(Mix(200), 0), 1.0, 0.002);
    // The first two have advanced 200 frames, exactly two periods, so the third starts in phase.
    // The sum would be 1.5 times full scale and must clip instead of wrapping round. The limits
    // are symmetric: -32767, not -32768.
    HostSoundBufferPlay(c, 0);
    std::vector<i16> mixed = Mix(200);
    EXPECT_EQ(*std::max_element(mixed.begin(), mixed.end()), 32767);
    EXPECT_EQ(*std::min_element(mixed.begin(), mixed.end()), -32767);
}

TEST_F(SoundTest, AOneShotBufferStopsAtItsEndAndGoesBackToItsStart)
{
    HostSoundBufferType* buffer = Make(Format(11025, 1, 8), 1000);
    // 8-bit samples are unsigned with silence at 0x80, so 0xC0 is a steady positive level that is
    // easy to tell from silence.
    Fill(buffer, std::vector<u8>(1000, 0xC0));
    HostSoundBufferPlay(buffer, 0);
    EXPECT_EQ(Status(buffer), (u32)HSBSTATUS_PLAYING);
    Mix(2000); // a quarter of a source frame per mixed frame
    EXPECT_EQ(Play(buffer), 500u);
    // 500 source frames remain, which last 2000 mixed frames. Frame 1999 is thus the last with
    // sound and frame 2000 the first without; the status and the cursor are back at rest by then.
    std::vector<i16> mixed = Mix(3000);
    EXPECT_EQ(Status(buffer), 0u);
    EXPECT_EQ(Play(buffer), 0u);
    EXPECT_GT(mixed[1999 * 2], 0);
    EXPECT_EQ(mixed[2000 * 2], 0);
}

TEST_F(SoundTest, ALoopingBufferWrapsAndTheFrequencyMovesItsCursor)
{
    HostSoundBufferType* buffer = Make(Format(22050, 2, 16), 4000); // 1000 frames
    HostSoundBufferPlay(buffer, HSBPLAY_LOOPING);
    EXPECT_EQ(Status(buffer), (u32)(HSBSTATUS_PLAYING | HSBSTATUS_LOOPING));
    Mix(2400); // 1200 source frames
    // 1200 source frames in a buffer of 1000 leave the cursor at frame 200, or byte 800 at 4 bytes
    // a frame.
    EXPECT_EQ(Play(buffer), 800u);
    ASSERT_EQ(HostSoundBufferSetFrequency(buffer, 44100), HSOUND_OK);
    // At 44100 Hz one source frame goes by for each mixed frame: 200 + 900 - 1000 = 100 frames, or
    // byte 400.
    Mix(900);
    EXPECT_EQ(Play(buffer), 400u);
    u32 frequency = 0;
    // 0 is not a rate but a request for the format's own one.
    ASSERT_EQ(HostSoundBufferSetFrequency(buffer, 0), HSOUND_OK);
    HostSoundBufferGetFrequency(buffer, &frequency);
    EXPECT_EQ(frequency, 22050u);
    HostSoundBufferStop(buffer);
    EXPECT_EQ(Status(buffer), 0u);
    // Stopping keeps the cursor where it was, and further mixing must not move it.
    Mix(100);
    EXPECT_EQ(Play(buffer), 400u);
}

TEST_F(SoundTest, ADuplicateSharesTheDataAndCopiesTheSettingsButNotTheCursor)
{
    HostSoundBufferType* original = Make(Format(44100, 1, 8), 100);
    HostSoundBufferSetVolume(original, -500);
    HostSoundBufferSetPan(original, 300);
    HostSoundBufferSetFrequency(original, 8000);
    HostSoundBufferPlay(original, HSBPLAY_LOOPING);
    Mix(10);
    HostSoundBufferType* duplicate = nullptr;
    // Duplicated while the original is playing and partway through, so a copied status or cursor
    // would show in the checks below.
    ASSERT_EQ(HostSoundDuplicateBuffer(sound, original, &duplicate), HSOUND_OK);
    i32 volume = 0, pan = 0;
    u32 frequency = 0;
    HostSoundBufferGetVolume(duplicate, &volume);
    HostSoundBufferGetPan(duplicate, &pan);
    HostSoundBufferGetFrequency(duplicate, &frequency);
    EXPECT_EQ(volume, -500);
    EXPECT_EQ(pan, 300);
    EXPECT_EQ(frequency, 8000u);
    EXPECT_EQ(Status(duplicate), 0u);
    EXPECT_EQ(Play(duplicate), 0u);
    // Written through the original, heard through the duplicate after the original is gone.
    HostSoundBufferRelease(original);
    // The shared data has to outlive the original: both the filling and the mixing now go through
    // the duplicate alone.
    Fill(duplicate, std::vector<u8>(100, 0xFF));
    HostSoundBufferSetVolume(duplicate, 0);
    HostSoundBufferSetPan(duplicate, 0);
    HostSoundBufferPlay(duplicate, 0);
    std::vector<i16> mixed = Mix(10);
    // 0xFF lies 127 steps above the 0x80 centre, out of 128. Volume and pan were reset so that
    // this plain level is what comes out.
    EXPECT_NEAR(mixed[0] / 32767.0, 127 / 128.0, 0.001);
}

TEST_F(SoundTest, ALockThatRunsPastTheEndContinuesFromTheStart)
{
    HostSoundBufferType* buffer = Make(Format(8000, 1, 8), 100);
    void *first = nullptr, *second = nullptr;
    u32 firstBytes = 0, secondBytes = 0;
    // 40 bytes from offset 80 of 100 come as two regions: bytes 80 to 99 and then 0 to 19.
    ASSERT_EQ(HostSoundBufferLock(buffer, 80, 40, &first, &firstBytes, &second, &secondBytes, 0), HSOUND_OK);
    EXPECT_EQ(firstBytes, 20u);
    EXPECT_EQ(secondBytes, 20u);
    std::memset(first, 0xAA, firstBytes);
    std::memset(second, 0x55, secondBytes);
    EXPECT_EQ(HostSoundBufferUnlock(buffer, first, firstBytes, second, secondBytes), HSOUND_OK);
    void* whole = nullptr;
    u32 wholeBytes = 0;
    ASSERT_EQ(HostSoundBufferLock(buffer, 0, 0, &whole, &wholeBytes, nullptr, nullptr, HSBLOCK_ENTIREBUFFER),
              HSOUND_OK);
    const u8* bytes = (const u8*)whole;
    EXPECT_EQ(bytes[80], 0xAA);
    EXPECT_EQ(bytes[99], 0xAA);
    EXPECT_EQ(bytes[0], 0x55);
    EXPECT_EQ(bytes[19], 0x55);
    EXPECT_NE(bytes[20], 0x55);
    EXPECT_EQ(HostSoundBufferUnlock(buffer, whole, wholeBytes, nullptr, 0), HSOUND_OK);
    // This lock fits without wrapping. The second pointer and size still hold values from the
    // earlier lock, so the checks show that the call clears them.
    ASSERT_EQ(HostSoundBufferLock(buffer, 10, 20, &first, &firstBytes, &second, &secondBytes, 0), HSOUND_OK);
    EXPECT_EQ(firstBytes, 20u);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(secondBytes, 0u);
    // An offset equal to the size, a length one more than the size, and a length of 0.
    struct {
        u32 offset, bytes;
    } refused[] = {{100, 1}, {0, 101}, {0, 0}};
    for (const auto& c : refused)
        EXPECT_EQ(HostSoundBufferLock(buffer, c.offset, c.bytes, &first, &firstBytes, &second, &secondBytes, 0),
                  HSERR_INVALIDPARAM)
            << c.offset << " " << c.bytes;
    // Without room for a second region, a wrapping lock is refused.
    EXPECT_EQ(HostSoundBufferLock(buffer, 90, 20, &first, &firstBytes, nullptr, nullptr, 0), HSERR_INVALIDPARAM);
    // Memory that no lock handed out cannot be unlocked.
    u8 outside[4];
    EXPECT_EQ(HostSoundBufferUnlock(buffer, outside, 4, nullptr, 0), HSERR_INVALIDPARAM);
}

// A stream refills the half the mixer is not playing while it plays: the
// writes go to the lock's copy and reach the buffer at the unlock, so the
// mixer never reads bytes being written.
TEST_F(SoundTest, RefillingAPlayingBufferWhileItIsMixedIsNoRace)
{
    HostSoundBufferType* buffer = Make(Format(HSOUND_MIX_RATE, 1, 16), 4000);
    HostSoundBufferPlay(buffer, HSBPLAY_LOOPING);
    // Tells the mixer thread to stop; atomic because one thread writes it while the other reads
    // it.
    std::atomic<bool> done{false};
    std::thread mixer([&done] {
        std::vector<i16> out(2 * 64);
        while (!done)
            HostSoundMix(out.data(), 64);
    });
    for (int i = 0; i < 200; i++) {
        // The start moves 40 bytes a turn, so the region wraps in some turns and not in others. At
        // i = 60 it starts at 2400 and splits into 1600 and 400 bytes; at i = 50 it ends exactly
        // at 4000.
        void *first = nullptr, *second = nullptr;
        u32 firstBytes = 0, secondBytes = 0;
        ASSERT_EQ(
            HostSoundBufferLock(buffer, (u32)(i * 40) % 4000, 2000, &first, &firstBytes, &second, &secondBytes, 0),
            HSOUND_OK);
        std::memset(first, i, firstBytes);
        // Null when the region did not wrap.
        if (second)
            std::memset(second, i, secondBytes);
        EXPECT_EQ(HostSoundBufferUnlock(buffer, first, firstBytes, second, secondBytes), HSOUND_OK);
    }
    done = true;
    mixer.join();
}

TEST_F(SoundTest, BadFormatsSizesAndSettingsAndMissingControlsAreRefused)
{
    // Each format has one thing wrong: a tag other than PCM, a frame size of 3 where two 16-bit
    // channels need 4, a third channel, or too high a rate. The buffer pointer must stay null
    // after each refusal.
    HostWaveFormatType adpcm = Format(22050, 1, 16);
    adpcm.formatTag = 2;
    HostWaveFormatType badAlign = Format(22050, 2, 16);
    badAlign.blockAlign = 3;
    HostWaveFormatType threeChannels = Format(22050, 3, 8);
    HostWaveFormatType tooFast = Format(200000, 1, 8);
    for (const HostWaveFormatType* format : {&adpcm, &badAlign, &threeChannels, &tooFast}) {
        HostSoundBufferDescType desc = {HSOUND_BUFFERDESC_SIZE, 0, 100, 0, format};
        HostSoundBufferType* buffer = nullptr;
        EXPECT_EQ(HostSoundCreateBuffer(sound, &desc, &buffer), HSERR_BADFORMAT);
        EXPECT_EQ(buffer, nullptr);
    }
    HostWaveFormatType pcm = Format(22050, 1, 8);
    // Nothing at all, too few bytes, and one byte more than the largest size.
    for (u32 bytes : {0u, 3u, HSBSIZE_MAX + 1}) {
        HostSoundBufferDescType desc = {HSOUND_BUFFERDESC_SIZE, 0, bytes, 0, &pcm};
        HostSoundBufferType* buffer = nullptr;
        EXPECT_EQ(HostSoundCreateBuffer(sound, &desc, &buffer), HSERR_INVALIDPARAM) << bytes;
    }
    // Has the volume control alone. A missing control is reported as such even when the value
    // given would be valid.
    HostSoundBufferType* bare = Make(pcm, 100, HSBCAPS_CTRLVOLUME);
    EXPECT_EQ(HostSoundBufferSetPan(bare, 0), HSERR_CONTROLUNAVAIL);
    EXPECT_EQ(HostSoundBufferSetFrequency(bare, 8000), HSERR_CONTROLUNAVAIL);
    HostSoundNotifyType* notify = nullptr;
    EXPECT_EQ(HostSoundBufferGetNotify(bare, &notify), HSERR_NOINTERFACE);
    // Volume can only lower the level: the range runs from -10000 up to 0.
    EXPECT_EQ(HostSoundBufferSetVolume(bare, 1), HSERR_INVALIDPARAM);
    EXPECT_EQ(HostSoundBufferSetVolume(bare, -10001), HSERR_INVALIDPARAM);
    HostSoundBufferType* full = Make(pcm, 100);
    EXPECT_EQ(HostSoundBufferSetPan(full, 10001), HSERR_INVALIDPARAM);
    // One below and one above the accepted rates; 0 is outside this range too but is accepted with
    // its special meaning.
    EXPECT_EQ(HostSoundBufferSetFrequency(full, 99), HSERR_INVALIDPARAM);
    EXPECT_EQ(HostSoundBufferSetFrequency(full, 100001), HSERR_INVALIDPARAM);
}

TEST_F(SoundTest, NotificationsAreSetAsTheCursorPassesThemAndAgainAfterAWrap)
{
    // One byte a frame at the mix rate, so byte positions and mixed frame counts are the same
    // number throughout this test.
    HostSoundBufferType* buffer = Make(Format(44100, 1, 8), 1000);
    HostSoundNotifyType* notify = nullptr;
    ASSERT_EQ(HostSoundBufferGetNotify(buffer, &notify), HSOUND_OK);
    // The first argument makes the event manual: once set it stays set until HostResetEvent.
    // Without the resets below, an old signal would pass for a new one.
    HostEventType* early = HostCreateEvent(1, 0);
    HostEventType* late = HostCreateEvent(1, 0);
    HostSoundNotifyPositionType positions[] = {{250, early}, {750, late}};
    ASSERT_EQ(HostSoundNotifySetPositions(notify, 2, positions), HSOUND_OK);
    HostSoundBufferPlay(buffer, HSBPLAY_LOOPING);
    // Positions cannot be changed while the buffer plays.
    EXPECT_EQ(HostSoundNotifySetPositions(notify, 2, positions), HSERR_INVALIDCALL);
    // One frame short of 250 must not signal; the single frame after it must.
    Mix(249);
    EXPECT_FALSE(HostWaitEvent(early, 0));
    Mix(1);
    EXPECT_TRUE(HostWaitEvent(early, 0));
    EXPECT_FALSE(HostWaitEvent(late, 0));
    HostResetEvent(early);
    // The cursor goes from 250 to 850, passing 750 but not 250.
    Mix(600);
    EXPECT_TRUE(HostWaitEvent(late, 0));
    EXPECT_FALSE(HostWaitEvent(early, 0));
    HostResetEvent(late);
    // 850 + 400 wraps to 250, which signals the early event a second time and leaves the late one
    // alone.
    Mix(400); // through the end of the buffer and past 250 again
    EXPECT_TRUE(HostWaitEvent(early, 0));
    EXPECT_FALSE(HostWaitEvent(late, 0));
    // The notification keeps the buffer alive after its own release.
    HostSoundBufferRelease(buffer);
    HostSoundNotifyRelease(notify);
    HostCloseEvent(early);
    HostCloseEvent(late);
}

TEST(SoundEventTest, AnAutomaticEventIsResetByTheWaitItReleases)
{
    // The first argument 0 makes it automatic and the second creates it already set. The first
    // wait uses that signal up, whereas the manual event below lets both waits through.
    HostEventType* automatic = HostCreateEvent(0, 1);
    EXPECT_TRUE(HostWaitEvent(automatic, 0));
    EXPECT_FALSE(HostWaitEvent(automatic, 0));
    HostEventType* manual = HostCreateEvent(1, 1);
    EXPECT_TRUE(HostWaitEvent(manual, 0));
    EXPECT_TRUE(HostWaitEvent(manual, 0));
    HostCloseEvent(automatic);
    HostCloseEvent(manual);
}

TEST(SoundOutputTest, TheRealOutputOpensOnTheDummyDriverAndMixesByItself)
{
    HostSoundType* sound = nullptr;
    ASSERT_EQ(HostSoundCreate(&sound), HSOUND_OK);
    HostWaveFormatType format = Format(44100, 1, 8);
    // 441 frames at 44100 Hz last a hundredth of a second, and no controls are asked for.
    HostSoundBufferDescType desc = {HSOUND_BUFFERDESC_SIZE, 0, 441, 0, &format};
    HostSoundBufferType* buffer = nullptr;
    ASSERT_EQ(HostSoundCreateBuffer(sound, &desc, &buffer), HSOUND_OK);
    HostSoundBufferPlay(buffer, 0);
    u32 status = HSBSTATUS_PLAYING;
    // Nobody sets the pause event, so the wait on it is simply a short sleep between looks at the
    // status. The turn limit keeps an output that never mixes from hanging the test; the check
    // after the loop then fails instead.
    for (int i = 0; i < 200 && (status & HSBSTATUS_PLAYING); i++) {
        HostEventType* pause = HostCreateEvent(1, 0);
        HostWaitEvent(pause, 10);
        HostCloseEvent(pause);
        HostSoundBufferGetStatus(buffer, &status);
    }
    EXPECT_EQ(status, 0u);
    HostSoundRelease(sound);
}

} // namespace
