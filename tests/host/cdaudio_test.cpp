/*
 * Plays CD tracks from sound files and checks numbering, ranges, volume, notifications and error
 * codes. CdDriveTest switches the sound to manual mixing, so music moves on when MixPeak asks for
 * frames, and the tests count time in frames instead of waiting. A track's end shows up as a
 * message in the queue, which DrainMessages empties and counts. A drive must be opened before it
 * plays and closed before it is opened again.
 */
#include "host/cdaudio.h"
#include "host/files.h"
#include "host/messages.h"
#include "host/sound.h"
#include "mkdata/soundfiles.h"
#include "support/scratch.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

struct CdDriveTest : ::testing::Test {
    ScratchFolder root;
    HostWindowType* window = nullptr;
    // 0 stands for no open drive, so TearDown closes just what a test has opened.
    u32 device = 0;
    void SetUp() override
    {
        HostSoundSetManualMix(1);
        HostSetFileRoot(root.path.c_str());
        window = HostCreateWindow("test", 64, 48, HostDefWindowProc);
        ASSERT_NE(window, nullptr);
        DrainMessages();
    }
    void TearDown() override
    {
        if (device)
            HostCdClose(device);
        HostShutdownMessages();
    }
    // A track of a 441 Hz tone at half scale, 16-bit mono at 22050 Hz.
    void WriteTrack(const std::string& name, double seconds)
    {
        HostWaveFormatType format = PcmFormat(22050, 1, 16);
        std::vector<u8> wav = BuildWavFile(format, MakeTone(format, 441, seconds, 0.5));
        root.Write("cdaudio/" + name, std::string(wav.begin(), wav.end()));
    }
    // Moves the sound on by this many stereo frames, 44100 to the second, and gives the loudest
    // sample as a share of full scale.
    double MixPeak(u32 frames)
    {
        std::vector<i16> out(frames * 2);
        HostSoundMix(out.data(), frames);
        int peak = 0;
        for (i16 value : out)
            peak = std::max(peak, std::abs((int)value));
        return peak / 32767.0;
    }
    // Empties the queue, so a count covers the time since the last call.
    int DrainMessages()
    {
        int notifies = 0;
        HostMessageType message;
        while (HostPeekMessage(&message))
            notifies += message.message == HMSG_CDNOTIFY && message.wParam == HCD_NOTIFY_SUCCESSFUL;
        return notifies;
    }
};

TEST_F(CdDriveTest, TrackFilesAreNumberedByTheirNames)
{
    struct {
        const char* name;
        // The count is the highest track number, not the number of files: a lone track_05.wav
        // gives 5. 0 marks names that are no track, with which opening fails.
        u32 tracks;
    } cases[] = {
        {"track02.ogg", 2},   {"track2.flac", 2}, {"track_05.wav", 5}, {"Track 07.mp3", 7},
        {"TRACK-11.wav", 11}, {"03.wav", 3},      {"track.wav", 0},    {"track1x.wav", 0},
        {"track123.wav", 0},  {"readme", 0},      {"notes.txt", 0},
    };
    for (const auto& c : cases) {
        ScratchFolder folder;
        // A content of x is enough because opening the drive goes by the names and does not need
        // the files to decode.
        folder.Write(std::string("cdaudio/") + c.name, "x");
        HostSetFileRoot(folder.path.c_str());
        u32 opened = 0, count = 0;
        u32 result = HostCdOpen(&opened);
        if (c.tracks == 0) {
            EXPECT_EQ(result, HCDERR_DEVICE_NOT_READY) << c.name;
            continue;
        }
        ASSERT_EQ(result, HCD_OK) << c.name;
        HostCdGetTrackCount(opened, &count);
        EXPECT_EQ(count, c.tracks) << c.name;
        HostCdClose(opened);
    }
}

TEST_F(CdDriveTest, TracksComeFromTheRootOrElseFromAMountedDisc)
{
    ScratchFolder disc, mounts;
    disc.Write("CDAUDIO/track04.wav", "x");
    // A line in the form of /proc/mounts. The disc's folder is in capitals and still has to be
    // found.
    mounts.Write("mounts", "/dev/sr0 " + disc.path + " iso9660 ro 0 0\n");
    HostSetMountTable((mounts.path + "/mounts").c_str());
    u32 count = 0;
    ASSERT_EQ(HostCdOpen(&device), HCD_OK);
    HostCdGetTrackCount(device, &count);
    EXPECT_EQ(count, 4u);
    HostCdClose(device);
    // With a track in the root the mounted disc no longer counts, so 2 replaces 4.
    root.Write("cdaudio/track02.wav", "x");
    ASSERT_EQ(HostCdOpen(&device), HCD_OK);
    HostCdGetTrackCount(device, &count);
    EXPECT_EQ(count, 2u);
    HostSetMountTable(nullptr);
}

