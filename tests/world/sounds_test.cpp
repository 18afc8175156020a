/*
 * Checks ambient sounds, the sound library indexes and streamed voice mail against small sample
 * libraries written under the fixture's root folder. For ambient sounds, requests made during one
 * framecount compete on the record, and UpdateAmbientSounds then carries the winning volume and
 * pan to the buffer, so tests advance framecount before they expect a quieter request to count.
 * Voice mail lives in the global level.voiceMail slots and moves on only when the test mixes sound
 * and polls. The fixtures reset or free this global state around each test.
 */
#include "session/campaign.h"
#include "session/mode.h"
#include "session/players.h"
#include "platform/dx_sound.h"
#include "platform/sfxcache.h"
#include "platform/sound_root.h"
#include "platform/streamsample.h"
#include "platform/vbk/vbksound.h"
#include "ui/camera.h"
#include "unitinfo/sides.h"
#include "world/level.h"
#include "world/sounds.h"

#include <cstdio>

namespace {

struct AmbientTest : SoundRoot {
    void SetUp() override
    {
        SoundRoot::SetUp();
        framecount = 10;
        // Sounds are placed relative to this spot, partly through cameraX and cameraY and partly
        // with 50000 written out, so the value and those literals have to change together.
        cameraX = cameraY = 50000;
        cameraYaw = 0;
        // The human side on level 1 is the case without an ambient sound; StartMachineMissionFive
        // later overrides both settings.
        players[1].hardwareType = SIDE_HUMAN;
        gameSave.currLevel = 1;
        InitAmbientSounds();
        ASSERT_NE(ambientSoundRoot, nullptr);
    }
    void TearDown() override
    {
        // Ambient records point at sound buffers, so they are released before the sound system
        // shuts down. The shutdown also runs after tests that never called InitDSound.
        FreeAmbientSounds();
        ShutdownDSound();
        SoundRoot::TearDown();
    }
    // The machine side's fifth mission with its ambient sample in the
    // in-game library.
    void StartMachineMissionFive(bool withSample)
    {
        // The first sample is written in either case, so the library exists and InitDSound still
        // returns 1 when withSample is false. Only the ambient sample itself is then missing.
        std::vector<SfxSampleType> samples = {RampSample("a01a01.wav", 64)};
        if (withSample)
            samples.push_back(RampSample("z7a.wav", 4000));
        WriteLibrary("qdata/english/ingame.sfx", samples);
        // A failed ASSERT leaves only this helper, not the calling test, which is why callers
        // check the record they find before using it.
        ASSERT_EQ(InitDSound(), 1);
        players[1].hardwareType = SIDE_MACHINE;
        gameSave.currLevel = 5;
        StartMissionAmbientSound();
    }
    static i32 BufferVolume(HostSoundBufferType* buffer)
    {
        i32 volume = 0;
        HostSoundBufferGetVolume(buffer, &volume);
        return volume;
    }
};

// Within one frame a request replaces the stored one only if it is louder, and it then brings its
// own pan. The 70 at -3072 wins with pan -300 (three tiles of 1024, 100 a tile), and the later 50
// at +5000 changes neither value.
TEST_F(AmbientTest, TheLoudestRequestOfADisplayFrameWins)
{
    AmbientSoundType* sound = AddAmbientSound();
    ASSERT_NE(sound, nullptr);
    cameraYaw = 0;
    SetAmbientSoundPosition(sound, 50000 + 2048, 50000, 40);
    SetAmbientSoundPosition(sound, 50000 - 3072, 50000, 70);
    SetAmbientSoundPosition(sound, 50000 + 5000, 50000, 50);
    EXPECT_EQ(sound->wantedVolume, 70);
    EXPECT_EQ(sound->wantedPan, -300);
    SetAmbientSoundVolume(sound, 60);
    EXPECT_EQ(sound->wantedVolume, 70);
    SetAmbientSoundVolume(sound, 90);
    EXPECT_EQ(sound->wantedVolume, 90);
    EXPECT_EQ(sound->wantedPan, -300); // a volume request leaves the pan
    framecount++;
    SetAmbientSoundVolume(sound, 20); // a new frame starts afresh
    EXPECT_EQ(sound->wantedVolume, 20);
    EXPECT_EQ(sound->requestFrame, framecount);
    // A null sound has to be accepted by both request functions; reaching the end without a crash
    // is the check.
    SetAmbientSoundVolume(nullptr, 50);
    SetAmbientSoundPosition(nullptr, 0, 0, 50);
}

// Volume is full up to 7168 from the camera and falls to 0 at 20480, a band of 13312. At (14000,
// 14000) the distance is about 19799, which is 12631 into the band; that truncates to 94 percent
// of the fade and leaves 6. Pan is whole tiles to the side times 100, so 7167 gives 600 and 7168
// gives 700. A silent result also has pan 0.
TEST_F(AmbientTest, VolumeAndPanFollowTheDistanceAndTheSidewaysOffset)
{
    struct {
        i32 dx, dy, yaw, request, volume, pan;
    } cases[] = {
        {0, 0, 0, 100, 100, 0},          {7167, 0, 0, 100, 100, 600},      {7168, 0, 0, 100, 100, 700},
        {7168, 0, 0, 50, 50, 700},       {0, -7168 - 6656, 0, 100, 50, 0}, // half way through the fading band
        {14000, 14000, 0, 100, 6, 1300}, {15000, 15000, 0, 100, 0, 0},     // beyond 20480 inside the square
        {20479, 0, 0, 100, 1, 1900},     {20480, 0, 0, 100, 0, 0},         {0, -20480, 0, 100, 0, 0},
        {0, 3100, 360, 100, 100, 300},                               // three tiles to the side, turned
        {3072, 0, 0, 100, 100, 300},     {-1000, 0, 0, 100, 100, 0}, // under a tile rounds towards zero
        {0, -3100, 360, 100, 100, -300}, {-3100, 0, 720, 100, 100, 300},
    };
    for (const auto& c : cases) {
        AmbientSoundType* sound = AddAmbientSound();
        ASSERT_NE(sound, nullptr);
        // A full turn is 1440 steps: at 360 the sideways offset comes from dy, and at 720 dx
        // changes sign, so -3100 pans to +300.
        cameraYaw = c.yaw;
        // framecount stands still here, so a record kept from the previous case would hold on to
        // its louder request. A new record for each case avoids that.
        SetAmbientSoundPosition(sound, cameraX + c.dx, cameraY + c.dy, c.request);
        EXPECT_EQ(sound->wantedVolume, c.volume) << c.dx << "," << c.dy << " yaw " << c.yaw;
        EXPECT_EQ(sound->wantedPan, c.pan) << c.dx << "," << c.dy << " yaw " << c.yaw;
        RemoveAmbientSound(sound);
    }
}

TEST_F(AmbientTest, OnlyTheMachineSidesFifthMissionHasItsAmbientSound)
{
    // With the settings from SetUp the call must leave no record behind.
    StartMissionAmbientSound();
    EXPECT_EQ(FindAmbientSound(0), nullptr);
    StartMachineMissionFive(true);
    AmbientSoundType* sound = FindAmbientSound(0);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->sampleNumber, 336);
    // No request has been applied yet, and -1 lies outside the 0 to 100 range, so it cannot be
    // mistaken for a volume already set. The buffer itself starts silent.
    EXPECT_EQ(sound->appliedVolume, -1);
    ASSERT_NE(sound->buffer, nullptr);
    EXPECT_EQ(BufferVolume(sound->buffer), AMBIENT_SILENT_VOLUME);
    EXPECT_TRUE(Logged("AmbientSound QORN:5:1 started OK...\n"));
    EXPECT_EQ(FindAmbientSound(1), nullptr);
    RemoveAllAmbientSounds();
    EXPECT_EQ(FindAmbientSound(0), nullptr);
}

