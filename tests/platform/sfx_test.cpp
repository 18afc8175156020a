/*
 * Tests the indexing of sound libraries, playback through a shared cache of buffers, speech
 * channels, the wave output volume and the attack warning counters. The sound tests write a small
 * library into a scratch folder, index it directly or through InitDSound, then compare results,
 * logged text and shared globals such as sampleIndex, the ring at sfxCacheHead and the byte
 * counters. The library has to exist before InitDSound, which indexes it and fails without it. A
 * successful start already puts one slot in the ring, so the slot counts expected here are one
 * above the number of buffers cached by plays.
 */
#include "platform/dx_sound.h"
#include "platform/sfxcache.h"
#include "platform/sfxindex.h"
#include "platform/speech.h"
#include "sound_root.h"

namespace {

const char* const inGameLibrary = "qdata/english/ingame.sfx";

struct SampleIndexTest : SoundRoot {};

TEST_F(SampleIndexTest, TheGlobalIndexTakesEachSampleByItsNumber)
{
    // Two entries share a number, because names are matched ignoring case, and mystery.wav has no
    // number at all. The counters still take both a01a02.wav entries: 10 + 20 + 40 + 50 = 120
    // bytes in 4 samples, with the 30 bytes of mystery.wav left out.
    WriteLibrary(inGameLibrary,
                 {RampSample("A01A02.WAV", 10), RampSample("s109a.wav", 20), RampSample("mystery.wav", 30),
                  RampSample("ohmygod.wav", 40), RampSample("a01a02.wav", 50)});
    SfxIndexEntryType* index = sampleIndex;
    // A last argument of 1 fills the global table by sample number. With 0, as in the tests
    // further down, the call hands back a list in file order that the caller frees.
    ASSERT_EQ(IndexSamples("qdata\\English\\ingame.sfx", &index, 1), 1);
    EXPECT_EQ(sampleIndex[1].size, 50u); // the later entry of the same number wins
    EXPECT_EQ(sampleIndex[291].size, 20u);
    EXPECT_EQ(sampleIndex[358].size, 40u);
    EXPECT_EQ(sampleIndex[0].size, 0u);
    EXPECT_STREQ(sampleIndex[358].library, "qdata\\English\\ingame.sfx");
    // Offsets count from the start of the file: a 4-byte count, the directory of five entries,
    // then the data of the three samples stored before this one.
    EXPECT_EQ(sampleIndex[358].offset, 4 + 5 * SFX_ENTRY_BYTES + 10 + 20 + 30);
    EXPECT_EQ(sampleIndex[358].format.samplesPerSec, 44100u);
    EXPECT_EQ(sfxSampleCount, 4);
    EXPECT_EQ(sfxTotalBytes, 120u);
    EXPECT_TRUE(Logged("WARNING: Could not find a use for sample 'mystery.wav' in library "
                       "'qdata\\English\\ingame.sfx'\n"));
}

TEST_F(SampleIndexTest, SampleNumbersFollowTheNamesTable)
{
    // A name without its extension and an empty name both give -1, so the whole file name has to
    // match, apart from case.
    struct {
        const char* name;
        i32 sample;
    } cases[] = {{"a01a01.wav", 0}, {"S108B.WAV", 343},   {"s109a.wav", 291}, {"s109b.wav", 292},
                 {"s17.wav", 341},  {"ohmygod.wav", 358}, {"a01a01", -1},     {"", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(FindSampleNumber(c.name), c.sample) << c.name;
    // Looks up the file name of each table row and expects that row's number back. Two rows with
    // the same file name but different numbers would fail here, since the lookup can return just
    // one of them.
    for (i32 sample = 0; sample < SAMPLE_COUNT; sample++)
        EXPECT_EQ(FindSampleNumber(sampleNames[sample].fileName), sampleNames[sample].sample);
}

TEST_F(SampleIndexTest, ALibraryIndexEndsWithAnEmptyNameAndIsSearchedIgnoringCase)
{
    SfxSampleType named = RampSample("briefing.wav", 8);
    // RampSample leaves extra at 0, so a distinct value is needed to show that the field is
    // carried from the file into the index.
    named.extra = 0xDEADBEEF;
    WriteLibrary("data/english/briefing.sfx", {RampSample("intro.wav", 4), named});
    WriteLibrary("data/english/empty.sfx", {});
    SfxIndexEntryType* index = nullptr;
    ASSERT_EQ(IndexSamples("data\\english\\briefing.sfx", &index, 0), 1);
    EXPECT_EQ(FindSampleIndexEntry("BRIEFING.WAV", index), &index[1]);
    EXPECT_EQ(index[1].extra, 0xDEADBEEFu);
    EXPECT_EQ(index[1].cacheUses, 0);
    // The list carries no count. The empty name after the last sample is what stops a search, so
    // the index needs one entry more than the library has samples.
    EXPECT_EQ(index[2].name[0], 0);
    EXPECT_EQ(FindSampleIndexEntry("outro.wav", index), nullptr);
    FreeMem(index);
    // A library with no samples still counts as success and gives a list holding just the end
    // marker, which has to be freed like any other.
    ASSERT_EQ(IndexSamples("data\\english\\empty.sfx", &index, 0), 1);
    EXPECT_EQ(index[0].name[0], 0);
    EXPECT_EQ(FindSampleIndexEntry("intro.wav", index), nullptr);
    FreeMem(index);
}

TEST_F(SampleIndexTest, MissingAndDamagedLibrariesAreRefusedWithTheirLine)
{
    // The intact file is 116 bytes: a 4-byte count, two 46-byte directory entries and 2 * 10 bytes
    // of data. Each damaged copy below changes one byte of it.
    std::vector<u8> good = BuildSfxLibrary({RampSample("a.wav", 10), RampSample("b.wav", 10)});
    std::vector<u8> tooMany = good;
    // Three entries would need 4 + 3 * 46 = 142 bytes, more than the 116 in the file.
    tooMany[0] = 3;
    std::vector<u8> hugeCount = good;
    // Sets the top byte of the little-endian count: 0x40000002 is 1073741826. A directory of that
    // many 46-byte entries has a size that does not fit in 32 bits.
    hugeCount[3] = 0x40;
    std::vector<u8> pastEnd = good;
    // The second entry starts at 4 + 46 = 50, and its size field lies 34 bytes in. The data of
    // b.wav starts at 4 + 92 + 10 = 106, so 11 bytes would end at 117 in a file of 116.
    pastEnd[4 + SFX_ENTRY_BYTES + 34] = 11; // b's size: one byte beyond the file
    std::vector<u8> farOffset = good;
    // Adds 0x10000000 to the offset while the size stays a valid 10, so checking the size alone
    // would not catch it.
    farOffset[4 + 41] = 0x10; // a's offset, top byte
    struct {
        const char* what;
        std::vector<u8> file;
        const char* line;
    } cases[] = {
        {"no count", {1, 0}, "IndexSamples: Library 'data\\bad.sfx' has no sample count\n"},
        {"count past the directory", tooMany,
         "IndexSamples: Library 'data\\bad.sfx' claims 3 samples, more than its 116 bytes hold\n"},
        {"huge count", hugeCount, "claims 1073741826 samples"},
        {"data past the end", pastEnd, "IndexSamples: Sample 'b.wav' of library 'data\\bad.sfx' lies beyond the end"},
        {"offset past the end", farOffset, "IndexSamples: Sample 'a.wav' of library 'data\\bad.sfx' lies beyond"},
    };
    for (const auto& c : cases) {
        // Logged searches everything captured so far; without clearing, a line from an earlier
        // case could satisfy this one.
        capture.reports.clear();
        WriteFile("data/bad.sfx", c.file);
        SfxIndexEntryType* index = nullptr;
        EXPECT_EQ(IndexSamples("data\\bad.sfx", &index, 0), 0) << c.what;
        // A refused library must leave the caller's pointer untouched, which is why nothing is
        // freed in this loop.
        EXPECT_EQ(index, nullptr) << c.what;
        EXPECT_TRUE(Logged(c.line)) << c.what << "\n" << capture.Joined();
    }
    SfxIndexEntryType* index = nullptr;
    EXPECT_EQ(IndexSamples("data\\none.sfx", &index, 0), 0);
    EXPECT_TRUE(Logged("IndexSamples: Could not find library 'data\\none.sfx'\n"));
}

// Sound started on a library of the given samples, heard from the origin facing 0.
struct SoundEffectTest : SoundRoot {
    // The assertion is fatal only to this helper: after a failed start it returns here, and the
    // calling test carries on with its next statement.
    void Start(const std::vector<SfxSampleType>& samples)
    {
        WriteLibrary(inGameLibrary, samples);
        ASSERT_EQ(InitDSound(), 1);
    }
    void TearDown() override
    {
        // Goes before the base TearDown, which closes the memory pool and the debug log: shutting
        // down sound still writes a log line.
        ShutdownDSound();
        SoundRoot::TearDown();
    }
    static bool Playing(HostSoundBufferType* buffer)
    {
        u32 status = 0;
        HostSoundBufferGetStatus(buffer, &status);
        return status & HSBSTATUS_PLAYING;
    }
};

TEST_F(SoundEffectTest, StartUpReportsTheLibraryAndFailsWithoutOne)
{
    EXPECT_EQ(InitDSound(), 0);
    // Shutting down has to work after a failed start too, and must leave things so that the next
    // start succeeds.
    ShutdownDSound();
    Start({RampSample("a01a01.wav", 1024), RampSample("a01a02.wav", 1024)});
    EXPECT_TRUE(Logged("Found wave device 'Kestrune audio output', supports volume control\n"));
    // Two samples of 1024 bytes make 2.0Kb, and 512Kb is 256 times that, hence 25600%.
    EXPECT_TRUE(Logged("2 Samples found using 2.0Kb, SFX cache is 512Kb (25600%)\n"));
    // This slot exists before anything is played. It counts towards sfxSlotsUsed, but its single
    // byte does not show up in sfxCachedBytes in the tests below.
    EXPECT_EQ(sfxSlotsUsed, 1);
    EXPECT_EQ(sfxCacheHead->bytes, 1u);
}

TEST_F(SoundEffectTest, AnEmptyLibraryReportsWithoutDividingByZero)
{
    Start({});
    // With a total of 0 bytes the percentage has no divisor, so a fixed 100% is reported.
    EXPECT_TRUE(Logged("0 Samples found using 0.0Kb, SFX cache is 512Kb (100%)\n"));
}

TEST_F(SoundEffectTest, VolumeAndPanFollowThePlaceSeenFromTheCamera)
{
    Start({RampSample("a01a01.wav", 64)});
    // Positions are relative to the listener, 1024 units to a tile, and yaw is in quarter degrees.
    // Pan is 100 per whole tile sideways: 7168 / 1024 = 7 gives 700, while 7167 gives only 600.
    // The expected attenuation is (volume - 100) * 25, so volume 77 gives -575 and volume 38 gives
    // -1550. The row at 15000, 15000 lies about 21213 units away, beyond the limit of 20480.
    struct {
        i32 yaw, x, y, percent;
        bool plays;
        i32 attenuation, pan;
    } cases[] = {
        {0, SOUND_UNPLACED, 0, 100, true, 0, 0},
        {0, 7168, 0, 100, true, 0, 700},
        {0, 7167, 0, 100, true, 0, 600},
        {0, -1024, 0, 100, true, 0, -100},
        {0, 0, 7000, 100, true, 0, 0},
        {0, 10240, 0, 100, true, -575, 1000},  // volume 77
        {0, 20479, 0, 100, true, -2475, 1900}, // volume 1
        {0, 20480, 0, 100, false, 0, 0},       // the square test
        {0, 30000, 0, 100, false, 0, 0},
        {0, 15000, 15000, 100, false, 0, 0},  // inside the square, beyond 20 tiles
        {720, 7500, 0, 100, true, -50, -700}, // turned round: east is on the left
        {360, 0, 2100, 100, true, 0, 200},
        {0, SOUND_UNPLACED, 0, 50, true, -1250, 0},
        {0, 10240, 0, 50, true, -1550, 1000}, // 77 * 50 / 100 = 38
    };
    for (const auto& c : cases) {
        // A listener away from the origin makes a mix-up of absolute and relative positions show.
        const i32 listenerX = 4096, listenerY = -2048;
        SetSoundListener(listenerX, listenerY, c.yaw);
        // SOUND_UNPLACED is a marker, not a coordinate. Adding the listener's position would turn
        // it into an ordinary place.
        i32 x = c.x == SOUND_UNPLACED ? c.x : c.x + listenerX;
        HostSoundBufferType* buffer = PlaySoundEffect(0, 0, c.percent, x, c.y + listenerY, 0);
        ASSERT_EQ(buffer != nullptr, c.plays) << c.yaw << " " << c.x << " " << c.y;
        if (!buffer)
            continue;
        // No row expects 1, so a getter that fails to write its result is noticed.
        i32 attenuation = 1, pan = 1;
        HostSoundBufferGetVolume(buffer, &attenuation);
        HostSoundBufferGetPan(buffer, &pan);
        EXPECT_EQ(attenuation, c.attenuation) << c.yaw << " " << c.x << " " << c.y;
        EXPECT_EQ(pan, c.pan) << c.yaw << " " << c.x << " " << c.y;
        EXPECT_TRUE(Playing(buffer));
        // Stopping a buffer does not give its slot back. The 11 rows that play therefore take 11
        // slots, although no two of them sound together.
        HostSoundBufferStop(buffer);
    }
    EXPECT_EQ(sfxSlotsUsed, 1 + 11); // sounds out of earshot never reach the cache
}

TEST_F(SoundEffectTest, InvalidSampleNumbersAreLoggedAndPlayNothing)
{
    Start({RampSample("a01a01.wav", 64)});
    // Number 1 is a known sample, a01a02.wav, but this library does not contain it, so it is
    // refused like the numbers outside the table.
    for (i32 sample : {-1, 359, 1, 100000}) {
        EXPECT_EQ(PlaySoundEffect(sample, 0, 100, SOUND_UNPLACED, 0, 0), nullptr);
        EXPECT_TRUE(Logged("Invalid sample number " + std::to_string(sample) + "\n")) << sample;
    }
    EXPECT_EQ(sfxSlotsUsed, 1);
}

TEST_F(SoundEffectTest, LoopingAndFrequencyAreSetOnEveryCopy)
{
    Start({RampSample("a01a01.wav", 64, 22050)});
    HostSoundBufferType* pitched = PlaySoundEffect(0, 1, 100, SOUND_UNPLACED, 0, 8000);
    ASSERT_NE(pitched, nullptr);
    u32 status = 0, frequency = 0;
    HostSoundBufferGetStatus(pitched, &status);
    EXPECT_EQ(status, (u32)(HSBSTATUS_PLAYING | HSBSTATUS_LOOPING));
    HostSoundBufferGetFrequency(pitched, &frequency);
    EXPECT_EQ(frequency, 8000u);
    // A last argument of 0 asks for the sample's own rate. The pitched copy still loops at 8000,
    // so a duplicate that kept its source's settings would fail the checks on rate and looping.
    HostSoundBufferType* plain = PlaySoundEffect(0, 0, 100, SOUND_UNPLACED, 0, 0);
    ASSERT_NE(plain, nullptr);
    HostSoundBufferGetFrequency(plain, &frequency);
    EXPECT_EQ(frequency, 22050u); // a duplicate of the pitched buffer, at the sample's own rate
    HostSoundBufferGetStatus(plain, &status);
    EXPECT_EQ(status, (u32)HSBSTATUS_PLAYING);
}

TEST_F(SoundEffectTest, OverlappingPlaysShareOneSampleInTheBudget)
{
    Start({RampSample("a01a01.wav", 1000), RampSample("a01a02.wav", 3000)});
    HostSoundBufferType* first = PlaySoundEffect(0, 1, 100, SOUND_UNPLACED, 0, 0);
    HostSoundBufferType* second = PlaySoundEffect(0, 1, 100, SOUND_UNPLACED, 0, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // Two buffers play, but the sample's 1000 bytes are charged once; cacheUses counts the copies.
    EXPECT_EQ(sfxCachedBytes, 1000u);
    EXPECT_EQ(sampleIndex[0].cacheUses, 2);
    PlaySoundEffect(1, 0, 100, SOUND_UNPLACED, 0, 0);
    i32 slots = 0;
    u32 bytes = 0, peak = 0;
    GetSfxCacheStats(&slots, &bytes, &peak);
    // The slot made at start plus three plays. The bytes are 1000 + 3000, one share for each
    // distinct sample.
    EXPECT_EQ(slots, 4);
    EXPECT_EQ(bytes, 4000u);
    EXPECT_EQ(peak, 4000u);
    EXPECT_EQ(GetSoundBufferBytes(&second), 1000u);
    // Evicting one copy keeps the sample's bytes until the last copy goes.
    HostSoundBufferStop(first);
    // The second copy and the other sample still play, so the stopped copy is the one that can go.
    // The budget does not shrink, because cacheUses only falls from 2 to 1.
    ASSERT_EQ(EvictCachedSample(), 1);
    EXPECT_EQ(sampleIndex[0].cacheUses, 1);
    EXPECT_EQ(sfxCachedBytes, 4000u);
    EXPECT_TRUE(Playing(second));
}

TEST_F(SoundEffectTest, TheOldestIdleSampleMakesRoomInTheBudget)
{
    // The budget is 512Kb, 524288 bytes. Two samples of 200000 fit, a third would make 600000, and
    // 0x80001 is one byte more than the whole budget.
    Start({RampSample("a01a01.wav", 200000), RampSample("a01a02.wav", 200000), RampSample("a01a03.wav", 200000),
           RampSample("a01a04.wav", 0x80001)});
    HostSoundBufferType* oldest = PlaySoundEffect(0, 0, 100, SOUND_UNPLACED, 0, 0);
    HostSoundBufferType* playing = PlaySoundEffect(1, 1, 100, SOUND_UNPLACED, 0, 0);
    ASSERT_NE(oldest, nullptr);
    ASSERT_NE(playing, nullptr);
    // Only a stopped buffer may be evicted. The looped ones keep playing, so this decides which
    // sample makes room for the next play.
    HostSoundBufferStop(oldest);
    ASSERT_NE(PlaySoundEffect(2, 1, 100, SOUND_UNPLACED, 0, 0), nullptr);
    EXPECT_EQ(sampleIndex[0].cacheUses, 0);
    EXPECT_EQ(sfxCachedBytes, 400000u);
    // The peak stays at two samples because the old bytes are taken off before the new ones are
    // added; the other order would record 600000.
    EXPECT_EQ(sfxPeakBytes, 400000u);
    EXPECT_EQ(sfxSlotsUsed, 3);
    EXPECT_EQ(sfxCacheHead->next->sample, 1);
    // Both remaining buffers play: nothing can make room for a fourth.
    EXPECT_EQ(PlaySoundEffect(0, 0, 100, SOUND_UNPLACED, 0, 0), nullptr);
    EXPECT_TRUE(Logged("CacheSample: Sample cache out of space for 'a01a01.wav'\n"));
    // A sample over the budget never fits, even in an emptied cache.
    HostSoundBufferStop(playing);
    EXPECT_EQ(PlaySoundEffect(3, 0, 100, SOUND_UNPLACED, 0, 0), nullptr);
    EXPECT_TRUE(Logged("CacheSample: Sample cache out of space for 'a01a04.wav'\n"));
    // The refused play still had a cost: sample 1 was evicted in the attempt and is not brought
    // back. What remains is the slot made at start and the looping sample 2.
    EXPECT_EQ(sfxSlotsUsed, 2);
    EXPECT_EQ(sfxCachedBytes, 200000u);
}

TEST_F(SoundEffectTest, AFullCacheFreesItsOldestIdleSlotOrRefusesWhenAllPlay)
{
    Start({RampSample("a01a01.wav", 100), RampSample("a01a02.wav", 100)});
    std::vector<HostSoundBufferType*> buffers;
    // One slot is taken at start, so 255 looped plays fill all 256. They share one sample of 100
    // bytes, so the limit reached here is the slots and not the byte budget.
    for (int i = 0; i < SFX_CACHE_SLOTS - 1; i++)
        buffers.push_back(PlaySoundEffect(0, 1, 100, SOUND_UNPLACED, 0, 0));
    ASSERT_EQ(std::count(buffers.begin(), buffers.end(), nullptr), 0);
    EXPECT_EQ(sfxSlotsUsed, SFX_CACHE_SLOTS);
    EXPECT_EQ(PlaySoundEffect(1, 0, 100, SOUND_UNPLACED, 0, 0), nullptr);
    EXPECT_TRUE(Logged("CacheSample: Too many samples for cache (limit 256 exceeded)\n"));
    // Two idle slots give the cache a choice: buffers[7] was played before buffers[9], so its slot
    // must be the one taken.
    HostSoundBufferStop(buffers[7]);
    HostSoundBufferStop(buffers[9]);
    SfxCacheSlotType* seventh = sfxCacheHead;
    // The head is the slot made at start, so buffers[0] sits one step after it and buffers[7]
    // eight steps after it, which is why the loop runs from 0 through 7.
    for (int i = 0; i <= 7; i++)
        seventh = seventh->next;
    ASSERT_NE(PlaySoundEffect(1, 0, 100, SOUND_UNPLACED, 0, 0), nullptr);
    // The slots form a ring in order of age, in which the one before the head is the newest.
    EXPECT_EQ(sfxCacheHead->prev, seventh); // the oldest idle slot, filled again as the newest
    EXPECT_EQ(seventh->sample, 1);
    EXPECT_EQ(sfxSlotsUsed, SFX_CACHE_SLOTS);
}

TEST_F(SoundEffectTest, EvictingASpeechBufferEmptiesItsChannel)
{
    // Two samples of 300000 exceed the budget of 524288, so playing the second forces out the
    // first once it is idle.
    Start({RampSample("a01a01.wav", 300000), RampSample("a01a02.wav", 300000), RampSample("a01a03.wav", 100)});
    u8 priorities[SAMPLE_COUNT] = {};
    StartSpeechLine(1, 0, priorities);
    ASSERT_NE(speechBuffers[1], nullptr);
    EXPECT_EQ(speechPlaying[1], 0);
    i32 attenuation = 0;
    HostSoundBufferGetVolume(speechBuffers[1], &attenuation);
    EXPECT_EQ(attenuation, -500); // speech plays at 80 %
    HostSoundBufferStop(speechBuffers[1]);
    ASSERT_NE(PlaySoundEffect(1, 0, 100, SOUND_UNPLACED, 0, 0), nullptr);
    // The channel keeps its own pointer to a buffer that the cache owns. Eviction has to clear it
    // and set speechPlaying to -1, or the channel would go on pointing at a buffer that is gone.
    EXPECT_EQ(speechBuffers[1], nullptr);
    EXPECT_EQ(speechPlaying[1], -1);
}

TEST_F(SoundEffectTest, ASpeechLineGivesWayOnlyToALineOfAnotherPriority)
{
    Start({RampSample("a01a01.wav", 100), RampSample("a01a02.wav", 100), RampSample("a01a03.wav", 100),
           RampSample("a01a04.wav", 100)});
    u8 priorities[SAMPLE_COUNT] = {};
    // Samples 0 and 1 share a priority, sample 2 differs, and sample 3 has the value that
    // interrupts regardless. The array is indexed by sample number, not by channel.
    priorities[0] = priorities[1] = 5;
    priorities[2] = 6;
    priorities[3] = SPEECH_PRIORITY_ALWAYS;
    StartSpeechLine(0, 0, priorities);
    HostSoundBufferType* first = speechBuffers[0];
    StartSpeechLine(0, 1, priorities);
    EXPECT_EQ(speechPlaying[0], 0); // the same priority is dropped
    EXPECT_TRUE(Playing(first));
    StartSpeechLine(0, 2, priorities);
    EXPECT_EQ(speechPlaying[0], 2);
    EXPECT_FALSE(Playing(first));
    StartSpeechLine(0, 3, priorities);
    StartSpeechLine(0, 3, priorities);
    EXPECT_EQ(speechPlaying[0], 3); // 255 always interrupts, itself too
    // Stopping the buffer stands in for a line that has run out. Sample 0, with priority 5, can
    // then follow a line of priority 255.
    HostSoundBufferStop(speechBuffers[0]);
    StartSpeechLine(0, 0, priorities);
    EXPECT_EQ(speechPlaying[0], 0); // a finished line is replaced whatever its priority
}

TEST_F(SoundEffectTest, TheWaveOutVolumeIsSetOnBothChannelsAndRestoredAtShutdown)
{
    // Set before the start, because InitDSound saves the volume it finds and ShutdownDSound puts
    // that value back. The low and high 16 bits hold one channel each.
    HostWaveOutSetVolume(0, 0x40004000);
    Start({RampSample("a01a01.wav", 100)});
    EXPECT_EQ(savedWaveOutVolume, 0x4000u);
    SetWaveOutVolume(0x1234);
    u32 volume = 0;
    HostWaveOutGetVolume(0, &volume);
    // One 16-bit level is copied into both halves: 0x1234 becomes 0x12341234, and GetWaveOutVolume
    // gives back a single half.
    EXPECT_EQ(volume, 0x12341234u);
    EXPECT_EQ(GetWaveOutVolume(), 0x1234u);
    ShutdownDSound();
    HostWaveOutGetVolume(0, &volume);
    EXPECT_EQ(volume, 0x40004000u);
    EXPECT_TRUE(Logged("Shutting down DSound...\n"));
    // Sound must be able to start again after a shutdown; TearDown then closes this second start.
    ASSERT_EQ(InitDSound(), 1);
}

TEST(AttackWarningTest, EachHoldOffCountsUpToItsLimitAndClears)
{
    // A counter that is running goes up by one per poll and returns to 0 on reaching its limit.
    // With limit 3, one poll takes it from 1 to 2, and the second reaches 3 and clears it.
    struct {
        i32 limit, polls, after;
    } cases[] = {{0, 1, 0}, {1, 1, 0}, {3, 1, 2}, {3, 2, 0}, {20, 18, 19}, {20, 19, 0}};
    for (const auto& c : cases) {
        ResetAttackWarningTimers();
        attackWarnUnits = 1;
        // The two limits differ so that a swap shows: with 4 instead of 3, two polls would leave
        // the units counter at 3, not 0. The buildings counter takes the first limit, as the last
        // check uses it.
        for (int i = 0; i < c.polls; i++)
            PollAttackWarningTimers(c.limit + 1, c.limit);
        EXPECT_EQ(attackWarnUnits, c.after) << c.limit << " " << c.polls;
        EXPECT_EQ(attackWarnBuildings, 0); // a counter at 0 is not running
    }
    attackWarnBuildings = 1;
    PollAttackWarningTimers(2, 0);
    EXPECT_EQ(attackWarnBuildings, 0);
}

} // namespace
