/*
 * Tests streaming a library sample through a looping buffer that is refilled one half at a time.
 * The fixture indexes a scratch library and starts a stream; a test then mixes frames by hand to
 * move the play position over a notification, and polls to have the next half written. Since
 * mixing is manual, the position moves only when a test mixes, which makes each refill
 * predictable. The tests compare the buffer's bytes with the ramp pattern and follow nextHalf,
 * remaining and endCount up to the end of the stream.
 */
#include "platform/sfxindex.h"
#include "platform/streamsample.h"
#include "platform/vbk/vbksound.h"
#include "sound_root.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace {

// Streams of 8-bit mono samples at the mix rate: one mixed frame is one
// byte of the buffer, which holds 132300 bytes in halves of 66150, with
// notifications at 22050 and 88200.
const u32 BUFFER_BYTES = 132300, HALF = 66150, FIRST_NOTIFY = 22050, SECOND_NOTIFY = 88200;

struct StreamTest : SoundRoot {
    // Owned by the fixture and freed in TearDown. A test that calls Library a second time must
    // free the old list first, or the pointer to it is lost.
    SfxIndexEntryType* index = nullptr;
    StreamingSampleType stream{};
    void SetUp() override
    {
        SoundRoot::SetUp();
        ASSERT_EQ(vbkInitSound(nullptr), 1);
    }
    void TearDown() override
    {
        // The stream is stopped while sound and the memory pool are still up. This also runs for
        // streams that failed to start or were already stopped, and index may be null by then.
        StopStreamingSample(&stream);
        FreeMem(index);
        vbkShutdownSound();
        SoundRoot::TearDown();
    }
    SfxIndexEntryType* Library(const std::vector<SfxSampleType>& samples)
    {
        WriteLibrary("data/english/briefing.sfx", samples);
        EXPECT_EQ(IndexSamples("data\\english\\briefing.sfx", &index, 0), 1);
        return index;
    }
    std::vector<u8> BufferBytes()
    {
        void* memory = nullptr;
        u32 locked = 0;
        // The flag asks for the whole buffer, so the offset and size of 0 do not matter. Starting
        // at 0 it cannot wrap, so no second region is requested.
        HostSoundBufferLock(stream.buffer, 0, 0, &memory, &locked, nullptr, nullptr, HSBLOCK_ENTIREBUFFER);
        std::vector<u8> bytes((u8*)memory, (u8*)memory + locked);
        HostSoundBufferUnlock(stream.buffer, memory, locked, nullptr, 0);
        return bytes;
    }
    // Mixes up to the next notification and polls once.
    void MixAndPoll(u32 frames)
    {
        Mix(frames);
        PollStreamingSample(&stream, 0);
    }
};

// Gives the bytes RampSample would hold from offset `from` onwards, so a refill can be compared
// with the part of the sample it should contain.
std::vector<u8> Ramp(u32 from, u32 bytes)
{
    std::vector<u8> out;
    for (u32 i = from; i < from + bytes; i++)
        out.push_back((u8)(i % 251 + 1));
    return out;
}

TEST_F(StreamTest, ASampleNotLoopedEndsAtTheThirdRefillAfterItsData)
{
    for (u32 size : {1000u, HALF, HALF + 10, 2 * HALF + 5}) {
        Library({RampSample("speech.wav", size)});
        ASSERT_EQ(StartStreamingSample(&index[0], &stream, 0), 1) << size;
        EXPECT_EQ(stream.bufferBytes, BUFFER_BYTES);
        EXPECT_EQ(stream.bytesPerSecond, 44100u);
        std::vector<u8> start = BufferBytes();
        u32 first = std::min(size, HALF);
        EXPECT_EQ(std::vector<u8>(start.begin(), start.begin() + first), Ramp(0, first)) << size;
        // 0x80 is silence in 8-bit sound. For sizes of HALF and more this is the first byte of the
        // second half, which stays silent until the first refill even when data is left.
        EXPECT_EQ(start[first], 0x80) << size;
        PollStreamingSample(&stream, 0); // no notification yet
        EXPECT_EQ(stream.nextHalf, HALF);
        // Refills with data left, then the three that end the stream; the
        // notifications come half a buffer apart after the first.
        int refills = 0;
        // The bound of 10 ends the loop if the stream never releases its buffer.
        for (u32 frames = FIRST_NOTIFY; stream.buffer && refills < 10; frames = HALF) {
            MixAndPoll(frames);
            refills++;
        }
        // The refill that takes the last bytes is already the first of the three closing ones.
        // HALF + 10 therefore needs 3 refills, while 2 * HALF + 5 needs 4: one full half with 5
        // bytes still left, then the three.
        u32 withData = size > HALF ? (size - HALF - 1) / HALF : 0;
        EXPECT_EQ(refills, (int)withData + 3) << size;
        EXPECT_EQ(stream.endCount, STREAM_END_HALVES) << size;
        EXPECT_FALSE(IsStreamingSamplePlaying(&stream));
        // A finished stream returns at once, even from an unlimited wait.
        PollStreamingSample(&stream, STREAM_WAIT_FOREVER);
        StopStreamingSample(&stream);
        FreeMem(index);
        index = nullptr;
    }
}

