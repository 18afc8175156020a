/*
 * Plays the briefing tune as a stream whose volume rises while it is polled and falls in a
 * blocking loop when it is stopped. StartBriefingMusic has to come first, since it resets the
 * shared record and volume. A null buffer in that record means no music, and polling and stopping
 * then do nothing.
 */
#include "frontend/briefmusic.h"

#include "world/sounds.h"

#include <algorithm>

enum : i32 { FADE_OUT_MIN_STEP = 10, FADE_OUT_REFILLS = 10 };

StreamingSampleType briefMusic;
i32 briefMusicVolume;

static HostSoundBufferType* MusicBuffer()
{
    return briefMusic.buffer.load();
}

static void ApplyVolume()
{
    if (HostSoundBufferType* buffer = MusicBuffer())
        HostSoundBufferSetVolume(buffer, briefMusicVolume);
}

// The gap to the full level shrinks to a sixteenth, rounded down, at each call: 1600 becomes 100,
// then 6, then 0, so the level is met exactly.
i32 FadeInVolume(i32 volume)
{
    if (volume >= BRIEF_MUSIC_LEVEL)
        return volume;
    return BRIEF_MUSIC_LEVEL - (BRIEF_MUSIC_LEVEL - volume) / 16;
}

// The fade speeds up as the volume falls: the step is 10 at the full level and 100 at 1600 below
// it.
i32 FadeOutStep(i32 volume)
{
    return std::max((BRIEF_MUSIC_LEVEL - volume) / 16, (i32)FADE_OUT_MIN_STEP);
}

static void ClearMusicRecord()
{
    briefMusic.entry = nullptr;
    briefMusic.bytesPerSecond = 0;
    briefMusic.buffer = nullptr;
    briefMusic.event = nullptr;
    briefMusic.notify = nullptr;
    briefMusic.bufferBytes = briefMusic.nextHalf = 0;
    briefMusic.remaining = briefMusic.endCount = briefMusic.loop = 0;
    briefMusic.file = nullptr;
}

void StartBriefingMusic()
{
    // Cleared before the search, so that a missing tune leaves a null buffer behind.
    ClearMusicRecord();
    briefMusicVolume = BRIEF_MUSIC_SILENT;
    SfxIndexEntryType* tune = musicSamples ? FindSampleIndexEntry("briefing.wav", musicSamples) : nullptr;
    if (!tune)
        return;
    if (StartStreamingSample(tune, &briefMusic, 1))
        ApplyVolume();
}

void PollBriefingMusic()
{
    if (!MusicBuffer())
        return;
    if (briefMusicVolume < BRIEF_MUSIC_LEVEL) {
        briefMusicVolume = FadeInVolume(briefMusicVolume);
        ApplyVolume();
    }
    PollStreamingSample(&briefMusic, 0);
}

void StopBriefingMusic()
{
    if (!MusicBuffer())
        return;
    while (briefMusicVolume > BRIEF_MUSIC_FADED) {
        briefMusicVolume = std::max(briefMusicVolume - FadeOutStep(briefMusicVolume), (i32)BRIEF_MUSIC_SILENT);
        ApplyVolume();
        for (int i = 0; i < FADE_OUT_REFILLS; i++)
            PollStreamingSample(&briefMusic, 1);
    }
    StopStreamingSample(&briefMusic);
}