TEST_F(AmbientTest, AnAmbientSampleThatCannotPlayLeavesNoRecord)
{
    StartMachineMissionFive(false);
    EXPECT_TRUE(Logged("Could not start ambient QORN:5:1\n"));
    EXPECT_EQ(FindAmbientSound(0), nullptr);
    // The list is a ring, so an empty one has its root pointing at itself. This also catches a
    // record left under some other key than 0.
    EXPECT_EQ(ambientSoundRoot->next, ambientSoundRoot);
}

// Buffer volume drops 25 for each point below 100: 70 gives -750 and 1 gives -2475, while 0 is
// checked against AMBIENT_SILENT_VOLUME.
TEST_F(AmbientTest, UpdatesReachTheBufferOnlyWhenTheWantedValuesChange)
{
    StartMachineMissionFive(true);
    AmbientSoundType* sound = FindAmbientSound(0);
    ASSERT_NE(sound, nullptr);
    struct {
        i32 volume, bufferVolume;
    } cases[] = {{100, 0}, {70, -750}, {1, -2475}, {0, AMBIENT_SILENT_VOLUME}};
    for (const auto& c : cases) {
        // The volumes fall from case to case, and a quieter request counts only in a new frame.
        framecount++;
        SetAmbientSoundVolume(sound, c.volume);
        UpdateAmbientSounds();
        EXPECT_EQ(sound->appliedVolume, c.volume);
        EXPECT_EQ(BufferVolume(sound->buffer), c.bufferVolume) << c.volume;
    }
    framecount++;
    SetAmbientSoundPosition(sound, cameraX + 3072, cameraY, 100);
    UpdateAmbientSounds();
    i32 pan = 0;
    HostSoundBufferGetPan(sound->buffer, &pan);
    EXPECT_EQ(pan, 300);
    // Nothing changed since: the buffer keeps what was set on it meanwhile.
    HostSoundBufferSetVolume(sound->buffer, -123);
    // The same position and volume are requested in a new frame. An update that wrote regardless
    // of change would replace the -123 marker.
    framecount++;
    SetAmbientSoundPosition(sound, cameraX + 3072, cameraY, 100);
    UpdateAmbientSounds();
    EXPECT_EQ(BufferVolume(sound->buffer), -123);
}