TEST_F(CdDriveTest, ATrackPlaysThroughTheCdLineAndNotifiesOnceAtItsEnd)
{
    WriteTrack("track02.wav", 0.5);
    ASSERT_EQ(HostCdOpen(&device), HCD_OK);
    u32 count = 0;
    HostCdGetTrackCount(device, &count);
    EXPECT_EQ(count, 2u);
    ASSERT_EQ(HostCdPlay(device, 2, 0, window), HCD_OK);
    EXPECT_NEAR(MixPeak(4410), 0.5, 0.01);
    // The CD line has its own volume; the wave-out volume does not touch it.
    HostWaveOutSetVolume(0, 0);
    HostMixerControlType control;
    ASSERT_EQ(HostMixerGetVolumeControl(0, 1, &control), HMIXER_OK);
    // 0x8000 of 0xFFFF is about half, which takes the peak from 0.5 to 0.25.
    ASSERT_EQ(HostMixerSetControlValue(0, control.controlId, 0x8000), HMIXER_OK);
    EXPECT_NEAR(MixPeak(4410), 0.25, 0.01);
    HostWaveOutSetVolume(0, 0xFFFFFFFF);
    EXPECT_EQ(DrainMessages(), 0);
    // Two calls have used 8820 of the track's 22050 frames; these 22050 run past the end.
    MixPeak(22050);
    EXPECT_EQ(DrainMessages(), 1);
    EXPECT_EQ(MixPeak(4410), 0.0);
    EXPECT_EQ(DrainMessages(), 0);
}

TEST_F(CdDriveTest, StoppingEndsTheMusicWithoutANotify)
{
    WriteTrack("track02.wav", 0.5);
    ASSERT_EQ(HostCdOpen(&device), HCD_OK);
    ASSERT_EQ(HostCdPlay(device, 2, 0, window), HCD_OK);
    MixPeak(441);
    ASSERT_EQ(HostCdStop(device), HCD_OK);
    // A full second, twice the track's length, would show a late notify or leftover sound.
    EXPECT_EQ(MixPeak(44100), 0.0);
    EXPECT_EQ(DrainMessages(), 0);
}

TEST_F(CdDriveTest, ARangePlaysUpToTheStartOfItsEndTrack)
{
    WriteTrack("track02.wav", 0.25);
    WriteTrack("track03.wav", 0.25);
    ASSERT_EQ(HostCdOpen(&device), HCD_OK);
    ASSERT_EQ(HostCdPlay(device, 2, 3, window), HCD_OK);
    // 0.25 s is 11025 frames, and 100 more step over the end. With end track 3 the music stops
    // there; with 0 it goes on into track 3, and the notify comes after 22050 frames.
    MixPeak(11025 + 100);
    EXPECT_EQ(DrainMessages(), 1);
    ASSERT_EQ(HostCdPlay(device, 2, 0, window), HCD_OK);
    MixPeak(11025 + 100);
    EXPECT_EQ(DrainMessages(), 0);
    MixPeak(11025);
    EXPECT_EQ(DrainMessages(), 1);
}

TEST_F(CdDriveTest, MissingTracksAndUnreadableFilesAreErrors)
{
    u32 none = 0;
    EXPECT_EQ(HostCdOpen(&none), HCDERR_DEVICE_NOT_READY);
    root.Write("cdaudio/track02.wav", "not a sound file");
    WriteTrack("track04.wav", 0.1);
    ASSERT_EQ(HostCdOpen(&device), HCD_OK);
    u32 again = 0;
    EXPECT_EQ(HostCdOpen(&again), HCDERR_DEVICE_OPEN);
    struct {
        // Tracks 2 and 4 exist. Track 3 is a gap, 4 to 4 is an empty range, and the undecodable
        // track 2 fails when played, not when opened.
        u32 from, to, result;
    } cases[] = {
        {0, 0, HCDERR_OUTOFRANGE}, {5, 0, HCDERR_OUTOFRANGE}, {3, 0, HCDERR_OUTOFRANGE},
        {4, 4, HCDERR_OUTOFRANGE}, {2, 0, HCDERR_HARDWARE},   {4, 0, HCD_OK},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HostCdPlay(device, c.from, c.to, window), c.result) << c.from << " " << c.to;
    EXPECT_EQ(HostCdPlay(device + 1, 4, 0, window), HCDERR_INVALID_DEVICE_ID);
    char text[128];
    HostCdGetErrorText(HCDERR_DEVICE_NOT_READY, text, sizeof(text));
    EXPECT_STREQ(text, "There are no audio tracks in the cdaudio folder.");
}

TEST_F(CdDriveTest, TheMixerHasOnlyTheCdLine)
{
    HostMixerLineType line;
    EXPECT_EQ(HostMixerGetSourceLine(0, HMIXER_LINE_COMPACTDISC, &line), HMIXER_OK);
    EXPECT_EQ(HostMixerGetSourceLine(0, HMIXER_LINE_AUXILIARY, &line), HMIXERR_INVALLINE);
    EXPECT_EQ(HostMixerGetSourceLine(1, HMIXER_LINE_COMPACTDISC, &line), HMIXERR_BADDEVICEID);
    HostMixerControlType control;
    ASSERT_EQ(HostMixerGetVolumeControl(0, line.lineId, &control), HMIXER_OK);
    EXPECT_EQ(control.maximum, 0xFFFFu);
    // One above the maximum.
    EXPECT_EQ(HostMixerSetControlValue(0, control.controlId, 0x10000), HMIXERR_INVALPARAM);
    EXPECT_EQ(HostMixerSetControlValue(0, control.controlId + 1, 5), HMIXERR_INVALCONTROL);
}

} // namespace
