/*
 * Builds WAV files byte by byte, writes them under the test's data root and loads them through
 * vbkLoadSample. The helpers nest: Put32 writes sizes, Chunk wraps a body with its name and size,
 * and Riff joins chunks into a file. The fixture starts sound on top of SoundRoot, and the tests
 * then compare the loaded buffer, the logged refusals or the mixed output. The error texts need no
 * sound set-up and are tested on their own.
 */
#include "platform/sfxcache.h"
#include "platform/vbk/vbkdisplay.h"
#include "platform/vbk/vbksound.h"
#include "sound_root.h"

namespace {

// Lowest byte first, as RIFF files store numbers: 0x11223344 becomes 44 33 22 11.
void Put32(std::vector<u8>& out, u32 value)
{
    for (int i = 0; i < 4; i++)
        out.push_back((u8)(value >> (8 * i)));
}

std::vector<u8> Chunk(const char* id, const std::vector<u8>& body, bool pad = true)
{
    std::vector<u8> out(id, id + 4);
    Put32(out, (u32)body.size());
    out.insert(out.end(), body.begin(), body.end());
    // RIFF chunks start at even offsets. A body of 5 bytes gets a zero after it, but the size
    // field written above still says 5.
    if (pad && (body.size() & 1))
        out.push_back(0);
    return out;
}

std::vector<u8> FormatBody(u32 bytes)
{
    // One-channel 8-bit PCM: 0x2B11 is 11025, for both samples and bytes per second, followed by a
    // block size of 1, 8 bits and an extra size of 0. Cutting to 16 bytes drops the extra size, 14
    // also the bits and 12 also the block size.
    std::vector<u8> body = {1, 0, 1, 0, 0x11, 0x2B, 0, 0, 0x11, 0x2B, 0, 0, 1, 0, 8, 0, 0, 0};
    body.resize(bytes, 0);
    return body;
}

std::vector<u8> Riff(const std::vector<std::vector<u8>>& chunks, const char* kind = "WAVE", int sizeAdjust = 0)
{
    std::vector<u8> body(kind, kind + 4);
    for (const std::vector<u8>& chunk : chunks)
        body.insert(body.end(), chunk.begin(), chunk.end());
    std::vector<u8> out = {'R', 'I', 'F', 'F'};
    // The size counts the kind and the chunks but not the 8 bytes before them. A 16-byte format
    // and 4 data bytes give 4 + 24 + 12 = 40.
    Put32(out, (u32)((int)body.size() + sizeAdjust));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

struct VbkSoundTest : SoundRoot {
    void SetUp() override
    {
        // The base comes up before the library's sound and goes down after it, so the sound never
        // outlives what it runs on.
        SoundRoot::SetUp();
        ASSERT_EQ(vbkInitSound(nullptr), 1);
    }
    void TearDown() override
    {
        vbkShutdownSound();
        SoundRoot::TearDown();
    }
};

TEST_F(VbkSoundTest, WavFilesLoadWithTheirChunksInAnyOrder)
{
    const std::vector<u8> data = {0x90, 0xA0, 0xB0, 0xC0, 0xD0}; // odd: padded
    struct {
        const char* what;
        std::vector<u8> file;
    } cases[] = {
        {"plain", Riff({Chunk("fmt ", FormatBody(16)), Chunk("data", data)})},
        {"a list chunk first", Riff({Chunk("LIST", {1, 2, 3, 4, 5}), Chunk("fmt ", FormatBody(18)),
                                     Chunk("fact", {0, 0, 0, 0}), Chunk("data", data)})},
        {"data before fmt", Riff({Chunk("data", data), Chunk("fmt ", FormatBody(16))})},
        {"a 14-byte fmt", Riff({Chunk("fmt ", FormatBody(14)), Chunk("data", data)})},
        {"trailing bytes past the riff size",
         [&] {
             std::vector<u8> file = Riff({Chunk("fmt ", FormatBody(16)), Chunk("data", data)});
             // Added after Riff has written its size, so these bytes lie outside the RIFF data and
             // must be ignored, not read as a chunk.
             file.insert(file.end(), {'j', 'u', 'n', 'k'});
             return file;
         }()},
    };
    for (const auto& c : cases) {
        WriteFile("sounds/test.wav", c.file);
        VbkSampleType sample;
        // The file was written in lower case with a forward slash, so the load also depends on the
        // path lookup accepting either form.
        ASSERT_EQ(vbkLoadSample("sounds\\TEST.WAV", &sample), 1) << c.what;
        // Five bytes and not six: the padding is not part of the sound.
        EXPECT_EQ(GetSoundBufferBytes(&sample.buffer), 5u) << c.what;
        void* memory = nullptr;
        u32 locked = 0;
        // Five bytes from offset 0 cannot wrap round the buffer's end, so no second region is
        // asked for. The memory is handed back with Unlock before the sample is freed.
        ASSERT_EQ(HostSoundBufferLock(sample.buffer, 0, 5, &memory, &locked, nullptr, nullptr, 0), HSOUND_OK);
        EXPECT_EQ(std::memcmp(memory, data.data(), 5), 0) << c.what;
        HostSoundBufferUnlock(sample.buffer, memory, locked, nullptr, 0);
        vbkFreeSample(&sample);
        EXPECT_EQ(sample.buffer, nullptr);
    }
}

TEST_F(VbkSoundTest, DamagedWavFilesAreRefusedWithTheirLine)
{
    const std::vector<u8> data = {1, 2, 3, 4};
    std::vector<u8> truncated = Riff({Chunk("fmt ", FormatBody(16)), Chunk("data", data)});
    // The data chunk still claims 4 bytes, but only 2 are left in the file.
    truncated.resize(truncated.size() - 2);
    std::vector<u8> hugeChunk = Riff({Chunk("fmt ", FormatBody(16)), Chunk("data", data)});
    // The file ends with the size field and 4 data bytes, so the size begins 8 bytes from the end,
    // lowest byte first.
    hugeChunk[hugeChunk.size() - 8] = 0xFF; // the data chunk's size: 4 becomes 65535
    hugeChunk[hugeChunk.size() - 7] = 0xFF;
    struct {
        const char* what;
        std::vector<u8> file;
        const char* line;
    } cases[] = {
        {"not riff", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "vbkLoadSample: File not RIFF format\n"},
        {"too short", {'R', 'I', 'F', 'F'}, "vbkLoadSample: File not RIFF format\n"},
        {"not wave", Riff({Chunk("fmt ", FormatBody(16)), Chunk("data", data)}, "AVI "),
         "vbkLoadSample: File not WAVE format\n"},
        {"short fmt", Riff({Chunk("fmt ", FormatBody(12)), Chunk("data", data)}),
         "vbkLoadSample: File does not appear to be a WAV\n"},
        {"no data", Riff({Chunk("fmt ", FormatBody(16))}), "vbkLoadSample: File lacks its 'data' chunk\n"},
        {"no fmt", Riff({Chunk("data", data)}), "vbkLoadSample: File lacks its 'fmt ' chunk\n"},
        {"truncated data", truncated, "vbkLoadSample: Chunk 'data' runs past the end of the file\n"},
        {"huge chunk size", hugeChunk, "vbkLoadSample: Chunk 'data' runs past the end of the file\n"},
        {"unplayable format", Riff({Chunk("fmt ", std::vector<u8>(16, 0)), Chunk("data", data)}),
         "vbkLoadSample: CreateSoundBuffer failure 'The specified wave format is not supported'\n"},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so a message from the case before cannot satisfy the check.
        capture.reports.clear();
        WriteFile("sounds/bad.wav", c.file);
        VbkSampleType sample;
        EXPECT_EQ(vbkLoadSample("sounds\\bad.wav", &sample), 0) << c.what;
        // A refused load must leave no buffer behind, so callers can tell from the null pointer
        // that there is nothing to play or free.
        EXPECT_EQ(sample.buffer, nullptr) << c.what;
        EXPECT_TRUE(Logged(c.line)) << c.what << "\n" << capture.Joined();
    }
    VbkSampleType missing;
    EXPECT_EQ(vbkLoadSample("sounds\\missing.wav", &missing), 0);
    EXPECT_TRUE(Logged("vbkLoadSample: Could not open file 'sounds\\missing.wav'\n"));
}

TEST_F(VbkSoundTest, ASamplePlaysStopsAndTakesItsSettings)
{
    HostWaveFormatType format = PcmFormat(44100, 1, 8);
    WriteFile("sounds/tone.wav", BuildWavFile(format, std::vector<u8>(1000, 0xC0)));
    VbkSampleType sample;
    ASSERT_EQ(vbkLoadSample("sounds\\tone.wav", &sample), 1);
    // Volume is in hundredths of a decibel: -2000 is -20 dB, a factor of 0.1.
    SetSampleVolume(&sample, -2000);
    // Half the sample's own rate, so 4000 mixed frames use up 2000 of its frames, exactly two
    // rounds of the loop.
    SetSampleFrequency(&sample, 22050);
    PlaySample(&sample, 1);
    std::vector<i16> mixed = Mix(4000);
    // Unsigned 8-bit sound rests at 128, so 0xC0 is (192 - 128) / 128 = 0.5, which the volume
    // brings down to 0.05.
    EXPECT_NEAR(mixed[2] / 32767.0, 0.5 * 0.1, 0.002);
    u32 play = 0;
    HostSoundBufferGetCurrentPosition(sample.buffer, &play, nullptr);
    EXPECT_EQ(play, 0u); // 2000 frames in a 1000-frame loop
    StopSample(&sample);
    EXPECT_EQ(Mix(10)[0], 0);
    // DirectSound volumes go no higher than 0, so 5 is refused. The failure is logged and its code
    // is left in vbkResult.
    SetSampleVolume(&sample, 5);
    EXPECT_TRUE(
        Logged("SetSampleVolume: SetVolume failure 'An invalid parameter was passed to the returning function'\n"));
    EXPECT_EQ(vbkResult, HSERR_INVALIDPARAM);
    vbkFreeSample(&sample);
}

TEST(VbkSoundErrorTest, ResultsHaveTheirTextsAndOthersAreUndefined)
{
    struct {
        u32 result;
        const char* text;
    } cases[] = {
        {HSOUND_OK, "The request completed successfully"},
        {HSERR_UNINITIALIZED, "The IDirectSound::Initialize method has not been called or has not been called "
                              "successfully before other methods were called"},
        {HSERR_OUTOFMEMORY, "The DirectSound subsystem could not allocate sufficient memory to complete the caller's "
                            "request"},
        {HSERR_OTHERAPPHASPRIO, "This value is obsolete and is not used"},
        {HSERR_NOINTERFACE, "Undefined error"},
        {0x88780001, "Undefined error"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(vbkSoundErrorString(c.result), c.text) << std::hex << c.result;
}

} // namespace