TEST_F(AmbientTest, TheCacheTakesTheBufferAwayFromItsAmbientRecordFirst)
{
    StartMachineMissionFive(true);
    AmbientSoundType* sound = FindAmbientSound(0);
    ASSERT_NE(sound, nullptr);
    HostSoundBufferStop(sound->buffer);
    // Eviction is repeated until it reports nothing more to evict, so the ambient sample is
    // certain to have had its turn.
    while (EvictCachedSample())
        ;
    EXPECT_EQ(sound->buffer, nullptr);
    // The record outlives its buffer: an update still notes the applied volume, and removal works
    // with a null buffer.
    framecount++;
    SetAmbientSoundVolume(sound, 80);
    UpdateAmbientSounds();
    EXPECT_EQ(sound->appliedVolume, 80);
    RemoveAmbientSound(sound);
    EXPECT_EQ(FindAmbientSound(0), nullptr);
}

struct SoundLibraryTest : SoundRoot {
    void TearDown() override
    {
        FreeSoundLibraries();
        SoundRoot::TearDown();
    }
};

TEST_F(SoundLibraryTest, TheBriefingAndMusicLibrariesAreIndexedWhenPresent)
{
    // Neither file exists yet, and loading must leave both index pointers null instead of failing.
    LoadSoundLibraries();
    EXPECT_EQ(briefingSamples, nullptr);
    EXPECT_EQ(musicSamples, nullptr);
    WriteLibrary("data/English/briefing.sfx", {RampSample("brief01.wav", 100)});
    WriteLibrary("qdata/music.sfx", {RampSample("music01.wav", 100), RampSample("music02.wav", 50)});
    // The files were written after the first load, so a second one is needed to index them.
    LoadSoundLibraries();
    ASSERT_NE(briefingSamples, nullptr);
    ASSERT_NE(musicSamples, nullptr);
    EXPECT_NE(FindSampleIndexEntry("brief01.wav", briefingSamples), nullptr);
    EXPECT_NE(FindSampleIndexEntry("music02.wav", musicSamples), nullptr);
    // TearDown frees the libraries again, so FreeSoundLibraries must cope with a second call.
    FreeSoundLibraries();
    EXPECT_EQ(briefingSamples, nullptr);
    EXPECT_EQ(musicSamples, nullptr);
}

struct VoiceMailTest : SoundRoot {
    SfxIndexEntryType* index = nullptr;
    void SetUp() override
    {
        SoundRoot::SetUp();
        ASSERT_EQ(vbkInitSound(nullptr), 1);
        // level is global and outlives a test, so a pointer left in a slot must not reach the
        // polls or the stops in TearDown.
        for (StreamingSampleType& slot : level.voiceMail)
            slot.buffer = nullptr;
    }
    void TearDown() override
    {
        // Streams are stopped before the index entries they were started from are freed and before
        // the sound system closes.
        for (StreamingSampleType& slot : level.voiceMail)
            StopStreamingSample(&slot);
        FreeMem(index);
        vbkShutdownSound();
        SoundRoot::TearDown();
    }
};

TEST_F(VoiceMailTest, AMessageStreamsToItsEndAndFreesItsSlot)
{
    EXPECT_EQ(IsVoiceMailPlaying(), 0);
    PollVoiceMail();
    EXPECT_EQ(IsVoiceMailPlaying(), 0);
    WriteLibrary("cache/hmiss01.sfx", {RampSample("Vm_h01_01.wav", 200000)});
    // The file was written with forward slashes and is opened here with a backslash path, so both
    // must lead to the same file.
    ASSERT_EQ(IndexSamples("cache\\hmiss01.sfx", &index, 0), 1);
    ASSERT_EQ(StartStreamingSample(&index[0], &level.voiceMail[3], 0), 1);
    EXPECT_EQ(IsVoiceMailPlaying(), 1);
    int polls = 0;
    // Each round mixes a quarter second, so 4.5 seconds take about 18 polls. The limit of 100 ends
    // the loop if the message never finishes.
    while (IsVoiceMailPlaying() && polls < 100) {
        Mix(HSOUND_MIX_RATE / 4);
        PollVoiceMail();
        polls++;
    }
    EXPECT_EQ(IsVoiceMailPlaying(), 0);
    EXPECT_GT(polls, 10); // 4.5 seconds of sound and the silent halves
    EXPECT_EQ(level.voiceMail[3].buffer.load(), nullptr);
}

TEST_F(VoiceMailTest, ASlotWhoseStartFailsNeverBecomesBusy)
{
    WriteLibrary("cache/hmiss01.sfx", {RampSample("Vm_h01_01.wav", 2000)});
    ASSERT_EQ(IndexSamples("cache\\hmiss01.sfx", &index, 0), 1);
    // The index entry stays valid while its file disappears, so the failure comes from starting
    // the stream and not from indexing.
    std::remove((root.path + "/cache/hmiss01.sfx").c_str());
    EXPECT_EQ(StartStreamingSample(&index[0], &level.voiceMail[0], 0), 0);
    EXPECT_EQ(IsVoiceMailPlaying(), 0);
    PollVoiceMail();
}

} // namespace
