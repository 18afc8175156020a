/*
 * Runs the CD music code against short wave files in a scratch data root, with the sound rendered
 * by calls to Mix instead of by a sound card. A test writes its tracks first, because InitCDaudio
 * counts them, and then starts playback. From there Sounds moves time forward, and
 * DeliverNotifications plays the part of the window procedure that restarts a finished track. The
 * remembered track, the volume and the music option are globals shared with the code under test,
 * so the order of the steps within a test matters.
 */
#include "game/window.h"
#include "host/cdaudio.h"
#include "host/messages.h"
#include "platform/cdaudio.h"
#include "sound_root.h"

#include <algorithm>

namespace {

struct CdMusicTest : SoundRoot {
    void SetUp() override
    {
        SoundRoot::SetUp();
        mainWindow = HostCreateWindow("test", 64, 48, HostDefWindowProc);
        ASSERT_NE(mainWindow, nullptr);
        // Must be above 0: with the option at 0 PlayCDaudio remembers the track without starting
        // it.
        optionValues[MUSIC_OPTION] = 75;
    }
    void TearDown() override
    {
        // The CD is closed while the window and the message queue that take its notifications
        // still exist.
        CloseCDaudio();
        HostShutdownMessages();
        mainWindow = nullptr;
        SoundRoot::TearDown();
    }
    // Tracks of a quarter of a second each.
    void WriteTracks(std::initializer_list<int> tracks)
    {
        HostWaveFormatType format = PcmFormat(22050, 1, 8);
        for (int track : tracks)
            WriteFile("cdaudio/track" + std::to_string(track) + ".wav",
                      BuildWavFile(format, MakeTone(format, 441, 0.25, 0.5)));
    }
    // Rendering also advances playback, so a call whose result is ignored serves to run a track to
    // its end. 11025 frames are enough for a quarter-second track.
    bool Sounds(u32 frames)
    {
        std::vector<i16> mixed = Mix(frames);
        return std::any_of(mixed.begin(), mixed.end(), [](i16 value) { return value != 0; });
    }
    int CountLogged(const std::string& text) const
    {
        std::string log = capture.Joined();
        int count = 0;
        // The search resumes behind the previous match, so the text must not be empty or it would
        // find the same place for ever.
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
            count++;
        return count;
    }
    // What the window procedure does with the notifications that arrived.
    int DeliverNotifications()
    {
        int count = 0;
        HostMessageType message;
        while (HostPeekMessage(&message)) {
            // Other messages are taken off the queue and dropped without being counted.
            if (message.message != HMSG_CDNOTIFY)
                continue;
            // The count is of notifications, not of restarts: with no track remembered this call
            // returns 0 and starts nothing.
            PlayCDaudio(CD_TRACK_CURRENT);
            count++;
        }
        return count;
    }
};

TEST_F(CdMusicTest, StartUpFindsTheCdLineAndTheTracks)
{
    WriteTracks({2, 5});
    ASSERT_EQ(InitCDaudio(), 0u);
    // The highest track number counts, not the number of files: tracks 2 and 5 make a disc of 5.
    EXPECT_EQ(cdTrackCount, 5);
    EXPECT_EQ(cdVolumeAvailable, 1);
    EXPECT_EQ(lastCdVolume, GetCDVolume());
    EXPECT_TRUE(Logged("Found 1 mixer devices\n"));
    EXPECT_TRUE(Logged("    _COMPACTDISC\n"));
    EXPECT_TRUE(Logged("      Control range : 0 -> 65535\n"));
    EXPECT_TRUE(Logged("5 track audio CD located\n"));
}

TEST_F(CdMusicTest, WithoutTracksTheGameGoesOnSilently)
{
    EXPECT_EQ(InitCDaudio(), (u32)HCDERR_DEVICE_NOT_READY);
    EXPECT_TRUE(Logged("InitCDaudio: MCI_OPEN 'There are no audio tracks in the cdaudio folder.'\n"));
    EXPECT_EQ(cdTrackCount, 0);
    // After the failed start the play, stop and close calls still return 0, so a caller needs no
    // check of its own, and track 2 is not remembered.
    EXPECT_EQ(PlayCDaudio(2), 0u);
    EXPECT_EQ(currentCdTrack, -1);
    EXPECT_EQ(StopCDaudio(), 0u);
    EXPECT_EQ(CloseCDaudio(), 0u);
    // The volume still reaches the mixer.
    SetCDVolume(0x1000);
    EXPECT_EQ(GetCDVolume(), 0x1000u);
}

TEST_F(CdMusicTest, ATrackIsStartedAgainWhenItEnds)
{
    WriteTracks({2, 3});
    ASSERT_EQ(InitCDaudio(), 0u);
    ASSERT_EQ(PlayCDaudio(2), 0u);
    EXPECT_TRUE(Logged(">> Started CD track 2\n"));
    EXPECT_TRUE(Sounds(11025));
    EXPECT_FALSE(Sounds(200)); // only track 2 plays
    EXPECT_EQ(DeliverNotifications(), 1);
    EXPECT_TRUE(Sounds(1000));
    EXPECT_EQ(currentCdTrack, 2);
    // The start is logged once, not on each repeat; a start after a pause is a start again.
    Sounds(11025);
    EXPECT_EQ(DeliverNotifications(), 1);
    EXPECT_EQ(CountLogged(">> Started CD track 2\n"), 1);
    PauseCDaudio();
    ASSERT_EQ(PlayCDaudio(CD_TRACK_CURRENT), 0u);
    EXPECT_EQ(CountLogged(">> Started CD track 2\n"), 2);
    ASSERT_EQ(PlayCDaudio(3), 0u);
    EXPECT_EQ(CountLogged(">> Started CD track 3\n"), 1);
    // Stopped, the track is forgotten: its notification restarts nothing.
    Sounds(11025);
    StopCDaudio();
    // The one notification is from track 3 running out before the stop. Pausing track 2 and
    // replacing it with track 3 queued none.
    EXPECT_EQ(DeliverNotifications(), 1);
    EXPECT_FALSE(Sounds(11025));
    EXPECT_EQ(DeliverNotifications(), 0);
}

TEST_F(CdMusicTest, PlayingKeepsToTheDiscsTracks)
{
    WriteTracks({2, 3});
    ASSERT_EQ(InitCDaudio(), 0u);
    EXPECT_EQ(PlayCDaudio(CD_TRACK_CURRENT), 0u); // nothing remembered
    EXPECT_FALSE(Sounds(100));
    // Numbers outside 1 to 3 are ignored with a result of 0, while track 1 lies on the disc and
    // gives an error.
    EXPECT_EQ(PlayCDaudio(4), 0u);
    EXPECT_EQ(PlayCDaudio(0), 0u);
    EXPECT_FALSE(Sounds(100));
    EXPECT_EQ(PlayCDaudio(1), (u32)HCDERR_OUTOFRANGE); // the data track
    EXPECT_TRUE(Logged("PlayCDaudio: MCI_PLAY 'There is no audio track of that number.'\n"));
    // The last track plays to the end of the disc.
    ASSERT_EQ(PlayCDaudio(3), 0u);
    EXPECT_TRUE(Sounds(11025));
    EXPECT_FALSE(Sounds(200));
    EXPECT_EQ(DeliverNotifications(), 1);
}

TEST_F(CdMusicTest, WithTheMusicOptionAt0ATrackIsOnlyRememberedUntilTheVolumeRises)
{
    WriteTracks({2, 5});
    ASSERT_EQ(InitCDaudio(), 0u);
    SetCDVolume(0);
    optionValues[MUSIC_OPTION] = 0;
    EXPECT_EQ(PlayCDaudio(5), 0u);
    EXPECT_EQ(currentCdTrack, 5);
    EXPECT_FALSE(Sounds(1000));
    optionValues[MUSIC_OPTION] = 50;
    // Half volume in integer arithmetic: 50 * 65535 / 100 = 3276750 / 100, cut down to 32767.
    SetCDVolume(50 * 65535 / 100);
    EXPECT_TRUE(Sounds(1000));
    EXPECT_EQ(GetCDVolume(), 32767u);
    // Turned down to 0 the music pauses and keeps its track; turned up it starts again.
    SetCDVolume(0);
    EXPECT_FALSE(Sounds(1000));
    EXPECT_EQ(currentCdTrack, 5);
    SetCDVolume(0x8000);
    EXPECT_TRUE(Sounds(1000));
}

} // namespace