TEST_F(StreamTest, TheStreamPlaysItsDataAndThenSilence)
{
    Library({RampSample("speech.wav", 1000)});
    ASSERT_EQ(StartStreamingSample(&index[0], &stream, 0), 1);
    EXPECT_TRUE(IsStreamingSamplePlaying(&stream));
    std::vector<i16> mixed = Mix(1100);
    // Mixed output is interleaved stereo, so frame i starts at i * 2. Byte 1 at offset 0 becomes
    // (1 - 128) / 128 * 32767, about -32511.
    for (u32 i : {0u, 500u, 999u})
        EXPECT_EQ(mixed[i * 2], (i16)std::lround(((i % 251 + 1) - 128) / 128.0 * 32767)) << i;
    EXPECT_EQ(mixed[1050 * 2], 0);
}

TEST_F(StreamTest, ALoopingStreamWrapsWithinOneRefill)
{
    const u32 size = 100000;
    // The sample comes second in the library, so a wrap that went back to the start of the data
    // area instead of the sample's own offset would pick up intro.wav.
    Library({RampSample("intro.wav", 10), RampSample("briefing.wav", size)});
    ASSERT_EQ(StartStreamingSample(&index[1], &stream, 1), 1);
    MixAndPoll(FIRST_NOTIFY);
    std::vector<u8> bytes = BufferBytes();
    // The start used 66150 of 100000 bytes, leaving 33850. The first refill takes those and then
    // 32300 from the beginning, so 67700 remain in the second pass.
    std::vector<u8> expected = Ramp(HALF, size - HALF);
    std::vector<u8> wrapped = Ramp(0, HALF - (size - HALF));
    expected.insert(expected.end(), wrapped.begin(), wrapped.end());
    EXPECT_EQ(std::vector<u8>(bytes.begin() + HALF, bytes.end()), expected);
    EXPECT_EQ(stream.remaining, (i32)(size - (HALF - (size - HALF))));
    MixAndPoll(SECOND_NOTIFY - FIRST_NOTIFY);
    bytes = BufferBytes();
    u32 from = HALF - (size - HALF);
    EXPECT_EQ(std::vector<u8>(bytes.begin(), bytes.begin() + HALF), Ramp(from, HALF));
    EXPECT_EQ(stream.endCount, 0);
    EXPECT_TRUE(IsStreamingSamplePlaying(&stream));
}

TEST_F(StreamTest, AShortLoopedSampleRepeatsToFillEachHalf)
{
    Library({RampSample("loop.wav", 700)});
    ASSERT_EQ(StartStreamingSample(&index[0], &stream, 1), 1);
    std::vector<u8> bytes = BufferBytes();
    // A half holds 94 passes of 700 bytes and 350 more, so one refill has to wrap many times. The
    // next half must go on at byte 350 of the sample, not at its start.
    for (u32 i : {0u, 699u, 700u, 1400u, HALF - 1})
        EXPECT_EQ(bytes[i], (u8)(i % 700 % 251 + 1)) << i;
    MixAndPoll(FIRST_NOTIFY);
    bytes = BufferBytes();
    EXPECT_EQ(bytes[HALF], (u8)(HALF % 700 % 251 + 1));
}

TEST_F(StreamTest, AnUnlimitedWaitBlocksUntilTheNextNotification)
{
    Library({RampSample("speech.wav", 1000)});
    ASSERT_EQ(StartStreamingSample(&index[0], &stream, 0), 1);
    std::thread mixer([this] {
        // The pause gives the poll time to be waiting already when the notification comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        Mix(FIRST_NOTIFY);
    });
    PollStreamingSample(&stream, STREAM_WAIT_FOREVER);
    mixer.join();
    EXPECT_EQ(stream.nextHalf, 0u);
    // The start had already used up all 1000 bytes, so the first refill counts towards the end.
    EXPECT_EQ(stream.endCount, 1);
}

TEST_F(StreamTest, AFailedStartLeavesNoBuffer)
{
    SfxSampleType odd = RampSample("odd.wav", 100);
    odd.format.formatTag = 2;
    Library({odd, RampSample("lost.wav", 100)});
    EXPECT_EQ(StartStreamingSample(&index[0], &stream, 0), 0);
    EXPECT_EQ(stream.buffer, nullptr);
    EXPECT_TRUE(Logged("StartStreamingSample: CreateSoundBuffer failure 'The specified wave format is not "
                       "supported'\n"));
    // The index entry names the file that the stream opens, so changing it after indexing
    // simulates a library that has since disappeared.
    CopyString(index[1].library, "data\\gone.sfx", sizeof(index[1].library));
    EXPECT_EQ(StartStreamingSample(&index[1], &stream, 0), 0);
    EXPECT_EQ(stream.buffer, nullptr);
    EXPECT_TRUE(Logged("StartStreamingSample: Could not open library 'data\\gone.sfx'\n"));
    // Without a buffer there is nothing to wait for. Nothing mixes here, so a poll that did wait
    // would hang the test.
    PollStreamingSample(&stream, STREAM_WAIT_FOREVER);
}

} // namespace
